// The editor as a keyboard and screen-reader user meets it: the accessibility tree a host reads
// through the platform, the Tab order, the keys on each kind of control and the host gestures
// they make, all on the real editor made by the processor.

#include "corvane/CorvaneEditor.h"
#include "corvane/TapeMemory.h"
#include "ambient/Knob.h"
#include "plugin/CorvaneProcessor.h"
#include "qv/ChoiceButtons.h"
#include "qv/FocusRing.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace
{
    using Role = juce::AccessibilityRole;

    // Begins and ends are counted apart, so that a gesture left open shows as well as one made
    // twice. Value changes are not counted.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
        int begins = 0, ends = 0;
    };

    // One element of the accessibility tree, copied out, so it keeps what was read even when the
    // editor changes afterwards. `group` is the title of the nearest group around it, empty
    // outside any group.
    struct Node
    {
        juce::String title, value, description, group;
        Role role;
        bool enabled;
    };

    // The roles whose titles have to be unique. Groups, images and static text are left out, which
    // lets the Shuffle section and its Shuffle switch share a name.
    bool isInteractive (Role role)
    {
        return role == Role::button || role == Role::toggleButton || role == Role::radioButton || role == Role::comboBox
               || role == Role::slider || role == Role::editableText;
    }

    class AccessibilityTest : public ::testing::Test
    {
    protected:
        AccessibilityTest()
        {
            editor.reset (dynamic_cast<corvane::CorvaneEditor*> (processor.createEditor()));
            // A window of its own: keyboard focus and key presses go through the editor's peer,
            // which it has only while it is on the desktop.
            editor->addToDesktop (0);
            editor->setVisible (true);
            waitFor ([this] { return editor->isShowing(); });
        }

        ~AccessibilityTest() override
        {
            editor->removeFromDesktop();
        }

        // Runs the message loop in 5 ms turns until `done` holds, for about 2 s at most. Running
        // out of time is no failure here, so a caller that depends on the condition has to check
        // it again. A condition that already holds runs no messages at all.
        static void waitFor (const std::function<bool()>& done)
        {
            const auto deadline = juce::Time::getMillisecondCounter() + 2000;
            while (! done() && juce::Time::getMillisecondCounter() < deadline)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        juce::RangedAudioParameter& parameter (const juce::String& id)
        {
            return *processor.getParameterState().getParameter (id);
        }

        // The value in the parameter's own units: feedback reads 45 where the host sees 0.45.
        float plain (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

        void setPlain (const juce::String& id, float value)
        {
            auto& p = parameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }

        // Sets parameters and waits for the editor to show or hide the controls that follow them.
        void setAndRefresh (const std::map<juce::String, float>& values)
        {
            for (const auto& [id, value] : values)
                setPlain (id, value);
            waitFor ([&]
            {
                // Compared exactly, so only values that survive the trip to 0..1 and back
                // unchanged, such as a switch's 0 and 1, end the wait early; others would use up
                // the 2 s.
                for (const auto& [id, value] : values)
                    if (processor.getValuePointer (id)->load() != value)
                        return false;
                return true;
            });
            editor->refreshControls();
        }

        // The component that takes the keyboard focus for the control placed at `name`.
        juce::Component& focusTarget (const juce::String& name)
        {
            // A knob is a component around a slider, and the slider is what holds the focus; the
            // other controls take it themselves. The name has to be one the editor has placed.
            auto* control = editor->findControl (name);
            if (auto* knob = dynamic_cast<ambient::Knob*> (control))
                return knob->slider;
            return *control;
        }

        bool focus (juce::Component& c)
        {
            // Asks again every turn, because the window system can refuse or delay the focus.
            // `false` means the component itself: a focused child does not count.
            waitFor ([&]
            {
                if (! c.hasKeyboardFocus (false))
                    c.grabKeyboardFocus();
                return c.hasKeyboardFocus (false);
            });
            return c.hasKeyboardFocus (false);
        }

        // Tests share one virtual display, and another test's window may hold the display's focus
        // just when Tab moves it, which JUCE then refuses: the focus stays where it was. Such a
        // Tab is pressed again; a Tab that moves nowhere never happens in this editor.
        juce::Component* tabFrom (juce::Component& c, bool backwards)
        {
            const juce::KeyPress tab (juce::KeyPress::tabKey, backwards ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0);
            for (int attempt = 0; attempt < 10; ++attempt)
            {
                // Each attempt starts by putting the focus back on `c`, so a repeated Tab sets out
                // from the same place.
                if (! focus (c))
                    continue;
                editor->getPeer()->handleKeyPress (tab);
                // Losing the focus altogether also counts as moved and gives nullptr, as do ten
                // attempts without effect, so the result has to be checked.
                if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != &c)
                    return focused;
            }
            return nullptr;
        }

        void press (const juce::KeyPress& key)
        {
            editor->getPeer()->handleKeyPress (key);
            // Buttons click asynchronously, as they do from the mouse.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        void collect (juce::AccessibilityHandler& handler, const juce::String& group, std::vector<Node>& nodes)
        {
            for (auto* child : handler.getChildren())
            {
                const auto* value = child->getValueInterface();
                nodes.push_back ({ child->getTitle(), value != nullptr ? value->getCurrentValueAsString() : juce::String(),
                                   child->getDescription(), group, child->getRole(), child->getComponent().isEnabled() });
                // Depth first, each element before its children, so the list keeps the tree's
                // reading order. A group hands its own title down, any other element the one it
                // was given: "Left" is listed under "Ping-Pong Side", and that group itself under
                // "Ping-Pong".
                collect (*child, child->getRole() == Role::group ? child->getTitle() : group, nodes);
            }
        }

        std::vector<Node> tree()
        {
            std::vector<Node> nodes;
            collect (*editor->getAccessibilityHandler(), {}, nodes);
            return nodes;
        }

        // The node with the title, a control before a group of the same name.
        const Node* find (const std::vector<Node>& nodes, const juce::String& title)
        {
            // The result points into `nodes`, so the vector has to outlive it; nullptr when no
            // element has the title. A group is only remembered while the search goes on for a
            // control.
            const Node* group = nullptr;
            for (const auto& node : nodes)
            {
                if (node.title != title)
                    continue;
                if (node.role != Role::group)
                    return &node;
                group = &node;
            }
            return group;
        }

        // Declared before the editor and so destroyed after it, since the editor works on the
        // processor to the end.
        corvane::CorvaneProcessor processor;
        std::unique_ptr<corvane::CorvaneEditor> editor;
    };
}

TEST_F (AccessibilityTest, EveryControlHasAUniqueTitleARoleAndItsSection)
{
    struct Expected { const char* title; Role role; const char* group; };
    const Expected table[] = {
        { "Previous preset", Role::button, "" },       { "Preset: Init", Role::button, "" },
        { "Next preset", Role::button, "" },           { "Save preset", Role::button, "" },
        { "Vary rate", Role::comboBox, "" },           { "Undo", Role::button, "" },
        { "Redo", Role::button, "" },                  { "Random", Role::button, "" },
        { "Random amount", Role::editableText, "" },   { "Random Delay", Role::button, "Delay" },
        { "Sync", Role::toggleButton, "Delay" },       { "Time", Role::slider, "Delay" },
        { "Feedback", Role::slider, "Delay" },         { "Tape memory", Role::image, "Delay" },
        { "Wow", Role::slider, "Tape / Filter" },      { "High Cut", Role::slider, "Tape / Filter" },
        { "Shuffle", Role::toggleButton, "Shuffle" },  { "Shuffle Fade", Role::slider, "Shuffle" },
        { "Flip", Role::toggleButton, "Shuffle" },     { "Freeze", Role::toggleButton, "Shuffle" },
        { "Ping-Pong Side", Role::group, "Ping-Pong" }, { "Left", Role::radioButton, "Ping-Pong Side" },
        { "Right", Role::radioButton, "Ping-Pong Side" }, { "Ping-Pong Amount", Role::slider, "Ping-Pong" },
        { "Mix", Role::slider, "Output" },             { "Output", Role::slider, "Output" },
        { "Help", Role::staticText, "" },
    };

    const auto nodes = tree();
    for (const auto& expected : table)
    {
        const auto* node = find (nodes, expected.title);
        ASSERT_NE (node, nullptr) << expected.title;
        EXPECT_EQ (node->role, expected.role) << expected.title;
        EXPECT_EQ (node->group, expected.group) << expected.title;
    }

    juce::StringArray titles;
    for (const auto& node : nodes)
    {
        EXPECT_TRUE (node.title.isNotEmpty()) << "every element is named";
        if (! isInteractive (node.role))
            continue;
        EXPECT_TRUE (node.title.isNotEmpty());
        EXPECT_FALSE (titles.contains (node.title)) << node.title << " twice";
        titles.add (node.title);
        if (node.role != Role::radioButton)
        {
            // The three titles that end in "preset" may go without a description; "Preset: Init"
            // does not end so and needs one.
            EXPECT_TRUE (node.description.isNotEmpty() || node.title.endsWith ("preset")) << node.title;
        }
    }
    // Header 9 with Undo and Redo, Delay 4, Tape / Filter 8, Shuffle 5, Ping-Pong 4 with Left and
    // Right, Output 2: 32 in all. A control added or newly shown by default changes the count.
    EXPECT_EQ (titles.size(), 32) << titles.joinIntoString (", ");

    EXPECT_FALSE (find (nodes, "Undo")->enabled) << "nothing to undo yet: shown, dimmed";
    EXPECT_EQ (find (nodes, "Sync")->value, "Off");
    EXPECT_EQ (find (nodes, "Left")->value, "On");
    EXPECT_EQ (find (nodes, "Ping-Pong Side")->value, "Left");
    EXPECT_EQ (find (nodes, "Vary rate")->value, "Vary 1/1");
    EXPECT_EQ (find (nodes, "Random amount")->value, "30 %");
    EXPECT_EQ (find (nodes, "Feedback")->description, "How many repeats you hear (Alt+drag: random range)");
    EXPECT_EQ (find (nodes, "Help")->value, processor.getDescription());
    EXPECT_EQ (find (nodes, "Tape memory")->description, "Delay time 375 ms, not frozen, 0 read heads active");
    EXPECT_EQ (nodes.front().title, "Previous preset") << "the header reads first";

    // VEXIL_PRINT_ACCESSIBILITY_TREE=1 prints the tree as a table, as a screen reader meets it.
    if (juce::SystemStats::getEnvironmentVariable ("VEXIL_PRINT_ACCESSIBILITY_TREE", {}).isNotEmpty())
    {
        const std::map<Role, const char*> roleNames {
            { Role::button, "button" },   { Role::toggleButton, "toggle button" }, { Role::radioButton, "radio button" },
            { Role::comboBox, "combo box" }, { Role::slider, "slider" },          { Role::editableText, "editable text" },
            { Role::group, "group" },     { Role::image, "image" },                { Role::staticText, "static text" },
        };
        std::cout << "| group | title | role | value | enabled | description |\n|---|---|---|---|---|---|\n";
        for (const auto& node : nodes)
        {
            const auto role = roleNames.find (node.role);
            std::cout << "| " << node.group << " | " << node.title << " | "
                      << (role != roleNames.end() ? role->second : "other") << " | " << node.value << " | "
                      << (node.enabled ? "yes" : "no") << " | " << node.description << " |\n";
        }
    }
}

TEST_F (AccessibilityTest, ValuesReadAsThePillsShowThem)
{
    struct Case { const char* id; float value; const char* text; };
    const Case table[] = { { "feedback", 45.0f, "45.0 %" }, { "time", 375.0f, "375 ms" }, { "output", -6.0f, "-6.00 dB" },
                           { "lowCut", 60.0f, "60.0 Hz" },    { "tone", -40.0f, "-40.0 %" } };
    for (const auto& [id, value, text] : table)
    {
        setPlain (id, value);
        // No messages run between setPlain and the reading, so the slider has to follow a change
        // made on the message thread at once.
        auto& knob = dynamic_cast<ambient::Knob&> (*editor->findControl (id));
        const auto* handler = knob.slider.getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << id;
        const auto spoken = handler->getValueInterface()->getCurrentValueAsString();
        EXPECT_EQ (spoken, knob.slider.getTextFromValue (knob.slider.getValue())) << id;
        EXPECT_EQ (spoken, text) << id;
    }

    auto& pingAmount = dynamic_cast<ambient::Knob&> (*editor->findControl ("pingAmount"));
    processor.setVaryRange (processor.getVaryModulator().indexOf ("pingAmount"), 0.3f);
    // The depth 0.3 is read out as 30 %. The literal is split because a hex escape takes in every
    // hex digit after it and would swallow the 30.
    EXPECT_TRUE (pingAmount.slider.getAccessibilityHandler()->getDescription().endsWith (juce::String::fromUTF8 ("Vary \xc2\xb1" "30 %")));

    // Sync puts Division in the place of Time, so the controls have to be refreshed before the
    // tree is taken.
    setAndRefresh ({ { "sync", 1.0f }, { "freeze", 1.0f } });
    setPlain ("division", 5.0f);
    const auto nodes = tree();
    ASSERT_NE (find (nodes, "Division"), nullptr);
    EXPECT_EQ (find (nodes, "Division")->value, parameter ("division").getCurrentValueAsText());
    EXPECT_EQ (find (nodes, "Time"), nullptr) << "hidden controls are not read";
    EXPECT_TRUE (find (nodes, "Tape memory")->description.startsWith ("Delay division " + parameter ("division").getCurrentValueAsText() + ", frozen"));
}

TEST_F (AccessibilityTest, TabVisitsTheControlsInReadingOrder)
{
    // Undo and Redo are in the tree but not in this walk: Tab is expected to pass them by.
    const juce::StringArray header { "Previous preset", "Preset: Init", "Next preset", "Save preset", "Vary rate", "Random",
                                     "Random amount" };
    const juce::StringArray tape { "Random Tape / Filter", "Wow", "Flutter", "Saturation", "Age", "Tone", "Low Cut", "High Cut" };
    struct Case { float sync, shuffle; juce::StringArray delay, shuffleSection; };
    // Only what depends on the two switches varies: Sync swaps Time for Division, Shuffle adds
    // Shuffle Rate. The other sections are the same in both rows.
    const Case table[] = {
        { 0.0f, 0.0f, { "Random Delay", "Sync", "Time", "Feedback" }, { "Random Shuffle", "Shuffle", "Shuffle Fade", "Flip", "Freeze" } },
        { 1.0f, 1.0f, { "Random Delay", "Sync", "Division", "Feedback" },
          { "Random Shuffle", "Shuffle", "Shuffle Rate", "Shuffle Fade", "Flip", "Freeze" } },
    };

    for (const auto& [sync, shuffle, delay, shuffleSection] : table)
    {
        setAndRefresh ({ { "sync", sync }, { "shuffle", shuffle } });
        juce::StringArray expected (header);
        expected.addArray (delay);
        expected.addArray (tape);
        expected.addArray (shuffleSection);
        expected.addArray ({ "Random Ping-Pong", "Ping-Pong Side", "Ping-Pong Amount", "Mix", "Output" });

        juce::StringArray visited;
        juce::Component* current = &editor->presetBar.previousButton;
        // As many Tabs as titles, one more than it takes to reach the last: with both switches off
        // there are 7 + 4 + 8 + 5 + 5 = 29, so the 28th Tab lands on Output and the 29th has to
        // come back to the first.
        for (int i = 0; i < expected.size(); ++i)
        {
            visited.add (current->getAccessibilityHandler()->getTitle());
            current = tabFrom (*current, false);
            ASSERT_NE (current, nullptr);
        }
        EXPECT_EQ (visited.joinIntoString (" | "), expected.joinIntoString (" | ")) << "sync " << sync << ", shuffle " << shuffle;
        EXPECT_EQ (current, &editor->presetBar.previousButton) << "Tab goes round";
        EXPECT_EQ (tabFrom (*current, true), &focusTarget ("output")) << "Shift-Tab goes back";
    }
}

TEST_F (AccessibilityTest, TabFromTheWindowAroundTheEditorComesIn)
{
    // As in the Standalone or a host's wrapper: the window holds the focus, the editor none.
    editor->removeFromDesktop();
    juce::Component window;
    window.setWantsKeyboardFocus (true);
    window.setSize (editor->getWidth(), editor->getHeight());
    window.addAndMakeVisible (*editor);
    window.addToDesktop (0);
    window.setVisible (true);
    // Pressed again should another test's window hold the display's focus (see tabFrom).
    const auto tabIn = [&] (juce::ModifierKeys mods, juce::Component& expected)
    {
        // Each attempt first gives the focus to the window itself, so the Tab comes from outside
        // the editor, also in the second call, when a control inside still holds the focus.
        for (int attempt = 0; attempt < 10 && ! expected.hasKeyboardFocus (false); ++attempt)
            if (focus (window))
                window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey, mods, 0));
        return expected.hasKeyboardFocus (false);
    };

    EXPECT_TRUE (tabIn ({}, editor->presetBar.previousButton));
    EXPECT_TRUE (qv::showsFocusRing (editor->presetBar.previousButton));
    EXPECT_TRUE (tabIn (juce::ModifierKeys::shiftModifier, focusTarget ("output"))) << "Shift-Tab comes in at the end";

    // The editor has to leave before `window` is destroyed at the end of the test; it stays with
    // the fixture, which had it on the desktop, so it goes back there.
    window.removeChildComponent (editor.get());
    window.removeFromDesktop();
    editor->addToDesktop (0);
}

