/*
 * Rounds the plain value to 0, 1 and up to 6 decimal places in turn and returns the first rounding
 * that lies in the range and is close enough, else the plain value itself.
 */
#include "PlainestValue.h"

#include <cmath>

namespace corvane::lv2
{

double plainestValue (const juce::RangedAudioParameter& parameter, float normalised)
{
    const auto& range = parameter.getNormalisableRange();
    const auto plain = (double) range.convertFrom0to1 (normalised);
    // Divides the span by 2^22: a range of 0 to 1000 allows about 0.00024.
    const auto noise = std::ldexp ((double) range.end - (double) range.start, -22);

    for (int places = 0; places <= 6; ++places)
    {
        const auto scale = std::pow (10.0, places);
        const auto candidate = std::round (plain * scale) / scale;
        if (candidate >= range.start && candidate <= range.end
            && (range.convertTo0to1 ((float) candidate) == normalised || std::abs (candidate - plain) <= noise))
            return candidate;
    }
    return plain;
}

} // namespace corvane::lv2
