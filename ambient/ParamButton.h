#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ambient
{
    class BaseProcessor;

    // A toggle button bound to a boolean parameter: clicks set it to 1 or 0 as complete gestures
    // and parameter changes set the toggle. Without a parameter of that id it is a plain toggle.
    class ParamButton : public juce::TextButton
    {
    public:
        // The caption, or when empty the parameter's name, is the button's text.
        ParamButton (BaseProcessor& processor, const juce::String& parameterID, const juce::String& caption);
        ~ParamButton() override;

        // A switch: a toggle button to a screen reader.
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        std::unique_ptr<juce::ButtonParameterAttachment> attachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamButton)
    };
}
