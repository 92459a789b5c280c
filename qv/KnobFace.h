#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The face of a rotary knob: track, value arc, default marker, vary range, body, pointer and
// focus ring. Sizes are in units of d = shorter side ÷ 60, so the face scales uniformly.
namespace qv
{
    struct KnobState
    {
        float pos = 0.0f;               // proportional position 0..1
        float start = 0.0f, end = 0.0f; // rotary angles, radians clockwise from 12 o'clock
        float origin = 0.0f;            // where the value arc starts (the zero of a bipolar range)
        float defaultPos = 0.0f;
        bool enabled = true;
        bool hovered = false;
        bool active = false;
        bool focused = false;
        bool atDefault = false;
        float varyRange = 0.0f;
        float varyLive = 0.0f;
        std::optional<juce::Colour> arcColour;
    };

    // A knob role's geometry in design units: the face's diameter and, for the knob component,
    // its design size and the rows of its name and value.
    struct KnobMetrics
    {
        float diameter, designWidth, designHeight, knobTop, nameTop, nameHeight, valueTop, valueHeight;
    };

    // Roles 0 (large), 1 (medium) and 2 (small); any other role reads as 0.
    const KnobMetrics& knobRoleMetrics (int role);

    KnobState gatherKnobState (juce::Slider& slider, float pos, float start, float end);

    void drawKnobFace (juce::Graphics& g, juce::Rectangle<float> area, const KnobState& state, int role);

    void drawKnobBody (juce::Graphics& g, juce::Point<float> centre, float d, bool hovered);

    // The body artwork at pixelSize × pixelSize (clamped to 8..1024), made once per size from the
    // embedded images and kept in a cache of at most 48 sizes.
    juce::Image knobBodyImage (int pixelSize);

    // The body painted from scratch, used when the embedded images cannot be decoded.
    juce::Image drawnKnobBodyImage (int pixelSize);
}
