#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace vexil
{

// The marks the manual's pictures carry over the editor: numbered badges that the text refers to,
// and outlines around the part a badge names. Drawn at the picture's scale (design units × s) in a
// colour the editor itself never uses, so nothing is taken for a control.
void drawCallout (juce::Graphics& g, juce::Point<float> centre, int number, float scale);
void drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float scale);

// The badge's radius at a scale, in pixels.
float calloutRadius (float scale);

// Where a badge goes for a rectangle and an anchor: on a corner (tl, tr, bl, br) or the centre (c),
// or just outside the middle of a side (t, l, r, b), so it covers nothing of a small control. Empty
// for another anchor.
std::optional<juce::Point<float>> anchorPoint (juce::Rectangle<float> area, const juce::String& anchor, float scale);

} // namespace vexil