TEST_F (AccessibilityTest, KeysChangeParametersAsOneHostGestureEach)
{
    using K = juce::KeyPress;
    const auto shift = juce::ModifierKeys::shiftModifier;
    // Without an interval a step is 1 % of the knob's travel, which on a skewed range is not 1 % of the values.
    const auto& outputRange = parameter ("output").getNormalisableRange();
    // The value 1 % of the travel above 0 dB: to the 0..1 position, 0.01 further, and back to dB.
    const auto outputStep = outputRange.convertFrom0to1 (outputRange.convertTo0to1 (0.0f) + 0.01f);
    struct Case { const char* control; float start; K key; const char* id; float expected; };
    // Feedback runs evenly from 0 to 100, so 1 % of its travel is 1: an arrow goes from 45 to 46,
    // with Shift a tenth of that, Page Up ten times as far. Delete brings feedback to 45 and
    // Backspace brings mix to 35. No row starts at its expected value, so a key that does nothing
    // fails.
    const Case table[] = {
        { "feedback", 45.0f, K (K::upKey), "feedback", 46.0f },
        { "feedback", 45.0f, K (K::rightKey), "feedback", 46.0f },
        { "feedback", 45.0f, K (K::downKey), "feedback", 44.0f },
        { "feedback", 45.0f, K (K::upKey, shift, 0), "feedback", 45.1f },
        { "feedback", 45.0f, K (K::pageUpKey), "feedback", 55.0f },
        { "feedback", 45.0f, K (K::pageDownKey), "feedback", 35.0f },
        { "feedback", 45.0f, K (K::homeKey), "feedback", 0.0f },
        { "feedback", 45.0f, K (K::endKey), "feedback", 100.0f },
        { "feedback", 80.0f, K (K::deleteKey), "feedback", 45.0f },
        { "mix", 10.0f, K (K::backspaceKey), "mix", 35.0f },
        { "output", 0.0f, K (K::upKey), "output", outputStep },
        { "time", 375.0f, K (K::endKey), "time", 60000.0f },
        { "pingSide", 0.0f, K (K::rightKey), "pingSide", 1.0f },
        { "pingSide", 1.0f, K (K::leftKey), "pingSide", 0.0f },
        { "flip", 0.0f, K (K::spaceKey), "flip", 1.0f },
        { "flip", 1.0f, K (K::returnKey), "flip", 0.0f },
    };

    for (const auto& [control, start, key, id, expected] : table)
    {
        setPlain (id, start);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        ASSERT_TRUE (focus (focusTarget (control))) << control;

        GestureCounter counter;
        // Added after the start value is set, so that only the key is counted, and removed before
        // the counter goes out of scope, since the parameter keeps a bare pointer to it.
        parameter (id).addListener (&counter);
        press (key);
        parameter (id).removeListener (&counter);

        const auto what = juce::String (control) + " " + key.getTextDescription();
        // 0.02 leaves room for rounding but is a fifth of Shift's 0.1 step, so that row cannot
        // pass by standing still.
        EXPECT_NEAR (plain (id), expected, 0.02f) << what;
        EXPECT_EQ (counter.begins, 1) << what;
        EXPECT_EQ (counter.ends, 1) << what;
    }
}

