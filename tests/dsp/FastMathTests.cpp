#include "dsp/FastMath.h"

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
    EXPECT_EQ (fastmath::tanh (1.0e9f), 1.0f);
    EXPECT_EQ (fastmath::tanh (-1.0e9f), -1.0f);
}

} // namespace
} // namespace corvane
