#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ambient
{

// Whether two sound snapshots hold the same sound: equal extra and vary state, and the same
// parameters with values equal within a relative tolerance of 1e-5 (absolute below 1).
// Root properties are not compared.
bool isSameSound (const juce::ValueTree& a, const juce::ValueTree& b);

} // namespace ambient
