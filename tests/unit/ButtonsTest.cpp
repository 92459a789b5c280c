/*
 * Checks that button controls and the parameters they are bound to stay in step both ways. A test
 * binds a control to a SmallProcessor parameter, then either sets the parameter and reads the
 * toggles, or clicks with DesktopMouse and reads the parameter. GestureCounter watches the begin
 * and end calls that a host would see around an edit. Declaration order matters: the processor
 * comes first, so that it outlives the controls and listeners that refer to its parameters.
 */
#include "MouseSupport.h"
#include "SoundTestSupport.h"

#include "ambient/ParamButton.h"
#include "qv/ChoiceButtons.h"
#include "qv/ComponentProperties.h"

namespace vexil::test
{
namespace
{

// Registers itself for its whole lifetime, so it must be destroyed before the parameter it refers
// to. Begins and ends are counted apart so that an unfinished gesture shows up as unequal totals.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override {}
    // The conditional yields the chosen member itself, not a copy, so the increment is kept.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0;
};

std::vector<bool> toggles (qv::ChoiceButtons& choice)
{
    std::vector<bool> states;
    for (int i = 0; i < choice.getNumSegments(); ++i)
        states.push_back (choice.getSegment (i).getToggleState());
    return states;
}

TEST (ChoiceButtons, AttachingFollowsTheParameterWithoutChangingIt)
{
    SmallProcessor processor;
    // Set before attaching and different from the first segment, which a new control selects, so
    // the later toggle check proves that attach() read the parameter.
    processor.setPlain ("mode", 1.0f);
    GestureCounter gestures (processor.parameter ("mode"));

    qv::ChoiceButtons choice ({ "Left", "Right" });
    EXPECT_EQ (toggles (choice), (std::vector<bool> { true, false }));
    EXPECT_TRUE (choice.getSegment (0).getProperties()[qv::props::compactChoice]);
    EXPECT_TRUE (choice.getSegment (0).isConnectedOnRight() && ! choice.getSegment (0).isConnectedOnLeft());
    EXPECT_TRUE (choice.getSegment (1).isConnectedOnLeft() && ! choice.getSegment (1).isConnectedOnRight());

    choice.attach (processor.parameter ("mode"), "modeCell");
    EXPECT_EQ (toggles (choice), (std::vector<bool> { false, true }));
    EXPECT_EQ (processor.plain ("mode"), 1.0f);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (choice.getProperties()[qv::props::parameterID].toString(), "mode");
    EXPECT_EQ (choice.getProperties()[qv::props::layoutCell].toString(), "modeCell");
}

TEST (ChoiceButtons, ParameterChangesSelectTheNearestSegment)
{
    SmallProcessor processor;
    qv::ChoiceButtons choice ({ "A", "B", "C", "D" });
    choice.attach (processor.parameter ("cutoff"), {});
    // 1.6 lies between segments 1 and 2; index 2 shows rounding to the nearest, where truncation
    // would give 1.
    processor.setPlain ("cutoff", 1.6f);
    EXPECT_EQ (choice.getSelectedIndex(), 2);
    EXPECT_EQ (toggles (choice), (std::vector<bool> { false, false, true, false }));
}

TEST (ChoiceButtons, SegmentsFillTheWidthExactly)
{
    qv::ChoiceButtons choice ({ "A", "B", "C" });
    choice.setSize (100, 20);
    std::vector<std::pair<int, int>> spans;
    for (int i = 0; i < 3; ++i)
        spans.emplace_back (choice.getSegment (i).getX(), choice.getSegment (i).getWidth());
    // 100 / 3 puts the inner edges at 33.3 and 66.7, which round to 33 and 67. The widths 33, 34
    // and 33 add up to 100 with no gap or overlap.
    EXPECT_EQ (spans, (std::vector<std::pair<int, int>> { { 0, 33 }, { 33, 34 }, { 67, 33 } }));
}

TEST (ChoiceButtons, ClicksSetTheParameterAsCompleteGestures)
{
    SmallProcessor processor;
    qv::ChoiceButtons choice ({ "A", "B", "C", "D" });
    choice.setSize (200, 24);
    choice.attach (processor.parameter ("mode"), {});
    GestureCounter gestures (processor.parameter ("mode"));

    // The second click hits the segment already selected: it stays selected, and JUCE's
    // attachment sends no gesture for an unchanged value.
    DesktopMouse mouse (choice);
    for (int click = 1; click <= 2; ++click)
    {
        // Four segments share 200 pixels, 50 each, so x = 125 is the middle of segment 2, which
        // covers 100 to 150.
        mouse.click ({ 125.0f, 12.0f });
        EXPECT_EQ (processor.plain ("mode"), 2.0f) << click;
        EXPECT_EQ (toggles (choice), (std::vector<bool> { false, false, true, false })) << click;
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }
}

TEST (ParamButton, TogglesItsParameterThroughGestures)
{
    SmallProcessor processor;
    ambient::ParamButton button (processor, "on", {});
    button.setSize (60, 24);
    EXPECT_EQ (button.getButtonText(), "On");
    EXPECT_EQ (button.getProperties()[qv::props::helpName].toString(), "On");
    GestureCounter gestures (processor.parameter ("on"));

    {
        DesktopMouse mouse (button);
        mouse.click ({ 30.0f, 12.0f });
    }
    EXPECT_EQ (processor.plain ("on"), 1.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // The opposite direction: a change made on the parameter has to switch the button off again.
    processor.setPlain ("on", 0.0f);
    EXPECT_FALSE (button.getToggleState());

    // With an ID the processor does not have, the button shows the given text and toggles by
    // itself on a click.
    ambient::ParamButton unbound (processor, "missing", "Free");
    EXPECT_EQ (unbound.getButtonText(), "Free");
    EXPECT_TRUE (unbound.getClickingTogglesState());
}

} // namespace
} // namespace vexil::test
