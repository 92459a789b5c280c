#pragma once

#include "FastMath.h"
#include "Sse2.h"

namespace corvane
{

// Two adjacent floats, anywhere in memory, into lanes 0 and 1 (2 and 3 are zero).
inline __m128 loadTwo (const float* x) noexcept
{
    return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (x)));
}

// A left and a right sample processed together in one SSE register (lanes 0 and 1), so that
// both channels of the colour stages cost one instruction stream. Lanes 2 and 3 carry copies.
struct StereoPair
{
    __m128 v;

    StereoPair() noexcept : v (_mm_setzero_ps()) {}
    StereoPair (float both) noexcept : v (_mm_set1_ps (both)) {} // NOLINT: broadcasting is intended
    StereoPair (float left, float right) noexcept : v (_mm_setr_ps (left, right, left, right)) {}
    explicit StereoPair (__m128 x) noexcept : v (x) {}

    // Two adjacent floats, left first.
    static StereoPair load (const float* frame) noexcept
    {
        const __m128 x = loadTwo (frame);
        return StereoPair (_mm_movelh_ps (x, x));
    }

    void store (float* frame) const noexcept
    {
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (frame), _mm_castps_si128 (v));
    }

    float left() const noexcept  { return _mm_cvtss_f32 (v); }
    float right() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    // Left and right exchanged.
    StereoPair swapped() const noexcept { return StereoPair (_mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1))); }

    StereoPair& operator+= (StereoPair o) noexcept { v = _mm_add_ps (v, o.v); return *this; }
};

inline StereoPair operator+ (StereoPair a, StereoPair b) noexcept { return StereoPair (_mm_add_ps (a.v, b.v)); }
inline StereoPair operator- (StereoPair a, StereoPair b) noexcept { return StereoPair (_mm_sub_ps (a.v, b.v)); }
inline StereoPair operator* (StereoPair a, StereoPair b) noexcept { return StereoPair (_mm_mul_ps (a.v, b.v)); }
inline StereoPair operator/ (StereoPair a, StereoPair b) noexcept { return StereoPair (_mm_div_ps (a.v, b.v)); }

inline StereoPair min (StereoPair a, StereoPair b) noexcept { return StereoPair (_mm_min_ps (a.v, b.v)); }
inline StereoPair max (StereoPair a, StereoPair b) noexcept { return StereoPair (_mm_max_ps (a.v, b.v)); }
inline StereoPair abs (StereoPair a) noexcept { return StereoPair (_mm_andnot_ps (_mm_set1_ps (-0.0f), a.v)); }

// Each lane where |a| < limit becomes 0; NaN and infinity are not below any limit.
inline StereoPair zeroBelow (StereoPair a, float limit) noexcept
{
    return StereoPair (_mm_andnot_ps (_mm_cmplt_ps (abs (a).v, _mm_set1_ps (limit)), a.v));
}

// Each lane that is NaN or infinite becomes 0.
inline StereoPair zeroIfNotFinite (StereoPair a) noexcept
{
    return StereoPair (_mm_and_ps (_mm_cmple_ps (abs (a).v, _mm_set1_ps (3.402823466e38f)), a.v));
}

inline float largerLane (StereoPair a) noexcept { return _mm_cvtss_f32 (max (a, a.swapped()).v); }


namespace fastmath
{
    inline StereoPair tanh (StereoPair x) noexcept
    {
        return tanhOfClamped (min (max (x, StereoPair (-tanhClamp)), StereoPair (tanhClamp)));
    }
} // namespace fastmath

} // namespace corvane
