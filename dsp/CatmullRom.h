#pragma once

#include "StereoPair.h"

#include <cstdint>

namespace corvane
{

// Four-point Catmull-Rom interpolation of the stereo tape `distance` frames (at least 0)
// behind the frame at `pos`, scaled by `gain`. The weights of the taps a, b, c, d (frames
// n - 1 .. n + 2) are cubics in the fraction f, evaluated all four at once; the taps are read
// as two pairs of frames (a b) and (c d), and the result is left as (aL wa + cL wc,
// aR wa + cR wc, bL wb + dL wd, bR wb + dR wd), to be folded into one stereo pair once all
// heads are summed.
inline __m128 catmullRomTaps (const float* frames, int64_t mask, int64_t pos, double distance, float gain) noexcept
{
    // Reading from frame pos - back at fraction f in (0, 1]: a whole distance gives f = 1,
    // whose weights (0, 0, 1, 0) pick the frame itself exactly.
    const auto back = (int64_t) distance + 1;
    const int64_t n = pos - back;

    const __m128 f = _mm_set1_ps ((float) ((double) back - distance));
    __m128 weights = _mm_add_ps (_mm_mul_ps (_mm_setr_ps (-0.5f, 1.5f, -1.5f, 0.5f), f),
                                 _mm_setr_ps (1.0f, -2.5f, 2.0f, -0.5f));
    weights = _mm_add_ps (_mm_mul_ps (weights, f), _mm_setr_ps (-0.5f, 0.0f, 0.5f, 0.0f));
    weights = _mm_add_ps (_mm_mul_ps (weights, f), _mm_setr_ps (0.0f, 1.0f, 0.0f, 0.0f));
    weights = _mm_mul_ps (weights, _mm_set1_ps (gain));

    const int64_t first = (n - 1) & mask;
    __m128 ab, cd;
    if (first <= mask - 3) // the four frames lie in one run of the tape
    {
        ab = _mm_loadu_ps (frames + 2 * first);
        cd = _mm_loadu_ps (frames + 2 * first + 4);
    }
    else
    {
        ab = _mm_movelh_ps (StereoPair::load (frames + 2 * first).v, StereoPair::load (frames + 2 * (n & mask)).v);
        cd = _mm_movelh_ps (StereoPair::load (frames + 2 * ((n + 1) & mask)).v,
                            StereoPair::load (frames + 2 * ((n + 2) & mask)).v);
    }

    return _mm_add_ps (_mm_mul_ps (ab, _mm_unpacklo_ps (weights, weights)),  // wa wa wb wb
                       _mm_mul_ps (cd, _mm_unpackhi_ps (weights, weights))); // wc wc wd wd
}

inline StereoPair foldTaps (__m128 taps) noexcept
{
    const __m128 pair = _mm_add_ps (taps, _mm_movehl_ps (taps, taps));
    return StereoPair (_mm_movelh_ps (pair, pair));
}

} // namespace corvane
