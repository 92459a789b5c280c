#include "SaturatorKernel.h"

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
    filters.twice.setTaps (twice44k);
    filters.fourTimes.setTaps (fourTimes44k);
    filters.eightTimes.setTaps (eightTimes44k);
}

void BandLimitedSaturator::prepare (double sampleRate, bool plainSse2) noexcept
{
    wide = ! plainSse2 && __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");

    // Where the host's rate is already high, the cascade starts at a later stage. The delays are
    // those of the filters up and down, with the phases kept on the way down, and one sample for
    // gathering pairs.
    if (sampleRate < 66150.0)
    {
        numStages = 3;
        delay = 20;
        filters.twice.setTaps (sampleRate >= 48000.0 ? twice48k : twice44k);
    }
    else if (sampleRate < 132300.0)
    {
        numStages = 2;
        delay = 9;
    }
    else
    {
        numStages = 1;
        delay = 4;
    }

    reset();
}

void BandLimitedSaturator::reset() noexcept
{
    filters.twice.clear();
    filters.fourTimes.clear();
    filters.eightTimes.clear();
    waiting = _mm_setzero_ps();
    second = _mm_setzero_ps();
    call = 0;
    count = 0;
    primed = false;
}

__m128 BandLimitedSaturator::shape (__m128 pair) noexcept
{
    if (call == HalfBandStage<2>::callsPerRun)
    {
        // Each stage takes twice the pairs of the one before it.
        if (numStages == 3)
        {
            filters.twice.restart<1, 1>();
            filters.fourTimes.restart<2, 2>();
            filters.eightTimes.restart<4, 4>();
        }
        else if (numStages == 2)
        {
            filters.fourTimes.restart<1, 1>();
            filters.eightTimes.restart<2, 2>();
        }
        else
        {
            filters.eightTimes.restart<1, 1>();
        }
        call = 0;
    }
    const int n = call++;

    if (wide)
        return shapePairAvx2 (filters, pair, n, numStages);
    if (numStages == 3)
        return shapePair<Sse2, 3> (filters, pair, n);
    if (numStages == 2)
        return shapePair<Sse2, 2> (filters, pair, n);
    return shapePair<Sse2, 1> (filters, pair, n);
}

} // namespace corvane
