/*
 * Keeps a ring flag as a property on the control, computes and draws the ring, and moves the flag
 * as the focus moves. KeyboardFocusRing::update changes the flag through setFocusRing, whose
 * repaint lets the control's own painting read it back with showsFocusRing.
 */
#include "FocusRing.h"

#include "ComponentProperties.h"
#include "Palette.h"

namespace qv
{
    bool showsFocusRing (const juce::Component& component)
    {
        return (bool) component.getProperties().getWithDefault (props::focusRing, false);
    }

    void setFocusRing (juce::Component& component, bool shown)
    {
        if (showsFocusRing (component) == shown)
            return;
        component.getProperties().set (props::focusRing, shown);
        component.repaint();
    }

    float focusRingWidth (float controlHeight)
    {
        // Grows with the control: height 22 gives 1.5, height 44 gives 3. Below 17.6 the floor of
        // 1.2 takes over.
        return juce::jmax (1.2f, 1.5f * controlHeight / 22.0f);
    }

    void drawFocusRing (juce::Graphics& g, const juce::Path& shape, float width)
    {
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.strokePath (shape, juce::PathStrokeType (2.0f * width));
        g.setColour (palette::accent);
        g.strokePath (shape, juce::PathStrokeType (width));
    }

    void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float width)
    {
        juce::Path shape;
        // The halo reaches one width to either side of the path, so this inset keeps it inside the
        // area.
        shape.addRoundedRectangle (area.reduced (width), cornerRadius);
        drawFocusRing (g, shape, width);
    }

    void KeyboardFocusRing::update (juce::Component& root)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != nullptr && ! root.isParentOf (focused))
            focused = nullptr;

        // Focus that moves during the keyboard's turn without a Tab (a menu or a text field
        // closing) keeps the ring.
        auto* next = keyboardTurn ? focused : nullptr;

        if (auto* previous = ringed.getComponent(); previous != nullptr && previous != next)
            setFocusRing (*previous, false);
        if (next != nullptr)
            setFocusRing (*next, true);
        ringed = next;
    }
}
