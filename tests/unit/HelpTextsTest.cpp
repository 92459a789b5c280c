/*
 * Checks how help texts are found and shown. One lookup matches the end of a parameter id within a
 * named effect, the other matches words in a control's title; both give an empty text when nothing
 * fits. The help bar test then passes controls to the bar by hand and reads back the title, text
 * and value it would show.
 */
#include "qv/HelpBar.h"
#include "qv/HelpTexts.h"

#include <gtest/gtest.h>

TEST (HelpTexts, EffectLookup)
{
    const std::vector<std::tuple<const char*, const char*, const char*>> cases {
        { "Corvane", "feedback", "How many repeats you hear" },
        { "Corvane", "xrate", "Size of the scrambled slices" },    // longest key the id ends with
        { "Corvane", "pingxmix", "Balance between the dry signal and the repeats" },
        { "Corvane", "shuffleRate", "" },                          // suffixes are case-sensitive
        { "Corvane", "Feedback", "" },
        { "corvane", "feedback", "" },                             // effect names too
        { "Nonesuch", "feedback", "" },
        { "Corvane", "", "" },
    };
    for (const auto& [effect, id, expected] : cases)
        EXPECT_EQ (qv::helpTextFor (effect, id), expected) << effect << " / " << id;
}

TEST (HelpTexts, LongestSuffixWinsOverShorterOne)
{
    // A key must end the id exactly, capitals included.
    EXPECT_EQ (qv::helpTextFor ("Corvane", "preHighCut"), "");
    EXPECT_EQ (qv::helpTextFor ("Corvane", "xhighCut"), "Removes high frequencies from the repeats");
    EXPECT_EQ (qv::helpTextFor ("Corvane", "tapeoutput"), "Output level");
}

TEST (HelpTexts, GenericLookupFollowsTableOrder)
{
    // Specific titles have to win over general ones: "Delay Feedback" gets the delay text, not the
    // one for "Feedback", and "Slice Rate" falls through to the plain "Speed". Unlike the lookup
    // by id, this one ignores capitals, as "MIX" shows.
    const std::vector<std::pair<const char*, const char*>> cases {
        { "Delay Feedback", "How many delay repeats you hear" },
        { "Feedback", "How much of the output is fed back: more repeats" },
        { "Pre-Delay Time", "Time before the reverb starts" },
        { "LFO Rate", "Speed of the LFO" },
        { "Slice Rate", "Speed" },
        { "Ring Time", "Time" },
        { "MIX", "Balance between the dry and processed signal" },
        { "Wobble", "" },
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ (qv::genericHelpFor (title), expected) << title;
}

TEST (HelpBar, ShowsHelpOfTheHoveredControl)
{
    juce::Component editor, inside, outside;
    qv::HelpBar bar;
    editor.addAndMakeVisible (bar);
    editor.addAndMakeVisible (inside);
    bar.idleText = "Idle";

    // The text is left empty, so the bar falls back to the generic help for the title. It also
    // turns the capitals into "Delay Feedback".
    qv::setHelp (inside, "DELAY FEEDBACK", {});
    bar.showHelpFor (&inside);
    EXPECT_EQ (bar.title, "Delay Feedback");
    EXPECT_EQ (bar.text, "How many delay repeats you hear");

    juce::ComboBox choice;
    choice.addItemList ({ "One", "Two" }, 1);
    choice.setSelectedId (2, juce::dontSendNotification);
    editor.addAndMakeVisible (choice);
    // No help was set for this box, so the bar uses a stand-by title and still shows the selected
    // item as the value.
    bar.showHelpFor (&choice);
    EXPECT_EQ (bar.title, "Choice");
    EXPECT_EQ (bar.value, "Two");

    juce::Slider knob;
    knob.setRange (0.0, 10.0, 1.0);
    knob.setValue (3.0);
    qv::setHelp (knob, "Mix", "Blend");
    editor.addAndMakeVisible (knob);
    // The mouse is often over a slider's inner value box, not the slider itself. Starting from the
    // child checks that the bar finds the help set on its parent.
    bar.showHelpFor (knob.getChildComponent (0) != nullptr ? knob.getChildComponent (0) : &knob);
    EXPECT_EQ (bar.title, "Mix");
    EXPECT_EQ (bar.text, "Blend");
    EXPECT_EQ (bar.value, "3");

    // This component was never added to the editor and has no help, so everything left from the
    // knob is cleared.
    bar.showHelpFor (&outside);
    EXPECT_TRUE (bar.title.isEmpty() && bar.text.isEmpty() && bar.value.isEmpty());
}
