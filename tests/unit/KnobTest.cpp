/*
 * Drives a real knob component with simulated mouse input and checks what reaches the processor,
 * the undo history, the slider's properties and the label. Dragging with alt edits the vary range,
 * while a plain drag edits the parameter, and each test makes sure that the other value stays put
 * where that matters. Tests that count or undo steps push a history entry first, so that undo has
 * a known state to return to. The last test leaves the component aside and measures drawn value
 * text.
 */
#include "MouseSupport.h"
#include "RenderSupport.h"
#include "SoundTestSupport.h"

#include "ambient/AmbientLookAndFeel.h"
#include "ambient/Knob.h"
#include "ambient/KnobText.h"
#include "qv/ComponentProperties.h"

namespace vexil::test
{
namespace
{

const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
const auto altShift = juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier);

// A medium knob at its design size on the "cutoff" parameter, which has a vary slot.
struct KnobRig : ::testing::Test
{
    KnobRig()
    {
        knob.setRole (1);
        knob.setSize (84, 90);
        processor.pushHistory();
    }

    juce::Point<float> faceCentre() const { return knob.slider.getBounds().getCentre().toFloat(); }
    float range() const { return processor.getVaryRange (processor.getVaryModulator().indexOf ("cutoff")); }
    void setRange (float depth) { processor.setVaryRange (processor.getVaryModulator().indexOf ("cutoff"), depth); }

    // The knob refers to the processor and so comes after it: it is built last and destroyed
    // first.
    ScopedDefaultLookAndFeel<ambient::LookAndFeel> installed;
    SmallProcessor processor;
    ambient::Knob knob { processor, "cutoff", {} };
};

TEST_F (KnobRig, AltDragUpSetsTheVaryRangeAsOneUndoStep)
{
    struct Case { float pixels; juce::ModifierKeys keys; float expected; };
    // The first case gives 0.0025 per pixel. At that rate 300 pixels would reach 0.75, but the
    // range stops at 0.5. Adding shift makes the drag five times finer: 100 pixels give 0.05.
    for (const auto& c : { Case { 100, alt, 0.25f }, Case { 300, alt, 0.5f }, Case { 100, altShift, 0.05f } })
    {
        setRange (0.0f);
        // Records the zero range as the step that undo returns to; without it, undo would not have
        // this case's starting point to restore.
        processor.pushHistory();
        {
            DesktopMouse mouse (knob);
            mouse.drag (faceCentre(), faceCentre().translated (0.0f, -c.pixels), c.keys);
        }
        EXPECT_NEAR (range(), c.expected, 1.0e-5f) << c.pixels;
        EXPECT_NEAR ((double) knob.slider.getProperties()[qv::props::varyRange], c.expected, 1.0e-5) << c.pixels;
        EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 50.0f); // the knob's own value stays put

        processor.undo();
        EXPECT_EQ (range(), 0.0f) << c.pixels;
        processor.redo();
        EXPECT_NEAR (range(), c.expected, 1.0e-5f) << c.pixels;
    }
}

TEST_F (KnobRig, AltDoubleClickClearsTheRangeAsOneUndoStep)
{
    setRange (0.3f);
    processor.pushHistory();
    // The range was set on the processor rather than through the knob, so the slider's property
    // has to be refreshed before it is read.
    knob.slider.pollVary(); // what the knob's timer does
    EXPECT_FLOAT_EQ ((float) (double) knob.slider.getProperties()[qv::props::varyRange], 0.3f);
    const auto stepsBefore = processor.getHistory().size();

    {
        DesktopMouse mouse (knob);
        mouse.click (faceCentre(), alt);
        mouse.click (faceCentre(), alt);
    }

    EXPECT_EQ (range(), 0.0f);
    EXPECT_EQ ((double) knob.slider.getProperties()[qv::props::varyRange], 0.0);
    // Two clicks must add exactly one entry, so the first click of the pair may not record a step
    // of its own.
    EXPECT_EQ (processor.getHistory().size(), stepsBefore + 1);
    processor.undo();
    EXPECT_FLOAT_EQ (range(), 0.3f);
}

