/*
 * Draws small icons by number and a button that shows one of them. paintButton works out the
 * geometry from the shorter side, lays a round backing under larger buttons that are not on dark,
 * picks the icon's colour from the button's state, and hands the box and stroke width to drawIcon.
 * The focus ring goes on last, over everything else. Icon shapes are fractions of their box, so
 * they scale with the button.
 */
#include "IconButton.h"

#include "ComponentProperties.h"
#include "DrawingSupport.h"
#include "FocusRing.h"
#include "Palette.h"

namespace qv
{
    namespace
    {
        using juce::Colour;
        namespace p = palette;

        constexpr float degrees (float d) { return d * juce::MathConstants<float>::pi / 180.0f; }

        // An arc with an arrowhead pointing down at its start; `from` and `to` clockwise from 12 o'clock.
        void drawTurnArrow (juce::Graphics& g, juce::Point<float> centre, float r, float from, float to, float stroke)
        {
            const auto radius = 0.75f * r;
            juce::Path arc;
            arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
            g.strokePath (arc, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            // Angles run clockwise from the top and y grows downwards, hence sine for x and minus
            // cosine for y: -90 degrees gives the leftmost point.
            const auto tip = centre + juce::Point<float> (radius * std::sin (from), -radius * std::cos (from));
            juce::Path head;
            // The head points straight down whatever the angle, which suits arcs starting at 9 or
            // 3 o'clock, where the arc runs vertically.
            head.addTriangle (tip.x - 0.32f * r, tip.y - 0.05f * r, tip.x + 0.32f * r, tip.y - 0.05f * r, tip.x, tip.y + 0.38f * r);
            g.fillPath (head);
        }
    }

    void drawIcon (juce::Graphics& g, int icon, juce::Rectangle<float> box, float stroke)
    {
        const auto o = box.getWidth();
        const auto r = o / 2.0f;
        const auto cx = box.getCentreX(), cy = box.getCentreY();
        const juce::PathStrokeType line (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        switch (icon)
        {
            // The two arrows mirror each other: 189 degrees over the top, starting at the left
            // here and at the right in the next case. The centre is lowered by 0.15 r because the
            // arc fills mainly the upper half.
            case 0: drawTurnArrow (g, { cx, cy + 0.15f * r }, r, degrees (-90.0f), degrees (99.0f), stroke); break;
            case 1: drawTurnArrow (g, { cx, cy + 0.15f * r }, r, degrees (90.0f), degrees (-99.0f), stroke); break;
            case 2:
                strokeChevron (g, { cx + 0.42f * r, cy + 0.21f * r }, { cx, cy - 0.21f * r }, { cx - 0.42f * r, cy + 0.21f * r }, stroke);
                break;
            case 3:
                strokeChevron (g, { cx - 0.42f * r, cy - 0.21f * r }, { cx, cy + 0.21f * r }, { cx + 0.42f * r, cy - 0.21f * r }, stroke);
                break;
            case 6:
            {
                // Equals the side of the reduced square: a box of 20 gives r 10 and q 18. The
                // label ends at 0.55 + 0.45 = 1, flush with the bottom edge.
                const auto q = o - 0.2f * r;
                const auto square = box.reduced (0.1f * r);
                juce::Path outline;
                outline.addRoundedRectangle (square, 0.15f * r);
                g.strokePath (outline, line);
                g.fillRect (juce::Rectangle<float> (square.getX() + 0.25f * q, square.getY(), 0.5f * q, 0.3f * q));
                juce::Path label;
                label.addRectangle (square.getX() + 0.22f * q, square.getY() + 0.55f * q, 0.56f * q, 0.45f * q);
                g.strokePath (label, juce::PathStrokeType (0.8f * stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                break;
            }
            case 7:
            {
                juce::Path outline;
                outline.addRoundedRectangle (box.reduced (0.08f * r), 0.28f * r);
                g.strokePath (outline, line);
                // At least 2.2 pixels, so the three diagonal dots stay visible in small boxes.
                const auto pip = juce::jmax (0.3f * r, 2.2f);
                for (const auto offset : { -0.42f, 0.0f, 0.42f })
                    g.fillEllipse (juce::Rectangle<float> (pip, pip).withCentre ({ cx + offset * r, cy + offset * r }));
                break;
            }
            default: break;
        }
    }

    IconButton::IconButton (const juce::String& buttonName, int iconIndex) : juce::Button (buttonName), icon (iconIndex) {}

    void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        const auto e = juce::jmin (w, h);
        const auto square = juce::Rectangle<float> (e, e).withCentre ({ w / 2.0f, h / 2.0f });
        // An inset of 0.22 e per side leaves a box of 0.56 e: a 30 pixel button gets 16.8.
        auto box = square.reduced (juce::jmin (0.22f * e, e / 2.0f));
        if (down)
            box.translate (0.0f, 0.5f);

        const auto dark = isOnDark (*this);
        if (! dark && e > largestWithoutPill)
        {
            // One pixel is left free on each side, so the shadow shifted down by one still ends
            // inside the square.
            const auto d = juce::jmax (0.0f, e - 2.0f);
            const juce::Rectangle<float> pill (square.getX() + 1.0f, square.getY() + 1.0f, d, d);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x52));
            g.fillEllipse (pill.translated (0.0f, 1.0f));
            // Pressing reverses the shading, from lighter at the top to darker at the top, so the
            // pill looks sunken.
            g.setGradientFill (verticalGradient (Colour (down ? 0xff141519 : 0xff2a2b31), pill.getY(),
                                                 Colour (down ? 0xff1d1e22 : 0xff1a1b20), pill.getBottom()));
            g.fillEllipse (pill);
            g.setColour (highlighted ? p::umber : p::line);
            g.drawEllipse (pill.reduced (0.5f), 1.0f);
            box = box.reduced (juce::jmin (0.05f * e, box.getWidth() / 2.0f));
        }

        const auto lit = getToggleState() || highlighted;
        Colour colour;
        if (dark)
            colour = ! isEnabled() ? Colour (0xffa29684).withAlpha ((juce::uint8) 0x66) : lit ? juce::Colours::white : p::cream;
        else
            colour = ! isEnabled() ? p::faint.withAlpha ((juce::uint8) 0x80) : lit ? p::cream : p::sand;

        // The strokes and fills of an icon overlap; a translucent icon is drawn opaque into a
        // layer so the overlaps do not come out darker than the rest.
        const auto translucent = ! colour.isOpaque();
        if (translucent)
            g.beginTransparencyLayer (colour.getFloatAlpha());
        // The layer already applies the colour's alpha; keeping it here too would fade the icon
        // twice, 0.4 becoming 0.16.
        g.setColour (colour.withAlpha (1.0f));
        drawIcon (g, icon, box, juce::jmax (1.2f, 0.075f * e));
        if (translucent)
            g.endTransparencyLayer();

        if (showsFocusRing (*this))
            drawFocusRing (g, square, 0.3f * e, focusRingWidth (e));
    }
}
