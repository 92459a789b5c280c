/*
 * Builds the real editor on a real processor and checks its controls, their placement and their
 * visibility. Controls are looked up by layout name through findControl() and then cast to the
 * concrete type the test expects. Sizes are given in design units for an 872 by 440 editor and
 * multiplied by the scale. Visibility follows parameter values only when the editor refreshes, so
 * the last test has to run the message loop before it looks.
 */
#include "corvane/CorvaneEditor.h"
#include "corvane/TapeMemory.h"
#include "ambient/Knob.h"
#include "ambient/ParamButton.h"
#include "plugin/CorvaneProcessor.h"
#include "qv/ChoiceButtons.h"
#include "qv/ComponentProperties.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // The editor is built from a reference to the processor, so the processor must stay declared
    // above it: members are constructed in order and destroyed in reverse. Each test gets a fresh
    // pair with default parameter values.
    class CorvaneEditorTest : public ::testing::Test
    {
    protected:
        // Takes a value in the parameter's own units and normalises it, since the host call
        // expects 0 to 1. A failed ASSERT leaves only this helper, not the test that called it.
        void setPlain (const juce::String& id, float value)
        {
            auto* parameter = processor.getParameterState().getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        corvane::CorvaneProcessor processor;
        std::unique_ptr<corvane::CorvaneEditor> editor = std::make_unique<corvane::CorvaneEditor> (processor);
    };

    juce::String helpTextOf (const juce::Component& c)
    {
        return c.getProperties()[qv::props::helpText].toString();
    }
}

TEST_F (CorvaneEditorTest, MakesOneLabelledControlPerParameter)
{
    enum Kind { knob, toggle, combo, segments };
    // What text is compared with depends on the kind: the knob's name, the button's caption, or
    // the item a combo shows at its default value.
    struct Expected { const char* name; Kind kind; const char* text; };
    const Expected table[] = {
        { "sync", toggle, "Sync" },         { "division", combo, "1/4" },      { "time", knob, "Time" },
        { "feedback", knob, "Feedback" },   { "wow", knob, "Wow" },            { "flutter", knob, "Flutter" },
        { "saturation", knob, "Saturation" }, { "age", knob, "Age" },        { "tone", knob, "Tone" },
        { "lowCut", knob, "Low Cut" },      { "highCut", knob, "High Cut" },   { "shuffle", toggle, "Shuffle" },
        { "rate", combo, "Rate 1/8" },      { "fade", knob, "Fade" },          { "flip", toggle, "Flip" },
        { "freeze", toggle, "Freeze" },     { "pingSide", segments, "Left" },  { "pingAmount", knob, "Amount" },
        { "mix", knob, "Mix" },             { "output", knob, "Output" },
    };

    for (const auto& expected : table)
    {
        auto* control = editor->findControl (expected.name);
        // Ends the whole test on a missing control, because the lines below dereference the
        // pointer.
        ASSERT_NE (control, nullptr) << expected.name;
        EXPECT_EQ (control->getProperties()[qv::props::parameterID].toString(), expected.name);

        switch (expected.kind)
        {
            case knob:
            {
                auto* k = dynamic_cast<ambient::Knob*> (control);
                ASSERT_NE (k, nullptr) << expected.name;
                EXPECT_EQ (k->name, expected.text);
                // The random range hint belongs to knobs; the toggle case below checks that it is
                // absent there.
                EXPECT_TRUE (helpTextOf (*control).endsWith (" (Alt+drag: random range)")) << expected.name;
                break;
            }
            case toggle:
            {
                auto* button = dynamic_cast<ambient::ParamButton*> (control);
                ASSERT_NE (button, nullptr) << expected.name;
                EXPECT_EQ (button->getButtonText(), expected.text);
                EXPECT_FALSE (helpTextOf (*control).contains ("Alt+drag")) << expected.name;
                break;
            }
            case combo:
            {
                auto* box = dynamic_cast<juce::ComboBox*> (control);
                ASSERT_NE (box, nullptr) << expected.name;
                // Both combos offer the same number of choices, so a change to the list of note
                // lengths has to be made here as well.
                EXPECT_EQ (box->getNumItems(), 25);
                EXPECT_EQ (box->getText(), expected.text);
                break;
            }
            case segments:
            {
                auto* buttons = dynamic_cast<qv::ChoiceButtons*> (control);
                ASSERT_NE (buttons, nullptr) << expected.name;
                // Must come before the child lookups: it guarantees that indices 0 and 1 exist and
                // that nothing else is a child of the control.
                ASSERT_EQ (buttons->getNumChildComponents(), 2);
                auto* first = dynamic_cast<juce::Button*> (buttons->getChildComponent (0));
                auto* second = dynamic_cast<juce::Button*> (buttons->getChildComponent (1));
                ASSERT_TRUE (first != nullptr && second != nullptr);
                EXPECT_EQ (first->getButtonText(), "Left");
                EXPECT_EQ (second->getButtonText(), "Right");
                EXPECT_TRUE (first->getToggleState());
                break;
            }
        }
    }

    ASSERT_NE (editor->tapeMemory, nullptr);
    // The tape display is found by its layout name although it is not in the parameter table. The
    // dice name has a place in the layout, yet no control answers to it.
    EXPECT_EQ (editor->findControl ("wave"), editor->tapeMemory);
    EXPECT_EQ (editor->findControl ("delay$dice"), nullptr);
}

