#pragma once

#include "MendDescriptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vexil::lv2meta
{

// What the LV2 description should say, read from the processor as JUCE's exporter reads it: every
// parameter's name, range, default, unit, steps and scale, the LV2 classes the VST3 sub-categories
// name ("Fx|Delay" gives lv2:DelayPlugin), and the values each program sets, which it loads in
// turn to read them. Throws std::runtime_error for a parameter it cannot describe (an id that is
// no plain name, a unit word it does not know).
PluginFacts pluginFactsOf (juce::AudioProcessor&, const juce::String& pluginUri, const juce::String& vst3Categories);

} // namespace vexil::lv2meta