TEST_F (KnobRig, WithoutAVarySlotAltClickReturnsToTheDefaultAndNothingPolls)
{
    ambient::Knob mode (processor, "mode", {}); // a choice: no vary slot
    mode.setRole (1);
    mode.setSize (84, 90);
    processor.setPlain ("mode", 2.0f);

    DesktopMouse mouse (mode);
    mouse.click (mode.slider.getBounds().getCentre().toFloat(), alt);
    EXPECT_EQ (processor.plain ("mode"), 0.0f);
    EXPECT_FALSE (mode.slider.varyDragging);

    // Only knobs with a vary slot poll the vary state.
    EXPECT_FALSE (mode.isTimerRunning());
    // The rig's own knob has a slot and polls every 66 ms, about 15 times a second.
    EXPECT_EQ (knob.getTimerInterval(), 66);
}

TEST_F (KnobRig, PlainDragIsOneHostGesture)
{
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
        int begins = 0, ends = 0, changes = 0;
    } counter;

    auto& parameter = processor.parameter ("cutoff");
    parameter.addListener (&counter);
    {
        DesktopMouse mouse (knob);
        mouse.drag (faceCentre(), faceCentre().translated (0.0f, -60.0f));
    }
    // The parameter keeps a plain pointer to its listener, so the local counter has to be detached
    // before it goes out of scope.
    parameter.removeListener (&counter);

    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_GT (counter.changes, 0);
    EXPECT_GT (processor.plain ("cutoff"), 50.0f);
    EXPECT_EQ (range(), 0.0f);
}

TEST_F (KnobRig, LabelShowsValueWhileHoveredAndVaryRangeWithAlt)
{
    setRange (0.3f);
    const auto valueText = knob.slider.getTextFromValue (knob.slider.getValue());
    // If the name and the value read the same, the hover checks below would prove nothing.
    ASSERT_NE (valueText, knob.name);

    DesktopMouse mouse (knob);
    mouse.move (faceCentre());
    EXPECT_EQ (knob.label.getText(), valueText);

    // No key event is sent here, so the modifier state is set directly and the label is updated by
    // hand.
    juce::ModifierKeys::currentModifiers = alt;
    knob.updateLabel();
    // The literal is split because a hex escape takes in every hex digit that follows: joined up,
    // the 3 and 0 would become part of the escape.
    EXPECT_EQ (knob.label.getText(), juce::String::fromUTF8 ("Vary \xc2\xb1" "30 %"));

    mouse.move ({ 2.0f, 88.0f }); // still on the knob, off its face
    EXPECT_EQ (knob.label.getText(), knob.name);
}

TEST_F (KnobRig, OneRowStandsInForNameAndValueWhenTheValueRowDoesNotFit)
{
    // The name band lies below the face, so hover changes it only when it also carries the value.
    const auto nameBand = juce::Rectangle<int> (0, 54, 84, 12);
    for (const auto& [height, switches] : { std::pair { 90, false }, std::pair { 80, true } })
    {
        knob.setSize (84, height);
        // Rendered before the mouse arrives, so that hovering is the only difference between the
        // two images.
        const auto idle = renderComponent (knob);
        DesktopMouse mouse (knob);
        mouse.move (faceCentre());
        const auto hovered = renderComponent (knob);
        EXPECT_EQ (differIn (idle, hovered, nameBand), switches) << height;
    }
}

TEST (KnobText, ValueWithoutASpaceIsAllMono)
{
    // Four narrow letters: a proportional face packs them into a few pixels, a mono face spreads
    // them over four full advances.
    const auto image = renderWith (120, 30, [] (juce::Graphics& g)
                                   { ambient::drawValuePill (g, { 0, 0, 120, 30 }, 1.0f, "iiii", { true, false, false, 0.5f }); });
    // Starting from opposite edges makes the bounds close in on the bright pixels. If nothing
    // bright is drawn, the width is -120 and the check fails.
    int left = 120, right = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                left = juce::jmin (left, x), right = juce::jmax (right, x);
    EXPECT_GT (right - left, 14); // about 9 in the proportional face, 18 in the mono one
}

} // namespace
} // namespace vexil::test
