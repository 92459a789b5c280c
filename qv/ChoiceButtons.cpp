#include "ChoiceButtons.h"

#include "ComponentProperties.h"
#include "layout/Layout.h"

namespace qv
{
    ChoiceButtons::ChoiceButtons (const juce::StringArray& choices)
    {
        const auto count = choices.size();
        for (int i = 0; i < count; ++i)
        {
            auto& segment = *segments.emplace_back (std::make_unique<juce::TextButton> (choices[i]));
            segment.setClickingTogglesState (true);
            segment.getProperties().set (props::compactChoice, true);
            segment.setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                                       | (i < count - 1 ? juce::Button::ConnectedOnRight : 0));
            segment.onClick = [this, i] { segmentClicked (i); };
            addAndMakeVisible (segment);
        }

        if (count > 0)
            setSelectedIndex (0);
    }

    ChoiceButtons::~ChoiceButtons() = default;

    void ChoiceButtons::attach (juce::RangedAudioParameter& parameter, const juce::String& cellName)
    {
        layout::tagControl (*this, parameter.getParameterID(), cellName);
        attachment.reset();
        attachment = std::make_unique<juce::ParameterAttachment> (
            parameter, [this] (float plainValue) { setSelectedIndex (juce::roundToInt (plainValue)); }, nullptr);
        attachment->sendInitialUpdate();
    }

    void ChoiceButtons::setSelectedIndex (int index)
    {
        selectedIndex = index;
        for (size_t i = 0; i < segments.size(); ++i)
            segments[i]->setToggleState ((int) i == index, juce::dontSendNotification);
    }

    void ChoiceButtons::segmentClicked (int index)
    {
        setSelectedIndex (index);
        if (attachment != nullptr)
            attachment->setValueAsCompleteGesture ((float) index);
    }

    void ChoiceButtons::resized()
    {
        const auto count = (int) segments.size();
        const auto w = getWidth();
        for (int i = 0; i < count; ++i)
        {
            const auto left = juce::roundToInt ((double) i * w / count);
            const auto right = juce::roundToInt ((double) (i + 1) * w / count);
            segments[(size_t) i]->setBounds (left, 0, right - left, getHeight());
        }
    }
}
