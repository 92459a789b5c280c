#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane::lv2
{

// The number with the fewest decimal places (up to six) that stands for the given normalised
// value: one the parameter reads as that value, or one within the float noise of its range from
// the plain value (a four-millionth of the range), since a value set from a normalised one comes
// back a float round trip away (0 dB is held as -1.9e-06, 500 ms as 499.99997). It is what a host
// is told of a value, so that its controls show what the editor shows. A value no such number
// reaches is given as the range's own conversion of it.
double plainestValue (const juce::RangedAudioParameter&, float normalised);

} // namespace corvane::lv2
