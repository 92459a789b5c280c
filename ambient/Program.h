#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace ambient
{

// A factory program: a name and the plain values it sets, in order. Parameters it does not list
// return to their defaults when it is loaded, so every program is a complete sound.
struct Program
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> values;
};

} // namespace ambient
