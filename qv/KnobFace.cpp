/*
 * Turns a slider's state into a painted rotary knob. gatherKnobState reads the slider into a plain
 * KnobState, and drawKnobFace paints from that, so the drawing code does not touch the slider.
 * Layers go from back to front: ticks and default marker, well, value arc, vary range, body,
 * pointer, focus ring. The well and body come from image caches shared by all knobs, while the
 * rest is stroked afresh on each paint. The caches have no lock, so painting has to stay on one
 * thread at a time.
 */
#include "KnobFace.h"

#include "ComponentProperties.h"
#include "DrawingSupport.h"
#include "FocusRing.h"
#include "Palette.h"

#include <map>
#include <tuple>

namespace qv
{
    namespace
    {
        using juce::Colour;
        namespace Colours = juce::Colours;
        namespace p = palette;

        constexpr KnobMetrics roleMetrics[] {
            { 60.0f, 112.0f, 104.0f, 4.0f, 67.0f, 14.0f, 84.0f, 17.0f },
            { 46.0f, 84.0f, 90.0f, 4.0f, 53.0f, 14.0f, 70.0f, 17.0f },
            { 34.0f, 64.0f, 76.0f, 3.0f, 40.0f, 14.0f, 58.0f, 16.0f },
        };

        struct Polar
        {
            juce::Point<float> centre;

            // Angles run clockwise from 12 o'clock with y pointing down, as in addCentredArc:
            // angle 0 gives (0, -radius) and π/2 gives (radius, 0) from the centre.
            juce::Point<float> operator() (float radius, float angle) const
            {
                return centre + juce::Point<float> (radius * std::sin (angle), -radius * std::cos (angle));
            }

