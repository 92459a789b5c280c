/*
 * Joins a rotary slider to one parameter and shows its name, value and vary range. The constructor
 * binds the slider and, for parameters the vary modulator knows, connects the range callbacks and
 * starts a poll timer. Mouse, slider and timer events lead to updateLabel, which picks the text
 * and colour. Without metrics the label shows the result; with metrics, paint draws the text
 * itself from the same state.
 */
#include "Knob.h"

#include "BaseProcessor.h"
#include "KnobText.h"

#include "qv/ComponentProperties.h"
#include "qv/HelpTexts.h"
#include "qv/Palette.h"

namespace ambient
{
    namespace
    {
        constexpr int maxNameLength = 32;
    }

    Knob::Knob (BaseProcessor& processor, const juce::String& parameterID, const juce::String& labelText)
    {
        auto* parameter = processor.getParameterState().getParameter (parameterID);
        // A given label text wins, then the parameter's own name cut to 32 characters. An unknown
        // parameter ID leaves the name empty and the slider unbound.
        name = labelText.isNotEmpty() ? labelText : parameter != nullptr ? parameter->getName (maxNameLength) : juce::String();

        label.setText (name, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, qv::palette::sand);

        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setName (name);

        if (parameter != nullptr)
        {
            attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider);
            // getDefaultValue is normalised from 0 to 1 while the slider works in the parameter's
            // units, hence the conversion. It comes after the attachment, which sets the slider's
            // range. The modifier is the key for JUCE's single-click reset.
            slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                              juce::ModifierKeys::altModifier);
        }

        slider.addListener (this);
        // Enter, exit and release over the slider go to the slider, not its parent, so the knob
        // listens to it to keep the label current.
        slider.addMouseListener (this, false);

        // A negative index means the parameter has no vary range: the callbacks stay unset and no
        // timer runs.
        const auto index = processor.getVaryModulator().indexOf (parameterID);
        if (index >= 0)
        {
            auto* owner = &processor;
            slider.getRange = [owner, index] { return owner->getVaryRange (index); };
            slider.setRange = [owner, index] (float depth) { owner->setVaryRange (index, depth); };
            // History is pushed at the start and end of a range drag and not in setRange, which
            // would push at each step of the drag.
            slider.onRangeEditStart = [owner] { owner->pushHistory(); };
            slider.onRangeEditEnd = [this, owner]
            {
                owner->pushHistory();
                owner->sendChangeMessage();
                updateLabel();
            };
            slider.getLive = [owner, index] { return owner->getVaryOffset (index); };
            startTimer (varyPollMilliseconds);
        }

        auto help = qv::helpTextFor ("Corvane", parameterID);
        if (index >= 0)
            help << " (Alt+drag: random range)";
        qv::setHelp (*this, name, help);

        addAndMakeVisible (label);
        addAndMakeVisible (slider);
    }

    Knob::~Knob()
    {
        // After this body, attachment is destroyed before slider because it is declared later.
        // Keep that order, since the attachment refers to the slider.
        slider.removeMouseListener (this);
        slider.removeListener (this);
    }

    void Knob::setRole (int role)
    {
        metrics = qv::knobRoleMetrics (role);
        hasMetrics = true;
        slider.getProperties().set (qv::props::knobRole, role);
        // paint draws the name from here on, and a visible label would show it twice. The hidden
        // label still gets its text from updateLabel, and paint reads it back for the single-row
        // form.
        label.setVisible (false);
        resized();
        repaint();
    }

    void Knob::setMetrics (const qv::KnobMetrics& newMetrics)
    {
        metrics = newMetrics;
        hasMetrics = true;
        resized();
        repaint();
    }

    void Knob::setMetrics (float diameter, float designWidth, float designHeight, float knobTop, float nameTop,
                           float nameHeight, float valueTop, float valueHeight)
    {
        setMetrics ({ diameter, designWidth, designHeight, knobTop, nameTop, nameHeight, valueTop, valueHeight });
    }

    void Knob::resized()
    {
        const auto w = (float) getWidth();
        if (! hasMetrics)
        {
            // Without a role: the face above a one-line label.
            auto area = getLocalBounds();
            // The label takes 18 units but no more than a third of the height: a knob 45 high
            // gives it 15 and the face 30.
            label.setBounds (area.removeFromBottom (juce::jmin (18, area.getHeight() / 3)));
            slider.setBounds (area);
            return;
        }

        // The scale follows the width alone, so designWidth must not be 0. With a designWidth of
        // 80 and a diameter of 48, a width of 120 gives scale 1.5, a face of 72 and a left edge at
        // 24.
        const auto s = w / metrics.designWidth;
        const auto side = juce::roundToInt (s * metrics.diameter);
        slider.setBounds (juce::roundToInt ((w - s * metrics.diameter) / 2.0f), juce::roundToInt (s * metrics.knobTop), side, side);
        label.setBounds (juce::Rectangle<float> (0.0f, s * metrics.nameTop, w, s * metrics.nameHeight).toNearestInt());
    }

    bool Knob::showsVaryText (bool hovered) const
    {
        // A drag in progress shows the text even at range 0. Otherwise hasVaryGestures must come
        // before getRange, which is an empty callback on a knob without vary.
        return slider.varyDragging
               || (hovered && juce::ModifierKeys::currentModifiers.isAltDown() && slider.hasVaryGestures()
                   && slider.getRange() > 0.0f);
    }

    juce::String Knob::varyText() const
    {
        return slider.varyText();
    }

    std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
    {
        // The slider inside speaks for the knob, under the knob's title.
        return createIgnoredAccessibilityHandler (*this);
    }

    void Knob::updateLabel()
    {
        const auto hovered = slider.isMouseOverOrDragging();
        // Remembered so that timerCallback can tell when Alt was pressed or released since the
        // last update.
        varyTextShown = showsVaryText (hovered);
        juce::String text;
        if (varyTextShown)
            text = varyText();
        else if (hovered)
            text = slider.getTextFromValue (slider.getValue());
        else
            text = name;

        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, hovered ? qv::palette::cream : qv::palette::sand);
        // The label repaints itself, but with metrics the text belongs to paint, so the knob must
        // be redrawn.
        if (hasMetrics)
            repaint();
    }

    bool Knob::fitsTwoRows (float s) const
    {
        // A valueHeight of 0 means there is no value row. The half unit forgives rounding of the
        // knob's height: a row ending at 129.4 fits a height of 129, one ending at 129.6 does not.
        return metrics.valueHeight > 0.0f && (metrics.valueTop + metrics.valueHeight) * s - 0.5f <= (float) getHeight();
    }

    void Knob::paint (juce::Graphics& g)
    {
        if (! hasMetrics)
            return;

        const auto w = (float) getWidth();
        const auto s = w / metrics.designWidth;
        const auto enabled = slider.isEnabled() && isEnabled();

        KnobTextLook look;
        look.enabled = enabled;
        look.active = enabled && slider.isMouseButtonDown();
        look.hovered = slider.isMouseOverOrDragging();
        look.proportion = (float) slider.valueToProportionOfLength (slider.getValue());

        if (! fitsTwoRows (s))
        {
            // With one row, name and value share it. updateLabel has already chosen which of them
            // the label holds.
            drawSingleRowText (g, { 0.0f, s * metrics.nameTop, w, s * metrics.nameHeight }, s, label.getText(), look);
            return;
        }

        drawKnobName (g, { 0.0f, s * metrics.nameTop, w, s * metrics.nameHeight }, s, name, enabled);
        const auto text = showsVaryText (look.hovered) ? varyText() : slider.getTextFromValue (slider.getValue());
        drawValuePill (g, { 0.0f, s * metrics.valueTop, w, s * metrics.valueHeight }, s, text, look);
    }

    void Knob::mouseEnter (const juce::MouseEvent&) { updateLabel(); }
    void Knob::mouseExit (const juce::MouseEvent&) { updateLabel(); }
    void Knob::mouseUp (const juce::MouseEvent&) { updateLabel(); }

    void Knob::timerCallback()
    {
        // Called on its own line because inside the condition below, short-circuiting could skip
        // the poll.
        const auto rangeOrLiveChanged = slider.pollVary();
        const auto showsVary = showsVaryText (slider.isMouseOverOrDragging());
        // An idle knob is left alone: the label changes during a range drag, when the vary text
        // comes or goes, or when the numbers it shows have moved.
        if (slider.varyDragging || showsVary != varyTextShown || (showsVary && rangeOrLiveChanged))
            updateLabel();
    }

    // The slider repaints its face; the name and the value pill are the knob's own.
    void Knob::enablementChanged() { repaint(); }

    // Automation arrives here too, as the attachment moves the slider to follow the parameter.
    void Knob::sliderValueChanged (juce::Slider*) { updateLabel(); }
    void Knob::sliderDragEnded (juce::Slider*) { updateLabel(); }

    void Knob::sliderDragStarted (juce::Slider*)
    {
        // Pressing the button switches the pill to its active colours, which only paint draws.
        if (hasMetrics)
            updateLabel();
    }
}
