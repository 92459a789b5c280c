#pragma once

#include <juce_core/juce_core.h>

namespace ambient
{

// Text of a float parameter: a number whose decimals shrink as it grows, then the unit;
// kilohertz above 1000 Hz.
juce::String valueToText (float value, const juce::String& unit);

// The leading number of a typed text, read with a point as decimal separator whatever the locale;
// "kHz" multiplies by 1000 for a parameter in Hz.
float textToValue (const juce::String& text, const juce::String& unit);

// The leading decimal number of a text after leading white space; 0 when there is none.
double leadingNumber (const juce::String& text);

} // namespace ambient
