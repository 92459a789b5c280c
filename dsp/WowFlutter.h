#pragma once

#include "FastMath.h"
#include "Sse2.h"

namespace corvane
{

// The three sine oscillators of wow and flutter, stepped and evaluated together in one SSE
// register (lanes: flutter A, flutter B, wow). Each phase runs in [0, 2 pi] exactly as a float
// accumulator would; the sines come from the same series as fastmath::sinOfPhase.
class WowFlutter
{
public:
    void setIncrements (float flutterA, float flutterB, float wow) noexcept
    {
        increments = _mm_setr_ps (flutterA, flutterB, wow, 0.0f);
    }

    // Advances every phase by one sample; returns sin of the new phases.
    __m128 next() noexcept { return sinOfPhases (advance()); }

    // Advances every phase by one sample; returns the new phases.
    __m128 advance() noexcept
    {
        const __m128 twoPi = _mm_set1_ps (fastmath::twoPi);
        phases = _mm_add_ps (phases, increments);
        phases = _mm_sub_ps (phases, _mm_and_ps (_mm_cmpgt_ps (phases, twoPi), twoPi));
        return phases;
    }

    float phase (int lane) const noexcept
    {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, phases);
        return lanes[lane];
    }

    static __m128 sinOfPhases (__m128 phase) noexcept
    {
        const __m128 pi = _mm_set1_ps (fastmath::pi);
        const __m128 halfPi = _mm_set1_ps (fastmath::halfPi);
        const __m128 signBit = _mm_set1_ps (-0.0f);

        // sin (phase) = -sin (t) with t = phase - pi, folded into [-pi/2, pi/2]: beyond pi/2 either
        // way, pi - |t| with the sign of t, which is pi - t above and -pi - t below, rounded alike.
        // The series is odd, so -sin (t) is the series of t with its sign turned.
        const __m128 t = _mm_sub_ps (phase, pi);
        const __m128 size = _mm_andnot_ps (signBit, t);
        const __m128 far = _mm_cmpgt_ps (size, halfPi);
        const __m128 folded = _mm_or_ps (_mm_and_ps (far, _mm_sub_ps (pi, size)), _mm_andnot_ps (far, size));
        const __m128 turned = _mm_or_ps (folded, _mm_andnot_ps (t, signBit));

        const __m128 t2 = _mm_mul_ps (folded, folded);
        __m128 p = _mm_add_ps (_mm_set1_ps (1.0f / 362880.0f), _mm_mul_ps (t2, _mm_set1_ps (-1.0f / 39916800.0f)));
        p = _mm_add_ps (_mm_set1_ps (-1.0f / 5040.0f), _mm_mul_ps (t2, p));
        p = _mm_add_ps (_mm_set1_ps (1.0f / 120.0f), _mm_mul_ps (t2, p));
        p = _mm_add_ps (_mm_set1_ps (-1.0f / 6.0f), _mm_mul_ps (t2, p));
        p = _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (t2, p));
        return _mm_mul_ps (turned, p);
    }

private:
    __m128 phases = _mm_setzero_ps();
    __m128 increments = _mm_setzero_ps();
};

} // namespace corvane
