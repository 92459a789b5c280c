#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The focus ring: drawn around the control that holds the keyboard focus, but only when the
// focus came from the keyboard, so a mouse click never changes a control's picture.
namespace qv
{
    // Whether the control draws its focus ring (the property `qvFocusRing`).
    bool showsFocusRing (const juce::Component& component);

    // Sets or clears the property and repaints the control.
    void setFocusRing (juce::Component& component, bool shown);

    // The ring's line width for a control of the given height (22 at scale 1).
    float focusRingWidth (float controlHeight);

    // Strokes `shape` as the ring: a dark halo under an accent line, so it shows on dark and on
    // light surfaces alike.
    void drawFocusRing (juce::Graphics& g, const juce::Path& shape, float width);
    void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float width);

    // Follows the keyboard focus inside a root component and keeps the ring on the focused
    // control from a Tab or Shift-Tab until the next mouse click. The root says when the
    // keyboard's turn starts (Tab) and ends (a click) and calls `update` whenever the focus moves.
    class KeyboardFocusRing
    {
    public:
        void setKeyboardTurn (bool keyboardHasTurn) noexcept { keyboardTurn = keyboardHasTurn; }
        void update (juce::Component& root);

        // The control that shows the ring, or null.
        juce::Component* getRinged() const noexcept { return ringed.getComponent(); }

    private:
        juce::Component::SafePointer<juce::Component> ringed;
        bool keyboardTurn = false;
    };
}