            // The two angles may come in either order, since they are sorted before the path is
            // built. That lets a bipolar value arc run backwards from its origin. Sweeps under
            // 0.001 radians draw nothing.
            void arc (juce::Graphics& g, float radius, float from, float to, float width, Colour colour,
                      juce::PathStrokeType::EndCapStyle ends = juce::PathStrokeType::butt) const
            {
                if (std::abs (to - from) < 0.001f)
                    return;
                juce::Path path;
                path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, juce::jmin (from, to), juce::jmax (from, to), true);
                g.setColour (colour);
                g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::mitered, ends));
            }

            void dot (juce::Graphics& g, float radius, float angle, float diameter, Colour colour) const
            {
                g.setColour (colour);
                g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre ((*this) (radius, angle)));
            }

            void radial (juce::Graphics& g, float inner, float outer, float angle, float width, Colour colour,
                         juce::Point<float> shift = {}) const
            {
                juce::Path path;
                path.startNewSubPath ((*this) (inner, angle) + shift);
                path.lineTo ((*this) (outer, angle) + shift);
                g.setColour (colour);
                g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
        };

        // The well under the arcs and the body over them change only with their size, the
        // travel and hover, so each is painted once per size into an image of the face's 60-unit
        // square and drawn from there. The logical size is part of the key as well as the pixel
        // size: minimum line widths and the small-body look are in logical units.
        struct LayerKey
        {
            int pixels;
            int milliUnits; // d × 1000
            float start, end;
            bool hovered;

            // Each field that changes the picture has to be compared here, or two different looks
            // would share one cached image. For example, d = 1 at 2x scale and d = 2 at 1x both
            // need 120 pixels, and milliUnits (1000 against 2000) keeps them apart.
            bool operator< (const LayerKey& other) const
            {
                return std::tie (pixels, milliUnits, start, end, hovered)
                       < std::tie (other.pixels, other.milliUnits, other.start, other.end, other.hovered);
            }
        };

        // `paint` is called just when the key is not cached. It draws in the same logical units as
        // the face, around (30d, 30d), and must depend on nothing outside the key, or a stale
        // picture would be reused.
        template <typename Paint>
        void drawLayer (juce::Graphics& g, std::map<LayerKey, juce::Image>& cache, LayerKey key, juce::Point<float> centre,
                        float d, Paint&& paint)
        {
            constexpr size_t maxEntries = 48;
            auto found = cache.find (key);
            if (found == cache.end())
            {
                if (cache.size() >= maxEntries)
                    cache.clear();

                juce::Image image (juce::Image::ARGB, key.pixels, key.pixels, true);
                {
                    juce::Graphics layer (image);
                    const auto scale = (float) key.pixels / (60.0f * d);
                    layer.addTransform (juce::AffineTransform::scale (scale));
                    paint (layer, juce::Point<float> (30.0f * d, 30.0f * d));
                }
                found = cache.emplace (key, image).first;
            }
            g.drawImage (found->second, circleBounds (centre, 30.0f * d), juce::RectanglePlacement::stretchToFit);
        }

        void drawTicksAndMarker (juce::Graphics& g, const Polar& at, const KnobState& s, float d, float pixel, float angleOfDefault)
        {
            const auto tickColour = s.hovered ? p::muted : p::faint.withAlpha (0.7f);
            for (const auto angle : { s.start, s.end })
                if (std::abs (angleOfDefault - angle) >= 0.05f)
                {
                    juce::Path tick;
                    tick.startNewSubPath (at (27.0f * d, angle));
                    tick.lineTo (at (28.0f * d, angle));
                    g.setColour (tickColour);
                    g.strokePath (tick, juce::PathStrokeType (juce::jmax (d, pixel)));
                }

            // The centre moves out by half the dot's size, so its inner edge stays at 26.4d, the
            // outer edge of the track, even when the 1.8 minimum applies.
            const auto size = juce::jmax (2.3f * d, 1.8f);
            at.dot (g, 26.4f * d + size / 2.0f, angleOfDefault, size,
                    s.atDefault ? p::amber.interpolatedWith (p::cream, 0.5f) : p::amber.withAlpha (0.45f));
        }

        void drawWell (juce::Graphics& g, juce::Point<float> c, float start, float end, float d)
        {
            const Polar at { c };
            g.setGradientFill (juce::ColourGradient (Colours::black.withAlpha (0.2f), c.x, c.y - 23.4f * d,
                                                     Colours::black.withAlpha (0.55f), c.x, c.y + 23.4f * d, false));
            g.fillEllipse (circleBounds (c, 23.4f * d));

            const auto glowCentre = c + juce::Point<float> (0.9f * d, 2.2f * d);
            juce::ColourGradient glow (Colours::black.withAlpha (0.85f), glowCentre, Colours::black.withAlpha (0.0f),
                                       glowCentre.translated (25.2f * d, 0.0f), true);
            glow.addColour (0.8, Colours::black.withAlpha (0.6f));
            g.setGradientFill (glow);
            g.fillEllipse (circleBounds (glowCentre, 25.2f * d));

            at.arc (g, 23.4f * d, -2.2f, 0.6f, juce::jmax (0.7f * d, 0.6f), Colours::white.withAlpha (0.05f));

            // Groove, rim light, track, then inner shade. With d = 1 the black groove covers radii
            // 23.46 to 26.94 and the track 24 to 26.4, leaving a dark edge of 0.54 on both sides;
            // the shade darkens the track's inner 0.96.
            at.arc (g, 25.2f * d, start, end, 3.48f * d, Colours::black.withAlpha (0.55f));
            at.arc (g, 27.072f * d, start, end, juce::jmax (0.6f * d, 0.6f), Colours::white.withAlpha (0.06f));
            at.arc (g, 25.2f * d, start, end, 2.4f * d, Colour (0xff363840));
            at.arc (g, 24.48f * d, start, end, 0.96f * d, Colours::black.withAlpha (0.16f));
        }

        void drawValueArc (juce::Graphics& g, const Polar& at, const KnobState& s, float d, int role, float valueAngle)
        {
            if (std::abs (s.pos - s.origin) <= 0.002f)
                return;

            const auto originAngle = s.start + s.origin * (s.end - s.start);
            auto colour = s.arcColour ? *s.arcColour : role == 0 ? p::arcOrange : Colour (0xffc6a57a).withAlpha (0.85f);
            if (s.active)
                colour = colour.brighter (0.15f);
            else if (s.hovered)
                colour = colour.brighter (0.08f);

            const auto radius = 25.2f * d;
            // Five faint strokes from 2.88d to 5.28d wide overlap into a glow that weakens
            // outwards. Changing the count also changes how strong it is.
            for (int i = 0; i < 5; ++i)
                at.arc (g, radius, originAngle, valueAngle, 2.4f * d * (1.2f + 0.25f * (float) i),
                        colour.withAlpha (role == 0 ? 0.06f : 0.03f));
            at.arc (g, radius, originAngle, valueAngle, 2.04f * d, colour);
            at.arc (g, radius, valueAngle - 0.35f * (valueAngle - originAngle), valueAngle, 2.04f * d,
                    colour.interpolatedWith (p::cream, 0.25f).withAlpha (0.6f));
            at.dot (g, radius, valueAngle, 2.4f * d, colour.interpolatedWith (p::cream, 0.6f));
        }

        void drawVaryRange (juce::Graphics& g, const Polar& at, const KnobState& s, float d)
        {
            if (s.varyRange <= 0.0005f)
                return;

            const auto span = s.end - s.start;
            const auto radius = 29.2f * d;
            const auto width = juce::jmax (1.6f * d, 1.2f);
            at.arc (g, radius, s.start, s.end, width, Colours::white.withAlpha (0.07f));

            const auto from = s.start + juce::jlimit (0.0f, 1.0f, s.pos - s.varyRange) * span;
            const auto to = s.start + juce::jlimit (0.0f, 1.0f, s.pos + s.varyRange) * span;
            at.arc (g, radius, from, to, 2.2f * width, p::varyGreen.withAlpha (0.18f));
            at.arc (g, radius, from, to, width, p::varyGreen.withAlpha (s.enabled ? 1.0f : 0.5f));

            // varyLive is a signed fraction of varyRange: pos 0.5, range 0.2 and live -0.5 put the
            // dot at 0.4.
            const auto live = juce::jlimit (0.0f, 1.0f, s.pos + s.varyLive * s.varyRange);
            at.dot (g, radius, s.start + live * span, 3.0f * d, p::varyGreen.brighter (0.6f));
        }
    }

    const KnobMetrics& knobRoleMetrics (int role)
    {
        return roleMetrics[role >= 0 && role <= 2 ? role : 0];
    }

    KnobState gatherKnobState (juce::Slider& slider, float pos, float start, float end)
    {
        KnobState s;
        s.pos = pos;
        s.start = start;
        s.end = end;

        const auto minimum = slider.getMinimum(), maximum = slider.getMaximum();
        const auto clamped = [&] (double v) { return juce::jlimit (minimum, maximum, v); };
        const auto proportion = [&] (double v)
        { return maximum > minimum ? (float) slider.valueToProportionOfLength (clamped (v)) : 0.0f; };

        // A range on both sides of zero starts its arc at zero: -12 to 12 without skew gives
        // origin 0.5. Other ranges keep 0, the start of travel.
        if (minimum < 0.0 && maximum > 0.0)
            s.origin = proportion (0.0);

        const auto defaultValue = slider.getDoubleClickReturnValue();
        s.defaultPos = proportion (defaultValue);
        // The tolerance is a thousandth of the range plus half a step. For 0 to 100 in steps of 1
        // that is 0.6, so a neighbouring step does not count as the default.
        s.atDefault = std::abs (slider.getValue() - defaultValue) < (maximum - minimum) * 0.001 + slider.getInterval() * 0.5;

        s.enabled = slider.isEnabled();
        s.active = s.enabled && slider.isMouseButtonDown();
        // A knob being dragged stays hovered when the pointer leaves it; a disabled one is neither
        // active nor hovered.
        s.hovered = s.enabled && (s.active || slider.isMouseOver (true));
        s.focused = showsFocusRing (slider);

        const auto& properties = slider.getProperties();
        s.varyRange = (float) (double) properties.getWithDefault (props::varyRange, 0.0);
        s.varyLive = (float) (double) properties.getWithDefault (props::varyLive, 0.0);
        // Going through int64 keeps the low 32 bits, so a colour stored as a negative int
        // survives: -1 becomes 0xffffffff.
        if (properties.contains (props::arcColour))
            s.arcColour = Colour ((juce::uint32) (juce::int64) properties[props::arcColour]);
        return s;
    }

    void drawKnobFace (juce::Graphics& g, juce::Rectangle<float> area, const KnobState& s, int role)
    {
        const auto side = juce::jmin (area.getWidth(), area.getHeight());
        const auto d = side / 60.0f;
        // Faces 3 units across or less are skipped, which also keeps d away from zero for the
        // division in drawLayer.
        if (d <= 0.05f)
            return;

        const Polar at { area.getCentre() };
        const auto span = s.end - s.start;
        const auto valueAngle = s.start + s.pos * span;
        const auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        // Minimum width for the ticks and focus ring: the whole number of times the role's design
        // diameter fits, but at least one physical pixel. A role 1 face 92 across gives 2; one 40
        // across on a 2x display gives 0.5.
        const auto pixel = juce::jmax (std::floor (side / knobRoleMetrics (role).diameter), 1.0f / physicalScale);

        // Fades the finished face as one picture, so overlapping parts do not show through each
        // other. It must be closed by endTransparencyLayer at the end, under the same condition.
        if (! s.enabled)
            g.beginTransparencyLayer (0.45f);

        drawTicksAndMarker (g, at, s, d, pixel, s.start + s.defaultPos * span);
        // Two maps, because the key does not say which layer an image holds.
        static std::map<LayerKey, juce::Image> wells, bodies;
        const auto layerPixels = juce::jmax (1, juce::roundToInt (60.0f * d * physicalScale));
        const auto milliUnits = juce::roundToInt (d * 1000.0f);
        drawLayer (g, wells, { layerPixels, milliUnits, s.start, s.end, false }, at.centre, d,
                   [&] (juce::Graphics& layer, juce::Point<float> c) { drawWell (layer, c, s.start, s.end, d); });
        drawValueArc (g, at, s, d, role, valueAngle);
        drawVaryRange (g, at, s, d);
        // The body does not depend on the travel, so its key uses zero angles and knobs with
        // different angles share images; the well leaves out hover in the same way.
        drawLayer (g, bodies, { layerPixels, milliUnits, 0.0f, 0.0f, s.hovered }, at.centre, d,
                   [&] (juce::Graphics& layer, juce::Point<float> c) { drawKnobBody (layer, c, d, s.hovered); });

        at.radial (g, 8.0f * d, 17.6f * d, valueAngle, juce::jmax (3.0f * d, 1.6f), Colours::black.withAlpha (0.7f),
                   { 0.0f, 0.7f * d });
        at.radial (g, 8.0f * d, 17.6f * d, valueAngle, juce::jmax (2.0f * d, 1.2f), s.enabled ? Colour (0xffeccfa6) : p::faint);

        if (s.focused)
        {
            const auto t = juce::jmax (d, pixel);
            g.setColour (p::accent.withAlpha (0.85f));
            // Half of t cancels out, so the ring's outer edge stays at 30d and a thicker ring
            // grows inwards.
            g.drawEllipse (circleBounds (at.centre, 29.5f * d - t / 2.0f + d / 2.0f), t);
        }

        if (! s.enabled)
            g.endTransparencyLayer();
    }
}
