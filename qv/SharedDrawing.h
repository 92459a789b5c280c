#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing routines shared by the editor's parts, callable with any Graphics context.
namespace qv
{
    void drawBrandMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

    // The mark followed by the maker's name; returns the width used.
    float drawBrandLine (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                         juce::Justification justification);
    float brandLineWidth (float height);

    void drawSectionPanel (juce::Graphics& g, juce::Rectangle<float> area, float scale, bool withShadow);

    void drawSubHeaderChip (juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour colour,
                            bool active, const juce::String& title, const juce::Font& font, float inset);

    // Style 1 is the panel title: warmer, and shrunk to fit rather than cut with an ellipsis.
    void drawSectionTitle (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float scale,
                           juce::Justification justification, int style);
}
