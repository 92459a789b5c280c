#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace qv
{
    // A segmented control: one connected toggle button per choice. On its own it is a plain
    // selector starting at the first choice; once attached, clicks set the parameter as complete
    // gestures and parameter changes move the selection.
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

    private:
        void segmentClicked (int index);

        std::vector<std::unique_ptr<juce::TextButton>> segments;
        int selectedIndex = -1;
        std::unique_ptr<juce::ParameterAttachment> attachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceButtons)
    };
}
