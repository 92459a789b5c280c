// The knob body: embedded artwork scaled once per pixel size, with painted lighting over it.

#include "Backdrop.h"
#include "DrawingSupport.h"
#include "KnobFace.h"
#include "Palette.h"

#include <BinaryData.h>

#include <map>

namespace qv
{
    namespace
    {
        using juce::Colour;
        namespace Colours = juce::Colours;

        // Gives an invalid image for a null pointer, for fewer than five bytes and for data no
        // JUCE image format recognises. Callers test isValid() instead of handling an error.
        juce::Image decode (const char* data, int size)
        {
            if (data == nullptr || size < 5)
                return {};
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);
        }

        const juce::Image& smallBody()
        {
            // Decoded on the first call and kept for the life of the program. A failed decode is
            // kept too, as an invalid image, so it is not tried again.
            static const auto image = decode (BinaryData::knobbodysmall_png, BinaryData::knobbodysmall_pngSize);
            return image;
        }

        const juce::Image& largeBody()
        {
            static const auto image = decode (BinaryData::knobbody_png, BinaryData::knobbody_pngSize);
            return image;
        }

        void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float diameter, float width)
        {
            g.drawEllipse (circleBounds (centre, diameter / 2.0f), width);
        }

        juce::ColourGradient linear (Colour from, juce::Point<float> a, Colour to, juce::Point<float> b)
        {
            return juce::ColourGradient (from, a, to, b, false);
        }
    }

    void drawKnobBody (juce::Graphics& g, juce::Point<float> c, float d, bool hovered)
    {
        // e is the body's radius. It drops below 13 when d is under about 0.578, a face about 34.7
        // units across, and the small look then uses stronger light and an extra glint.
        const auto e = 22.5f * d;
        const auto small = e < 13.0f;
        // 0.7 is close to cos 45°, so c - corner and c + corner lie just inside the rim at the
        // upper left and lower right. Factors such as 0.2 / 0.7 in the gradients below turn the
        // offset into 0.2e.
        const juce::Point<float> corner (0.7f * e, 0.7f * e);

        g.setColour (Colours::black.withAlpha ((juce::uint8) 0xa6));
        // With d = 1 the shadow has radius 23.4 and sits 1.3 lower: it reaches 24.7 below the
        // centre but 22.1 above it, so it shows under the body and not over its top edge.
        g.fillEllipse (circleBounds (c.translated (0.0f, 1.3f * d), e + 0.9f * d));

        const auto pixels = juce::roundToInt (60.0f * d * g.getInternalContext().getPhysicalPixelScaleFactor());
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            // Images are drawn with the current fill's opacity, which the shadow colour left at
            // 0xa6. Without this the body would come out translucent.
            g.setOpacity (1.0f);
            g.drawImage (knobBodyImage (pixels), circleBounds (c, 30.0f * d), juce::RectanglePlacement::stretchToFit);
        }

        g.setGradientFill (linear (Colour (0xe66a625a), c - corner, Colours::black.withAlpha ((juce::uint8) 0xcc), c + corner));
        strokeCircle (g, c, 45.0f * d - 1.2f * d, juce::jmax (1.3f * d, 0.9f));

        g.setGradientFill (linear (Colours::transparentBlack, c - corner * (0.2f / 0.7f),
                                   Colours::black.withAlpha ((juce::uint8) 0xeb), c + corner * (0.6f / 0.7f)));
        strokeCircle (g, c, 45.0f * d - 1.8f * d, juce::jmax (1.8f * d, 1.0f));

        const auto shadeRadius = e - 0.9f * d;
        // Twelve short strokes stand in for a gradient along the arc. They run clockwise from 0.4π
        // to 1.45π (72° to 261° from 12 o'clock), round the lower side, and the sine makes the
        // alpha rise from about 0.43 at the ends to about 0.94 in the middle.
        for (int i = 0; i < 12; ++i)
        {
            const auto from = (0.4f + 1.05f * (float) i / 12.0f) * juce::MathConstants<float>::pi;
            const auto to = (0.4f + 1.05f * (float) (i + 1) / 12.0f) * juce::MathConstants<float>::pi;
            juce::Path arc;
            arc.addCentredArc (c.x, c.y, shadeRadius, shadeRadius, 0.0f, from, to, true);
            g.setColour (Colours::black.withAlpha (0.35f + 0.6f * std::sin (((float) i + 0.5f) * juce::MathConstants<float>::pi / 12.0f)));
            g.strokePath (arc, juce::PathStrokeType (juce::jmax (2.4f * d, 1.2f)));
        }

        g.setGradientFill (linear (palette::amber.interpolatedWith (Colours::white, 0.4f).withAlpha (small ? 0.85f : 0.7f),
                                   c - corner, Colours::white.withAlpha (0.0f), c + corner * (0.15f / 0.7f)));
        strokeCircle (g, c, 45.0f * d - 0.6f * d, juce::jmax (0.7f * d, 0.7f));

        const auto capRadius = 20.7f * d;
        const auto cap = circleBounds (c, capRadius);
        {
            juce::Graphics::ScopedSaveState state (g);
            juce::Path clip;
            clip.addEllipse (cap);
            g.reduceClipRegion (clip);

            // The light's radius of 1.45 cap radii is less than the 1.64 from its off-centre
            // position to the far edge of the cap, so it has faded out fully before the lower
            // right.
            const auto lightCentre = c + juce::Point<float> (-0.4f * capRadius, -0.5f * capRadius);
            juce::ColourGradient light (Colour (0x3d3a37).withAlpha (small ? 0.95f : 0.85f), lightCentre,
                                        Colour (0x0e0d0d).withAlpha (0.0f), lightCentre.translated (1.45f * capRadius, 0.0f), true);
            light.addColour (0.45, Colour (0x2a2826).withAlpha ((juce::uint8) 0x73));
            g.setGradientFill (light);
            g.fillEllipse (cap);

            g.setGradientFill (linear (Colours::transparentBlack, c, Colours::black.withAlpha ((juce::uint8) 0x8c),
                                       c + juce::Point<float> (0.35f * capRadius, capRadius)));
            g.fillEllipse (cap);

            if (small)
            {
                juce::Path glint;
                const auto r = 0.82f * capRadius;
                glint.addCentredArc (c.x, c.y, r, r, 0.0f, -2.3f, -0.35f, true);
                g.setColour (Colours::white.withAlpha ((juce::uint8) 0x40));
                g.strokePath (glint, juce::PathStrokeType (juce::jmax (0.16f * capRadius, 0.8f), juce::PathStrokeType::curved,
                                                           juce::PathStrokeType::rounded));
            }
        }

        if (hovered)
        {
            g.setColour (Colours::white.withAlpha ((juce::uint8) 0x0d));
            g.fillEllipse (circleBounds (c, 20.7f * d));
        }
    }

    juce::Image drawnKnobBodyImage (int n)
    {
        juce::Image image (juce::Image::ARGB, n, n, true);
        juce::Graphics g (image);
        const auto size = (float) n;
        const juce::Point<float> c (size / 2.0f, size / 2.0f);
        // 0.375n is 22.5 / 60 of the width, the body radius drawKnobBody assumes, so this picture
        // lines up with the lighting painted over it.
        const auto r = 0.375f * size;

        for (int k = 4; k >= 1; --k)
        {
            g.setColour (Colour (0x2a1c12).withAlpha ((juce::uint8) 0x12));
            g.fillEllipse (circleBounds (c.translated (0.0f, 0.07f * r * (float) k), r * (1.0f + 0.035f * (float) k)));
        }

        const auto body = circleBounds (c, r);
        g.setGradientFill (juce::ColourGradient (Colour (0xff4a4a4f), 0.0f, body.getY(), Colour (0xff131417), 0.0f,
                                                 body.getBottom(), false));
        g.fillEllipse (body);
        g.setGradientFill (juce::ColourGradient (Colours::white.withAlpha ((juce::uint8) 0x47), 0.0f, body.getY(),
                                                 Colours::white.withAlpha (0.0f), 0.0f, c.y, false));
        g.fillEllipse (body);

        g.setColour (Colour (0xff55565c));
        g.drawEllipse (body.reduced (0.025f * r), 0.05f * r);

        g.setColour (Colours::black.withAlpha ((juce::uint8) 0x38));
        g.fillEllipse (circleBounds (c.translated (0.0f, 0.03f * r), 0.92f * r + 0.025f * r));

        // 0.92r is 0.345n, which equals the 20.7 / 60 used for the cap in drawKnobBody; change
        // both together.
        const auto capRadius = 0.92f * r;
        juce::ColourGradient cap (Colour (0xff2b2c31), c.translated (-0.3f * capRadius, -0.4f * capRadius), Colour (0xff111215),
                                  c.translated (0.7f * capRadius, 0.6f * capRadius), true);
        cap.addColour (0.55, Colour (0xff1c1d21));
        g.setGradientFill (cap);
        g.fillEllipse (circleBounds (c, capRadius));
        return image;
    }

    juce::Image knobBodyImage (int pixelSize)
    {
        static std::map<int, juce::Image> cache;
        constexpr size_t maxEntries = 48;

        const auto n = juce::jlimit (8, 1024, pixelSize);
        if (const auto found = cache.find (n); found != cache.end())
            return found->second;

        // The whole cache is dropped rather than one entry. Images handed out earlier stay usable
        // because juce::Image is reference counted.
        if (cache.size() >= maxEntries)
            cache.clear();

        // Sizes up to 96 prefer the small artwork and fall back to the large one. Above 96 the
        // large one alone is tried, and if the chosen image is invalid the body is painted
        // instead.
        const auto& source = n <= 96 && smallBody().isValid() ? smallBody() : largeBody();
        auto image = source.isValid() ? scaleDownSharply (source, n, n) : drawnKnobBodyImage (n);
        cache.emplace (n, image);
        return image;
    }
}
