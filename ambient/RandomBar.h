#pragma once

#include "BaseProcessor.h"
#include "qv/IconButton.h"
#include "qv/TitledComboBox.h"
#include "qv/ValueLabel.h"

namespace ambient
{

// The header strip that drives Random, undo and redo, the Random amount and the vary rate. It
// mirrors the processor at every change message and about four times a second; the timer is what
// keeps undo right after edits that send no message (knob turns, host automation).
class RandomBar : public juce::Component, private juce::ChangeListener, private juce::Timer
{
public:
    explicit RandomBar (BaseProcessor& processor);
    ~RandomBar() override;

    void refresh();

    // (Re)starts the poll; an editor starts its polls together so they share wake-ups.
    void startPolling() { startTimer (pollMilliseconds); }
    static constexpr int pollMilliseconds = 264;

    // Switches to the compact header form: the amount shows as a label, edited by double-click.
    void useLayout();

    void resized() override;

    // Draws the amount label's focus ring, which the label's own drawing does not know.
    void paintOverChildren (juce::Graphics& g) override;

    // The bar only holds its controls; a screen reader sees them, not the bar.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return createIgnoredAccessibilityHandler (*this);
    }

    BaseProcessor& processor;
    qv::IconButton undoButton { "undo", 0 };
    qv::IconButton redoButton { "redo", 1 };
    juce::TextButton randomButton { "Random" };
    juce::Slider amountSlider;
    qv::ValueLabel amountLabel;
    qv::TitledComboBox varyRateBox;
    bool compactLayout = false;

    // The Random amount a typed text asks for: its leading number in percent, clamped to 0..1;
    // 0 when it starts with no number.
    static float amountFromText (const juce::String& text);

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { refresh(); }
    void timerCallback() override { refresh(); }
    void varyRateChosen();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomBar)
};

} // namespace ambient
