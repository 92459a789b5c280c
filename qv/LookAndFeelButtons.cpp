// Text buttons, segments and switches.

#include "ComponentProperties.h"
#include "DrawingSupport.h"
#include "FocusRing.h"
#include "LookAndFeel.h"
#include "Palette.h"
#include "Typefaces.h"

namespace qv
{
    namespace
    {
        using juce::Colour;
        namespace p = palette;

        // One joined side is enough to make a button a segment, which gets tighter corners and
        // neither the lip nor the drop shadow of a free-standing pill.
        bool isConnected (const juce::Button& b)
        {
            return b.isConnectedOnLeft() || b.isConnectedOnRight() || b.isConnectedOnTop() || b.isConnectedOnBottom();
        }

        // A white (or tinted) sheen from `alpha` at `top` fading out by `bottom`, clipped to `shape`.
        void fillFade (juce::Graphics& g, const juce::Path& shape, Colour colour, float alpha, float top, float bottom)
        {
            // Restores the old clip on return; otherwise outlines and the focus ring drawn
            // afterwards would be cut to this shape.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (shape);
            g.setGradientFill (verticalGradient (colour.withAlpha (alpha), top, colour.withAlpha (0.0f), bottom));
            g.fillPath (shape);
        }

        void strokeShape (juce::Graphics& g, const juce::Path& shape, Colour colour, float width)
        {
            g.setColour (colour);
            g.strokePath (shape, juce::PathStrokeType (width));
        }
    }

    // getTextButtonFont measures this text and drawButtonText draws it, so the size is fitted to
    // the caption that is really shown.
    juce::String LookAndFeel::captionOf (const juce::Button& button)
    {
        return displayCase (button.getButtonText());
    }

