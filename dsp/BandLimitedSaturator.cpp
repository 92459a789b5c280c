#include "SaturatorKernel.h"

#include <algorithm>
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
    filters.twice.setTaps (twice44k);
    filters.fourTimes.setTaps (fourTimes44k);
    filters.eightTimes.setTaps (eightTimes44k);
}

void BandLimitedSaturator::prepare (double sampleRate, bool plainSse2) noexcept
{
    const bool wide = ! plainSse2 && __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");

    // Where the host's rate is already high, the cascade starts at a later stage. The delays are
    // those of the filters up and down, with the phases kept on the way down, and three samples
    // for gathering four.
    if (sampleRate < 66150.0)
    {
        numStages = 3;
        delay = 22;
        filters.twice.setTaps (sampleRate >= 48000.0 ? twice48k : twice44k);
        kernel = wide ? &shapeQuadAvx2x3 : &shapeQuad<Sse2, 3>;
    }
    else if (sampleRate < 132300.0)
    {
        numStages = 2;
        delay = 11;
        kernel = wide ? &shapeQuadAvx2x2 : &shapeQuad<Sse2, 2>;
    }
    else
    {
        numStages = 1;
        delay = 6;
        kernel = wide ? &shapeQuadAvx2x1 : &shapeQuad<Sse2, 1>;
    }

    reset();
}

void BandLimitedSaturator::reset() noexcept
{
    filters.twice.clear();
    filters.fourTimes.clear();
    filters.eightTimes.clear();
    std::fill (std::begin (gathered), std::end (gathered), 0.0f);
    std::fill (std::begin (shaped), std::end (shaped), 0.0f);
    call = 0;
    count = 0;
    primed = false;
}

void BandLimitedSaturator::startRun() noexcept
{
    // Each stage takes twice the pairs of the one before it, two at the host's rate.
    if (numStages == 3)
    {
        filters.twice.restart<2, 2>();
        filters.fourTimes.restart<4, 4>();
        filters.eightTimes.restart<8, 8>();
    }
    else if (numStages == 2)
    {
        filters.fourTimes.restart<2, 2>();
        filters.eightTimes.restart<4, 4>();
    }
    else
    {
        filters.eightTimes.restart<2, 2>();
    }
    call = 0;
}

} // namespace corvane
