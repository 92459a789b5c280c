#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient
{

// A continuous range from minimum to maximum; when `centre` lies strictly inside, skewed so that
// the centre sits at the middle of the knob, otherwise linear.
juce::NormalisableRange<float> makeRange (float minimum, float maximum, float centre);

// Appends a continuous float parameter whose texts show `unit` after the number.
// Pass -1 as `centre` for a linear range.
void addFloat (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
               const juce::String& id, const juce::String& name,
               float minimum, float maximum, float defaultValue,
               const juce::String& unit, float centre);

} // namespace ambient
