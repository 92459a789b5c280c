#pragma once

#include "dsp/TapeEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane::testing
{

// Settings under which the colour stages are as close to transparent as they get: no wow,
// flutter, saturation, age or tilt, cuts at the ends of the audio band, wet signal only.
inline EngineParams cleanEcho (double timeMs)
{
    EngineParams p;
    p.timeMs = timeMs;
    p.feedback = 0.0f;
    p.mix = 1.0f;
    p.lowCutHz = 20.0f;
    p.highCutHz = 20000.0f;
    return p;
}

// Settings that use every colour stage, the ping-pong and the shuffle's slices, at odd values.
inline EngineParams everyColour()
{
    EngineParams p;
    p.timeMs = 180.0;
    p.feedback = 0.7f;
    p.pingAmount = 0.6f;
    p.pingRight = true;
    p.lowCutHz = 120.0f;
    p.highCutHz = 9000.0f;
    p.wow = 0.5f;
    p.flutter = 0.4f;
    p.saturation = 0.6f;
    p.mix = 0.6f;
    p.outputGain = 0.9f;
    p.age = 0.5f;
    p.tone = -0.4f;
    p.fade = 0.3f;
    p.bpm = 133.0;
    p.shuffleBeats = 0.25;
    return p;
}

// A prepared engine fed in blocks, with the same signal on both channels.
struct EngineRig
{
    explicit EngineRig (double sampleRate = 48000.0, EngineParams initial = cleanEcho (100.0))
        : params (initial)
    {
        engine.prepare (sampleRate);
    }

    // Processes `input` (or that many samples of silence) and returns the left output.
    std::vector<float> run (std::vector<float> input, int blockSize = 512)
    {
        std::vector<float> right (input);
        for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
        {
            const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
            engine.process (input.data() + start, right.data() + start, n, params, snapshot);
        }
        return input;
    }

    std::vector<float> silence (size_t numSamples, int blockSize = 512)
    {
        return run (std::vector<float> (numSamples, 0.0f), blockSize);
    }

    TapeEngine engine;
    EngineParams params;
    TapeSnapshot snapshot;
};

inline std::vector<float> impulse (size_t length, size_t at, float level)
{
    std::vector<float> x (length, 0.0f);
    x[at] = level;
    return x;
}

inline float peakIn (const std::vector<float>& x, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

inline size_t indexOfPeak (const std::vector<float>& x, size_t from, size_t to)
{
    size_t best = from;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;
    return best;
}

inline int activeHeads (const TapeSnapshot& s)
{
    return (int) std::count_if (s.headGain.begin(), s.headGain.end(), [] (float g) { return g > 0.0f; });
}

} // namespace corvane::testing
