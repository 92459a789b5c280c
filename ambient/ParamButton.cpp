/*
 * Ties a toggle button to a processor parameter: the constructor looks the parameter up by ID,
 * takes the text from the caption or the parameter's name, and leaves clicks and parameter changes
 * to a JUCE attachment.
 */
#include "ParamButton.h"

#include "BaseProcessor.h"

#include "qv/ButtonAccessibility.h"
#include "qv/HelpTexts.h"

namespace ambient
{
    ParamButton::ParamButton (BaseProcessor& processor, const juce::String& parameterID, const juce::String& caption)
    {
        auto* parameter = processor.getParameterState().getParameter (parameterID);
        constexpr int maxNameLength = 32;
        setButtonText (caption.isNotEmpty() ? caption : parameter != nullptr ? parameter->getName (maxNameLength) : juce::String());
        setClickingTogglesState (true);
        // Reads the button's text back, so the help title matches whichever source won above.
        qv::setHelp (*this, getButtonText(), qv::helpTextFor ("Corvane", parameterID));

        if (parameter != nullptr)
        {
            attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, *this, nullptr);
            attachment->sendInitialUpdate();
        }
    }

    ParamButton::~ParamButton() = default;

    std::unique_ptr<juce::AccessibilityHandler> ParamButton::createAccessibilityHandler()
    {
        return std::make_unique<qv::ToggleAccessibilityHandler> (*this, juce::AccessibilityRole::toggleButton);
    }
}
