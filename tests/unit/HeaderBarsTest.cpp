/*
 * Checks the two bars in the window's header: the one that randomises and steps through the undo
 * history, and the one that shows, loads and saves presets. The tests use real processors and call
 * the controls' handlers directly instead of simulating the mouse. Where an effect may arrive
 * through the message queue, they run the message loop for a few milliseconds before looking.
 * Preset tests work in a temporary documents folder, which has to be in place before the processor
 * and bar are made.
 */
#include "ambient/PresetBar.h"
#include "ambient/RandomBar.h"
#include "ambient/UserPresets.h"
#include "plugin/CorvaneProcessor.h"

#include <gtest/gtest.h>

namespace vexil::test
{
namespace
{

// Runs the message loop on the calling thread for this long, so posted updates and timers are
// handled. A plain sleep would block them.
void waitForMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void setPlain (ambient::BaseProcessor& processor, const juce::String& id, float value)
{
    // The id has to exist, as the pointer is dereferenced unchecked. The value is given in the
    // parameter's own units and converted to the 0 to 1 range the host interface takes.
    auto& parameter = *processor.getParameterState().getParameter (id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

//==============================================================================
TEST (RandomBar, CompactLayoutAtHeaderHeight)
{
    corvane::CorvaneProcessor processor;
    ambient::RandomBar bar (processor);
    bar.setBounds (0, 0, 248, 22);
    bar.useLayout();

    EXPECT_FALSE (bar.amountSlider.isVisible());
    EXPECT_TRUE (bar.amountLabel.isVisible());
    // The row adds up to 248: the box takes 0 to 88, a gap of 4, two squares to 136, a gap of 3,
    // the 70 wide button to 209, a gap of 3, and the label to 248.
    EXPECT_EQ (bar.varyRateBox.getBounds(), juce::Rectangle<int> (0, 0, 88, 22));
    EXPECT_EQ (bar.undoButton.getBounds(), juce::Rectangle<int> (92, 0, 22, 22));
    EXPECT_EQ (bar.redoButton.getBounds(), juce::Rectangle<int> (114, 0, 22, 22));
    EXPECT_EQ (bar.amountLabel.getBounds(), juce::Rectangle<int> (212, 0, 36, 22));
    EXPECT_EQ (bar.randomButton.getBounds(), juce::Rectangle<int> (139, 0, 70, 22));
    EXPECT_FLOAT_EQ (bar.amountLabel.getFont().getHeight(), 12.0f);

    bar.setBounds (0, 0, 44, 44); // twice the height, far too narrow: nothing negative
    for (auto* child : bar.getChildren())
        EXPECT_GE (child->getWidth(), 0) << child->getName();
    // The box takes the whole 44 pixels, so nothing is left for the random button.
    EXPECT_EQ (bar.varyRateBox.getWidth(), 44);
    EXPECT_EQ (bar.randomButton.getWidth(), 0);
}

TEST (RandomBar, UndoAndRedoFollowTheHistory)
{
    corvane::CorvaneProcessor processor;
    ambient::RandomBar bar (processor);
    EXPECT_FALSE (bar.undoButton.isEnabled());
    EXPECT_FALSE (bar.redoButton.isEnabled());
    EXPECT_EQ (bar.amountSlider.getValue(), 30.0);
    EXPECT_EQ (bar.varyRateBox.getText(), "Vary 1/1");

    // Calls the handler directly; the button states are read only after the message loop has run.
    bar.randomButton.onClick();
    waitForMessages (30);
    EXPECT_TRUE (bar.undoButton.isEnabled());
    EXPECT_FALSE (bar.redoButton.isEnabled());

    bar.undoButton.onClick();
    waitForMessages (30);
    EXPECT_FALSE (bar.undoButton.isEnabled());
    EXPECT_TRUE (bar.redoButton.isEnabled());

    // The rate is found by its text, so the test does not depend on its place in the list.
    for (int i = 0; i < bar.varyRateBox.getNumItems(); ++i)
        if (bar.varyRateBox.getItemText (i) == "Vary 1/8")
            bar.varyRateBox.setSelectedItemIndex (i);
    waitForMessages (30);
    EXPECT_EQ (bar.varyRateBox.getText(), "Vary 1/8");
    // The box's ids are the rate index plus one, because a combo box uses id 0 for "nothing
    // selected".
    EXPECT_EQ (processor.getVaryModulator().getRateIndex() + 1, bar.varyRateBox.getSelectedId());
    EXPECT_TRUE (bar.undoButton.isEnabled()) << "a rate change is an undoable edit";
    bar.undoButton.onClick();
    waitForMessages (30);
    EXPECT_EQ (bar.varyRateBox.getText(), "Vary 1/1");

    // A state load starts a new history; a switch turned afterwards sends no message, and the
    // refresh (about four times a second) catches it.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    waitForMessages (30);
    EXPECT_FALSE (bar.undoButton.isEnabled());
    setPlain (processor, "flip", 1.0f);
    // Polls in steps of 50 ms and stops as soon as the button lights up. The limit of one second
    // leaves room for several refreshes.
    for (int waited = 0; waited < 1000 && ! bar.undoButton.isEnabled(); waited += 50)
        waitForMessages (50);
    EXPECT_TRUE (bar.undoButton.isEnabled());
}

TEST (RandomBar, TypedAmounts)
{
    corvane::CorvaneProcessor processor;
    ambient::RandomBar bar (processor);
    bar.setBounds (0, 0, 248, 22);
    bar.useLayout();
    EXPECT_EQ (bar.amountLabel.getText(), "30 %");

    struct Case { const char* typed; float amount; const char* shown; };
    // Input is read as a percentage and clamped to 0 to 100; text without a number counts as 0.
    // Only the display is rounded: 12.6 is stored as 0.126 and shown as 13 %.
    for (const auto& c : { Case { "45", 0.45f, "45 %" }, Case { "  45 %", 0.45f, "45 %" }, Case { "250", 1.0f, "100 %" },
                           Case { "abc", 0.0f, "0 %" }, Case { "-20", 0.0f, "0 %" }, Case { "12.6", 0.126f, "13 %" } })
    {
        // Return closes the text editor, so each case opens a new one and fetches its pointer
        // again.
        bar.amountLabel.showEditor();
        auto* editor = bar.amountLabel.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (c.typed);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        waitForMessages (20);

        EXPECT_FLOAT_EQ (processor.getRandomAmount(), c.amount) << c.typed;
        EXPECT_EQ (bar.amountLabel.getText(), c.shown) << c.typed;
    }
}

//==============================================================================
// Every test gets its own documents folder, so the user's real presets are never touched.
class PresetBarTest : public ::testing::Test
{
protected:
    // The order of these members matters. The folder is redirected before the processor and bar
    // are constructed, and stays redirected until both are destroyed.
    juce::TemporaryFile documents;
    ambient::ScopedDocumentsFolder scopedDocuments { documents.getFile() };
    corvane::CorvaneProcessor processor;
    ambient::PresetBar bar { processor };

    // The temporary file object only chooses an unused path, so the directory is created here. It
    // is removed with its contents in TearDown, while the members still exist.
    void SetUp() override { ASSERT_TRUE (documents.getFile().createDirectory()); }
    void TearDown() override { documents.getFile().deleteRecursively(); }

    // The menu as lines: "# header", "> sub-menu", "---", "id text" with "*" for a tick.
    static juce::StringArray linesOf (const juce::PopupMenu& menu)
    {
        juce::StringArray lines;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSectionHeader)
                lines.add ("# " + item.text);
            else if (item.isSeparator)
                lines.add ("---");
            else if (item.subMenu != nullptr)
                lines.add ("> " + item.text);
            else
                lines.add (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : ""));
        }
        return lines;
    }