    // Picks one look by testing in order: dark surroundings, a colour set on the button, on and
    // enabled, pressed pill, resting pill, off segment, and last a disabled on button. The order
    // matters because later branches rely on earlier ones having failed. The background colour
    // passed in is ignored.
    void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool over, bool down)
    {
        const auto w = (float) button.getWidth(), h = (float) button.getHeight();
        const auto on = button.getToggleState();
        const auto dark = isOnDark (button);
        const auto connected = isConnected (button);
        const auto e = enabledFactor (button, 0.45f);
        // A 16 px high segment gets a radius of 4.8 and a 24 px one stops at 6, while a free pill
        // uses half its height.
        const auto radius = connected ? juce::jmin (0.3f * h, 6.0f) : h / 2.0f;

        // A pill's body ends 1.5 px above the bottom edge, a segment's only 0.5 px, which leaves
        // the pill room for its lip or shadow.
        const juce::Rectangle<float> area (0.5f, 0.5f, w - 1.0f, connected ? h - 1.0f : h - 2.0f);
        const auto shape = connectedRoundedRectangle (area, radius, button);
        // Outlines "inset k" run along the button's edge moved in by k.
        const auto outlineAt = [&] (float inset)
        { return connectedRoundedRectangle (area.reduced (inset - 0.5f), juce::jmax (0.0f, radius - inset + 0.5f), button); };
        // A faint white copy of the shape, 1.5 px lower, that shows as a light rim under the pill.
        // It has to be drawn before the fill, which covers the rest of it. Segments have no spare
        // row for it.
        const auto lip = [&]
        {
            if (connected)
                return;
            g.setColour (juce::Colours::white.withAlpha (0.07f * e));
            g.fillPath (shape, juce::AffineTransform::translation (0.5f, 1.5f));
        };

        // Only the colour for the current state counts, so a button with just its on colour set
        // keeps the standard look while off.
        const auto onColourSet = on && button.isColourSpecified (juce::TextButton::buttonOnColourId);
        const auto offColourSet = ! on && button.isColourSpecified (juce::TextButton::buttonColourId);

        // A flat fill, darker while pressed and lighter while hovered, with a thin outline.
        const auto flat = [&] (Colour fill, float pressedDivisor, float hoverDivisor, Colour edge)
        {
            // Pressed is tested first because a pressed button is usually hovered as well.
            if (down)
                fill = dividedChannels (fill, pressedDivisor);
            else if (over)
                fill = liftedChannels (fill, hoverDivisor);
            // Only the fill is faded here; callers pass an edge colour that already includes the
            // enabled factor.
            g.setColour (timesAlpha (fill, e));
            g.fillPath (shape);
            // An inset of 1 shrinks the area by 0.5 px, so the 1 px stroke covers 0.5 to 1.5 px
            // from the left edge and stays within the fill.
            strokeShape (g, outlineAt (1.0f), edge, 1.0f);
        };

        // Dark surroundings win over colours set on the button, which are ignored for the
        // background here although drawButtonText still honours its text colours.
        if (dark)
            flat (on ? p::accent : p::raised, 1.15f, 1.12f, juce::Colours::white.withAlpha (0.08f * e));
        else if (onColourSet || offColourSet)
            flat (button.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId), 1.12f, 1.08f,
                  juce::Colours::black.withAlpha (0.576f * e));
        else if (on && button.isEnabled())
        {
            lip();
            // These colours need no fading because this branch runs only for enabled buttons.
            g.setGradientFill (verticalGradient (Colour (over ? 0xffefc497 : 0xffe5b484), area.getY(),
                                                 Colour (0xff96552d), area.getBottom()));
            g.fillPath (shape);
            fillFade (g, shape, juce::Colours::white, 0.22f * e, area.getY(), area.getCentreY());
            {
                // The clip trims the one pixel highlight to the rounded ends; as a plain rectangle
                // it would stick out at the corners.
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (shape);
                // The constant has no alpha byte and would be fully transparent, so withAlpha is
                // what makes it visible.
                g.setColour (Colour (0xf3c08e).withAlpha (0.8f * e));
                g.fillRect (area.withHeight (1.0f));
            }
            strokeShape (g, outlineAt (1.0f), timesAlpha (dividedChannels (p::accentDeep, 1.25f), 0.8f * e), 1.0f);
        }
        else if (! on && ! connected && down)
        {
            lip();
            g.setGradientFill (verticalGradient (timesAlpha (Colour (0xff15161a), e), area.getY(),
                                                 timesAlpha (Colour (0xff1c1d22), e), area.getBottom()));
            g.fillPath (shape);
            // A 4 px shadow falling from the top edge makes the pressed pill look sunken.
            fillFade (g, shape, juce::Colours::black, 0.22f * e, area.getY(), area.getY() + 4.0f);
            strokeShape (g, outlineAt (1.0f), timesAlpha (p::umber, 0.8f * e), 1.0f);
        }
        else if (! on && ! connected)
        {
            // Two offset black copies overlap into a soft shadow. They go first so that the body
            // hides all but their lower right rim.
            g.setColour (juce::Colours::black.withAlpha (0.22f * e));
            g.fillPath (shape, juce::AffineTransform::translation (1.1f, 2.3f));
            g.setColour (juce::Colours::black.withAlpha (0.38f * e));
            g.fillPath (shape, juce::AffineTransform::translation (0.8f, 1.4f));

            const auto lift = over ? 0.03f : 0.0f;
            g.setGradientFill (verticalGradient (timesAlpha (Colour (0xff2a2b31).brighter (lift), e), area.getY(),
                                                 timesAlpha (Colour (0xff1c1d22).brighter (lift), e), area.getBottom()));
            g.fillPath (shape);
            strokeShape (g, outlineAt (1.0f), timesAlpha (over ? p::umber.withAlpha (0.7f) : Colour (0xff3a3a3d), e), 1.0f);

            const auto inner = area.reduced (1.5f);
            // The sheen is inset by 1.5 px, clear of the outline just drawn, and is gone at 45% of
            // the height.
            fillFade (g, connectedRoundedRectangle (inner, juce::jmax (0.0f, radius - 1.5f), button), juce::Colours::white,
                      0.1f * e, inner.getY(), area.getY() + 0.45f * area.getHeight());
        }
        else if (! on)
        {
            // A segment's background reacts to hovering but not to pressing; only its caption
            // moves then.
            g.setColour (timesAlpha (over ? p::well.brighter (0.04f) : p::well, e));
            g.fillPath (shape);
            strokeShape (g, outlineAt (1.0f), timesAlpha (p::line, e), 1.0f);

            const auto inner = area.reduced (1.0f);
            // The inner shadow is 5 px deep at most and shallower on low segments, such as 3 px at
            // a height of 10.
            fillFade (g, connectedRoundedRectangle (inner, juce::jmax (0.0f, radius - 1.0f), button), juce::Colours::black,
                      0.34f * e, inner.getY(), inner.getY() + juce::jmin (0.3f * h, 5.0f));
        }
        else
        {
            // Only a disabled on button without its own on colour gets here, so the colours are
            // dim already and are not faded again.
            g.setColour (p::well.interpolatedWith (p::accent, 0.1f));
            g.fillPath (shape);
            // The uint8 cast selects the 0 to 255 overload of withAlpha; a bare int would be
            // ambiguous with the float one.
            strokeShape (g, outlineAt (0.75f), p::accent.withAlpha ((juce::uint8) 0x73), 1.0f);
        }

        // Drawn last so that no fill or outline covers the ring.
        if (showsFocusRing (button))
            drawFocusRing (g, shape, focusRingWidth ((float) button.getHeight()));
    }

    // Starts from 0.52 of the height, kept within 9 to 13, then scales down in proportion if the
    // caption is wider than 86% of the button, but not below 8. At 100 by 25 px the size is 13 and
    // the room 86 px, so a 104 px caption gets 86 * 13 / 104 = 10.75.
    juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
    {
        auto size = juce::jlimit (9.0f, 13.0f, 0.52f * (float) buttonHeight);
        const auto font = fontOf (uiTypeface(), size);
        const auto captionWidth = font.getStringWidthFloat (captionOf (button));
        const auto room = 0.86f * (float) button.getWidth();
        if (captionWidth > room)
            size = juce::jmax (8.0f, room * size / captionWidth);
        return fontOf (uiTypeface(), size);
    }

    void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
    {
        const auto w = (float) button.getWidth(), h = (float) button.getHeight();
        const auto on = button.getToggleState();
        const auto dark = isOnDark (button);
        const auto enabled = button.isEnabled();

        Colour colour;
        // A text colour set for the current state comes first, even in dark surroundings; the
        // defaults apply only without one.
        if (on && button.isColourSpecified (juce::TextButton::textColourOnId))
            colour = button.findColour (juce::TextButton::textColourOnId);
        else if (! on && button.isColourSpecified (juce::TextButton::textColourOffId))
            colour = button.findColour (juce::TextButton::textColourOffId);
        else
            colour = dark ? p::cream : on ? Colour (0xff1c130c) : p::cream;

        // A disabled on button outside dark surroundings turns muted even if it has its own text
        // colour. Other disabled captions keep their colour at half strength.
        if (on && ! enabled && ! dark)
            colour = p::muted;
        else if (! enabled)
            colour = timesAlpha (colour, 0.5f);
        g.setColour (colour);

        const auto caption = button.getButtonText();
        // The raw text is compared, before captionOf can change it, and the arrow is drawn as a
        // path instead of a glyph.
        if (caption == "<" || caption == ">")
        {
            const auto m = 0.16f * juce::jmin (w, h);
            const auto cx = w / 2.0f, cy = h / 2.0f + (down ? 1.0f : 0.0f);
            // The sign of tip turns the arrow round. At 25 by 25 px m is 4, so ">" runs from x =
            // 10.5 to its point at 14.5 and "<" the other way.
            const auto tip = caption == ">" ? m / 2.0f : -m / 2.0f;
            strokeChevron (g, { cx - tip, cy - m }, { cx + tip, cy }, { cx - tip, cy + m }, juce::jmax (0.32f * m, 1.4f));
            return;
        }

        const auto compact = (bool) button.getProperties().getWithDefault (props::compactChoice, false);
        // At a height of 24 a compact button keeps 2 px free at each side and a normal one 8 px.
        const auto margin = compact ? (float) juce::jmax (1, juce::roundToInt (h / 12.0f)) : juce::jmin (h / 2.0f, 8.0f);
        const auto raisedPill = ! isConnected (button) && ! dark;
        // Pressing moves the caption down by 1 px. A raised pill's text area is 1 px lower in
        // height, to match its shorter body.
        const juce::Rectangle<float> area (margin, down ? 2.0f : 1.0f, juce::jmax (0.0f, w - 2.0f * margin),
                                           raisedPill ? h - 3.0f : h - 2.0f);

        g.setFont (getTextButtonFont (button, button.getHeight()));
        // Compact captions may not be squeezed, so they are cut short if too long; others may
        // shrink to 80% of their width first.
        g.drawFittedText (captionOf (button), area.toNearestInt(), juce::Justification::centred, 1,
                          compact ? 1.0f : 0.8f);
    }

    // Draws the switch from back to front: track, edge, thumb shadow, thumb, focus ring and then
    // the caption. All sizes derive from the track height f.
    void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool over, bool)
    {
        const auto w = (float) button.getWidth(), h = (float) button.getHeight();
        const auto on = button.getToggleState();
        const auto e = enabledFactor (button, 0.45f);
        const auto hasCaption = button.getButtonText().isNotEmpty();

        // The caption grows with the button beyond the 22 px design height; the track's limit
        // grows with it, so a scaled editor does not get a shrunken switch.
        const auto growth = juce::jmax (h / 22.0f, 1.0f);
        // At a height of 22 f is 13.64 and the track 24.55 px long; at 44 both double, because the
        // upper limit has risen from 14 to 28.
        const auto f = juce::jlimit (8.0f, 14.0f * growth, 0.62f * h);
        const auto length = juce::jmin (w - 2.0f, 1.8f * f);
        // With a caption the track starts at 2 px, which leaves just enough space for the focus
        // ring that reaches 2 px beyond it.
        const auto x = hasCaption ? 2.0f : (w - length) / 2.0f;
        const juce::Rectangle<float> track (x, (h - f) / 2.0f, length, f);

        const auto fill = on ? button.findColour (juce::ToggleButton::tickColourId) : Colour (0xff2a2b31);
        g.setColour (timesAlpha (fill, e));
        g.fillRoundedRectangle (track, f / 2.0f);

        const auto edge = on ? dividedChannels (fill, 1.35f) : over ? p::umber : Colour (0xff3e3d3c);
        g.setColour (timesAlpha (edge, e));
        g.drawRoundedRectangle (track.reduced (0.5f), f / 2.0f - 0.5f, 1.0f);

        const auto thumbSize = f - 3.0f;
        // The centre lies half a track height from the end, and as the thumb is 3 px smaller than
        // the track, 1.5 px stays free around it.
        const auto thumbCentreX = on ? x + length - f / 2.0f : x + f / 2.0f;
        const auto thumb = juce::Rectangle<float> (thumbSize, thumbSize).withCentre ({ thumbCentreX, h / 2.0f });
        g.setColour (juce::Colours::black.withAlpha (0.8f * e));
        g.fillEllipse (thumb.translated (0.0f, 0.8f));
        g.setGradientFill (verticalGradient (timesAlpha (Colour (0xff111215), e), thumb.getY(),
                                             timesAlpha (Colour (0xff2b2c31), e), thumb.getBottom()));
        g.fillEllipse (thumb);

        if (showsFocusRing (button))
        {
            juce::Path ring;
            ring.addRoundedRectangle (track.expanded (2.0f), f / 2.0f + 2.0f);
            drawFocusRing (g, ring, focusRingWidth (h));
        }

        if (hasCaption)
        {
            g.setColour (timesAlpha (button.findColour (juce::ToggleButton::textColourId), e));
            g.setFont (fontOf (uiTypeface(), juce::jlimit (9.0f, 30.0f, juce::jmin (0.62f * h, 12.5f * growth))));
            // The track ends at length + 2, so the gap before the caption is 7 px.
            const auto left = length + 9.0f;
            g.drawFittedText (button.getButtonText(),
                              juce::Rectangle<float> (left, 0.0f, juce::jmax (0.0f, w - left), h).toNearestInt(),
                              juce::Justification::centredLeft, 1, 0.8f);
        }
    }

    // Measures at 12.5, the caption size drawToggleButton uses at a height of 22. There the
    // caption starts about 33.6 px in, so the extra 36 px leaves a little over 2 px spare. The
    // width is rounded up and the height is kept.
    void LookAndFeel::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
    {
        const auto width = fontOf (uiTypeface(), 12.5f).getStringWidthFloat (button.getButtonText()) + 36.0f;
        button.setSize ((int) std::ceil (width), button.getHeight());
    }
}
