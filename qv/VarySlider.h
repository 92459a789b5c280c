#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv
{
    // A rotary slider with a second, hidden dimension: Alt-dragging sets the parameter's vary
    // range and Alt-double-clicking clears it. The range and the live modulated offset are
    // mirrored into the properties `qvVaryRange` and `qvVaryLive`, which the knob face draws.
    // The Alt gestures exist only when both `getRange` and `setRange` are set.
    //
    // From the keyboard: the arrows step the value (Shift a tenth of a step), Page Up and Down ten
    // steps, Home and End go to the ends, Delete and Backspace to the default; Alt+Up and Alt+Down
    // widen and narrow the vary range. Every key change of the value is one drag gesture, so a
    // parameter attachment reports it to the host as one begin/end pair.
    class VarySlider : public juce::Slider, public juce::Timer
    {
    public:
        VarySlider();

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

        // "Vary ±N %" for the current range (N = 0 without the gestures).
        juce::String varyText() const;

        // Pixels of upward Alt-drag per unit of range, and the Shift slow-down.
        static constexpr float pixelsPerUnit = 400.0f;
        static constexpr float fineFactor = 0.2f;
        static constexpr float maximumRange = 0.5f;

        // A key step without an interval: this share of the knob's travel; and the range's key step.
        static constexpr double keyStepProportion = 0.01;
        static constexpr float rangeKeyStep = 0.05f;

        // Sets the value as one drag gesture, as a key press or a screen reader does.
        void setValueAsGesture (double newValue);

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        bool keyPressed (const juce::KeyPress& key) override;
        void timerCallback() override { pollVary(); }
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        void showRange (float range);
        void stepRange (float delta);
        double steppedValue (double steps);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarySlider)
    };
}
