#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace qv
{
    // A segmented control: one connected toggle button per choice. On its own it is a plain
    // selector starting at the first choice; once attached, clicks set the parameter as complete
    // gestures and parameter changes move the selection.
    //
    // The control takes the keyboard focus as a whole (Left and Right move the selection); a
    // screen reader sees a group titled by the control, whose segments are radio buttons.
    class ChoiceButtons : public juce::Component
    {
    public:
        explicit ChoiceButtons (const juce::StringArray& choices);
        ~ChoiceButtons() override;

        // Binds the control to a parameter (plain value = segment index) and tags it with the
        // parameter and its layout cell; replaces any earlier binding.
        void attach (juce::RangedAudioParameter& parameter, const juce::String& cellName);

        void setSelectedIndex (int index);
        int getSelectedIndex() const noexcept { return selectedIndex; }
        int getNumSegments() const noexcept { return (int) segments.size(); }
        juce::TextButton& getSegment (int index) { return *segments[(size_t) index]; }

        void resized() override;
        void paintOverChildren (juce::Graphics& g) override;
        bool keyPressed (const juce::KeyPress& key) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        // Selects segment `index` as a click on it does (a complete gesture when attached).
        void choose (int index);

    private:

        std::vector<std::unique_ptr<juce::TextButton>> segments;
        int selectedIndex = -1;
        std::unique_ptr<juce::ParameterAttachment> attachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceButtons)
    };
}