    // The reference points into the given menu and is valid only while that menu lives unchanged.
    // If the name is missing, the failure is recorded and a static empty menu is returned, so the
    // caller still has something to read.
    static const juce::PopupMenu& subMenu (const juce::PopupMenu& menu, const juce::String& name)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().subMenu != nullptr && it.getItem().text == name)
                return *it.getItem().subMenu;
        static const juce::PopupMenu none;
        ADD_FAILURE() << "no sub-menu " << name;
        return none;
    }
};

TEST_F (PresetBarTest, MenuListsFactoryThenUserCategories)
{
    ambient::PresetLibrary library (processor);
    auto menu = bar.buildMenu (library.buildEntries());
    EXPECT_EQ (linesOf (menu), juce::StringArray ("# Factory", "> Factory", "---", "10000 Save as...", "10001 Open preset folder"));

    const auto factory = linesOf (subMenu (menu, "Factory"));
    EXPECT_EQ (factory.size(), processor.getNumPrograms());
    // Item ids are positions in the entry list counted from 1, so program 0 has id 1 and program 2
    // has id 3. Id 0 stays free, as a popup menu returns it when it is dismissed.
    EXPECT_EQ (factory[0], "1 Init *");
    EXPECT_EQ (factory[2], "3 " + processor.getProgramName (2));

    // A user preset named like a factory program: both are ticked while that name is current.
    const auto shared = processor.getProgramName (2);
    library.save ("Warm", "User");
    library.save ("Drift", "Pads");
    // An empty category is listed under "User", as the sub-menu below shows.
    library.save (shared, "");
    processor.setPresetName (shared);

    const auto entries = library.buildEntries();
    menu = bar.buildMenu (entries);
    EXPECT_EQ (linesOf (menu), juce::StringArray ("# Factory", "> Factory", "# User", "> Pads", "> User", "---",
                                                  "10000 Save as...", "10001 Open preset folder"));
    EXPECT_EQ (linesOf (subMenu (menu, "Factory"))[2], "3 " + shared + " *");
    // User entries are numbered on after the factory programs, in menu order: "Drift" under Pads
    // comes first, then the two under User. The order of saving plays no part.
    const auto firstUser = processor.getNumPrograms() + 1;
    EXPECT_EQ (linesOf (subMenu (menu, "Pads")), juce::StringArray (juce::String (firstUser) + " Drift"));
    EXPECT_EQ (linesOf (subMenu (menu, "User")),
               juce::StringArray (juce::String (firstUser + 1) + " " + shared + " *", juce::String (firstUser + 2) + " Warm"));

    // Choosing an item loads that entry of the list the menu was made from.
    bar.handleMenuResult (firstUser, entries);
    EXPECT_EQ (processor.getPresetName(), "Drift");
    // Covers a dismissed menu, a negative id, the first id past the list, and the last one before
    // the fixed items at 10000. None may change the current preset.
    for (const auto ignored : { 0, -1, (int) entries.size() + 1, 9999 })
        bar.handleMenuResult (ignored, entries);
    EXPECT_EQ (processor.getPresetName(), "Drift");
}

