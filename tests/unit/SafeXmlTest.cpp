#include "ambient/SafeXml.h"

#include <gtest/gtest.h>

namespace vexil::test
{
namespace
{

TEST (SafeXml, RefusesOnlyDocumentsNestedTooDeep)
{
    const auto nested = [] (int depth, const juce::String& inner = {})
    {
        return juce::String::repeatedString ("<a>", depth) + inner + juce::String::repeatedString ("</a>", depth);
    };

    struct Case { juce::String text; bool parsed; };
    const Case cases[] {
        { nested (3), true },
        { nested (4), false },
        { "<?xml version=\"1.0\"?> <a><b x=\"/>\"/><b/><b/><b/><b/></a>", true },
        { "<a><!-- <b><b><b><b> --><![CDATA[<b><b><b>]]></a>", true },
        { "<a><b x='\">'><c><d><e/></d></c></b></a>", false },
        { "<a x=\"/>\"><a x=\"/>\"><a x=\"/>\"><a x=\"/>\"></a></a></a></a>", false },
        { "<!DOCTYPE a><a/>", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ambient::parseBoundedXml (c.text, 3) != nullptr, c.parsed) << c.text;
}

} // namespace
} // namespace vexil::test
