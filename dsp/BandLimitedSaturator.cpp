#include "SaturatorKernel.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace corvane
{

namespace
{
    // Equiripple (Parks-McClellan) half-bands, passing 16 kHz at the host's rate and stopping from
    // its mirror image about half the stage's input rate. Each list is the first half of the
    // nonzero taps besides the centre's 1/2.

    // Twice 44.1 kHz: flat within 0.0015 dB to 16 kHz, 75 dB down from 28.1 kHz.
    constexpr float twice44k[8] = { -6.013069013e-04f, 2.179984372e-03f, -5.722683565e-03f, 1.254243486e-02f,
                                    -2.477223806e-02f, 4.701307908e-02f, -9.527565271e-02f, 3.145507534e-01f };

    // Twice 48 kHz: flat within 0.0003 dB to 16 kHz, 90 dB down from 32 kHz.
    constexpr float twice48k[8] = { -2.510563573e-04f, 1.239419024e-03f, -3.932951688e-03f, 9.877934650e-03f,
                                    -2.154584724e-02f, 4.385558279e-02f, -9.295498616e-02f, 3.136962286e-01f };

    // Four and eight times 44.1 kHz, and used as well for anything faster: 96 and 76 dB down.
    constexpr float fourTimes44k[4] = { -2.176438058e-03f, 1.595106756e-02f, -6.624049797e-02f, 3.024585291e-01f };
    constexpr float eightTimes44k[2] = { -3.322262439e-02f, 2.831433738e-01f };
} // namespace

BandLimitedSaturator::BandLimitedSaturator() noexcept
{
    filters.twice.set (twice44k);
    filters.fourTimes.set (fourTimes44k);
    filters.eightTimes.set (eightTimes44k);
}

bool BandLimitedSaturator::hasWideFilters() noexcept
{
#if CORVANE_AVX2_SATURATOR
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}

void BandLimitedSaturator::prepare (double sampleRate, bool plainSse2) noexcept
{
    const bool wide = ! plainSse2 && hasWideFilters();
#if CORVANE_AVX2_SATURATOR
    const Kernel wideKernels[3] = { &shapeFramesAvx2x1, &shapeFramesAvx2x2, &shapeFramesAvx2x3 };
#else
    const Kernel wideKernels[3] = {};
#endif

    // Where the host's rate is already high, the cascade starts at a later stage. The delays are
    // those of the filters up and down, with the phases kept on the way down, and three samples
    // for gathering four.
    if (sampleRate < 66150.0)
    {
        numStages = 3;
        delay = 22;
        filters.twice.set (sampleRate >= 48000.0 ? twice48k : twice44k);
        kernel = wide ? wideKernels[2] : &shapeFrames<Sse2, 3>;
    }
    else if (sampleRate < 132300.0)
    {
        numStages = 2;
        delay = 11;
        kernel = wide ? wideKernels[1] : &shapeFrames<Sse2, 2>;
    }
    else
    {
        numStages = 1;
        delay = 6;
        kernel = wide ? wideKernels[0] : &shapeFrames<Sse2, 1>;
    }

    reset();
}

void BandLimitedSaturator::reset() noexcept
{
    std::memset (filters.frames, 0, sizeof (filters.frames));
    std::fill (std::begin (scales), std::end (scales), 0.0f);
    shaped = received = SaturatorFilters::history;
    primed = false;
}

void BandLimitedSaturator::moveBack() noexcept
{
    const int shift = shaped - SaturatorFilters::history;
    const int kept = received - shift;
    for (auto& array : filters.frames)
        std::memmove (array, array + 2 * shift, sizeof (float) * 2 * (size_t) kept);
    std::memmove (scales, scales + shift, sizeof (float) * (size_t) kept);
    shaped -= shift;
    received -= shift;
}

bool BandLimitedSaturator::silent() const noexcept
{
    // Every frame the filters still reach back to, and the input gathered towards the next group
    // (the other arrays hold nothing yet past the frames shaped).
    const int from = 2 * (shaped - SaturatorFilters::history);
    for (const auto& array : filters.frames)
    {
        const int to = 2 * (&array == &filters.frames[0] ? received : shaped);
        __m128 bits = _mm_setzero_ps();
        int i = from;
        for (; i + 4 <= to; i += 4)
            bits = _mm_or_ps (bits, _mm_loadu_ps (array + i));
        for (; i < to; ++i)
            bits = _mm_or_ps (bits, _mm_set_ss (array[i]));
        if (_mm_movemask_ps (_mm_cmpneq_ps (bits, _mm_setzero_ps())) != 0) // +0 and -0 alike are silent
            return false;
    }
    return true;
}

void BandLimitedSaturator::rest (int numFrames, float scale) noexcept
{
    // The frames go on where they would, so that groups of four stay where they were; silence
    // anywhere is the same, so the arrays start again from their beginning.
    const int unshaped = (received - shaped + numFrames) % 4;
    shaped = SaturatorFilters::history;
    received = shaped + unshaped;
    for (auto& array : filters.frames)
        std::fill (array, array + 2 * received, 0.0f);
    std::fill (scales, scales + received, scale);
    primed = true;
}

BandLimitedSaturator::Run BandLimitedSaturator::nextRun (int numFrames) noexcept
{
    if (received + numFrames > SaturatorFilters::capacity)
        moveBack();
    return { filters.frames[0] + 2 * received, scales + received };
}

BandLimitedSaturator::Shaped BandLimitedSaturator::shape (int numFrames) noexcept
{
    if (! primed) // until the scales have filled, the first one stands for those before it
    {
        std::fill (scales, scales + received, scales[received]);
        primed = true;
    }

    // Every group of four now complete goes through the filters.
    const int complete = (received + numFrames - shaped) & ~3;
    if (complete > 0)
        kernel (filters, shaped, complete);
    shaped += complete;

    // Each output is the one the filters gave for three frames before, so that the last of a
    // group is given out only once the group is complete.
    const Shaped result { filters.frames[SaturatorFilters::outputArray (numStages)] + 2 * (received - 3),
                          scales + received - delay };
    received += numFrames;
    return result;
}

void BandLimitedSaturator::process (const float* in, const float* scale, float* out, int numFrames) noexcept
{
    while (numFrames > 0)
    {
        const int run = std::min (numFrames, SaturatorFilters::maxRun);
        const Run next = nextRun (run);
        std::memcpy (next.frames, in, sizeof (float) * 2 * (size_t) run);
        std::memcpy (next.scales, scale, sizeof (float) * (size_t) run);

        const Shaped shaped = shape (run);
        int i = 0;
        for (; i + 2 <= run; i += 2)
        {
            const __m128 s = loadTwo (shaped.scales + i);
            _mm_storeu_ps (out + 2 * i, _mm_mul_ps (_mm_loadu_ps (shaped.frames + 2 * i), _mm_unpacklo_ps (s, s)));
        }
        if (i < run)
            (StereoPair::load (shaped.frames + 2 * i) * StereoPair (shaped.scales[i])).store (out + 2 * i);

        in += 2 * run;
        scale += run;
        out += 2 * run;
        numFrames -= run;
    }
}

} // namespace corvane
