/*
 * Checks the shared text, colour and typeface rules of the two look-and-feel classes, and how a
 * component finds out whether it sits on a dark background. That last answer comes from properties
 * on its ancestors, so the test builds a three-level tree and changes one property or position at
 * a time; each step relies on what the earlier ones left behind.
 */
#include "ambient/AmbientLookAndFeel.h"
#include "qv/ComponentProperties.h"
#include "qv/Palette.h"
#include "qv/Typefaces.h"

#include <gtest/gtest.h>

TEST (DisplayCase, TitleCasesAllCapitalTextOnly)
{
    // Text with any lower-case letter is left alone. In all-capital text LFO, BPM and FX keep
    // their capitals, while digits and double spaces pass through unchanged.
    const std::vector<std::pair<const char*, const char*>> cases {
        { "LFO RATE", "LFO Rate" },
        { "Delay", "Delay" },
        { "1/4 NOTE", "1/4 Note" },
        { "DELAY  FEEDBACK", "Delay  Feedback" },
        { "BPM SYNC FX", "BPM Sync FX" },
        { "", "" },
        { "123", "123" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ (qv::displayCase (input), expected) << input;
}

TEST (IsOnDark, DarkTopCoversWholeComponentAndOnDarkStopsTheWalk)
{
    juce::Component outer, parent, child;
    outer.addAndMakeVisible (parent);
    parent.addAndMakeVisible (child);
    parent.setBounds (0, 0, 200, 200);

    parent.getProperties().set (qv::props::darkTop, 40);
    // The dark band is 40 high, and a bottom edge one pixel past it is still accepted; two pixels
    // is too far.
    child.setBounds (0, 31, 10, 10); // bottom edge at 41
    EXPECT_TRUE (qv::isOnDark (child));
    child.setBounds (0, 32, 10, 10); // bottom edge at 42
    EXPECT_FALSE (qv::isOnDark (child));

    // The offsets of every component passed on the way up count.
    parent.getProperties().remove (qv::props::darkTop);
    outer.getProperties().set (qv::props::darkTop, 40);
    // The child's bottom edge is now 26 + 10 = 36 in the parent and 41 in the outer component,
    // just within the limit again.
    parent.setTopLeftPosition (0, 5);
    child.setBounds (0, 26, 10, 10);
    EXPECT_TRUE (qv::isOnDark (child));

    // The parent is reached before the outer component, so its explicit answer wins over the dark
    // band further up.
    parent.getProperties().set (qv::props::onDark, false);
    EXPECT_FALSE (qv::isOnDark (child));
    parent.getProperties().set (qv::props::onDark, true);
    // Far below the band, so only the parent's onDark can make this true.
    child.setTopLeftPosition (0, 150);
    EXPECT_TRUE (qv::isOnDark (child));

    // A component's own darkTop describes its insides, not where it sits.
    juce::Component alone;
    alone.setSize (10, 10);
    alone.getProperties().set (qv::props::darkTop, 100);
    EXPECT_FALSE (qv::isOnDark (alone));
}

TEST (LookAndFeelTypefaces, GenericSansSerifMapsToEmbeddedFaces)
{
    ambient::LookAndFeel lookAndFeel;
    const auto faceFor = [&] (int style) { return lookAndFeel.getTypefaceForFont (juce::Font (14.0f, style)); };

    // Two null pointers would compare equal and let the checks below pass without any face loaded.
    ASSERT_NE (qv::uiItalicTypeface(), nullptr);
    EXPECT_EQ (faceFor (juce::Font::bold | juce::Font::italic), qv::uiItalicTypeface()); // italic wins
    EXPECT_EQ (faceFor (juce::Font::italic), qv::uiItalicTypeface());
    EXPECT_EQ (faceFor (juce::Font::bold), qv::uiMediumTypeface());
    EXPECT_EQ (faceFor (juce::Font::plain), qv::uiTypeface());

    // Named typefaces keep JUCE's own resolution.
    const auto mono = lookAndFeel.getTypefaceForFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, 0));
    EXPECT_NE (mono, qv::uiTypeface());
}

TEST (LookAndFeelColours, RefinementOverridesTextColoursOnly)
{
    qv::LookAndFeel base;
    ambient::LookAndFeel refined;

    EXPECT_EQ (base.findColour (juce::Label::textColourId), qv::palette::sand);
    // The cast picks the 0 to 255 overload of withAlpha over the float one; 0xd9 is about 85 %
    // opacity.
    EXPECT_EQ (refined.findColour (juce::Label::textColourId), qv::palette::cream.withAlpha ((juce::uint8) 0xd9));
    EXPECT_EQ (refined.findColour (juce::ToggleButton::textColourId), qv::palette::cream.withAlpha ((juce::uint8) 0xd9));
    EXPECT_EQ (refined.findColour (juce::Slider::textBoxHighlightColourId).getARGB(), 0x59c9783fu);
    EXPECT_EQ (refined.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff18191du);
    EXPECT_EQ (refined.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::highlightedFill).getARGB(),
               0xff1d1e23u);
    EXPECT_FALSE (refined.useFixedScale);
}

TEST (SectionColour, WrapsBothWays)
{
    // Six colours repeat in both directions: 13 falls on index 1, and -13 on 5, since -13 + 18 =
    // 5. A bare % would give -1 there, because C++ keeps the sign of the dividend.
    const std::vector<std::pair<int, juce::uint32>> cases {
        { 0, 0xffa596d6 }, { 5, 0xffd2c08a }, { 6, 0xffa596d6 }, { -1, 0xffd2c08a }, { -6, 0xffa596d6 }, { -7, 0xffd2c08a },
        { -13, 0xffd2c08a }, { 13, 0xff79a8b8 },
    };
    for (const auto& [index, argb] : cases)
        EXPECT_EQ (qv::sectionColour (index).getARGB(), argb) << index;
}
