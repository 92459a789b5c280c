#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vexil
{

// The bus layouts every report and test checks, with a short name for each.
struct NamedLayout
{
    juce::String name;
    juce::AudioProcessor::BusesLayout layout;
};

std::vector<NamedLayout> standardLayouts();

// A stable, tab-separated description of a loaded plug-in, one fact per line: its name and
// vendor, the standard bus layouts it accepts or refuses, every parameter (index, id, name,
// normalised default, text at default, automatable) and every program.
juce::String describePlugin (juce::AudioPluginInstance& instance);

} // namespace vexil
