#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // The strip at the bottom of the editor that names and explains whatever the mouse is over,
    // or the control that took the keyboard focus from Tab, whichever moved last. It polls rather
    // than listening, so controls need no wiring beyond their help properties.
    class HelpBar : public juce::Component, private juce::Timer
    {
    public:
        HelpBar();
        ~HelpBar() override;

        void paint (juce::Graphics& g) override;

        // Shows the help for `hovered` as if the mouse were over it (nothing when null); the
        // poll calls this with the component under the mouse.
        void showHelpFor (juce::Component* hovered);

        // Sets what the strip shows directly; repaints only when something changed.
        void setContent (const juce::String& newTitle, const juce::String& newText, const juce::String& newValue);

        // What the strip shows, as one text for a screen reader.
        juce::String spokenText() const;

        // (Re)starts the poll; an editor starts its polls together so they share wake-ups.
        void startPolling() { startTimer (pollMilliseconds); }
        static constexpr int pollMilliseconds = 66;

        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        juce::String idleText;
        juce::String title, text, value;
        float scale = 1.0f;

    private:
        void timerCallback() override;

        juce::Component::SafePointer<juce::Component> lastHovered, lastFocused;
        bool followsFocus = false;
    };
}
