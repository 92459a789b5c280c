#include "BandLimitedSaturator.h"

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
    twice.setTaps (twice44k);
    fourTimes.setTaps (fourTimes44k);
    eightTimes.setTaps (eightTimes44k);
}

void BandLimitedSaturator::prepare (double sampleRate) noexcept
{
    // Where the host's rate is already high, the cascade starts at a later stage. The delays are
    // those of the filters up and down, with the phases kept on the way down, and one sample for
    // gathering pairs.
    if (sampleRate < 66150.0)
    {
        numStages = 3;
        delay = 20;
        twice.setTaps (sampleRate >= 48000.0 ? twice48k : twice44k);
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
    twice.clear();
    fourTimes.clear();
    eightTimes.clear();
    waiting = _mm_setzero_ps();
    second = _mm_setzero_ps();
    call = 0;
    count = 0;
    primed = false;
}

} // namespace corvane
