/*
 * Looks up a section's colour in a fixed table of six.
 */
#include "Palette.h"

#include <array>

namespace qv
{
    juce::Colour sectionColour (int index)
    {
        static const std::array<juce::Colour, 6> colours { juce::Colour (0xffa596d6), juce::Colour (0xff79a8b8),
                                                           juce::Colour (0xff8fb88d), juce::Colour (0xffeaa964),
                                                           juce::Colour (0xffdc8a88), juce::Colour (0xffd2c08a) };
        const auto size = (int) colours.size();
        // C++ keeps the sign in %, so adding the size repairs negatives: -1 becomes 5.
        return colours[(size_t) (((index % size) + size) % size)];
    }
}
