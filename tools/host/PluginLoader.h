#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vexil
{

// Loads a VST3 module the way a DAW does: scan the file for its descriptions through JUCE's
// format manager, then create an instance of the first one. Returns null and fills `error` when
// the file is missing or holds no loadable plug-in.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& file, double sampleRate, int blockSize,
                                                       juce::String& error);

} // namespace vexil
