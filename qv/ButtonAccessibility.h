#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // What a screen reader sees of a button that toggles: a switch as a toggle button, a segment
    // as a radio button; its state as checked or not, "On" or "Off". Pressing or toggling it
    // clicks it, so the parameter changes as a click would change it.
    class ToggleAccessibilityHandler : public juce::AccessibilityHandler
    {
    public:
        ToggleAccessibilityHandler (juce::Button& button, juce::AccessibilityRole role);

        juce::AccessibleState getCurrentState() const override;
        juce::String getTitle() const override;

    private:
        juce::Button& button;
    };
}
