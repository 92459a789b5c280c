/*
 * Gives a slider a second quantity, the vary range, edited with Alt-drag, Alt+Up/Down and
 * Alt-double-click, while other input works on the value. Range edits are enclosed by
 * onRangeEditStart and onRangeEditEnd when those are set. The component properties hold the range
 * and live value last shown; pollVary compares them with the current ones to decide on a repaint.
 * Value changes from keys and from a screen reader go through setValueAsGesture, so listeners see
 * each as a finished drag.
 */
#include "VarySlider.h"

#include "ComponentProperties.h"

namespace qv
{
    namespace
    {
        // What a screen reader sees of a knob: a slider titled and described as the knob that
        // holds it, with the vary range added to the description while one is set.
        class VarySliderHandler : public juce::AccessibilityHandler
        {
        public:
            explicit VarySliderHandler (VarySlider& s)
                : juce::AccessibilityHandler (s, juce::AccessibilityRole::slider, {}, Interfaces { std::make_unique<Value> (s) }),
                  slider (s)
            {
            }

            // The slider's own title wins; the parent's is used when that is empty, and without a
            // parent the title stays empty.
            juce::String getTitle() const override
            {
                const auto own = juce::AccessibilityHandler::getTitle();
                auto* parent = slider.getParentComponent();
                return own.isNotEmpty() || parent == nullptr ? own : parent->getTitle();
            }

            juce::String getDescription() const override
            {
                auto text = juce::AccessibilityHandler::getDescription();
                if (auto* parent = slider.getParentComponent(); text.isEmpty() && parent != nullptr)
                    text = parent->getDescription();
                // The range is joined to an existing description with a full stop and a space, and
                // stands alone when there is none. A zero range is not mentioned.
                if (slider.hasVaryGestures() && slider.getRange() > 0.0f)
                    text << (text.isEmpty() ? "" : ". ") << slider.varyText();
                return text;
            }

        private:
            class Value : public juce::AccessibilityValueInterface
            {
            public:
                explicit Value (VarySlider& s) : slider (s) {}
                bool isReadOnly() const override { return false; }
                double getCurrentValue() const override { return slider.getValue(); }
                void setValue (double newValue) override { slider.setValueAsGesture (newValue); }
                juce::String getCurrentValueAsString() const override { return slider.getTextFromValue (slider.getValue()); }
                void setValueAsString (const juce::String& text) override { setValue (slider.getValueFromText (text)); }

                // A continuous slider has an interval of 0, which would be no usable step, so a
                // fixed share of the whole span is reported for it.
                AccessibleValueRange getRange() const override
                {
                    const auto interval = slider.getInterval();
                    const auto span = slider.getMaximum() - slider.getMinimum();
                    return { { slider.getMinimum(), slider.getMaximum() },
                             interval > 0.0 ? interval : span * VarySlider::keyStepProportion };
                }

            private:
                VarySlider& slider;
            };

            VarySlider& slider;
        };
    }

    VarySlider::VarySlider()
    {
        setWantsKeyboardFocus (true);
    }

    // The range is a proportion: 0.25 is shown as 25 %. Without vary gestures the range is not
    // read and the text shows 0.
    juce::String VarySlider::varyText() const
    {
        const auto percent = hasVaryGestures() ? juce::roundToInt (100.0f * getRange()) : 0;
        return juce::String::fromUTF8 ("Vary \xc2\xb1") + juce::String (percent) + " %";
    }

    void VarySlider::setValueAsGesture (double newValue)
    {
        // Sends the drag start now and the drag end when it leaves scope, so the value must be set
        // while it is alive.
        const juce::Slider::ScopedDragNotification gesture (*this);
        setValue (newValue, juce::sendNotificationSync);
    }

    // With an interval, steps count intervals: 10 steps of 0.5 add 5, and the result may pass the
    // slider's limits. Without one, steps move along the slider's length, so a skewed slider moves
    // evenly on screen instead of evenly in value.
    double VarySlider::steppedValue (double steps)
    {
        if (const auto interval = getInterval(); interval > 0.0)
            return getValue() + steps * interval;

        const auto proportion = valueToProportionOfLength (getValue()) + steps * keyStepProportion;
        return proportionOfLengthToValue (juce::jlimit (0.0, 1.0, proportion));
    }

    // Makes one complete range edit per key press. The limit keeps the range between 0 and
    // maximumRange, and showRange updates the display at once instead of at the next poll.
    void VarySlider::stepRange (float delta)
    {
        if (onRangeEditStart != nullptr)
            onRangeEditStart();
        const auto range = juce::jlimit (0.0f, maximumRange, getRange() + delta);
        setRange (range);
        showRange (range);
        if (onRangeEditEnd != nullptr)
            onRangeEditEnd();
    }

