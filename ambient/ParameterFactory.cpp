/*
 * Builds continuous float parameters for a plug-in's layout: makeRange sets the knob's curve, and
 * addFloat wraps it in a parameter whose text conversions go through valueToText and textToValue.
 */
#include "ParameterFactory.h"

#include "ParameterText.h"

namespace ambient
{

juce::NormalisableRange<float> makeRange (float minimum, float maximum, float centre)
{
    juce::NormalisableRange<float> range (minimum, maximum);
    // A centre on or outside an end has no valid skew. For 0 to 100 with centre 25 the skew
    // becomes 0.5.
    if (centre > minimum && centre < maximum)
        range.setSkewForCentre (centre);
    return range;
}

void addFloat (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
               const juce::String& id, const juce::String& name,
               float minimum, float maximum, float defaultValue,
               const juce::String& unit, float centre)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 }, name, makeRange (minimum, maximum, centre), defaultValue,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([unit] (float value, int) { return valueToText (value, unit); })
            .withValueFromStringFunction ([unit] (const juce::String& text) { return textToValue (text, unit); })));
}

} // namespace ambient
