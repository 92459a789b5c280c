#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The texts a knob paints around its face: the name row, the value pill, and the single row
// that stands in for both when the value row does not fit.
namespace ambient
{
    struct KnobTextLook
    {
        bool enabled = true;
        bool active = false;   // a mouse button is down on the knob
        bool hovered = false;
        float proportion = 0.0f; // the value's proportional position; near 0 reads dimmer
    };

    void drawKnobName (juce::Graphics& g, juce::Rectangle<float> band, float scale, const juce::String& name, bool enabled);

    void drawValuePill (juce::Graphics& g, juce::Rectangle<float> area, float scale, const juce::String& text,
                        const KnobTextLook& look);

    // The name, or while hovered the value in the pill's number and unit style.
    void drawSingleRowText (juce::Graphics& g, juce::Rectangle<float> area, float scale, const juce::String& text,
                            const KnobTextLook& look);
}
