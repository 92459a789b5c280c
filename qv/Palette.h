#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's colours. Everything is dark and warm with one orange accent; the six section
// colours tint knob arcs and sub-column chips.
namespace qv::palette
{
    inline const juce::Colour background { 0xff0c0d10 };
    inline const juce::Colour surface { 0xff17181c };
    inline const juce::Colour raised { 0xff24252b };
    inline const juce::Colour outline { 0xff2e2f35 };
    inline const juce::Colour foreground { 0xffefe5d8 };
    inline const juce::Colour foregroundDim { 0xff9b8f81 };
    inline const juce::Colour accent { 0xffc9783f };
    inline const juce::Colour accentDeep { 0xffb0602c };
    inline const juce::Colour amber { 0xffe6a56e };
    inline const juce::Colour cream { 0xfff3e7d8 };
    inline const juce::Colour sand { 0xffd0bfa6 };
    inline const juce::Colour muted { 0xffa09689 };
    inline const juce::Colour faint { 0xff6d665e };
    inline const juce::Colour umber { 0xff6a5d50 };
    inline const juce::Colour line { 0xff2d2e33 };
    inline const juce::Colour well { 0xff0f1013 };
    inline const juce::Colour varyGreen { 0xff8fb88d };
    inline const juce::Colour arcOrange { 0xffd4874b };
    inline const juce::Colour brandMarkColour { 0xffd9a679 };
    inline const juce::Colour transparent { 0x00000000 };
}

namespace qv
{
    // Entry i of the six section colours; negative indices wrap round like positive ones.
    juce::Colour sectionColour (int index);
}
