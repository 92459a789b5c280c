/*
 * Draws numbered badges and outlines over a picture and works out where a badge goes for a given
 * rectangle. Lengths grow with the scale passed in, and the badge radius is the shared measure for
 * both drawing and placing. Each mark is painted twice, a dark halo below and the bright colour on
 * top, so it stands out on any background.
 */
#include "Callouts.h"

#include "qv/Typefaces.h"

namespace vexil
{

namespace
{
    const juce::Colour badgeFill { 0xff2bc4e8 };
    const juce::Colour badgeText { 0xff06131a };
    const juce::Colour halo { 0xe0000000 };
}

float calloutRadius (float scale)
{
    return 9.0f * scale;
}

void drawCallout (juce::Graphics& g, juce::Point<float> centre, int number, float scale)
{
    const auto r = calloutRadius (scale);
    const auto disc = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre);

    g.setColour (halo);
    // At scale 2 the disc is 36 pixels wide and the halo 42, leaving a rim of 3.
    g.fillEllipse (disc.expanded (1.5f * scale));
    g.setColour (badgeFill);
    g.fillEllipse (disc);

    g.setColour (badgeText);
    g.setFont (qv::fontOf (qv::uiMediumTypeface(), 1.25f * r, true));
    g.drawText (juce::String (number), disc.translated (0.0f, -0.04f * r), juce::Justification::centred, false);
}

void drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float scale)
{
    // Never thinner than one pixel, so the outline survives small scales.
    const auto width = juce::jmax (1.0f, 1.5f * scale);
    const auto corner = 4.0f * scale;
    g.setColour (halo);
    // The wider stroke goes first; at scale 1 it is 3.5 against 1.5, so one dark pixel shows on
    // each side.
    g.drawRoundedRectangle (area, corner, width + 2.0f * scale);
    g.setColour (badgeFill);
    g.drawRoundedRectangle (area, corner, width);
}

std::optional<juce::Point<float>> anchorPoint (juce::Rectangle<float> area, const juce::String& anchor, float scale)
{
    // Twelve units at scale 1: the radius of 9 plus a gap of 3, half of which the halo fills. For
    // an area at (10, 20) sized 100 by 40, "t" gives (60, 8).
    const auto out = calloutRadius (scale) + 3.0f * scale;
    const auto x0 = area.getX(), x1 = area.getCentreX(), x2 = area.getRight();
    const auto y0 = area.getY(), y1 = area.getCentreY(), y2 = area.getBottom();
    const std::pair<const char*, juce::Point<float>> points[] = {
        { "tl", { x0, y0 } },       { "t", { x1, y0 - out } }, { "tr", { x2, y0 } },
        { "l", { x0 - out, y1 } }, { "c", { x1, y1 } },       { "r", { x2 + out, y1 } },
        { "bl", { x0, y2 } },       { "b", { x1, y2 + out } }, { "br", { x2, y2 } },
    };
    for (const auto& [name, point] : points)
        if (anchor == name)
            return point;
    return {};
}

} // namespace vexil
