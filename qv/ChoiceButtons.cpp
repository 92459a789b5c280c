/*
 * Keeps a row of toggle buttons, one selected index and an optional parameter in step. Clicks,
 * arrow keys and text set by a screen reader all go through choose, which shows the selection and
 * then writes the parameter. Changes of the parameter come back through the attachment to
 * setSelectedIndex, which updates the display and never writes the parameter, so the two cannot
 * chase each other.
 */
#include "ChoiceButtons.h"

#include "ButtonAccessibility.h"
#include "ComponentProperties.h"
#include "FocusRing.h"
#include "layout/Layout.h"

namespace qv
{
    namespace
    {
        // One choice: a radio button to a screen reader. The control as a whole takes the focus.
        class Segment : public juce::TextButton
        {
        public:
            // If a segment took the focus on a click, the focus would leave the control, which
            // handles the arrow keys and draws the ring for the whole row.
            explicit Segment (const juce::String& text) : juce::TextButton (text) { setWantsKeyboardFocus (false); }

            std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
            {
                return std::make_unique<ToggleAccessibilityHandler> (*this, juce::AccessibilityRole::radioButton);
            }
        };

        // The selected choice as the group's value; a screen reader may set it by its text.
        class SelectedChoice : public juce::AccessibilityTextValueInterface
        {
        public:
            explicit SelectedChoice (ChoiceButtons& c) : control (c) {}
            bool isReadOnly() const override { return false; }

            juce::String getCurrentValueAsString() const override
            {
                // The index can lie outside the row: it is -1 when there are no choices, and
                // setSelectedIndex stores what it is given without clamping.
                const auto index = control.getSelectedIndex();
                return index >= 0 && index < control.getNumSegments() ? control.getSegment (index).getButtonText() : juce::String();
            }

            void setValueAsString (const juce::String& text) override
            {
                // Case and surrounding spaces are ignored; text that matches no segment changes
                // nothing.
                for (int i = 0; i < control.getNumSegments(); ++i)
                    if (control.getSegment (i).getButtonText().equalsIgnoreCase (text.trim()))
                        control.choose (i);
            }

        private:
            ChoiceButtons& control;
        };
    }

    ChoiceButtons::ChoiceButtons (const juce::StringArray& choices)
    {
        setWantsKeyboardFocus (true);
        setFocusContainerType (FocusContainerType::focusContainer);

        const auto count = choices.size();
        for (int i = 0; i < count; ++i)
        {
            auto& segment = *segments.emplace_back (std::make_unique<Segment> (choices[i]));
            segment.setClickingTogglesState (true);
            segment.getProperties().set (props::compactChoice, true);
            // Only inner edges are joined: of three segments the first connects on its right, the
            // second on both sides and the third on its left.
            segment.setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                                       | (i < count - 1 ? juce::Button::ConnectedOnRight : 0));
            segment.onClick = [this, i] { choose (i); };
            addAndMakeVisible (segment);
        }

        // Without choices the index stays at -1, which the painting code checks for.
        if (count > 0)
            setSelectedIndex (0);
    }

    ChoiceButtons::~ChoiceButtons() = default;

    void ChoiceButtons::attach (juce::RangedAudioParameter& parameter, const juce::String& cellName)
    {
        layout::tagControl (*this, parameter.getParameterID(), cellName);
        // The old binding is dropped before the new one is made, so two parameters never drive the
        // row at once.
        attachment.reset();
        attachment = std::make_unique<juce::ParameterAttachment> (
            parameter, [this] (float plainValue) { setSelectedIndex (juce::roundToInt (plainValue)); }, nullptr);
        // Shows the parameter's present value now; otherwise the row would keep its earlier
        // selection until the parameter next changed.
        attachment->sendInitialUpdate();
    }

    void ChoiceButtons::setSelectedIndex (int index)
    {
        const auto changed = index != selectedIndex;
        selectedIndex = index;
        // This must run even when the index is unchanged. A click on the selected segment has
        // already toggled it off, and this loop turns it on again, so the row is not left without
        // a lit segment.
        for (size_t i = 0; i < segments.size(); ++i)
            segments[i]->setToggleState ((int) i == index, juce::dontSendNotification);

        // The ring belongs to this component, not to the segments, and has to move with the
        // selection.
        if (changed && showsFocusRing (*this))
            repaint();
        if (auto* handler = getAccessibilityHandler(); changed && handler != nullptr)
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }

    void ChoiceButtons::choose (int index)
    {
        // The selection is stored before the parameter is written, so a callback from that write
        // finds the same index and causes no second repaint or announcement.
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
            // Neighbours compute their shared edge from the same numbers, so rounding leaves no
            // gap or overlap. Three segments in a width of 100 get edges at 0, 33, 67 and 100, so
            // they are 33, 34 and 33 wide.
            const auto left = juce::roundToInt ((double) i * w / count);
            const auto right = juce::roundToInt ((double) (i + 1) * w / count);
            segments[(size_t) i]->setBounds (left, 0, right - left, getHeight());
        }
    }

    void ChoiceButtons::paintOverChildren (juce::Graphics& g)
    {
        if (! showsFocusRing (*this) || selectedIndex < 0 || selectedIndex >= getNumSegments())
            return;
        const auto area = getSegment (selectedIndex).getBounds().toFloat();
        // The corner radius is 0.3 of the height but at most 5: a height of 10 gives 3, a height
        // of 20 gives 5.
        drawFocusRing (g, area, juce::jmin (0.3f * area.getHeight(), 5.0f), focusRingWidth (area.getHeight()));
    }

    bool ChoiceButtons::keyPressed (const juce::KeyPress& key)
    {
        const auto step = key == juce::KeyPress::rightKey || key == juce::KeyPress::downKey  ? 1
                          : key == juce::KeyPress::leftKey || key == juce::KeyPress::upKey ? -1
                                                                                           : 0;
        // Returning false leaves the key for other components to handle.
        if (step == 0 || getNumSegments() == 0 || ! isEnabled())
            return false;

        // The selection stops at the ends instead of wrapping: Right on the last of three segments
        // gives 3, clamped to 2, so choose is not called. The key still counts as used.
        const auto next = juce::jlimit (0, getNumSegments() - 1, selectedIndex + step);
        if (next != selectedIndex)
            choose (next);
        return true;
    }

    std::unique_ptr<juce::AccessibilityHandler> ChoiceButtons::createAccessibilityHandler()
    {
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group, juce::AccessibilityActions(),
                                                             juce::AccessibilityHandler::Interfaces { std::make_unique<SelectedChoice> (*this) });
    }
}
