/*
 * Checks the fonts and images built into the binary and the backdrop pictures made from them.
 * Fonts are identified by family and style name, images by size, alpha channel and a few sampled
 * pixels. The backdrop tests follow the steps from source to window: choosing the crop, scaling it
 * down, and keeping finished sizes in a cache. Cache hits are recognised by shared pixel data, not
 * by comparing colours.
 */
#include "qv/Backdrop.h"
#include "qv/Typefaces.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

TEST (EmbeddedResources, EveryFontBecomesTheRightTypeface)
{
    const std::vector<std::tuple<juce::Typeface::Ptr, const char*, const char*>> faces {
        { qv::uiTypeface(), "Archivo", "Regular" },
        { qv::uiMediumTypeface(), "Archivo", "Medium" },
        { qv::uiItalicTypeface(), "Archivo", "Italic" },
        { qv::monoTypeface(), "JetBrains Mono", "Regular" },
        { qv::monoMediumTypeface(), "JetBrains Mono", "Medium" },
        { qv::soraTypeface (0), "Sora", "Light" },
        { qv::soraTypeface (1), "Sora", "Regular" },
        { qv::soraTypeface (2), "Sora", "Medium" },
        { qv::soraTypeface (3), "Sora", "SemiBold" },
    };
    for (const auto& [face, family, style] : faces)
    {
        ASSERT_NE (face, nullptr) << family << " " << style;
        EXPECT_EQ (face->getName() + " " + face->getStyle(), juce::String (family) + " " + style);
        // A face made from real outlines gives text some width.
        EXPECT_GT (juce::Font (face).withHeight (12.0f).getStringWidthFloat ("Vexil 1/4"), 10.0f) << family << " " << style;
    }

    // Weight numbers outside 0 to 3 are clamped to the nearest end. The comparison is between
    // pointers, so the same typeface object has to come back both times.
    EXPECT_EQ (qv::soraTypeface (-3), qv::soraTypeface (0));
    EXPECT_EQ (qv::soraTypeface (9), qv::soraTypeface (3));
}

TEST (EmbeddedResources, EveryImageDecodesAtItsSize)
{
    const std::vector<std::tuple<const char*, int, bool>> images {
        { "backdrop_jpg", 1536, false },
        { "knobbody_png", 512, true },
        { "knobbodysmall_png", 256, true },
    };
    for (const auto& [name, width, hasAlpha] : images)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr) << name;
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getWidth(), width) << name;
        // The images with alpha are square; the backdrop is the one with a height of its own,
        // 1024.
        EXPECT_EQ (image.getHeight(), hasAlpha ? width : 1024) << name;
        EXPECT_EQ (image.hasAlphaChannel(), hasAlpha) << name;
        if (hasAlpha)
        {
            // Transparent corners around an opaque body of three quarters of the side.
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << name;
            EXPECT_EQ (image.getPixelAt (width / 2, width / 2).getAlpha(), 255) << name;
            // The body's edge lies 37.5 % of the side from the centre. At 512 pixels that is x =
            // 64, so the sample at 256 - 189 = 67 is inside and the one at 256 - 199 = 57 is
            // outside.
            EXPECT_EQ (image.getPixelAt (width / 2 - width * 37 / 100, width / 2).getAlpha(), 255) << name;
            EXPECT_LT (image.getPixelAt (width / 2 - width * 39 / 100, width / 2).getAlpha(), 128) << name;
        }
    }
}

TEST (Backdrop, CoverCropIsCentred)
{
    EXPECT_EQ (qv::coverCrop (1536, 1024, 1536, 1024), juce::Rectangle<int> (0, 0, 1536, 1024));
    // The full height is kept and the width follows the target's proportions: 768 * 1024 / 600 =
    // 1310.72, rounded to 1311. Half of the 225 columns left over is 112.5, cut to 112.
    EXPECT_EQ (qv::coverCrop (1536, 1024, 768, 600), juce::Rectangle<int> (112, 0, 1311, 1024));
    EXPECT_EQ (qv::coverCrop (1536, 1024, 400, 1000), juce::Rectangle<int> (563, 0, 410, 1024));

    const auto image = qv::backdropImage (768, 600);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 768, 600));
}

// Every pixel of a scaled image comes from the source: a plain colour stays that colour to the
// last row and column, whatever the new image's memory held before.
TEST (Backdrop, ScalingFillsEveryPixelFromTheSource)
{
    const juce::Colour colour (0xff806040);
    struct Case { int fromWidth, fromHeight, toWidth, toHeight; };
    // The ratios are mostly not whole numbers, and the third case removes just one row. Such sizes
    // are where rounding could leave a last row or column unfilled.
    const Case table[] = { { 300, 200, 97, 61 }, { 1536, 1024, 437, 219 }, { 640, 480, 640, 479 }, { 200, 150, 149, 99 } };

    for (const auto& [fromWidth, fromHeight, toWidth, toHeight] : table)
    {
        juce::Image source (juce::Image::RGB, fromWidth, fromHeight, false);
        source.clear (source.getBounds(), colour);
        const auto scaled = qv::scaleDownSharply (source, toWidth, toHeight);
        ASSERT_EQ (scaled.getBounds(), juce::Rectangle<int> (toWidth, toHeight));

        int wrong = 0;
        for (int y = 0; y < toHeight; ++y)
            for (int x = 0; x < toWidth; ++x)
                if (const auto p = scaled.getPixelAt (x, y); std::abs (p.getRed() - colour.getRed()) > 1
                    || std::abs (p.getGreen() - colour.getGreen()) > 1 || std::abs (p.getBlue() - colour.getBlue()) > 1)
                    ++wrong;
        EXPECT_EQ (wrong, 0) << fromWidth << " x " << fromHeight << " to " << toWidth << " x " << toHeight;
    }
}

TEST (Backdrop, InvalidSizesGiveInvalidImages)
{
    EXPECT_FALSE (qv::backdropImage (0, 500).isValid());
    EXPECT_FALSE (qv::backdropImage (500, -1).isValid());
}

TEST (Backdrop, KeepsTheLast25SizesAndEvictsTheOldest)
{
    // Holding these images keeps their pixel data alive. Otherwise a newly made image could land
    // at a freed address and compare equal by accident.
    std::vector<juce::Image> first;
    for (int i = 0; i < 26; ++i)
        first.push_back (qv::backdropImage (40 + i, 30));

    // Images share their pixels when they come from the cache.
    for (int i = 1; i < 26; ++i)
        EXPECT_EQ (qv::backdropImage (40 + i, 30), first[(size_t) i]) << i;
    // Has to come after the loop: asking for the evicted size makes it again, which would push
    // another size out of the full cache.
    EXPECT_NE (qv::backdropImage (40, 30), first[0]);
}
