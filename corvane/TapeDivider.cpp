/*
 * Draws a two-tone line across the tape section, placed from the solved layout so that it follows
 * the knob rows at any scale, and draws nothing if the layout has no such section.
 */
#include "TapeDivider.h"

namespace corvane
{
    void paintTapeDivider (juce::Graphics& g, const qv::layout::Result& result, float s)
    {
        const qv::layout::SectionBox* tape = nullptr;
        for (const auto& section : result.sections)
            if (section.id == "tape")
                tape = &section;
        if (tape == nullptr)
            return;

        const auto* wow = result.find ("wow");
        const auto* age = result.find ("age");
        // With `wow` ending at 200 and `age` starting at 220, the line lies at 210, which is 315
        // at scale 1.5.
        const auto wowBottom = wow != nullptr ? juce::roundToInt (wow->y + wow->h) : 0;
        const auto ageTop = age != nullptr ? juce::roundToInt (age->y) : 0;

        // Midway between the rows, a dark line with a faint highlight under it.
        const auto y = std::round ((float) (wowBottom + ageTop) / 2.0f * s);
        const auto left = (tape->bounds.getX() + 24.0f) * s;
        const auto width = (tape->bounds.getRight() - 24.0f) * s - left;
        // At least one unit thick, so small scales do not thin it away.
        const auto t = juce::jmax (0.75f * s, 1.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
        g.fillRect (juce::Rectangle<float> (left, y - s, width, t));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
        g.fillRect (juce::Rectangle<float> (left, y, width, t));
    }
}
