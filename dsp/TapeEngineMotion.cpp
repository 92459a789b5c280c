// How shuffle, flip and freeze steer the read heads of the tape engine.

#include "TapeEngine.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

TapeEngine::Motion TapeEngine::motionFor (const EngineParams& params, double delaySamples) const noexcept
{
    Motion m;
    m.speed = params.freeze ? (params.flip ? 1.0 : -1.0) : (params.flip ? 2.0 : 0.0);

    const int nominalEdgeFade = (int) (0.01 * (double) fs);

    // Flipped heads travel backwards away from the write position, so give them twice the room.
    double reach = delaySamples;
    if (params.flip && ! params.freeze)
        reach = std::min (maxDelaySamples - 2.0 * nominalEdgeFade - 64.0, 2.0 * delaySamples);

    m.span = std::max (24.0, reach);
    m.jump = m.span - 8.0;
    m.edgeFade = nominalEdgeFade;
    if (m.speed != 0.0)
        m.edgeFade = (int) std::max (std::min ((double) nominalEdgeFade, m.jump / (4.0 * std::abs (m.speed))), 1.0);
    m.edgeTravel = m.edgeFade * std::abs (m.speed);
    m.steady = ! params.freeze && ! params.flip && ! params.shuffle;

    const double bpm = params.bpm >= 1.0 ? params.bpm : 1.0;
    const double beats = params.shuffleBeats > 0.0 ? params.shuffleBeats : 0.0;
    const double fade = params.fade >= 0.0f ? std::min ((double) params.fade, 1.0) : 0.0;
    const double samplesPerMs = (double) fs / 1000.0;

    m.slice = std::max (60.0 / bpm * (double) fs * beats, 16.0);
    m.sliceFade = (int) std::max (std::min (m.slice, std::pow (m.slice / samplesPerMs, fade) * samplesPerMs), 1.0);
    m.slicePower = (float) (1.0 + 3.0 * fade * fade);
    return m;
}

int TapeEngine::nextShuffleStep (int from, int to, const EngineParams& params) const noexcept
{
    if (from >= to || shuffleStepAt (from, params) != lastShuffleStep)
        return from;

    // From a sample in the last slice noted on, the slice only moves forwards, so the first
    // sample in a new one can be searched for.
    if (shuffleStepAt (to - 1, params) == lastShuffleStep)
        return to;
    int low = from + 1, high = to - 1;
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (shuffleStepAt (middle, params) == lastShuffleStep)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool TapeEngine::shuffleClockFires (int sampleIndex, const EngineParams& params, const Motion& motion) noexcept
{
    if (params.playing)
    {
        // Slices follow the song's grid: a jump on every slice boundary the host crosses.
        const auto step = shuffleStepAt (sampleIndex, params);

        if (step == lastShuffleStep)
            return false;

        // The first sample after switching on only notes the current slice, unless nothing plays.
        const bool fires = lastShuffleStep != noStep || primary == -1;
        lastShuffleStep = step;
        return fires;
    }

    // Stopped: the countdown holds the samples left until the next jump.
    const bool fires = shuffleCountdown <= 0.0;
    if (fires)
    {
        shuffleCountdown += motion.slice;
        if (shuffleCountdown <= 0.0)
            shuffleCountdown = motion.slice;
    }
    shuffleCountdown -= 1.0;
    return fires;
}

void TapeEngine::shuffleJump (const Motion& motion, XorShift32& rng) noexcept
{
    const float r = rng.uniform();
    const double gap = std::min (motion.edgeTravel + 1.0, motion.jump / 4.0);
    const double delay = std::max (motion.jump - 2.0 * gap, 0.0) * (double) r + gap + 8.0;
    startHead (delay, motion.sliceFade, motion.slicePower);
}

void TapeEngine::moveHeads (const Motion& motion) noexcept
{
    // Only heads that were playing before this sample move; a continuation made during the pass
    // starts exactly at its target.
    unsigned moving = activeHeads;

    const double lowest = motion.edgeTravel + 9.0;
    const double highest = motion.span - motion.edgeTravel - 1.0;

    for (int h = 0; h < numHeads; ++h)
    {
        if ((moving & (1u << h)) == 0)
            continue;

        auto& head = heads[(size_t) h];
        head.delay += motion.speed;

        if (head.wrapped)
            continue;

        double target;
        if (motion.speed < 0.0 && head.delay <= motion.edgeTravel + 8.0)
            target = head.delay + motion.jump;  // frozen, playing forwards: nearly at the write position
        else if (motion.speed > 0.0 && head.delay >= motion.span - motion.edgeTravel)
            target = head.delay - motion.jump;  // playing backwards: at the far end of the span
        else
            continue;

        target = lowest >= highest ? (motion.span + 8.0) / 2.0 : std::clamp (target, lowest, highest);

        const int continuation = handOver (h, target, motion.edgeFade);
        if (continuation >= 0)
            moving &= ~(1u << continuation);
    }
}

int TapeEngine::handOver (int headIndex, double delay, int edgeFade) noexcept
{
    auto& head = heads[(size_t) headIndex];
    int continuation = -1;

    if (head.envMode != ReadHead::fadingOut)
    {
        const int c = pickHead();
        if (c != headIndex)
        {
            auto& next = heads[(size_t) c];
            next = head;
            next.delay = delay;
            next.edgeMode = 1;
            next.edgeCount = 0;
            next.edgeLength = edgeFade;
            next.wrapped = false;

            activeHeads |= 1u << c;
            if (primary == headIndex)
                primary = c;
            continuation = c;
        }
    }

    head.edgeStart = head.edgeGain();
    head.wrapped = true;
    head.edgeLength = edgeFade;
    head.edgeCount = 0;
    head.edgeMode = -1;
    return continuation;
}

void TapeEngine::startHead (double delay, int fadeLength, float power) noexcept
{
    fadeLength = std::max (fadeLength, 1);

    for (auto& head : heads)
    {
        if (head.active && head.envMode != ReadHead::fadingOut)
        {
            head.envStart = head.mainGain();
            head.startFade (ReadHead::fadingOut, fadeLength, power);
        }
    }

    const int b = pickHead();
    auto& head = heads[(size_t) b];
    delaysChanged = true;
    head.reset();
    head.active = true;
    activeHeads |= 1u << b;
    head.delay = delay;
    head.startFade (ReadHead::fadingIn, fadeLength, power);
    primary = b;
}

int TapeEngine::pickHead() const noexcept
{
    for (int h = 0; h < numHeads; ++h)
        if (! heads[(size_t) h].active)
            return h;

    int quietest = -1;
    float quietestGain = 0.0f;

    for (int h = 0; h < numHeads; ++h)
    {
        if (h == primary)
            continue;

        const float g = heads[(size_t) h].gain();
        if (quietest < 0 || g < quietestGain)
        {
            quietest = h;
            quietestGain = g;
        }
    }

    return quietest < 0 ? 0 : quietest;
}

} // namespace corvane
