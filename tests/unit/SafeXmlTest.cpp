/*
 * Fixes the limits of the XML reader: plain elements and attributes in valid UTF-8, nested no
 * deeper than allowed, with text only on request. parseBoundedXml returns null for anything
 * refused, while isPlainXml gives just the verdict. The tables pair near misses with similar input
 * that must pass.
 */
#include "ambient/SafeXml.h"

#include <gtest/gtest.h>

namespace vexil::test
{
namespace
{

TEST (SafeXml, AcceptsOnlyPlainXmlWithinTheDepth)
{
    const auto nested = [] (int depth, const juce::String& inner = {})
    {
        return juce::String::repeatedString ("<a>", depth) + inner + juce::String::repeatedString ("</a>", depth);
    };

    struct Case { juce::String text; bool parsed; };
    // The limit is 3, so three levels pass and four fail. The four-deep case with "/>" inside
    // quotes catches a depth count that takes quoted characters for the end of a tag. Attribute
    // names must be unique within one element only, and are compared whole: "x" and "xx" may stand
    // together.
    const Case cases[] {
        { nested (3), true },
        { nested (4), false },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<a>\r\n  <b x=\"/&gt;&amp;&#10;&#x263a;\"/>\r\n</a>\r\n", true },
        { "<a><b x='\">'><c/></b><b y=\"'\"></b ></a>", true },
        { "<a x=\"/>\"><a x=\"/>\"><a x=\"/>\"><a x=\"/>\"></a></a></a></a>", false },
        { "<a><b></a></b>", false },
        { "<a></a><a></a>", false },
        { "<a>", false },
        { "<a x=\"1\"y=\"2\"/>", false },
        { "<a x=\"1\" x=\"2\"/>", false },
        { "<a x=\"1\" xx=\"2\"><b x=\"3\"/></a>", true },
        { "<a x=\"<\"/>", false },
        { "<a x=\"&bogus;\"/>", false },
        { "<a x=\"&#0;\"/>", false },
        { "<a x=\"&#x110000;\"/>", false },
        { "<a><!-- c --></a>", false },
        { "<a><![CDATA[x]]></a>", false },
        { "<a><?pi?></a>", false },
        { "<!DOCTYPE a><a/>", false },
        { "<a<!--/>-->>", false },
        { "<a<?/>?>>", false },
        { "<a>text</a>", false },
        { "<?xml-stylesheet href=\"x\"?><a/>", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ambient::parseBoundedXml (c.text, 3) != nullptr, c.parsed) << c.text;
}

TEST (SafeXml, TextOnlyWhereTheRulesAllowIt)
{
    ambient::XmlRules withText;
    withText.allowText = true;

    const std::string host = "<State><Part>QUJD+/=</Part> &amp; more</State>";
    EXPECT_FALSE (ambient::isPlainXml (host.data(), host.size()));
    EXPECT_TRUE (ambient::isPlainXml (host.data(), host.size(), withText));

    // Allowing text relaxes nothing else: unknown entities, processing instructions and text
    // outside the root still fail.
    for (const std::string text : { "<a>&nope;</a>", "<a><?a?>b</a>", "x<a/>" })
        EXPECT_FALSE (ambient::isPlainXml (text.data(), text.size(), withText)) << text;
}

TEST (SafeXml, RefusesWhatIsNotUtf8)
{
    const std::string cases[] {
        "<a x=\"\xff\"/>",          // not a lead byte
        "<a x=\"\xc3\"/>",          // truncated sequence
        "<a x=\"\xc0\xaf\"/>",      // overlong
        "<a x=\"\xed\xa0\x80\"/>",  // surrogate
        "<a x=\"\xf4\x90\x80\x80\"/>", // above U+10FFFF
        std::string ("<a x=\"\0\"/>", 9),
        "<a x=\"\xc3",              // ends inside a sequence
    };
    // Passes raw bytes with their length, so the reader sees them before any string conversion
    // could alter them.
    for (const auto& text : cases)
        EXPECT_EQ (ambient::parseBoundedXml (text.data(), text.size()), nullptr) << juce::String::toHexString (text.data(), (int) text.size());

    // Sequences of two, three and four bytes, which must come through unchanged.
    const std::string valid = "<a x=\"\xc3\xa9\xe2\x98\xba\xf0\x9f\x8e\xb5\"/>";
    const auto xml = ambient::parseBoundedXml (valid.data(), valid.size());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("x"), juce::String::fromUTF8 ("\xc3\xa9\xe2\x98\xba\xf0\x9f\x8e\xb5"));
}

} // namespace
} // namespace vexil::test
