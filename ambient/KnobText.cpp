/*
 * Draws a knob's texts: the name, the value in a pill, or both sharing a single row when space is
 * short. Value texts are split at a space into number and unit, measured, and drawn as one centred
 * pair in two fonts. Sizes scale with s but have lower limits, so text stays readable on small
 * knobs. The functions keep no state; what they need arrives in the arguments and KnobTextLook.
 */
#include "KnobText.h"

#include "qv/DrawingSupport.h"
#include "qv/Palette.h"
#include "qv/Typefaces.h"

namespace ambient
{
    namespace
    {
        using juce::Colour;
        namespace p = qv::palette;

        // A share of the slider's travel: below 0.2 percent the number is muted, as if at zero.
        constexpr float nearZero = 0.002f;

        // A value text split into its number and its unit; no space (or a leading one) means no unit.
        struct SplitValue
        {
            juce::String number, unit;
        };

        // For "12.5 ms" at is 4, giving "12.5" and "ms"; the space itself is dropped. A search
        // that found nothing passes -1 and keeps the text whole.
        SplitValue split (const juce::String& text, int at)
        {
            if (at <= 0)
                return { text, {} };
            return { text.substring (0, at), text.substring (at + 1) };
        }

        // Draws number and unit side by side, the pair starting at x, the number centred in the
        // row and the unit on the number's baseline.
        void drawNumberAndUnit (juce::Graphics& g, const SplitValue& value, const juce::Font& numberFont,
                                const juce::Font& unitFont, float gap, float x, juce::Rectangle<float> row,
                                Colour numberColour, Colour unitColour)
        {
            // For a row centred at 50 and a font of height 12 with ascent 9, the baseline is 50 -
            // 6 + 9 = 53. The unit uses this same line, not one from its own font, so the two
            // sizes stand level.
            const auto baseline = row.getCentreY() - numberFont.getHeight() / 2.0f + numberFont.getAscent();
            g.setFont (numberFont);
            g.setColour (numberColour);
            g.drawSingleLineText (value.number, juce::roundToInt (x), juce::roundToInt (baseline));

            if (value.unit.isEmpty())
                return;
            g.setFont (unitFont);
            g.setColour (unitColour);
            g.drawSingleLineText (value.unit, juce::roundToInt (x + numberFont.getStringWidthFloat (value.number) + gap),
                                  juce::roundToInt (baseline));
        }
    }

    void drawKnobName (juce::Graphics& g, juce::Rectangle<float> band, float s, const juce::String& name, bool enabled)
    {
        // At s = 0.8 the scaled size would be 9.6, so 10.3 applies.
        const auto size = juce::jmax (12.0f * s, 10.3f);
        // The band grows around its centre when it is lower than the text, here to at least 1.2
        // times the font size.
        const auto h = juce::jmax (1.2f * size, band.getHeight());
        g.setFont (qv::fontOf (qv::uiTypeface(), size));
        g.setColour (enabled ? p::sand : p::faint);
        g.drawText (name, band.withSizeKeepingCentre (band.getWidth(), h), juce::Justification::centred, false);
    }

