#pragma once

#include "FastMath.h"

#include <cmath>

namespace corvane
{

// One playback head of the tape: where it reads, and its two envelopes. The main envelope fades
// heads in and out when the engine starts a new one; the edge envelope joins a moving head to
// its continuation when it reaches the end of its span.
struct ReadHead
{
    enum EnvelopeMode { steady = 0, fadingIn = 1, fadingOut = 2 };

    bool active = false;
    double delay = 0.0;     // samples behind the write position, before wow and flutter
    int envMode = steady;
    int envCount = 0;
    int envLength = 1;
    float envStart = 1.0f;
    float envPower = 1.0f;
    int edgeMode = 0;       // 0 none, +1 fading in, -1 fading out
    int edgeCount = 0;
    int edgeLength = 1;
    float edgeStart = 1.0f;
    bool wrapped = false;   // already handed over at the edge of its span

    void reset() noexcept { *this = ReadHead(); }

    float mainGain() const noexcept
    {
        if (envMode == steady)
            return 1.0f;

        const float x = progress (envCount, envLength);
        if (envMode == fadingIn)
            return shaped (fastmath::fadeInCurve (x));
        return envStart * shaped (fastmath::fadeOutCurve (x));
    }

    float edgeGain() const noexcept
    {
        if (edgeMode == 0)
            return 1.0f;

        const float x = progress (edgeCount, edgeLength);
        if (edgeMode > 0)
            return fastmath::fadeInCurve (x);
        return edgeStart * fastmath::fadeOutCurve (x);
    }

    bool isSteady() const noexcept { return (envMode | edgeMode) == 0; }

    float gain() const noexcept
    {
        if (envMode == steady && edgeMode == 0)
            return 1.0f;
        return mainGain() * edgeGain();
    }

    // One sample of both envelopes; a finished fade-out silences the head. Returns `active`.
    bool advanceEnvelopes() noexcept
    {
        if (envMode != steady && ++envCount >= envLength)
        {
            if (envMode == fadingIn)
                envMode = steady;
            else
                active = false;
        }

        if (edgeMode != 0 && ++edgeCount >= edgeLength)
        {
            if (edgeMode > 0)
                edgeMode = 0;
            else
                active = false;
        }

        return active;
    }

private:
    static float progress (int count, int length) noexcept
    {
        return count >= length ? 1.0f : (float) count / (float) length;
    }

    float shaped (float curve) const noexcept
    {
        return envPower == 1.0f ? curve : std::pow (curve, envPower);
    }
};

} // namespace corvane
