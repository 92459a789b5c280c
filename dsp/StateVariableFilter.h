#pragma once

#include <cmath>

namespace corvane
{

// Trapezoidal state-variable filter with a Butterworth Q. The coefficients are shared by both
// channels; each channel keeps its own State.
struct StateVariableFilter
{
    struct State
    {
        float s1 = 0.0f;
        float s2 = 0.0f;
    };

    static constexpr float k = 1.0f / 0.7071f;

    float g = 0.0f, a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;

    void setFrequency (float hz, float sampleRate) noexcept
    {
        g = (float) std::tan (3.14159265358979323846 * (double) hz / (double) sampleRate);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    float lowPass (State& s, float x) const noexcept
    {
        float t1, t2;
        step (s, x, t1, t2);
        return t2;
    }

    float highPass (State& s, float x) const noexcept
    {
        float t1, t2;
        step (s, x, t1, t2);
        return x - k * t1 - t2;
    }

private:
    void step (State& s, float x, float& t1, float& t2) const noexcept
    {
        const float t3 = x - s.s2;
        t1 = a1 * s.s1 + a2 * t3;
        t2 = s.s2 + a2 * s.s1 + a3 * t3;
        s.s1 = 2.0f * t1 - s.s1;
        s.s2 = 2.0f * t2 - s.s2;
    }
};

} // namespace corvane
