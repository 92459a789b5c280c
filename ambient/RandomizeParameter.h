#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient
{

// Moves one parameter at random by `amount` (0..1), inside a change gesture: a float moves
// uniformly within plus or minus `amount` of its range, a choice is re-drawn with probability
// `amount`, a switch flips with probability `amount` / 2.
void randomizeParameter (juce::RangedAudioParameter& parameter, float amount, juce::Random& source);

} // namespace ambient
