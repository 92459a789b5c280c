#pragma once

namespace corvane
{

// One block's settings for the tape engine, already in engine units. The defaults are a plain,
// clean echo; the processor fills every field for every block.
struct EngineParams
{
    double timeMs = 500.0;      // delay time, resolved from sync and division
    float feedback = 0.0f;      // 0..1
    bool pingRight = false;     // ping-pong side: false = left, true = right
    float pingAmount = 0.0f;    // 0..1
    float lowCutHz = 20.0f;
    float highCutHz = 20000.0f;
    float wow = 0.0f;           // 0..1
    float flutter = 0.0f;       // 0..1
    float saturation = 0.0f;    // 0..1
    bool shuffle = false;
    double shuffleBeats = 0.5;  // slice length in quarter notes
    float fade = 0.0f;          // shuffle crossfade shape 0..1
    bool flip = false;
    bool freeze = false;
    float mix = 0.5f;           // 0..1
    float outputGain = 1.0f;    // linear
    float age = 0.0f;           // 0..1
    float tone = 0.0f;          // -1..1
    bool playing = false;       // host transport
    double ppq = 0.0;           // host position in quarter notes at the block's first sample
    double bpm = 120.0;
};

} // namespace corvane
