#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vexil
{

// The built-in input signals of the render tool and the host-level tests.
enum class SignalKind
{
    impulse,  // one full-scale sample at the start
    sine,     // a steady sine at half scale
    noise,    // white noise at half scale from a fixed seed
    silence,
    pluck     // a short decaying tone on every beat of 120 bpm for the first two seconds
};

std::optional<SignalKind> signalKindFromName (const juce::String& name);

juce::AudioBuffer<float> makeSignal (SignalKind kind, int numChannels, int numSamples, double sampleRate,
                                     double frequency);

} // namespace vexil
