/*
 * Converts parameter values to display text and typed text back to values. Both directions apply
 * the same Hz to kHz rule, so a shown text can be typed in again.
 */
#include "ParameterText.h"

#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace ambient
{

double leadingNumber (const juce::String& text)
{
    // std::strtod would follow the C locale's decimal separator; a classic-locale stream does not.
    std::istringstream stream (text.trimStart().toStdString());
    stream.imbue (std::locale::classic());
    double value = 0.0;
    if (! (stream >> value) || ! std::isfinite (value))
        return 0.0;
    return value;
}

juce::String valueToText (float value, const juce::String& unit)
{
    const auto suffix = unit.isEmpty() ? juce::String() : " " + unit;
    const auto v = (double) value;

    if (unit == "Hz" && std::abs (v) >= 1000.0)
        return juce::String (v / 1000.0, 2) + " kHz";

    // Such small values would round to zero anyway; an exact 0 keeps a small negative from showing
    // as -0.00.
    const auto shown = std::abs (v) < 0.005 ? 0.0 : v;
    const auto magnitude = std::abs (shown);
    // 9.5 shows as 9.50, 42.5 as 42.5 and 250 as 250.
    const int decimals = magnitude < 10.0 ? 2 : (magnitude < 100.0 ? 1 : 0);
    return juce::String (shown, decimals) + suffix;
}

float textToValue (const juce::String& text, const juce::String& unit)
{
    auto value = leadingNumber (text);
    if (unit == "Hz" && text.trim().endsWithIgnoreCase ("kHz"))
        value *= 1000.0;
    return (float) value;
}

} // namespace ambient
