#pragma once

#include "FastMath.h"
#include "Sse2.h"

#include <cmath>

namespace corvane
{

// One playback head of the tape: where it reads, and its two envelopes. The main envelope fades
// heads in and out when the engine starts a new one; the edge envelope joins a moving head to
// its continuation when it reaches the end of its span. Aligned to a power of two above its
// size, so that the engine finds each head with a shift.
struct alignas (128) ReadHead
{
    enum EnvelopeMode { steady = 0, fadingIn = 1, fadingOut = 2 };

    // The main fade's curve is sin of the angle (1 - envLeft / envLength) * pi / 2 fading in and
    // its cos fading out (1 when steady). Both are kept (the curve in lane 0 of envTurn, the
    // other one in lane 1) and turned by a fixed rotation each sample, far cheaper than
    // evaluating the curve afresh. They are worked out exactly when a fade starts and every
    // resyncInterval samples, so rounding cannot build up over long fades.
    __m128d envTurn = _mm_setr_pd (1.0, 0.0);
    __m128d turnCos = _mm_set1_pd (1.0);
    __m128d turnSin = _mm_setzero_pd();
    static constexpr int resyncInterval = 1024;

    double delay = 0.0;     // samples behind the write position, before wow and flutter
    bool active = false;
    bool powered = false;   // fading with an envPower other than 1
    bool wrapped = false;   // already handed over at the edge of its span
    int envMode = steady;
    int envLeft = 0;        // samples until the main fade ends
    int envLength = 1;
    float envStart = 1.0f;  // the gain a fade-out starts from; 1 otherwise
    float envPower = 1.0f;
    int edgeMode = 0;       // 0 none, +1 fading in, -1 fading out
    int edgeCount = 0;
    int edgeLength = 1;
    float edgeStart = 1.0f;

    void reset() noexcept { *this = ReadHead(); }

    void startFade (int mode, int length, float power) noexcept
    {
        envMode = mode;
        envLeft = length;
        envLength = length;
        envPower = power;
        if (mode == fadingIn)
            envStart = 1.0f;
        powered = power != 1.0f;

        const double step = halfPiDouble / (double) length;
        const double s = std::sin (step);
        turnCos = _mm_set1_pd (std::cos (step));
        turnSin = mode == fadingIn ? _mm_setr_pd (s, -s) : _mm_setr_pd (-s, s);
        setTurn (0.0);
    }

    float mainGain() const noexcept
    {
        const auto curve = (float) _mm_cvtsd_f64 (envTurn);
        return envStart * (powered ? std::pow (curve, envPower) : curve);
    }

    float edgeGain() const noexcept
    {
        if (edgeMode == 0)
            return 1.0f;

        const float x = edgeCount >= edgeLength ? 1.0f : (float) edgeCount / (float) edgeLength;
        if (edgeMode > 0)
            return fastmath::fadeInCurve (x);
        return edgeStart * fastmath::fadeOutCurve (x);
    }

    bool isSteady() const noexcept { return (envMode | edgeMode) == 0; }

    float gain() const noexcept
    {
        const float main = mainGain();
        return edgeMode == 0 ? main : main * edgeGain();
    }

    // One sample of both envelopes of a playing head. A finished fade-out silences it: then
    // `active` is cleared and the result is false.
    bool advanceEnvelopes() noexcept
    {
        if (envMode != steady)
        {
            if (--envLeft <= 0)
            {
                if (envMode == fadingIn)
                {
                    envMode = steady;
                    envTurn = _mm_setr_pd (1.0, 0.0);
                    powered = false;
                }
                else
                {
                    envTurn = _mm_setr_pd (0.0, 1.0);
                    active = false;
                    return false;
                }
            }
            else if ((envLeft & (resyncInterval - 1)) == 0)
            {
                setTurn ((double) (envLength - envLeft) / (double) envLength * halfPiDouble);
            }
            else
            {
                envTurn = _mm_add_pd (_mm_mul_pd (envTurn, turnCos),
                                      _mm_mul_pd (_mm_shuffle_pd (envTurn, envTurn, 1), turnSin));
            }
        }

        if (edgeMode != 0 && ++edgeCount >= edgeLength)
        {
            if (edgeMode < 0)
            {
                active = false;
                return false;
            }
            edgeMode = 0;
        }

        return true;
    }

private:
    static constexpr double halfPiDouble = 1.57079632679489661923;

    void setTurn (double angle) noexcept
    {
        const double s = std::sin (angle), c = std::cos (angle);
        envTurn = envMode == fadingIn ? _mm_setr_pd (s, c) : _mm_setr_pd (c, s);
    }
};

} // namespace corvane