TEST_F (PresetBarTest, SaveDialogStartsFromTheCurrentNameAndUserCategory)
{
    processor.setPresetName ("Tape Echo");
    const auto saved = ambient::userPresetFileFor ("Tape Echo", "User");

    // Escape has to come first: it must leave no file behind, and the file written by Return would
    // spoil that check.
    for (const auto key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
    {
        bar.saveButton.onClick();
        auto* dialog = bar.getSaveDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Save preset");
        EXPECT_EQ (dialog->getTextEditorContents ("name"), "Tape Echo");
        EXPECT_EQ (dialog->getTextEditorContents ("category"), "User");

        static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (key)); // as the window receives it
        waitForMessages (60);
        EXPECT_EQ (bar.getSaveDialog(), nullptr) << "the dialog deletes itself";
        EXPECT_EQ (saved.existsAsFile(), key == juce::KeyPress::returnKey);
    }
}

TEST_F (PresetBarTest, GroupIsCentredWithSquareButtonsForAnyName)
{
    bar.centred = true;
    bar.setBounds (0, 0, 244, 22);

    for (const auto* name : { "", "Init", "Wide Flutter Wash", "A preset name much longer than the whole bar could ever show" })
    {
        processor.setPresetName (name);
        // Refreshes directly, so the layout follows the new name without waiting for the message
        // loop.
        bar.refresh();
        const auto prev = bar.previousButton.getBounds(), text = bar.nameButton.getBounds();
        const auto next = bar.nextButton.getBounds(), save = bar.saveButton.getBounds();

        for (const auto& square : { prev, next, save })
            EXPECT_EQ (square.getWidth(), 22) << name;
        EXPECT_EQ (text.getX(), prev.getRight()) << name;
        EXPECT_EQ (next.getX(), text.getRight()) << name;
        EXPECT_EQ (save.getX(), next.getRight() + 5) << name;
        // The margins on both sides may differ by one pixel when the space left over is odd. The
        // three squares and the gap take 3 * 22 + 5 = 71 pixels, so a long name gets at most 173
        // of the 244.
        EXPECT_NEAR (prev.getX(), 244 - save.getRight(), 1) << name;
        EXPECT_GE (prev.getX(), 0);
        EXPECT_LE (save.getRight(), 244);
    }

    bar.setBounds (0, 0, 12, 22);
    for (auto* child : bar.getChildren())
        EXPECT_GE (child->getWidth(), 0);
    // The previous button comes first and uses up the 12 pixels; the other three shrink to zero
    // width instead of going negative.
    EXPECT_EQ (bar.nameButton.getWidth() + bar.nextButton.getWidth() + bar.saveButton.getWidth(), 0);
}

} // namespace
} // namespace vexil::test
