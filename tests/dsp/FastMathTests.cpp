/*
 * Measures the engine's fast curves, oscillators and head fades against the standard library's
 * double-precision functions. The sweeps keep the largest error and compare it with 1e-5 once at
 * the end, while results that have to be identical, such as the stereo tanh and a fade's final
 * gain, are tested for exact equality. The tests share no state.
 */
#include "dsp/FastMath.h"
#include "dsp/ReadHead.h"
#include "dsp/StereoPair.h"
#include "dsp/WowFlutter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane
{
namespace
{

// The engine's shortcuts must stay within 1e-5 of the exact functions over their whole domain.
TEST (FastMath, StaysWithinTheBoundOfTheExactFunctions)
{
    constexpr double bound = 1.0e-5;
    double tanhError = 0.0, sinError = 0.0, fadeError = 0.0;

    for (int i = -400000; i <= 400000; ++i)
    {
        const auto x = (float) i * 5.0e-5f; // -20 .. 20
        // The reference takes the already rounded x, so only the approximation's own error is
        // counted.
        tanhError = std::max (tanhError, std::abs ((double) fastmath::tanh (x) - std::tanh ((double) x)));
    }

    for (int i = 0; i <= 200000; ++i)
    {
        const auto phase = (float) i * (fastmath::twoPi / 200000.0f);
        sinError = std::max (sinError, std::abs ((double) fastmath::sinOfPhase (phase) - std::sin ((double) phase)));

        const auto x = (float) i / 200000.0f;
        const double angle = (double) x * 1.5707963267948966;
        fadeError = std::max ({ fadeError, std::abs ((double) fastmath::fadeInCurve (x) - std::sin (angle)),
                                std::abs ((double) fastmath::fadeOutCurve (x) - std::cos (angle)) });
    }

    EXPECT_LT (tanhError, bound);
    EXPECT_LT (sinError, bound);
    EXPECT_LT (fadeError, bound);
    // Far outside the sweep the result has to be exactly 1, not merely within the bound.
    EXPECT_EQ (fastmath::tanh (1.0e9f), 1.0f);
    EXPECT_EQ (fastmath::tanh (-1.0e9f), -1.0f);
}

TEST (FastMath, StereoAndOscillatorFormsMatchTheScalarOnes)
{
    for (int i = -2000; i <= 2000; ++i)
    {
        const auto x = (float) i * 0.01f;
        // The channels get different values, so swapped or mixed lanes would fail.
        const auto pair = fastmath::tanh (StereoPair (x, -0.5f * x));
        ASSERT_EQ (pair.left(), fastmath::tanh (x));
        ASSERT_EQ (pair.right(), fastmath::tanh (-0.5f * x));
    }

    // Increments of 6.7 Hz, 11.3 Hz and 0.45 Hz at 48 kHz, over many wraps of every phase.
    WowFlutter oscillators;
    // Increments are radians per sample: 2 pi * 6.7 = 42.097, divided by the rate.
    oscillators.setIncrements (42.09734f / 48000.0f, 71.0f / 48000.0f, 2.8274333f / 48000.0f);
    double error = 0.0;
    for (int i = 0; i < 500000; ++i)
    {
        alignas (16) float sines[4];
        // Advance first: the sines are compared with the phases as they stand after next().
        _mm_store_ps (sines, oscillators.next());
        for (int lane = 0; lane < 3; ++lane)
            error = std::max (error, std::abs ((double) sines[lane] - std::sin ((double) oscillators.phase (lane))));
    }
    EXPECT_LT (error, 1.0e-5);
}

// Fades, short and long, follow the exact equal-power curves on every sample until they end.
TEST (FastMath, HeadFadesStayWithinTheBoundOfTheExactCurves)
{
    for (const int length : { 1, 3, 480, 2500000 })
    {
        for (const int mode : { (int) ReadHead::fadingIn, (int) ReadHead::fadingOut })
        {
            ReadHead head;
            head.active = true;
            head.envStart = 0.75f;
            head.startFade (mode, length, 1.0f);

            double error = 0.0;
            for (int count = 0; count < length; ++count)
            {
                // The gain is read before advancing, so a length of 3 is checked at 0, 30 and 60
                // degrees; the end point is left to the checks after the loop.
                const double angle = (double) count / (double) length * 1.5707963267948966;
                const double exact = mode == ReadHead::fadingIn ? std::sin (angle) : 0.75 * std::cos (angle);
                error = std::max (error, std::abs ((double) head.gain() - exact));
                // The envelope may report its end on the last sample, but no earlier.
                ASSERT_TRUE (head.advanceEnvelopes() || count == length - 1);
            }

            EXPECT_LT (error, 1.0e-5) << length;
            // A finished fade-out leaves the head inactive, a finished fade-in keeps it playing.
            EXPECT_EQ (head.active, mode == ReadHead::fadingIn) << length;
            EXPECT_EQ (head.gain(), mode == ReadHead::fadingIn ? 1.0f : 0.0f) << length;
        }
    }
}

} // namespace
} // namespace corvane
