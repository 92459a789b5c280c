#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vexil
{

// Loads a VST3 module the way a DAW does: scan the file for its descriptions through JUCE's
// format manager, then create an instance of the first one. Returns null and fills `error` when
// the file is missing or holds no loadable plug-in.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& file, double sampleRate, int blockSize,
                                                       juce::String& error);

#if JUCE_PLUGINHOST_LV2
// Loads an LV2 bundle the way a Linux host does: after a scan of the installed plug-ins (and of the
// bundle's folder when they do not hold it), the plug-in is created by its URI through JUCE's LV2
// hosting. Fails when the URI is not in the bundle, or when another copy of the plug-in (an
// installed one) would be loaded instead.
std::unique_ptr<juce::AudioPluginInstance> loadLv2Plugin (const juce::File& bundle, const juce::String& uri,
                                                          double sampleRate, int blockSize, juce::String& error);

// How the error of loadLv2Plugin begins when an installed copy comes before the bundle.
inline constexpr auto lv2ShadowedError = "another installed copy of ";
#endif

} // namespace vexil
