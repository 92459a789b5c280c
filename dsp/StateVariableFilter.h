#pragma once

#include <cmath>

namespace corvane
{

// Trapezoidal state-variable filter with a Butterworth Q. `Sample` is float, or StereoPair to
// run both channels at once with the same coefficients; each channel set keeps its own State.
template <typename Sample>
struct StateVariableFilter
{
    struct State
    {
        Sample s1 {};
        Sample s2 {};
    };

    Sample g { 0.0f }, k { 1.0f / 0.7071f }, a1 { 1.0f }, a2 { 0.0f }, a3 { 0.0f };

    StateVariableFilter() = default;

    template <typename Other>
    explicit StateVariableFilter (const StateVariableFilter<Other>& o) noexcept
        : g (o.g), k (o.k), a1 (o.a1), a2 (o.a2), a3 (o.a3) {}

    void setFrequency (float hz, float sampleRate) noexcept
    {
        const auto gain = (float) std::tan (3.14159265358979323846 * (double) hz / (double) sampleRate);
        const float kk = 1.0f / 0.7071f;
        const float aa1 = 1.0f / (1.0f + gain * (gain + kk));
        g = gain;
        k = kk;
        a1 = aa1;
        a2 = gain * aa1;
        a3 = gain * (gain * aa1);
    }

    Sample lowPass (State& s, Sample x) const noexcept
    {
        Sample t1, t2;
        step (s, x, t1, t2);
        return t2;
    }

    Sample highPass (State& s, Sample x) const noexcept
    {
        Sample t1, t2;
        step (s, x, t1, t2);
        return x - k * t1 - t2;
    }

private:
    void step (State& s, Sample x, Sample& t1, Sample& t2) const noexcept
    {
        const Sample t3 = x - s.s2;
        t1 = a1 * s.s1 + a2 * t3;
        t2 = s.s2 + a2 * s.s1 + a3 * t3;
        s.s1 = Sample (2.0f) * t1 - s.s1;
        s.s2 = Sample (2.0f) * t2 - s.s2;
    }
};

} // namespace corvane
