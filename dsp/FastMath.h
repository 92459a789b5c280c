#pragma once

#include <algorithm>

namespace corvane::fastmath
{

inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float halfPi = 1.57079632679489661923f;
inline constexpr float twoPi = 6.28318530717958647692f;

// sin for |x| <= pi/2: the series up to x^11 stays within 1e-7 there, below float rounding.
inline float sinNearZero (float x) noexcept
{
    const float x2 = x * x;
    return x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f
             + x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f))))));
}

// sin of a phase in [0, 2 pi].
inline float sinOfPhase (float phase) noexcept
{
    float t = phase - pi; // sin (phase) = -sin (t), t in [-pi, pi]
    if (t > halfPi)
        t = pi - t;
    else if (t < -halfPi)
        t = -pi - t;
    return -sinNearZero (t);
}

// cos of a phase in [0, 2 pi].
inline float cosOfPhase (float phase) noexcept
{
    const float t = phase - pi; // cos (phase) = -cos (t) = -sin (pi / 2 - |t|)
    return -sinNearZero (halfPi - (t < 0.0f ? -t : t));
}

// sin (x pi / 2) and cos (x pi / 2) for x in [0, 1]: the rise and fall of an equal-power fade.
inline float fadeInCurve (float x) noexcept  { return sinNearZero (x * halfPi); }
inline float fadeOutCurve (float x) noexcept { return sinNearZero ((1.0f - x) * halfPi); }

inline constexpr float tanhClamp = 7.90531110763549805f;

// tanh as a 13/6 rational fit, within a few float roundings of the exact value for |x| up to
// tanhClamp; beyond it tanh is 1 to float precision. Works on float and on StereoPair.
template <typename Sample>
inline Sample tanhOfClamped (Sample x) noexcept
{
    const Sample x2 = x * x;

    Sample p = x2 * Sample (-2.76076847742355e-16f) + Sample (2.00018790482477e-13f);
    p = p * x2 + Sample (-8.60467152213735e-11f);
    p = p * x2 + Sample (5.12229709037114e-08f);
    p = p * x2 + Sample (1.48572235717979e-05f);
    p = p * x2 + Sample (6.37261928875436e-04f);
    p = p * x2 + Sample (4.89352455891786e-03f);
    p = p * x;

    Sample q = x2 * Sample (1.19825839466702e-06f) + Sample (1.18534705686654e-04f);
    q = q * x2 + Sample (2.26843463243900e-03f);
    q = q * x2 + Sample (4.89352518554385e-03f);

    return p / q;
}

inline float tanh (float x) noexcept
{
    return tanhOfClamped (std::clamp (x, -tanhClamp, tanhClamp));
}

} // namespace corvane::fastmath