TEST_F (AccessibilityTest, AltArrowsChangeTheVaryRangeAsOneUndoStep)
{
    const auto index = processor.getVaryModulator().indexOf ("feedback");
    processor.setVaryRange (index, 0.3f);
    processor.pushHistory();
    // Each key goes to the knob: another test's window on the shared display may take the focus
    // while a press waits for its messages.
    const auto pressOnKnob = [this] (int key)
    {
        ASSERT_TRUE (focus (focusTarget ("feedback")));
        press (juce::KeyPress (key, juce::ModifierKeys::altModifier, 0));
    };

    // Each press moves the depth by 0.05: from 0.30 to 0.35, then back to 0.30 and on to 0.25.
    pressOnKnob (juce::KeyPress::upKey);
    EXPECT_NEAR (processor.getVaryRange (index), 0.35f, 1.0e-5f);
    pressOnKnob (juce::KeyPress::downKey);
    pressOnKnob (juce::KeyPress::downKey);
    EXPECT_NEAR (processor.getVaryRange (index), 0.25f, 1.0e-5f);

    processor.undo();
    EXPECT_NEAR (processor.getVaryRange (index), 0.3f, 1.0e-5f) << "each key press is one step";
    // 0.30 is both the start and the depth after the first Down, so the first undo alone would
    // also fit three presses merged into one step. Reaching 0.35 needs them kept apart.
    processor.undo();
    EXPECT_NEAR (processor.getVaryRange (index), 0.35f, 1.0e-5f);
}

