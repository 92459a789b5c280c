#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv
{
    // A rotary slider with a second, hidden dimension: Alt-dragging sets the parameter's vary
    // range and Alt-double-clicking clears it. The range and the live modulated offset are
    // mirrored into the properties `qvVaryRange` and `qvVaryLive`, which the knob face draws.
    // The Alt gestures exist only when both `getRange` and `setRange` are set.
    class VarySlider : public juce::Slider, public juce::Timer
    {
    public:
        VarySlider() = default;

        std::function<float()> getRange;
        std::function<void (float)> setRange;
        std::function<void()> onRangeEditStart, onRangeEditEnd;
        std::function<float()> getLive;

        bool varyDragging = false;
        float rangeAtDragStart = 0.0f;
        float dragStartY = 0.0f;

        bool hasVaryGestures() const { return getRange != nullptr && setRange != nullptr; }

        // Copies the current range and live offset into the properties; repaints on a change,
        // and says whether there was one.
        bool pollVary();

        // Pixels of upward Alt-drag per unit of range, and the Shift slow-down.
        static constexpr float pixelsPerUnit = 400.0f;
        static constexpr float fineFactor = 0.2f;
        static constexpr float maximumRange = 0.5f;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void timerCallback() override { pollVary(); }

    private:
        void showRange (float range);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarySlider)
    };
}
