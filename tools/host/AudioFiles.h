#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace vexil
{

// Reads a WAV file; fills `error` and returns nothing when it cannot be read.
std::optional<juce::AudioBuffer<float>> readWav (const juce::File& file, double& sampleRate, juce::String& error);

// Writes 32-bit float WAV through a temporary sibling, so a failed write leaves no partial file.
bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                    juce::String& error);

} // namespace vexil