TEST_F (AccessibilityTest, ScreenReaderSetsValuesThroughHostGestures)
{
    GestureCounter counter;
    parameter ("feedback").addListener (&counter);
    auto& feedback = dynamic_cast<ambient::Knob&> (*editor->findControl ("feedback"));
    // Goes straight to the accessibility handler, without focus or keys, as a screen reader does;
    // the gesture around the change has to come from the control's side.
    feedback.slider.getAccessibilityHandler()->getValueInterface()->setValue (70.0);
    parameter ("feedback").removeListener (&counter);
    EXPECT_NEAR (plain ("feedback"), 70.0f, 1.0e-3f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);

    auto& side = dynamic_cast<qv::ChoiceButtons&> (*editor->findControl ("pingSide"));
    // Chosen by the words that are read out; "Right" is the second choice and so the value 1.
    side.getAccessibilityHandler()->getValueInterface()->setValueAsString ("Right");
    EXPECT_EQ (plain ("pingSide"), 1.0f);

    editor->randomBar.varyRateBox.getAccessibilityHandler()->getValueInterface()->setValueAsString ("Vary 1/8");
    EXPECT_EQ (editor->randomBar.varyRateBox.getText(), "Vary 1/8");
    EXPECT_TRUE (processor.canUndo()) << "a vary-rate change is an undoable edit";

    // The text is a percentage and needs no sign; the processor holds a fraction, so 45 becomes
    // 0.45.
    editor->randomBar.amountLabel.getAccessibilityHandler()->getValueInterface()->setValueAsString ("45");
    EXPECT_NEAR (processor.getRandomAmount(), 0.45f, 1.0e-6f);
}

