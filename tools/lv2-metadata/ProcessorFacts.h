#pragma once

#include "MendDescriptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vexil::lv2meta
{

// What the LV2 description should say, read from the processor as JUCE's exporter reads it: every
// parameter's range, default, unit and steps, and the LV2 classes the VST3 sub-categories name
// ("Fx|Delay" gives lv2:DelayPlugin). Throws std::runtime_error for a parameter it cannot describe
// (an id that is no plain name, a unit word it does not know).
PluginFacts pluginFactsOf (const juce::AudioProcessor&, const juce::String& pluginUri, const juce::String& vst3Categories);

// The number with the fewest decimal places that the parameter reads as its default. The
// exporter writes the float round trip of the default instead (-1.90735e-06 for 0 dB).
double plainestDefault (const juce::RangedAudioParameter&);

} // namespace vexil::lv2meta
