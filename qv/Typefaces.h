#pragma once

#include <juce_graphics/juce_graphics.h>

// The embedded typefaces, each made once on first use and kept for the life of the module. An
// accessor returns null when its font data could not be turned into a typeface.
namespace qv
{
    juce::Typeface::Ptr uiTypeface();
    juce::Typeface::Ptr uiMediumTypeface();
    juce::Typeface::Ptr uiItalicTypeface();
    juce::Typeface::Ptr monoTypeface();
    juce::Typeface::Ptr monoMediumTypeface();

    // Sora by weight index: 0 Light, 1 Regular, 2 Medium, 3 SemiBold (clamped).
    juce::Typeface::Ptr soraTypeface (int weight);

    // A font of the typeface at the given height; JUCE's default font (bold when asked) when the
    // typeface is missing.
    juce::Font fontOf (juce::Typeface::Ptr typeface, float height, bool boldFallback = false);

    juce::Font soraFont (float height, int weight);
    juce::Font sectionTitleFont (float size);
    juce::Font monoFont (float height, bool medium);
}
