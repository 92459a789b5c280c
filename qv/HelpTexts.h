#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // Gives a control the title and one-line explanation the help strip shows for it; they are
    // also its accessibility title and description.
    void setHelp (juce::Component& component, const juce::String& name, const juce::String& text);

    // The help text of an effect's parameter: the exact id, else the longest key of at least two
    // characters that the id ends with; empty when the effect or the id is unknown.
    juce::String helpTextFor (const juce::String& effect, const juce::String& parameterID);

    // The help text for a control title, from the first parameter word found in it; empty when none is.
    juce::String genericHelpFor (const juce::String& title);
}