    void drawValuePill (juce::Graphics& g, juce::Rectangle<float> area, float s, const juce::String& text,
                        const KnobTextLook& look)
    {
        // A disabled knob shows neither state, whatever the mouse is doing.
        const auto active = look.enabled && look.active;
        const auto hot = look.enabled && (active || look.hovered);
        // Splits at the first space, while drawSingleRowText splits at the last: "Vary 5 %"
        // becomes "Vary" and "5 %" here, but "Vary 5" and "%" there.
        const auto value = split (text, text.indexOfChar (' '));

        const auto f = juce::jmax (11.0f * s, 10.0f);
        const auto numberFont = qv::fontOf (qv::monoMediumTypeface(), f, true);
        const auto unitFont = qv::fontOf (qv::uiTypeface(), juce::jmax (10.5f * s, 10.0f));
        const auto gap = value.unit.isNotEmpty() ? juce::jmax (2.5f * s, 1.5f) : 0.0f;
        // Used twice, to widen the pill and to centre the pair, so it must measure exactly what
        // drawNumberAndUnit draws.
        const auto total = numberFont.getStringWidthFloat (value.number) + gap
                           + (value.unit.isNotEmpty() ? unitFont.getStringWidthFloat (value.unit) : 0.0f);

        auto width = juce::jmin (area.getWidth(), 44.0f * s);
        // At s = 1 a text 20 wide needs 38 and keeps the usual 44. A text 30 wide needs 48, so the
        // pill grows to that, but to no more than the area less 2.
        if (width <= total + 18.0f * s)
            width = juce::jmin (area.getWidth() - 2.0f * s, total + 18.0f * s);
        const auto height = juce::jmax (1.45f * f, area.getHeight());
        const auto pill = juce::Rectangle<float> (width, height).withCentre (area.getCentre());
        const auto radius = height / 2.0f;

        g.setGradientFill (qv::verticalGradient (Colour (active ? 0xff2a1d14 : 0xff0c0d10), pill.getY(),
                                                 Colour (active ? 0xff1c1510 : 0xff131418), pill.getBottom()));
        g.fillRoundedRectangle (pill, radius);
        {
            // The clip to the rounded shape holds within this block only; the line and outline
            // below need the full area again.
            juce::Graphics::ScopedSaveState state (g);
            juce::Path shape;
            shape.addRoundedRectangle (pill, radius);
            g.reduceClipRegion (shape);
            // An inner shadow along the top edge. Past 3 * s the gradient stays fully transparent,
            // so filling the whole pill is harmless.
            g.setGradientFill (qv::verticalGradient (juce::Colours::black.withAlpha ((juce::uint8) 0x72), pill.getY(),
                                                     juce::Colours::black.withAlpha (0.0f), pill.getY() + 3.0f * s));
            g.fillRect (pill);
        }

        const auto lineWidth = juce::jmax (0.75f * s, 1.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
        // A faint light line just under the pill, shortened by the radius at both ends so it stays
        // below the straight part.
        g.drawLine (pill.getX() + radius, pill.getBottom() + lineWidth / 2.0f, pill.getRight() - radius,
                    pill.getBottom() + lineWidth / 2.0f, lineWidth);

        g.setColour (active ? p::accent : hot ? p::umber.withAlpha ((juce::uint8) 0xbf) : p::line);
        // A stroke is centred on its path, so the path moves in by half the line width to keep the
        // outline inside the pill. The radius shrinks equally to keep the curves parallel.
        g.drawRoundedRectangle (pill.reduced (lineWidth / 2.0f), radius - lineWidth / 2.0f, lineWidth);

        // The order ranks the states: disabled beats active, and active beats near zero, so a knob
        // dragged at its minimum still shows the active colour.
        const auto numberColour = ! look.enabled ? p::faint : active ? p::accentDeep : look.proportion < nearZero ? p::muted : p::cream;
        drawNumberAndUnit (g, value, numberFont, unitFont, gap, pill.getCentreX() - total / 2.0f, pill, numberColour,
                           look.enabled ? p::muted : p::faint);
    }

    void drawSingleRowText (juce::Graphics& g, juce::Rectangle<float> area, float s, const juce::String& text,
                            const KnobTextLook& look)
    {
        // At s = 1 the row is at least 1.2 * 11 = 13.2 high, growing around the area's centre.
        const auto row = area.withSizeKeepingCentre (area.getWidth(), juce::jmax (1.2f * juce::jmax (11.0f * s, 10.3f), area.getHeight()));

        // While hovered, the text is taken as a value and split into number and unit. Otherwise it
        // is drawn whole, so a name of several words stays in one font.
        if (look.hovered)
        {
            const auto value = split (text, text.lastIndexOfChar (' '));
            const auto numberFont = qv::fontOf (qv::monoMediumTypeface(), juce::jmax (11.0f * s, 10.3f), true);
            const auto unitFont = qv::fontOf (qv::uiTypeface(), juce::jmax (11.0f * s, 10.0f));
            const auto gap = value.unit.isNotEmpty() ? juce::jmax (2.0f * s, 1.5f) : 0.0f;
            const auto total = numberFont.getStringWidthFloat (value.number) + gap
                               + (value.unit.isNotEmpty() ? unitFont.getStringWidthFloat (value.unit) : 0.0f);
            // Here near zero ranks above active, unlike in the pill.
            const auto numberColour = look.proportion < nearZero ? p::muted : look.active ? p::accentDeep : Colour (0xffebd9c3);
            drawNumberAndUnit (g, value, numberFont, unitFont, gap, row.getCentreX() - total / 2.0f, row, numberColour, p::muted);
            return;
        }

        g.setFont (qv::fontOf (qv::uiTypeface(), juce::jmax (11.0f * s, 10.3f)));
        g.setColour (look.enabled ? p::sand.withAlpha (0.8f) : p::faint);
        g.drawText (text, row, juce::Justification::centred, false);
    }
}
