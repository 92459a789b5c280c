/*
 * Tests the dice buttons that randomise one editor section each: where they sit, which parameters
 * they collect, and what a click does. ShellTestEditor supplies a real processor and layout with
 * plain components as controls. collect() turns a section id into parameter ids by looking through
 * the component tree, optionally at visible controls only, and a click hands those ids on as one
 * undoable edit.
 */
#include "ShellTestEditor.h"

#include "qv/ComponentProperties.h"
#include "qv/IconButton.h"

namespace vexil::test
{
namespace
{

class SectionDiceTest : public ::testing::Test
{
protected:
    // Declared before the editor, which refers to it and so must be destroyed first.
    corvane::CorvaneProcessor processor;
    ShellTestEditor editor { processor };

    float plain (const juce::String& id) { return processor.getValuePointer (id)->load(); }
};

TEST_F (SectionDiceTest, EverySectionButOutputGetsADiceInItsHeader)
{
    EXPECT_EQ (editor.sectionDice.size(), 4u);
    EXPECT_EQ (editor.sectionDice.findButton ("output-section$dice"), nullptr) << "mix and output are never randomised";

    for (const auto scale : { 1, 2 })
    {
        // The bounds must follow the scale, so the same layout is checked at single and double
        // size.
        editor.setSize (872 * scale, 440 * scale);
        for (const auto& section : editor.result.sections)
        {
            if (section.id == "output-section")
                continue;
            auto* dice = editor.sectionDice.findButton (section.diceName);
            ASSERT_NE (dice, nullptr) << section.id;
            EXPECT_EQ (dice->getParentComponent(), &editor);
            EXPECT_TRUE (dice->isVisible());
            EXPECT_EQ (dice->getBounds(), editor.result.boundsOf (section.diceName, (float) scale)) << section.id;
        }
    }
    // The loop leaves the editor at double size, so this is the layout rectangle 462, 51, 18, 18
    // times two.
    EXPECT_EQ (editor.sectionDice.findButton ("delay$dice")->getBounds(), juce::Rectangle<int> (924, 102, 36, 36));

    auto* tape = editor.sectionDice.findButton ("tape$dice");
    EXPECT_EQ (tape->getProperties()[qv::props::helpName].toString(), "Random Tape / Filter");
    EXPECT_EQ (tape->getProperties()[qv::props::helpText].toString(),
               "Randomize only this section, by the Random amount; undo restores it");
}

TEST_F (SectionDiceTest, DelayDiceRandomisesOnlyItsVisibleControls)
{
    editor.findControl ("division")->setVisible (false); // "sync" is off
    EXPECT_EQ (editor.sectionDice.collect ("delay", true), juce::StringArray ("sync", "time", "feedback"));
    EXPECT_EQ (editor.sectionDice.collect ("delay", false), juce::StringArray ("sync", "division", "time", "feedback"));

    processor.setRandomAmount (1.0f);
    const auto division = plain ("division");
    const auto time = plain ("time"), feedback = plain ("feedback"), wow = plain ("wow");

    // Calling the handler directly runs the click at once, with no mouse events or message loop.
    // "sync" is not checked afterwards, as a switch may well draw its old value.
    editor.sectionDice.findButton ("delay$dice")->onClick();

    EXPECT_NE (plain ("time"), time);
    EXPECT_NE (plain ("feedback"), feedback);
    EXPECT_EQ (plain ("division"), division);
    EXPECT_EQ (plain ("wow"), wow) << "another section";
    EXPECT_TRUE (processor.canUndo()) << "one undoable edit";
    processor.undo();
    EXPECT_EQ (plain ("time"), time);
}

TEST_F (SectionDiceTest, CollectsByLayoutCellNotByWhereTheComponentSits)
{
    // A control holding several parameters, placed inside the Delay section but tagged with a cell
    // of Tape / Filter, and one whose ids come only from the list property.
    juce::Component group, inner;
    editor.findControl ("feedback")->addAndMakeVisible (group);
    // The tag gives the cell and the first id, and the property adds more. "inner" has no tag of
    // its own and counts towards the cell of the group around it.
    qv::layout::tagControl (group, "wow", "wow");
    group.getProperties().set (qv::props::parameterIDs, juce::Array<juce::var> { "flutter", "wow", "mix" });
    group.addAndMakeVisible (inner);
    inner.getProperties().set (qv::props::parameterIDs, juce::Array<juce::var> { "age", "tone" });

    // Although the group sits inside "feedback", none of its ids show up under Delay.
    EXPECT_EQ (editor.sectionDice.collect ("delay", true), juce::StringArray ("sync", "division", "time", "feedback"));
    // The group is reached before the real Tape / Filter controls, so its ids lead: "wow" from the
    // tag, "flutter" from the list, then "age" and "tone" from "inner". The real controls add only
    // what is not there yet.
    EXPECT_EQ (editor.sectionDice.collect ("tape", true),
               juce::StringArray ("wow", "flutter", "age", "tone", "saturation", "lowCut", "highCut"))
        << "once each, in tree order; mix filtered out";
    EXPECT_TRUE (editor.sectionDice.collect ("no-such-section", false).isEmpty());

    // Hiding the parent hides the group and "inner" with it, so the ids fall back to the order of
    // the real controls.
    editor.findControl ("feedback")->setVisible (false);
    EXPECT_EQ (editor.sectionDice.collect ("tape", true),
               juce::StringArray ("wow", "flutter", "saturation", "age", "tone", "lowCut", "highCut"));
}

TEST_F (SectionDiceTest, OverridesAndEmptySectionsOnReattach)
{
    int overrideClicks = 0;
    juce::StringArray randomised;
    // Attaching again replaces the first set of dice. The filter takes out both ping controls, the
    // callback records what a click would randomise, and the override gives the output section its
    // own help text and action. The callbacks refer to locals, so these dice may be clicked only
    // within this test.
    editor.sectionDice.attach (
        editor, editor.result, [] (const juce::String& id) { return id != "pingAmount" && id != "pingSide"; },
        [&] (const juce::String&, const juce::StringArray& ids) { randomised = ids; },
        { { "output-section", { "Own text", [&] { ++overrideClicks; } } } }, "Default");

    EXPECT_EQ (editor.sectionDice.findButton ("ping$dice"), nullptr) << "all its controls filtered out";
    auto* output = editor.sectionDice.findButton ("output-section$dice");
    ASSERT_NE (output, nullptr) << "an override always gets a dice";
    EXPECT_EQ (output->getProperties()[qv::props::helpText].toString(), "Own text");
    output->onClick();
    EXPECT_EQ (overrideClicks, 1);

    for (auto* control : editor.controls)
        control->setVisible (false);
    // The dice was created while its controls passed the filter; visibility is looked at only on
    // the click.
    editor.sectionDice.findButton ("shuffle-section$dice")->onClick();
    EXPECT_TRUE (randomised.isEmpty()) << "nothing visible: no call";

    int diceChildren = 0;
    for (auto* child : editor.getChildren())
        diceChildren += dynamic_cast<qv::IconButton*> (child) != nullptr && child->getName().endsWith ("$dice") ? 1 : 0;
    EXPECT_EQ ((size_t) diceChildren, editor.sectionDice.size()) << "earlier dice are gone";
}

} // namespace
} // namespace vexil::test
