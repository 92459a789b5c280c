#include "AmbientLookAndFeel.h"

#include "qv/Palette.h"

namespace ambient
{
    LookAndFeel::LookAndFeel()
    {
        const auto text = qv::palette::cream.withAlpha ((juce::uint8) 0xd9);
        setColour (juce::Label::textColourId, text);
        setColour (juce::ToggleButton::textColourId, text);
    }
}
