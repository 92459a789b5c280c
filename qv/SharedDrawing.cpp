/*
 * Paints the editor's shared look straight into a Graphics context: the brand line with its mark,
 * section panels, sub-header chips and section titles. Nothing is kept between calls, and sizes
 * follow from the area, height or scale passed in. The brand line's measuring and drawing
 * functions use the same font and proportions, so a change to one must be made in the other.
 * Panels and chips are built up from back to front, so the order of their fills decides what stays
 * visible.
 */
#include "SharedDrawing.h"

#include "Palette.h"
#include "Typefaces.h"

namespace qv
{
    namespace
    {
        const juce::String makerName ("VOSTRANDE AUDIO");

        // Measuring and drawing both take their font from here, so a width worked out for a height
        // fits the text drawn at that height. A line height of 20 gives a font height of 14.8.
        juce::Font brandFont (float height)
        {
            return soraFont (0.74f * height, 0).withExtraKerningFactor (0.34f);
        }

        // Converts one device pixel to the context's units: a scale factor of 2 gives 0.5. A
        // factor of zero or less falls back to 1 instead of dividing by it.
        float onePhysicalPixel (juce::Graphics& g)
        {
            const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
            return scale > 0.0f ? 1.0f / scale : 1.0f;
        }

        // Moves each channel 37.5 % of the way to white, so 55 becomes 255 - 200 * 0.625 = 130.
        // The result is opaque whatever the alpha of the input.
        juce::Colour lighter (juce::Colour c)
        {
            const auto lift = [] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - v) * 0.625f); };
            return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()));
        }
    }

    void drawBrandMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        const auto x = area.getX(), y = area.getY(), h = area.getHeight();
        const auto b = juce::jmin (2.3f * h, area.getWidth());
        const auto light = lighter (colour);

        // Nine strands share one wave. Across them t runs from -0.5 to 0.5, and strength is 1 for
        // the middle strand (k = 4) and 0.3 for the two outer ones.
        for (int k = 0; k <= 8; ++k)
        {
            const auto t = 0.125f * (float) k - 0.5f;
            // The offset of a strand from the middle one. The curve points below add it with
            // changing signs and weights, which makes the strands spread, cross and draw together
            // along the wave; at t = 0 it vanishes.
            const auto u = 0.34f * h * t;
            const auto v = 0.2f * u;
            const auto strength = 1.0f - 1.4f * std::abs (t);

            juce::Path stroke;
            stroke.startNewSubPath (x, y + 0.7f * h + v);
            stroke.cubicTo (x + 0.1f * b, y + 0.42f * h + 0.8f * u, x + 0.18f * b, y + 0.1f * h + u,
                            x + 0.3f * b, y + 0.14f * h + 0.6f * u);
            stroke.cubicTo (x + 0.42f * b, y + 0.18f * h - 0.4f * u, x + 0.44f * b, y + 0.86f * h - u,
                            x + 0.56f * b, y + 0.8f * h - 0.6f * u);
            stroke.cubicTo (x + 0.66f * b, y + 0.76f * h + 0.4f * u, x + 0.72f * b, y + 0.12f * h + u,
                            x + 0.84f * b, y + 0.2f * h + 0.6f * u);
            stroke.cubicTo (x + 0.92f * b, y + 0.26f * h, x + 0.96f * b, y + 0.52f * h - 0.4f * u,
                            x + b, y + 0.62f * h - v);

            // The strands fade towards both ends and away from the middle strand: alpha goes from
            // 0.65 at the ends to 1 inside for strength 1, and from 0.3 to 0.545 for strength 0.3.
            const auto endAlpha = 0.5f * strength + 0.15f;
            const auto midAlpha = 0.65f * strength + 0.35f;
            juce::ColourGradient gradient (colour.withAlpha (endAlpha), x, y, colour.withAlpha (endAlpha), x + b, y, false);
            gradient.addColour (0.25, light.withAlpha (midAlpha));
            gradient.addColour (0.8, light.withAlpha (midAlpha));
            g.setGradientFill (gradient);
            // The 0.7 floor keeps the strands visible in small marks; it takes over below a height
            // of about 15.6.
            g.strokePath (stroke, juce::PathStrokeType ((0.6f * strength + 0.6f) * juce::jmax (0.045f * h, 0.7f),
                                                        juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    // The factor 3 is the mark's 2.3 heights plus the gap of 0.7 that drawBrandLine uses. No area
    // limits this width.
    float brandLineWidth (float height)
    {
        return brandFont (height).getStringWidthFloat (makerName) + 3.0f * height;
    }

    float drawBrandLine (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                         juce::Justification justification)
    {
        const auto h = area.getHeight();
        const auto font = brandFont (h);
        const auto markWidth = 2.3f * h;
        const auto gap = 0.7f * h;
        // In a narrow area the mark and gap keep their size, and the name loses the missing width.
        const auto total = juce::jmin (markWidth + gap + font.getStringWidthFloat (makerName), area.getWidth());

        auto left = area.getX();
        if (justification.testFlags (juce::Justification::right))
            left = area.getRight() - total;
        else if (justification.testFlags (juce::Justification::horizontallyCentred))
            left = area.getX() + (area.getWidth() - total) * 0.5f;

        // The mark has its own palette colour; the colour argument tints the name alone. Its box
        // starts 0.1 h above the area and is 1.1 h tall, and markWidth caps the 2.53 h width which
        // that height would otherwise give.
        drawBrandMark (g, { left, area.getY() - 0.1f * h, markWidth, 1.1f * h }, palette::brandMarkColour);

        g.setColour (colour);
        g.setFont (font);
        g.drawText (makerName, juce::Rectangle<float> (left + markWidth + gap, area.getY(), total - markWidth - gap, h),
                    juce::Justification::centredLeft, false);
        return total;
    }

    void drawSectionPanel (juce::Graphics& g, juce::Rectangle<float> area, float scale, bool withShadow)
    {
        const auto radius = 9.0f * scale;

        if (withShadow)
        {
            // Each layer is larger, lower and fainter than the one before, with alpha falling from
            // 0.3 to 0.105. Their overlap is darkest next to the panel. The last one reaches 9.1 *
            // scale below the area, so the caller's clip needs that margin for the full shadow.
            for (int i = 0; i < 4; ++i)
            {
                const auto grow = (float) (i + 1) * scale;
                g.setColour (juce::Colours::black.withAlpha (0.3f - 0.065f * (float) i));
                g.fillRoundedRectangle (area.expanded (grow).translated (0.0f, (1.2f * (float) i + 1.5f) * scale),
                                        grow + radius);
            }
        }

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xf0151417), 0.0f, area.getY(),
                                                 juce::Colour (0xe01d1c1f), 0.0f, area.getBottom(), false));
        g.fillRoundedRectangle (area, radius);

        {
            // The clip keeps the rectangular highlight inside the rounded corners. The scope ends
            // before the border is drawn, so the border is not clipped by it.
            juce::Graphics::ScopedSaveState state (g);
            juce::Path outline;
            outline.addRoundedRectangle (area, radius);
            g.reduceClipRegion (outline);
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x0b), 0.0f, area.getY(),
                                                     juce::Colours::transparentWhite, 0.0f, area.getY() + 26.0f * scale,
                                                     false));
            g.fillRect (area.withHeight (juce::jmin (26.0f * scale, area.getHeight())));
        }

        // At small scales the border would become thinner than a device pixel, so one physical
        // pixel is the minimum. A stroke is centred on its path, hence the half-thickness inset
        // that keeps it within the area.
        const auto thickness = juce::jmax (0.75f * scale, onePhysicalPixel (g));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x11));
        g.drawRoundedRectangle (area.reduced (thickness * 0.5f), radius, thickness);

        // The accent line spans only the straight part of the top edge; a panel no wider than two
        // radii has none.
        const auto left = area.getX() + radius, right = area.getRight() - radius;
        if (right > left)
        {
            juce::ColourGradient topLine (palette::amber.withAlpha ((juce::uint8) 0), left, 0.0f,
                                          palette::amber.withAlpha ((juce::uint8) 0), right, 0.0f, false);
            topLine.addColour (0.3, palette::amber.withAlpha ((juce::uint8) 0x33));
            topLine.addColour (0.7, palette::amber.withAlpha ((juce::uint8) 0x14));
            g.setGradientFill (topLine);
            g.fillRect (juce::Rectangle<float> (left, area.getY(), right - left, thickness));
        }
    }

    // The inset serves as both the drop of the dark lower edge and the measure for line thickness.
    // Active chips get a stronger fill, a bright top line and a sheen on the upper half.
    void drawSubHeaderChip (juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour colour,
                            bool active, const juce::String& title, const juce::Font& font, float inset)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.fillRoundedRectangle (area.translated (0.0f, inset), radius);

        // The fill deepens downwards: alpha 0.12 to 0.3 when active, 0.024 to 0.06 otherwise.
        const auto fill = active ? 0.3f : 0.06f;
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.4f * fill), 0.0f, area.getY(),
                                                 colour.withAlpha (fill), 0.0f, area.getBottom(), false));
        g.fillRoundedRectangle (area, radius);

        g.setColour (colour.withAlpha (active ? 0.8f : 0.24f));
        g.drawRoundedRectangle (area.reduced (0.5f), radius, juce::jmax (0.9f * inset, 1.0f));

        if (active)
        {
            const auto left = area.getX() + radius, right = area.getRight() - radius;
            if (right > left)
            {
                g.setColour (colour.brighter (0.4f).withAlpha ((juce::uint8) 0xd9));
                g.fillRect (juce::Rectangle<float> (left, area.getY(), right - left, juce::jmax (inset, 1.0f)));
            }

            // This clip lasts until the end of the active block, so the title below is drawn
            // without it.
            juce::Graphics::ScopedSaveState state (g);
            juce::Path chip;
            chip.addRoundedRectangle (area, radius);
            g.reduceClipRegion (chip);
            const auto middle = area.getCentreY();
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x1a), 0.0f, area.getY(),
                                                     juce::Colours::transparentWhite, 0.0f, middle, false));
            g.fillRect (area.withBottom (middle));
        }

        g.setColour (active ? colour.brighter (0.35f) : palette::faint);
        g.setFont (font);
        g.drawText (title, area, juce::Justification::centred, false);
    }

    void drawSectionTitle (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float scale,
                           juce::Justification justification, int style)
    {
        const auto upper = text.toUpperCase();
        auto font = sectionTitleFont (11.5f * scale);
        // The upper-case text is measured, since that is what gets drawn. A text 200 wide in an
        // area of 180 at scale 1 is set at 180 * 11.5 / 200 = 10.35; the floor is 9 * scale, below
        // which the text is cut.
        const auto width = font.getStringWidthFloat (upper);
        if (width > area.getWidth() && width > 0.0f)
            font = sectionTitleFont (juce::jmax (area.getWidth() * 11.5f * scale / width, 9.0f * scale));

        // Style picks the colour and whether cut text ends in an ellipsis; the shrinking above
        // applies to all styles.
        g.setColour (style == 1 ? juce::Colour (0xffcbb89f) : palette::muted);
        g.setFont (font);
        g.drawText (upper, area, justification, style != 1);
    }
}
