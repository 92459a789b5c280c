#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane
{

// The delay's 20 automatable parameters, in the order the host lists them.
juce::AudioProcessorValueTreeState::ParameterLayout makeLayout();

// Texts of the delay time: milliseconds below a second, seconds above.
juce::String timeToText (float milliseconds);
float textToTime (const juce::String& text);

} // namespace corvane
