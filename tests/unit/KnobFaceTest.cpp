/*
 * Draws knob faces into small images and checks single pixels at known places on the dial. Some
 * tests fill in a knob state by hand, others gather it from a real slider, which also covers how
 * value, range and default become positions along the travel. The samples are placed by radius and
 * position, then judged by opacity or by rough colour tests, so they depend on the geometry of the
 * face more than on exact shades.
 */
#include "RenderSupport.h"

#include "ambient/AmbientLookAndFeel.h"
#include "qv/ComponentProperties.h"
#include "qv/KnobFace.h"
#include "qv/Palette.h"

#include <gtest/gtest.h>

namespace vexil::test
{
namespace
{

// Faces drawn into a 120 px square, so one design unit d is 2 px, with JUCE's default rotary
// angles of −135° to +135°.
constexpr float side = 120.0f, d = 2.0f;
constexpr float start = -2.3561945f, end = 2.3561945f;

juce::Image drawFace (const qv::KnobState& state, int role = 0)
{
    return renderWith ((int) side, (int) side, [&] (juce::Graphics& g) { qv::drawKnobFace (g, { side, side }, state, role); });
}

// The pixel at radius r (design units) and proportional position q along the knob's travel.
juce::Colour pixelAt (const juce::Image& image, float r, float q)
{
    // Angles run clockwise from 12 o'clock, so sine moves right and cosine moves up, against the
    // image's downward y. For r = 25.2 and q = 0.5 the angle is 0 and the pixel is (60, 10).
    const auto angle = start + q * (end - start);
    return image.getPixelAt (juce::roundToInt (side / 2 + r * d * std::sin (angle)),
                             juce::roundToInt (side / 2 - r * d * std::cos (angle)));
}

// The alpha limit keeps a faint green ring from counting as the solid arc.
bool isGreen (juce::Colour c) { return c.getAlpha() > 150 && c.getGreen() > c.getRed() + 20; }
bool isWarm (juce::Colour c) { return c.getRed() > c.getBlue() + 40; }

qv::KnobState stateAt (float pos)
{
    qv::KnobState s;
    s.pos = pos;
    s.start = start;
    s.end = end;
    s.defaultPos = 0.5f;
    return s;
}

struct SliderFace : ::testing::Test
{
    SliderFace()
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setSize ((int) side, (int) side);
    }

    qv::KnobState gather() { return qv::gatherKnobState (slider, (float) slider.valueToProportionOfLength (slider.getValue()), start, end); }

