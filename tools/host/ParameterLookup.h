#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vexil
{

// The VST3 parameter id a JUCE plug-in publishes for a parameter id string (a hash of it).
juce::String vst3ParameterIdFor (const juce::String& parameterId);

// The string id of a hosted parameter when it is one of the delay's, else the host's own id.
juce::String parameterIdOf (const juce::AudioProcessorParameter& parameter);

// Finds a hosted parameter by the plug-in's string id, the host's id or its name; null if none.
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id);

// The program named `text`, else the program numbered `text` (a plain index); none when neither.
std::optional<int> programIndexFor (juce::AudioProcessor& processor, const juce::String& text);

// True when `text` is a plain number ("375", "-12.5"), false for a text such as "1.5 s" or "1/4".
bool isPlainNumber (const juce::String& text);

// The normalised value of a hosted parameter for a plain value or a typed text: a plain number
// is a choice index or switch state for stepped parameters and a value in the parameter's unit
// otherwise; any other text goes through the plug-in's own text-to-value conversion.
float normalisedValueFor (const juce::AudioProcessorParameter& parameter, const juce::String& valueText);

} // namespace vexil
