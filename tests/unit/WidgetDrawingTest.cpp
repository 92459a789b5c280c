/*
 * Renders single widgets to images and checks chosen pixels, or asks a look-and-feel for fonts and
 * label bounds and checks the numbers. The fixture holds one ambient look-and-feel, which the
 * tests query and adjust directly. The image tests probe small areas at positions worked out from
 * the drawing's proportions, so a change to those proportions means changing the probe positions
 * too.
 */
#include "RenderSupport.h"

#include "ambient/AmbientLookAndFeel.h"
#include "qv/ComponentProperties.h"
#include "qv/IconButton.h"
#include "qv/Palette.h"

#include <gtest/gtest.h>

namespace vexil::test
{
namespace
{

struct WidgetDrawing : ::testing::Test
{
    // Must stay declared before the reference below, which binds to a member of this object during
    // construction.
    ScopedDefaultLookAndFeel<ambient::LookAndFeel> installed;
    ambient::LookAndFeel& lookAndFeel = installed.lookAndFeel;
};

TEST_F (WidgetDrawing, IconButtonDrawsAPillOnlyWhenLargeEnoughAndOffTheDarkBand)
{
    // Size and band change one at a time from the middle case, 24 px off the dark band, the one
    // case that expects a pill.
    struct Case { int size; bool onDark; bool pill; };
    for (const auto& c : { Case { 20, false, false }, Case { 24, false, true }, Case { 24, true, false } })
    {
        qv::IconButton button ("Undo", 0);
        button.setSize (c.size, c.size);
        button.getProperties().set (qv::props::onDark, c.onDark);
        const auto image = renderComponent (button);
        // Just inside the pill's left edge, well outside the icon box.
        EXPECT_EQ (image.getPixelAt (3, c.size / 2).getAlpha() > 0, c.pill) << c.size << (c.onDark ? " dark" : "");
    }
}

TEST_F (WidgetDrawing, DisabledUndoOnTheDarkBandIsGreyAtFortyPercent)
{
    // The flag is set on the parent here, whereas the pill test sets it on the button itself.
    juce::Component header;
    header.getProperties().set (qv::props::onDark, true);
    qv::IconButton undo ("Undo", 0);
    header.addAndMakeVisible (undo);
    undo.setBounds (0, 0, 40, 40);
    undo.setEnabled (false);

    const auto strongest = mostOpaquePixel (renderComponent (undo));
    // 0x66 is 102, which is 0.4 × 255. JUCE's ARGB pixels are premultiplied, so at this alpha one
    // stored step is about 2.5 in the colour read back; the colour checks allow 3.
    EXPECT_NEAR (strongest.getAlpha(), 0x66, 2);
    EXPECT_NEAR (strongest.getRed(), 0xa2, 3);
    EXPECT_NEAR (strongest.getGreen(), 0x96, 3);
    EXPECT_NEAR (strongest.getBlue(), 0x84, 3);
}

TEST_F (WidgetDrawing, ChevronCaptionDrawsAChevronAndNoText)
{
    juce::TextButton button (">");
    button.setSize (200, 100);
    const auto withCaption = renderComponent (button);
    // The same button without its caption is the baseline, so the background cancels out in the
    // comparisons.
    button.setButtonText ({});
    const auto bare = renderComponent (button);

    // The tip is expected at (108, 50) and the ends at (92, 34) and (92, 66), each probed with a 3
    // × 3 box.
    const float m = 16.0f, cx = 100.0f, cy = 50.0f; // m = 0.16 × the shorter side
    const auto around = [] (float x, float y) { return juce::Rectangle<int> (juce::roundToInt (x) - 1, juce::roundToInt (y) - 1, 3, 3); };
    EXPECT_TRUE (differIn (withCaption, bare, around (cx + m / 2, cy)));     // the tip
    EXPECT_TRUE (differIn (withCaption, bare, around (cx - m / 2, cy - m))); // both ends
    EXPECT_TRUE (differIn (withCaption, bare, around (cx - m / 2, cy + m)));
    EXPECT_FALSE (differIn (withCaption, bare, { 92, 46, 5, 9 }));           // where a glyph would sit
}

TEST_F (WidgetDrawing, TextButtonFontsStayInsideTheirBounds)
{
    qv::LookAndFeel plain;
    struct Case { int width, height; const char* caption; float qvSize, ambientSize; };
    // In the second row 12.48 is 0.52 × 24 and 11.04 is 0.46 × 24. The same shares of 120 would be
    // 62.4 and 55.2, so the third row gets the caps of 13 and 36.
    const Case cases[] {
        { 80, 10, "On", 9.0f, 9.0f },                  // small heights clamp up
        { 200, 24, "On", 12.48f, 11.04f },             // in between: a share of the height
        { 400, 120, "On", 13.0f, 36.0f },              // large heights clamp down
        { 12, 24, "A much longer caption", 8.0f, 9.0f }, // narrow buttons shrink to the floor
    };
    for (const auto& c : cases)
    {
        juce::TextButton button (c.caption);
        button.setSize (c.width, c.height);
        EXPECT_NEAR (plain.getTextButtonFont (button, c.height).getHeight(), c.qvSize, 0.01f) << c.caption << c.height;
        EXPECT_NEAR (lookAndFeel.getTextButtonFont (button, c.height).getHeight(), c.ambientSize, 0.01f) << c.caption << c.height;
    }

    juce::TextButton button ("On");
    button.setSize (20, 400);
    // With a fixed scale the expected height is 23, not the 36 that caps the tall button above.
    lookAndFeel.fixedScale = 2.0f;
    lookAndFeel.useFixedScale = true;
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 400).getHeight(), 23.0f);
}

TEST_F (WidgetDrawing, NarrowComboBoxHasNoArrowAndGivesItsTextTheWholeWidth)
{
    struct Case { int width; bool arrow; int labelWidth; };
    for (const auto& c : { Case { 120, true, 120 - 16 - 20 }, Case { 50, false, 50 - 10 } })
    {
        juce::ComboBox box;
        box.addItem ("", 1);
        box.setSize (c.width, 24);
        const auto image = renderComponent (box);

        // For width 120, k is 7.2 and a is 106.8, so the probe starts near x = 104 and y = 11
        // before it grows by a pixel on each side.
        const auto k = 0.3f * 24.0f, a = (float) c.width - k - 6.0f;
        const auto arrowArea = juce::Rectangle<float> (a - 0.42f * k, 12.0f - 0.2f * k, 0.84f * k, 0.42f * k).toNearestInt().expanded (1);
        EXPECT_EQ (brightestIn (image, arrowArea) > 120, c.arrow) << c.width;

        juce::Label label;
        lookAndFeel.positionComboBoxText (box, label);
        EXPECT_EQ (label.getWidth(), c.labelWidth) << c.width;
    }
}

} // namespace
} // namespace vexil::test