TEST_F (AccessibilityTest, RingShowsOnlyForKeyboardFocusAndEscapeHandsFocusBack)
{
    auto& wow = focusTarget ("wow");
    ASSERT_TRUE (focus (wow));
    EXPECT_FALSE (qv::showsFocusRing (wow)) << "focus from a click or a call draws no ring";

    auto& flutter = focusTarget ("flutter");
    // tabFrom first gives the focus to wow by a call, and the Tab after it moves on to flutter;
    // the key is what brings the ring.
    ASSERT_EQ (tabFrom (wow, false), &flutter);
    EXPECT_TRUE (qv::showsFocusRing (flutter));
    EXPECT_FALSE (qv::showsFocusRing (wow));

    // The strip polls; should another window take the focus meanwhile, it comes back without a
    // click, so the keyboard keeps its turn and the ring.
    for (int attempt = 0; attempt < 3 && editor->helpBar.title != "Flutter"; ++attempt)
    {
        ASSERT_TRUE (focus (flutter));
        EXPECT_TRUE (qv::showsFocusRing (flutter));
        // Also ends when the focus is lost, so that the next attempt can fetch it back instead of
        // waiting out the 2 s.
        waitFor ([&] { return editor->helpBar.title == "Flutter" || ! flutter.hasKeyboardFocus (false); });
    }
    EXPECT_EQ (editor->helpBar.title, "Flutter") << "the help strip follows the keyboard";
    ASSERT_TRUE (focus (flutter));

    // Read at once: the virtual display may still deliver window focus events of the earlier grabs.
    editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Escape may leave nothing focused or hand the focus to something outside the editor; here
    // both count as given back.
    EXPECT_TRUE (focused == nullptr || ! editor->isParentOf (focused));
    EXPECT_FALSE (qv::showsFocusRing (flutter));
}

TEST_F (AccessibilityTest, SaveDialogOpensWithTheNameSelected)
{
    editor->presetBar.showSaveDialog();
    auto* dialog = editor->presetBar.getSaveDialog();
    ASSERT_NE (dialog, nullptr);
    auto* name = dialog->getTextEditor ("name");
    ASSERT_NE (name, nullptr);
    waitFor ([name] { return name->hasKeyboardFocus (false); });

    EXPECT_TRUE (name->hasKeyboardFocus (false));
    EXPECT_EQ (name->getHighlightedRegion(), juce::Range<int> (0, processor.getPresetName().length()));

    // The insertion replaces the highlighted text, so the old name is gone only if all of it was
    // selected.
    name->insertTextAtCaret ("Night Tape");
    EXPECT_EQ (name->getText(), "Night Tape") << "typing replaces the name";
    // Ends the dialog here, so that it is not still modal when the fixture takes the editor's
    // window down.
    dialog->exitModalState (0);
}
