#include "NamedValueOrder.h"

#include <gtest/gtest.h>

namespace vexil::lv2meta
{
namespace
{

// -1: a before b; 0: neither before the other (one name to the host); 1: b before a.
int relation (TextOrder order, const std::string& a, const std::string& b)
{
    return textLess (order, a, b) ? (textLess (order, b, a) ? 99 : -1) : (textLess (order, b, a) ? 1 : 0);
}

// Each order as hosts apply it. Ardour 7.3's generic controls lost "1/4 D" and "1/4 T" beside
// "1/4" (and so for 1/1, 1/2 and 1/8), but kept "1/16 D" beside "1/16": a run of digits that ends a
// text is all that counts, a longer one is compared before the texts go on.
TEST (NamedValueOrder, ComparesAsHostsSortNames)
{
    constexpr auto naturalEndingInRun = TextOrder::naturalEndingInRun, natural = TextOrder::natural, bytes = TextOrder::bytes;
    struct Case { TextOrder order; const char* a; const char* b; int expected; };
    const Case cases[] = {
        { naturalEndingInRun, "1/4", "1/4 D", 0 },   { naturalEndingInRun, "1/4 T", "1/4", 0 },
        { naturalEndingInRun, "1/1", "1/1 D", 0 },   { naturalEndingInRun, "1/16", "1/16 D", -1 },
        { naturalEndingInRun, "1/4 D", "1/4 T", -1 }, { naturalEndingInRun, "1/8", "1/16", -1 },
        { naturalEndingInRun, "2 bar", "16 bar", -1 }, { naturalEndingInRun, "16 bar", "1/64", 1 },
        { naturalEndingInRun, "2k", "1500", 1 },     { naturalEndingInRun, "-2", "1", -1 },
        { naturalEndingInRun, "09: a", "10: a", -1 }, { naturalEndingInRun, "Left", "Right", -1 },
        { natural, "1/4", "1/4 D", -1 },             { natural, "1/8", "1/16", -1 },
        { natural, "2k", "1500", -1 },               { natural, "9", "10", -1 },
        { bytes, "1/4", "1/4 D", -1 },               { bytes, "10", "9", -1 },
        { bytes, "Off", "On", -1 },                  { bytes, "a", "a", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (relation (c.order, c.a, c.b), c.expected) << (int) c.order << ": \"" << c.a << "\" against \"" << c.b << "\"";
}

// Names that every order lists apart and in their values' order stay as they are; any others are
// numbered by position, by which every order lists them.
TEST (NamedValueOrder, NumbersOnlyNamesAHostWouldLoseOrShuffle)
{
    struct Case { std::vector<std::string> names, labels; };
    const Case cases[] = {
        { { "Left", "Right" }, { "Left", "Right" } },
        { { "Off", "On" }, { "Off", "On" } },
        { { "Left", "Middle", "Right" }, { "Left", "Middle", "Right" } },
        { { "1/8 T", "1/8", "1/8 D", "1/4 T", "1/4" }, { "0: 1/8 T", "1: 1/8", "2: 1/8 D", "3: 1/4 T", "4: 1/4" } },
        { { "1", "1 x" }, { "0: 1", "1: 1 x" } },       // in byte order, but one name in Ardour's
        { { "9 ms", "10 ms" }, { "0: 9 ms", "1: 10 ms" } }, // in natural order only
        { { "On", "Off" }, { "0: On", "1: Off" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (namedValueLabels (c.names), c.labels) << c.names.front();

    std::vector<std::string> many;
    for (int i = 0; i < 25; ++i)
        many.push_back (i % 3 == 1 ? "1/4" : "1/4 D");
    const auto labels = namedValueLabels (many);
    EXPECT_EQ (labels.front(), "00: 1/4 D");
    EXPECT_EQ (labels[9], "09: 1/4 D");
    EXPECT_EQ (labels.back(), "24: 1/4 D");
    EXPECT_TRUE (listedInOrder (labels));
}

} // namespace
} // namespace vexil::lv2meta