    bool VarySlider::keyPressed (const juce::KeyPress& key)
    {
        if (! isEnabled())
            return false;

        const auto code = key.getKeyCode();
        const auto mods = key.getModifiers();
        const auto upOrDown = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;

        // Must come before the general modifier check below, which would reject Alt. Without vary
        // gestures the key is reported as unused and does not move the value.
        if (mods.isAltDown() && ! mods.isCommandDown() && ! mods.isCtrlDown() && upOrDown)
        {
            if (! hasVaryGestures())
                return false;
            stepRange (code == juce::KeyPress::upKey ? rangeKeyStep : -rangeKeyStep);
            return true;
        }

        if (mods.isAltDown() || mods.isCommandDown() || mods.isCtrlDown())
            return false;

        // Shift makes the arrow keys ten times finer; the page keys keep their 10 steps.
        const auto step = mods.isShiftDown() ? 0.1 : 1.0;
        double target;
        if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
            target = steppedValue (step);
        else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
            target = steppedValue (-step);
        else if (code == juce::KeyPress::pageUpKey)
            target = steppedValue (10.0);
        else if (code == juce::KeyPress::pageDownKey)
            target = steppedValue (-10.0);
        else if (code == juce::KeyPress::homeKey)
            target = getMinimum();
        else if (code == juce::KeyPress::endKey)
            target = getMaximum();
        else if ((code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) && isDoubleClickReturnEnabled())
            target = getDoubleClickReturnValue();
        else
            return false;

        // Needed because steppedValue does not limit interval steps: with a maximum of 10 and an
        // interval of 0.1, Page Up from 9.5 asks for 10.5 and gets 10.
        setValueAsGesture (juce::jlimit (getMinimum(), getMaximum(), target));
        return true;
    }

    std::unique_ptr<juce::AccessibilityHandler> VarySlider::createAccessibilityHandler()
    {
        return std::make_unique<VarySliderHandler> (*this);
    }

    // Returns true when something changed and a repaint was requested. Without a getLive callback
    // the live value counts as 0.
    bool VarySlider::pollVary()
    {
        if (! hasVaryGestures())
            return false;

        const auto range = getRange();
        const auto live = getLive != nullptr ? getLive() : 0.0f;
        auto& properties = getProperties();
        // The properties are read back as float because a float survives the trip through double
        // exactly, so equal values compare equal. Unset properties count as 0.
        if (range != (float) (double) properties.getWithDefault (props::varyRange, 0.0)
            || live != (float) (double) properties.getWithDefault (props::varyLive, 0.0))
        {
            properties.set (props::varyRange, range);
            properties.set (props::varyLive, live);
            repaint();
            return true;
        }
        return false;
    }

    // Storing the range here means the next pollVary finds no difference in it once getRange
    // returns the same value. The parent is repainted along with the slider.
    void VarySlider::showRange (float range)
    {
        getProperties().set (props::varyRange, range);
        repaint();
        if (auto* parent = getParentComponent())
            parent->repaint();
    }

    void VarySlider::mouseDown (const juce::MouseEvent& e)
    {
        // The base class is not told of this press, so no value drag begins. Alt matters only
        // here: varyDragging then routes the drag and release, even if Alt is let go meanwhile.
        if (e.mods.isAltDown() && hasVaryGestures() && isEnabled())
        {
            varyDragging = true;
            rangeAtDragStart = getRange();
            dragStartY = e.position.y;
            if (onRangeEditStart != nullptr)
                onRangeEditStart();
            repaint();
            return;
        }
        juce::Slider::mouseDown (e);
    }

    void VarySlider::mouseDrag (const juce::MouseEvent& e)
    {
        if (! varyDragging)
        {
            juce::Slider::mouseDrag (e);
            return;
        }

        const auto speed = e.mods.isShiftDown() ? fineFactor : 1.0f;
        // Measured from the press, not the last event, so rounding does not add up. Moving up
        // raises the range: from 0.2, a quarter of pixelsPerUnit upwards gives 0.45, if
        // maximumRange allows it. Pressing Shift midway rescales the whole distance covered so
        // far.
        const auto range = juce::jlimit (0.0f, maximumRange, (dragStartY - e.position.y) / pixelsPerUnit * speed + rangeAtDragStart);
        setRange (range);
        showRange (range);
    }

    void VarySlider::mouseUp (const juce::MouseEvent& e)
    {
        // A release that did not begin as a vary drag belongs to the base class, which has to
        // finish its own drag.
        if (! varyDragging)
        {
            juce::Slider::mouseUp (e);
            return;
        }

        varyDragging = false;
        if (onRangeEditEnd != nullptr)
            onRangeEditEnd();
        repaint();
        if (auto* parent = getParentComponent())
            parent->repaint();
    }

    void VarySlider::mouseDoubleClick (const juce::MouseEvent& e)
    {
        if (! (e.mods.isAltDown() && hasVaryGestures()))
        {
            juce::Slider::mouseDoubleClick (e);
            return;
        }

        // Clears the range as an edit of its own. The base class is skipped, so its double-click
        // reset does not touch the value.
        if (onRangeEditStart != nullptr)
            onRangeEditStart();
        setRange (0.0f);
        getProperties().set (props::varyRange, 0.0f);
        if (onRangeEditEnd != nullptr)
            onRangeEditEnd();
        repaint();
    }
}
