#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The names of the component properties through which components tell the look-and-feel, the
// help strip and the section dice how to treat them.
namespace qv::props
{
    inline const juce::Identifier onDark { "qvOnDark" };
    inline const juce::Identifier darkTop { "qvDarkTop" };
    inline const juce::Identifier helpName { "qvHelpName" };
    inline const juce::Identifier helpText { "qvHelpText" };
    inline const juce::Identifier knobRole { "qvKnobRole" };
    inline const juce::Identifier varyRange { "qvVaryRange" };
    inline const juce::Identifier varyLive { "qvVaryLive" };
    inline const juce::Identifier compactChoice { "qvCompactChoice" };
    inline const juce::Identifier parameterID { "qvParameterID" };
    inline const juce::Identifier parameterIDs { "qvParameterIDs" };
    inline const juce::Identifier layoutCell { "qvLayoutCell" };
    inline const juce::Identifier arcColour { "arcColour" };
    inline const juce::Identifier focusRing { "qvFocusRing" };
}

namespace qv
{
    // Whether the component sits on a dark band: the nearest `qvOnDark` on it or an ancestor
    // decides; otherwise an ancestor's `qvDarkTop` says how many pixels at its top are dark, and
    // the component counts as on dark when it lies wholly inside them.
    bool isOnDark (const juce::Component& component);

    // Text written wholly in capitals in Title Case, keeping known abbreviations upper case;
    // any other text unchanged.
    juce::String displayCase (const juce::String& text);
}
