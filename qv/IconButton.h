#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // A button drawn as one of a fixed set of line icons: 0 undo, 1 redo, 2 up chevron,
    // 3 down chevron, 6 save, 7 dice. Off the dark header it sits on a round pill once it is
    // large enough. The button's name is for help and accessibility only and is not drawn.
    class IconButton : public juce::Button
    {
    public:
        IconButton (const juce::String& buttonName, int iconIndex);

        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        const int icon;

        // Buttons no larger than this draw no pill.
        static constexpr float largestWithoutPill = 20.5f;
    };

    // Strokes or fills icon `icon` into the square `box` with line width `stroke` in the current colour.
    void drawIcon (juce::Graphics& g, int icon, juce::Rectangle<float> box, float stroke);
}
