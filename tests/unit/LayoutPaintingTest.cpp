#include "corvane/EditorSpec.h"
#include "qv/HelpBar.h"
#include "qv/layout/Layout.h"

#include <gtest/gtest.h>

namespace
{
    // The brightest pixel of an area, as the largest of its red, green and blue.
    int brightestIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        int brightest = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                brightest = juce::jmax (brightest, (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue());
            }
        return brightest;
    }
}

TEST (LayoutPainting, PanelsTitlesAndCaptionsLandWhereTheLayoutSays)
{
    const auto result = qv::layout::solve (corvane::makeEditorSpec());

    for (const auto scale : { 1.0f, 2.0f })
    {
        juce::Image image (juce::Image::RGB, juce::roundToInt (872 * scale), juce::roundToInt (440 * scale), true);
        {
            juce::Graphics g (image);
            result.paint (g, scale);
        }
        const auto at = [&] (int x, int y, int w, int h) { return juce::Rectangle<int> (x, y, w, h) * scale; };

        EXPECT_EQ (brightestIn (image, at (0, 0, 872, 36)), 0) << scale;            // nothing above the panels
        EXPECT_GT (brightestIn (image, at (300, 200, 10, 10)), 10) << scale;        // inside the Delay panel
        EXPECT_GT (brightestIn (image, at (24, 48, 60, 24)), 100) << scale;         // its title
        EXPECT_GT (brightestIn (image, at (150, 143, 92, 14)), 100) << scale;       // the "Division" caption
        EXPECT_LT (brightestIn (image, at (150, 200, 92, 14)), 60) << scale;        // and nothing bright below it
    }
}

TEST (LayoutPainting, HelpStripShowsTitleValueAndText)
{
    qv::HelpBar bar;
    bar.setBounds (0, 0, 600, 26);
    juce::Image idle (juce::Image::RGB, 600, 26, true), busy (juce::Image::RGB, 600, 26, true);

    bar.idleText = {};
    {
        juce::Graphics g (idle);
        bar.paintEntireComponent (g, true);
    }
    bar.setContent ("Mix", "Balance", "35 %");
    {
        juce::Graphics g (busy);
        bar.paintEntireComponent (g, true);
    }

    // Left of the text area only the badge; the words start after it.
    EXPECT_EQ (brightestIn (idle, { 40, 4, 500, 18 }), brightestIn (idle, { 300, 4, 10, 18 }));
    EXPECT_GT (brightestIn (busy, { 40, 4, 120, 18 }), 150);
}
