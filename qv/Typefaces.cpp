/*
 * Turns the embedded font data into JUCE typefaces and makes sized fonts from them. Each accessor
 * holds its result in a function-local static, so the work is done on the first call and later
 * calls share the outcome, a null one included. The font helpers go through fontOf, which stands
 * in a default font when a typeface is null.
 */
#include "Typefaces.h"

#include "FontData.h"

#include <BinaryData.h>

#include <array>

namespace qv
{
    namespace
    {
        juce::Typeface::Ptr makeTypeface (const char* data, int size)
        {
            // A null typeface is the signal fontOf relies on for its fallback.
            if (data == nullptr || size <= 0)
                return {};
            // The editor is designed with the fonts' horizontal-header metrics; Windows would size
            // text by the fonts' own Windows metrics, which Archivo and Sora set much wider.
            const auto font = withUnifiedLineMetrics (data, (size_t) size);
            return juce::Typeface::createSystemTypefaceFor (font.getData(), font.getSize());
        }
    }

    juce::Typeface::Ptr uiTypeface()
    {
        static const auto face = makeTypeface (BinaryData::ArchivoRegular_ttf, BinaryData::ArchivoRegular_ttfSize);
        return face;
    }

    juce::Typeface::Ptr uiMediumTypeface()
    {
        static const auto face = makeTypeface (BinaryData::ArchivoMedium_ttf, BinaryData::ArchivoMedium_ttfSize);
        return face;
    }

    juce::Typeface::Ptr uiItalicTypeface()
    {
        static const auto face = makeTypeface (BinaryData::ArchivoItalic_ttf, BinaryData::ArchivoItalic_ttfSize);
        return face;
    }

    juce::Typeface::Ptr monoTypeface()
    {
        static const auto face = makeTypeface (BinaryData::JetBrainsMonoRegular_ttf,
                                               BinaryData::JetBrainsMonoRegular_ttfSize);
        return face;
    }

    juce::Typeface::Ptr monoMediumTypeface()
    {
        static const auto face = makeTypeface (BinaryData::JetBrainsMonoMedium_ttf,
                                               BinaryData::JetBrainsMonoMedium_ttfSize);
        return face;
    }

    juce::Typeface::Ptr soraTypeface (int weight)
    {
        // The first call builds all four weights, whichever one is asked for. Their order here is
        // the weight index.
        static const std::array<juce::Typeface::Ptr, 4> family {
            makeTypeface (BinaryData::SoraLight_ttf, BinaryData::SoraLight_ttfSize),
            makeTypeface (BinaryData::SoraRegular_ttf, BinaryData::SoraRegular_ttfSize),
            makeTypeface (BinaryData::SoraMedium_ttf, BinaryData::SoraMedium_ttfSize),
            makeTypeface (BinaryData::SoraSemiBold_ttf, BinaryData::SoraSemiBold_ttfSize)
        };
        // Out-of-range weights take the nearest end: -1 gives Light, 7 gives SemiBold.
        return family[(size_t) juce::jlimit (0, 3, weight)];
    }

    juce::Font fontOf (juce::Typeface::Ptr typeface, float height, bool boldFallback)
    {
        if (typeface == nullptr)
            return juce::Font (height, boldFallback ? juce::Font::bold : juce::Font::plain);
        return juce::Font (typeface).withHeight (height);
    }

    juce::Font soraFont (float height, int weight)
    {
        // With no bold fallback asked for, a missing Sora face becomes the plain default font at
        // any weight.
        return fontOf (soraTypeface (weight), height);
    }

    juce::Font sectionTitleFont (float size)
    {
        // The size is not the final font height: 11.5 gives 9.89. Index 3 is SemiBold.
        return soraFont (0.86f * size, 3).withExtraKerningFactor (0.24f);
    }

    juce::Font monoFont (float height, bool medium)
    {
        // Passing medium as the bold fallback keeps the two weights distinct when the typefaces
        // are missing.
        return fontOf (medium ? monoMediumTypeface() : monoTypeface(), height, medium);
    }
}