TEST_F (CorvaneEditorTest, PlacesControlsAndGrowsTheTapeDisplayAtEveryScale)
{
    EXPECT_EQ (editor->getWidth(), 872);
    EXPECT_EQ (editor->getHeight(), 440);

    for (const auto scale : { 1.0f, 2.0f })
    {
        editor->setSize (juce::roundToInt (872 * scale), juce::roundToInt (440 * scale));
        // Scales a design rectangle to pixels. At scale 2, (252, 136, 112, 104) becomes (504, 272,
        // 224, 208).
        const auto at = [scale] (int x, int y, int w, int h) { return juce::Rectangle<int> (x, y, w, h) * scale; };
        EXPECT_EQ (editor->findControl ("time")->getBounds(), at (252, 136, 112, 104)) << scale;

        // The display keeps its placement's top and width and grows from 48 to 60 units.
        const auto wave = editor->getLayoutResult().boundsOf ("wave", scale);
        EXPECT_EQ (editor->tapeMemory->getBounds(), wave.withHeight (juce::roundToInt (60 * scale))) << scale;
        EXPECT_FLOAT_EQ (editor->tapeMemory->scale, scale);
    }
}

TEST_F (CorvaneEditorTest, ShowsTimeOrDivisionBySyncAndTheRateWithShuffle)
{
    auto* time = editor->findControl ("time");
    auto* division = editor->findControl ("division");
    auto* rate = editor->findControl ("rate");
    // With the defaults sync and shuffle are both off, so the free time knob shows while the
    // division and the shuffle rate stay hidden.
    EXPECT_TRUE (time->isVisible());
    EXPECT_FALSE (division->isVisible());
    EXPECT_FALSE (rate->isVisible());

    // The host turns sync and shuffle on from its own thread; the next refresh follows.
    std::thread host ([this] { setPlain ("sync", 1.0f); setPlain ("shuffle", 1.0f); });
    // Joining first means both parameters are already set when the wait begins, so a single
    // refresh can pick up the two changes together.
    host.join();
    // The wait runs the message loop in slices of 10 ms and stops as soon as the time knob hides.
    // The one second limit turns an editor that never refreshes into a failed check instead of a
    // hang.
    const auto deadline = juce::Time::getMillisecondCounter() + 1000;
    while (time->isVisible() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_FALSE (time->isVisible());
    EXPECT_TRUE (division->isVisible());
    EXPECT_TRUE (rate->isVisible());
}
