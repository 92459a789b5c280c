/*
 * Checks the plugin window's frame: its size limits, how the header and help strip scale, and what
 * gets painted. The fixture builds a fresh processor and editor for each test. Most tests set a
 * size and then read the layout back from the editor and its bars, expecting design measures
 * multiplied by width / 872. The last one renders the window to an image and compares the average
 * brightness of chosen areas, so it needs no reference picture.
 */
#include "ShellTestEditor.h"

#include "qv/ComponentProperties.h"

namespace vexil::test
{
namespace
{

class EditorShellTest : public ::testing::Test
{
protected:
    // The editor is constructed from the processor, so the processor has to be declared first; it
    // is then also destroyed last.
    corvane::CorvaneProcessor processor;
    ShellTestEditor editor { processor };
};

TEST_F (EditorShellTest, WindowTakesTheLayoutsSizeAndLimits)
{
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (872, 440));
    EXPECT_TRUE (editor.isResizable());

    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are 0.6 and 2.5 times the 872 x 440 layout: 872 * 0.6 = 523.2 is cut to 523, and
    // 872 * 2.5 = 2180.
    EXPECT_EQ (constrainer->getMinimumWidth(), 523);
    EXPECT_EQ (constrainer->getMinimumHeight(), 264);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2180);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1100);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 872.0 / 440.0);
}

TEST_F (EditorShellTest, HeaderStripAndContentScaleWithTheWidth)
{
    struct Case { int width, height; juce::Rectangle<int> content; int band, strip; };
    // At width 523 the scale is about 0.5998. The content area uses the truncated 21 and 15,
    // giving 264 - 21 - 15 = 228 rows, while the band and strip are rounded to 22 and 16. The
    // content therefore reaches one pixel under each of them and leaves no gap.
    const Case cases[] = {
        { 872, 440, { 0, 36, 872, 378 }, 36, 26 },
        { 1744, 880, { 0, 72, 1744, 756 }, 72, 52 },
        { 523, 264, { 0, 21, 523, 228 }, 22, 16 }, // trunc (36 * 0.6), trunc (26 * 0.6) for the content area
    };

    for (const auto& c : cases)
    {
        editor.setSize (c.width, c.height);
        EXPECT_EQ (editor.contentArea(), c.content) << c.width;
        EXPECT_EQ (editor.lastContent, c.content) << c.width;
        EXPECT_EQ ((int) editor.getProperties()[qv::props::darkTop], c.band) << c.width;
        EXPECT_EQ (editor.helpBar.getBounds(), juce::Rectangle<int> (0, c.height - c.strip, c.width, c.strip)) << c.width;
        EXPECT_FLOAT_EQ (editor.helpBar.scale, (float) c.width / 872.0f);
        EXPECT_FLOAT_EQ (editor.lookAndFeel.fixedScale, (float) c.width / 872.0f);
    }
}

TEST_F (EditorShellTest, ContentAreaNeverGoesNegative)
{
    editor.setResizeLimits (0, 0, 4000, 4000);
    // A ratio of 0 switches the fixed proportion off, so the flat sizes below are allowed.
    editor.getConstrainer()->setFixedAspectRatio (0.0);
    // With a design width of 800 the scale is exactly 1 at 800 pixels, which gives 500 - 36 - 26 =
    // 438.
    editor.designWidth = 800;
    editor.setSize (800, 500);
    EXPECT_EQ (editor.contentArea(), juce::Rectangle<int> (0, 36, 800, 438));
    // 50 - 36 - 26 would be -12; the height stops at 0.
    editor.setSize (800, 50);
    EXPECT_EQ (editor.contentArea(), juce::Rectangle<int> (0, 36, 800, 0));
    editor.setSize (800, 20);
    EXPECT_EQ (editor.contentArea(), juce::Rectangle<int> (0, 36, 800, 0));
    EXPECT_EQ (editor.helpBar.getHeight(), 20);

    editor.setSize (0, 0);
    EXPECT_TRUE (editor.contentArea().isEmpty());
    // The casts give the list one element type, since the bars are of different classes.
    for (auto* bar : { static_cast<juce::Component*> (&editor.presetBar), static_cast<juce::Component*> (&editor.randomBar),
                       static_cast<juce::Component*> (&editor.helpBar) })
        EXPECT_EQ (bar->getBounds(), juce::Rectangle<int>());
    // Nothing is compared here: painting an empty window only has to come back without failing.
    editor.paintToImage();
}

TEST_F (EditorShellTest, BarsSitInTheHeaderOnTheDarkBand)
{
    for (const auto scale : { 1, 2 })
    {
        editor.setSize (872 * scale, 440 * scale);
        for (auto* bar : { static_cast<juce::Component*> (&editor.presetBar), static_cast<juce::Component*> (&editor.randomBar) })
        {
            EXPECT_EQ (bar->getY(), 7 * scale);
            EXPECT_EQ (bar->getHeight(), 22 * scale);
            EXPECT_TRUE (qv::isOnDark (*bar));
        }
        // The preset bar sits left of the centre, clear of the title, and ends where the random bar's room begins.
        EXPECT_EQ (editor.presetBar.getWidth(), 244 * scale);
        EXPECT_GT (editor.presetBar.getX(), 100 * scale);
        EXPECT_LE (editor.presetBar.getRight(), editor.randomBar.getX());
        EXPECT_EQ (editor.randomBar.getWidth(), 248 * scale);
        EXPECT_GT (editor.randomBar.getRight(), 600 * scale) << "brand line to its right";
        EXPECT_LT (editor.randomBar.getRight(), 872 * scale - 100 * scale);
    }
}

// The brightest channel of the pixels in an area, averaged.
float meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    // The result lies between 0 and 255. An empty area gives 0, because the divisor is held at 1
    // or more.
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            sum += juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
        }
    return (float) (sum / juce::jmax (1, area.getWidth() * area.getHeight()));
}

TEST_F (EditorShellTest, PaintsTheHeaderBandTitleAndBrandAtEverySize)
{
    for (const auto scale : { 1, 2, 1 }) // back to 1: the cached window picture follows the size
    {
        editor.setSize (872 * scale, 440 * scale);
        const auto image = editor.paintToImage();
        // Takes a rectangle in 872 x 440 design coordinates and multiplies all four numbers by the
        // scale.
        const auto at = [scale] (int x, int y, int w, int h) { return juce::Rectangle<int> (x, y, w, h) * scale; };

        EXPECT_GT (meanBrightness (image, at (14, 10, 60, 16)), 20.0f) << "title, scale " << scale;
        EXPECT_GT (meanBrightness (image, at (720, 12, 140, 12)), 15.0f) << "brand line, scale " << scale;
        EXPECT_LT (meanBrightness (image, at (100, 2, 80, 30)), 12.0f) << "empty header, scale " << scale;

        // The rule under the band: its last pixel row is lit, the rows either side are not.
        const auto rule = meanBrightness (image, { 100 * scale, 36 * scale - 1, 200 * scale, 1 });
        // At scale 1 this compares row 35 with rows 33 and 38, at scale 2 row 71 with rows 69 and
        // 74. The bars end at row 29 of the design, so they do not brighten these rows.
        EXPECT_GT (rule, meanBrightness (image, { 100 * scale, 36 * scale - 3, 200 * scale, 1 }) + 8.0f) << scale;
        EXPECT_GT (rule, meanBrightness (image, { 100 * scale, 36 * scale + 2, 200 * scale, 1 }) + 8.0f) << scale;

        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255) << "the window is opaque";
    }
}

} // namespace
} // namespace vexil::test