    // Declared before the slider, so the look and feel is in place when the slider is built and is
    // still there when it is destroyed.
    ScopedDefaultLookAndFeel<ambient::LookAndFeel> installed;
    juce::Slider slider;
};

TEST_F (SliderFace, BipolarArcLeavesFromTwelveOClockTowardNegativeValues)
{
    slider.setRange (-100.0, 100.0);
    // -40 lies at (-40 + 100) / 200 = 0.3 of the travel and zero at 0.5, so the arc must cover 0.3
    // to 0.5; the samples at 0.32 and 0.2 bracket its lower end.
    slider.setValue (-40.0);
    const auto state = gather();
    EXPECT_FLOAT_EQ (state.origin, 0.5f);

    const auto image = drawFace (state);
    EXPECT_TRUE (isWarm (pixelAt (image, 25.2f, 0.45f)));  // between the value and 12 o'clock
    EXPECT_TRUE (isWarm (pixelAt (image, 25.2f, 0.32f)));
    EXPECT_FALSE (isWarm (pixelAt (image, 25.2f, 0.55f))); // right of 12 o'clock: bare track
    EXPECT_FALSE (isWarm (pixelAt (image, 25.2f, 0.2f)));  // beyond the value
}

TEST_F (SliderFace, DefaultMarkerBrightensAtTheDefaultOnly)
{
    slider.setRange (0.0, 100.0);
    slider.setDoubleClickReturnValue (true, 50.0);
    const auto markerRadius = 26.4f + 2.3f / 2.0f;

    slider.setValue (50.0);
    auto state = gather();
    EXPECT_TRUE (state.atDefault);
    const auto lit = pixelAt (drawFace (state), markerRadius, 0.5f);
    const auto expected = qv::palette::amber.interpolatedWith (qv::palette::cream, 0.5f);
    EXPECT_GT (lit.getAlpha(), 240);
    EXPECT_NEAR (lit.getRed(), expected.getRed(), 8);
    EXPECT_NEAR (lit.getBlue(), expected.getBlue(), 8);

    // Only 0.002 of the travel away from the default, which already has to count as off it; the
    // marker then fades to 45 % opacity.
    slider.setValue (50.2);
    state = gather();
    EXPECT_FALSE (state.atDefault);
    EXPECT_NEAR (pixelAt (drawFace (state), markerRadius, 0.5f).getAlpha(), 0.45f * 255, 25);
}

TEST (KnobFace, VaryRangeRingAndLiveDot)
{
    auto state = stateAt (0.9f);
    // A range this close to zero counts as none, so even the faint ring is left out.
    state.varyRange = 0.0004f;
    EXPECT_EQ (pixelAt (drawFace (state), 29.2f, 0.3f).getAlpha(), 0); // no ring at all

    // Around 0.9 the range would span 0.6 to 1.2, and the travel ends it at 1.0: 0.55 lies
    // outside, while 0.62 and 0.98 lie inside.
    state.varyRange = 0.3f;
    auto image = drawFace (state);
    EXPECT_FALSE (isGreen (pixelAt (image, 29.2f, 0.55f)));
    EXPECT_TRUE (isGreen (pixelAt (image, 29.2f, 0.62f)));
    EXPECT_TRUE (isGreen (pixelAt (image, 29.2f, 0.98f)));
    EXPECT_GT (pixelAt (image, 29.2f, 0.3f).getAlpha(), 0); // the faint ring runs the whole travel

    state = stateAt (0.5f);
    state.varyRange = 0.3f;
    // At full negative swing the dot sits at 0.5 - 0.3 = 0.2, the lower end of the arc; 0.35 is
    // plain arc to compare with.
    state.varyLive = -1.0f;
    image = drawFace (state);
    const auto dot = pixelAt (image, 29.2f, 0.2f), arc = pixelAt (image, 29.2f, 0.35f);
    EXPECT_GT (dot.getRed(), arc.getRed() + 30); // the dot is the range's colour brightened
}

TEST (KnobFace, DisabledFaceIsDrawnAtFortyFivePercent)
{
    auto state = stateAt (0.5f);
    const auto centre = juce::Point<int> ((int) side / 2, (int) side / 2 + 10);
    EXPECT_EQ (drawFace (state).getPixelAt (centre.x, centre.y).getAlpha(), 255);
    state.enabled = false;
    // The face has to fade as one picture. Two opaque layers faded separately would leave 1 - 0.55
    // * 0.55, about 70 %, where they overlap.
    EXPECT_NEAR (drawFace (state).getPixelAt (centre.x, centre.y).getAlpha(), 0.45f * 255, 3);
}

TEST (KnobFace, DefaultAtTheMinimumReplacesTheStartTick)
{
    for (const auto defaultPos : { 0.0f, 0.5f })
    {
        auto state = stateAt (0.5f);
        state.defaultPos = defaultPos;
        const auto image = drawFace (state);
        EXPECT_EQ (isWarm (pixelAt (image, 27.5f, 0.0f)), defaultPos == 0.0f) << defaultPos;
        EXPECT_GT (pixelAt (image, 27.5f, 1.0f).getAlpha(), 0) << defaultPos; // the end tick stays
        EXPECT_FALSE (isWarm (pixelAt (image, 27.5f, 1.0f))) << defaultPos;
    }
}

TEST_F (SliderFace, UnknownRoleInATinyAreaDrawsNothing)
{
    slider.getProperties().set (qv::props::knobRole, 7);
    const auto image = renderWith (6, 40, [&] (juce::Graphics& g)
                                   { installed.lookAndFeel.drawRotarySlider (g, 0, 0, 6, 40, 0.5f, start, end, slider); });
    EXPECT_EQ (mostOpaquePixel (image).getAlpha(), 0);
}

TEST (KnobBodyImage, SizesAreClampedAndCached)
{
    const auto huge = qv::knobBodyImage (2000);
    EXPECT_EQ (huge.getWidth(), 1024);
    EXPECT_EQ (huge.getHeight(), 1024);
    EXPECT_EQ (qv::knobBodyImage (1).getWidth(), 8);
    // Comparing the pixel buffers shows that both calls share one image, not merely that two
    // images look alike.
    EXPECT_EQ (qv::knobBodyImage (46).getPixelData(), qv::knobBodyImage (46).getPixelData()); // made once
    EXPECT_EQ (qv::drawnKnobBodyImage (64).getWidth(), 64);
}

} // namespace
} // namespace vexil::test
