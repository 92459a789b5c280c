/*
 * Connects the undo, redo and Random buttons, the Random amount and the vary rate to the
 * processor. User input goes straight to the processor, and refresh copies its state back into the
 * controls without notifications, so an update never returns as an edit. The amount has two forms,
 * a slider and, after useLayout, a label; refresh and resized choose by compactLayout. Amounts are
 * 0 to 1 in the processor and percent on screen.
 */
#include "RandomBar.h"

#include "VaryRates.h"
#include "qv/FocusRing.h"
#include "qv/HelpTexts.h"
#include "qv/Palette.h"
#include "qv/Typefaces.h"

#include <cmath>

namespace ambient
{

RandomBar::RandomBar (BaseProcessor& processorToUse) : processor (processorToUse)
{
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    addAndMakeVisible (randomButton);
    qv::setHelp (undoButton, "Undo", "Go back to the previous settings");
    qv::setHelp (redoButton, "Redo", "Go forward again");
    qv::setHelp (randomButton, "Random", "Randomize around the current settings");

    amountSlider.setSliderStyle (juce::Slider::LinearBar);
    amountSlider.setRange (0.0, 100.0, 1.0);
    amountSlider.setTextValueSuffix (" %");
    // The range has to be set before this, since a slider clamps its value to the range it has.
    amountSlider.setValue (processor.getRandomAmount() * 100.0, juce::dontSendNotification);
    amountSlider.setColour (juce::Slider::trackColourId, qv::palette::varyGreen.withAlpha ((juce::uint8) 0x73));
    amountSlider.setColour (juce::Slider::textBoxTextColourId, qv::palette::cream);
    qv::setHelp (amountSlider, "Random amount", "How far each control can move from its current value");
    addAndMakeVisible (amountSlider);

    const auto& rates = varyRates();
    // Item IDs are the rate index + 1, because a combo box uses 0 for "nothing selected".
    for (size_t i = 0; i < rates.size(); ++i)
        varyRateBox.addItem (juce::String ("Vary ") + rates[i].label, (int) i + 1);
    varyRateBox.setJustificationType (juce::Justification::centred);
    qv::setHelp (varyRateBox, "Vary rate",
                 "How often the random range of each knob (Alt+drag on a knob) picks a new value, in time with the song");
    addAndMakeVisible (varyRateBox);

    undoButton.onClick = [this] { processor.undo(); };
    redoButton.onClick = [this] { processor.redo(); };
    randomButton.onClick = [this] { processor.randomize(); };
    amountSlider.onValueChange = [this] { processor.setRandomAmount ((float) amountSlider.getValue() * 0.01f); };
    varyRateBox.onChange = [this] { varyRateChosen(); };

    processor.addChangeListener (this);
    startPolling();
    refresh();
}

RandomBar::~RandomBar()
{
    // The timer needs no such step: its base class stops it on destruction.
    processor.removeChangeListener (this);
}

float RandomBar::amountFromText (const juce::String& text)
{
    // "35 %" gives 0.35, "250" is clamped to 1 and "-5" to 0.
    const auto percent = text.getDoubleValue();
    return std::isfinite (percent) ? (float) juce::jlimit (0.0, 1.0, percent * 0.01) : 0.0f;
}

void RandomBar::varyRateChosen()
{
    const auto id = varyRateBox.getSelectedId();
    auto& vary = processor.getVaryModulator();
    // ID 0 means no selection, and choosing the current rate again must not count as an edit.
    if (id < 1 || id == vary.getRateIndex() + 1)
        return;

    processor.performEdit ([&vary, id] { vary.setRateIndex (id - 1); });
}

void RandomBar::refresh()
{
    undoButton.setEnabled (processor.canUndo());
    redoButton.setEnabled (processor.canRedo());

    const auto amount = processor.getRandomAmount();
    // The slider rounds to whole percents. With a notification, an amount of 0.354 would be
    // written back as 0.35 by a mere refresh.
    amountSlider.setValue (amount * 100.0, juce::dontSendNotification);

    const auto rateId = processor.getVaryModulator().getRateIndex() + 1;
    if (varyRateBox.isVisible() && varyRateBox.getSelectedId() != rateId)
        varyRateBox.setSelectedId (rateId, juce::dontSendNotification);

    // The poll also lands here while the user types, and must not overwrite the open editor.
    if (compactLayout && ! amountLabel.isBeingEdited())
        amountLabel.setText (juce::String (juce::roundToInt (amount * 100.0f)) + " %", juce::dontSendNotification);
}

void RandomBar::useLayout()
{
    // Set first, because refresh and resized below branch on it.
    compactLayout = true;
    amountSlider.setVisible (false);

    // Editing starts on a double-click only, and losing the focus keeps the typed text.
    amountLabel.setEditable (false, true, false);
    amountLabel.setJustificationType (juce::Justification::centred);
    amountLabel.setBorderSize ({});
    amountLabel.onTextChange = [this]
    {
        // refresh then replaces the typed text with the amount the processor holds, so a bare "35"
        // reads "35 %".
        processor.setRandomAmount (amountFromText (amountLabel.getText()));
        refresh();
    };
    // The literal is split because the digits of "100" would otherwise be read as part of the hex
    // escape.
    qv::setHelp (amountLabel, "Random amount",
                 juce::String::fromUTF8 ("Double-click to set how far Random can move each control (0\xe2\x80\x93" "100 %)"));
    addAndMakeVisible (amountLabel);

    refresh();
    resized();
}

void RandomBar::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Sizes are given for a bar 22 high and scale with the height: 88 units are 176 pixels at
    // height 44.
    const auto units = [h] (float designUnits) { return juce::roundToInt (designUnits * (float) h / 22.0f); };

    auto x = 0;
    const auto take = [&] (int wanted)
    {
        const auto width = juce::jlimit (0, juce::jmax (0, w - x), wanted);
        const juce::Rectangle<int> area (x, 0, width, h);
        x += width;
        return area;
    };

    // A hidden rate box takes no room, so the buttons move to the left edge.
    if (varyRateBox.isVisible())
    {
        varyRateBox.setBounds (take (units (88.0f)));
        take (units (4.0f));
    }
    undoButton.setBounds (take (h));
    redoButton.setBounds (take (h));

    // The amount sits at the right edge: a short label in the header, a wider slider elsewhere.
    auto& amount = compactLayout ? static_cast<juce::Component&> (amountLabel) : amountSlider;
    // Limited to what the controls on the left leave over, so the amount never covers them.
    const auto amountWidth = juce::jlimit (0, juce::jmax (0, w - x), units (compactLayout ? 36.0f : 88.0f));
    amount.setBounds (w - amountWidth, 0, amountWidth, h);

    const auto inset = units (3.0f);
    // Random fills the rest. In a compact bar of 300 by 22 with the rate box shown, x is 88 + 4 +
    // 44 = 136, so it runs from 139 to 261 and the amount starts at 264.
    randomButton.setBounds (x + inset, 0, juce::jmax (0, w - amountWidth - inset - (x + inset)), h);

    if (compactLayout)
        amountLabel.setFont (qv::fontOf (qv::uiTypeface(), 12.0f * (float) h / 22.0f));
}

void RandomBar::paintOverChildren (juce::Graphics& g)
{
    if (amountLabel.isVisible() && qv::showsFocusRing (amountLabel))
        qv::drawFocusRing (g, amountLabel.getBounds().toFloat(), 0.25f * (float) getHeight(), qv::focusRingWidth ((float) getHeight()));
}

} // namespace ambient
