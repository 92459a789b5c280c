/*
 * Pins down how parameter values turn into display text and how typed text turns back into values,
 * for general units and for delay times in milliseconds. Each test runs a table through one or
 * both directions, and unreadable text is expected to give 0.
 */
#include "ambient/ParameterText.h"
#include "plugin/ParameterLayout.h"

#include <gtest/gtest.h>

namespace
{
// The number is the input in the first test and the expected result in the second.
struct ValueTextCase
{
    float value;
    const char* unit;
    const char* text;
};

TEST (ParameterText, ValueToTextFollowsMagnitudeAndUnit)
{
    // Two decimals below 10, one below 100, then none, except that Hz keeps one up to 1000. A
    // value that rounds to zero loses its minus sign.
    const ValueTextCase cases[] = {
        { 45.0f, "%", "45.0 %" },       { -12.5f, "%", "-12.5 %" },       { 0.0f, "dB", "0.00 dB" },
        { 0.004f, "dB", "0.00 dB" },    { -0.004f, "dB", "0.00 dB" },     { -24.0f, "dB", "-24.0 dB" },
        { 60.0f, "Hz", "60.0 Hz" },     { 999.9f, "Hz", "999.9 Hz" },     { 1000.0f, "Hz", "1.00 kHz" },
        { 12000.0f, "Hz", "12.00 kHz" }, { 630.5f, "Hz", "630.5 Hz" },    { 100.0f, "%", "100 %" },
        { 9.994f, "%", "9.99 %" },      { 5.0f, "", "5.00" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ambient::valueToText (c.value, c.unit), c.text) << c.value << " " << c.unit;
}

TEST (ParameterText, TextToValueReadsLeadingNumberAndKilohertz)
{
    // The "k" multiplies only when the unit is Hz: "3 kHz" is 3000 there but 3 for "%".
    const ValueTextCase cases[] = {
        { 3000.0f, "Hz", "3 kHz" },    { 12000.0f, "Hz", " 12.00 KHZ " }, { 440.0f, "Hz", "440 Hz" },
        { 3.0f, "%", "3 kHz" },        { 45.5f, "%", "  45.5 %" },         { -6.0f, "dB", "-6dB" },
        { 0.0f, "%", "loud" },         { 0.0f, "Hz", "" },                 { 0.25f, "%", ".25" },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (ambient::textToValue (c.text, c.unit), c.value) << "'" << c.text << "' " << c.unit;
}

TEST (ParameterText, DelayTimeTextsBothWays)
{
    // 9999.4 ms is still below 10 s, so it gets two decimals and rounds to "10.00 s".
    const std::pair<float, const char*> shown[] = {
        { 12500.0f, "12.5 s" }, { 1500.0f, "1.50 s" }, { 9999.4f, "10.00 s" }, { 375.0f, "375 ms" },
        { 45.0f, "45.0 ms" },   { 5.0f, "5.00 ms" },   { 60000.0f, "60.0 s" },  { 1.0f, "1.00 ms" },
    };
    for (const auto& [value, text] : shown)
        EXPECT_EQ (corvane::timeToText (value), text) << value;

    const std::pair<const char*, float> typed[] = {
        { "1.5 s", 1500.0f }, { "1.5S", 1500.0f }, { "1500", 1500.0f }, { "250 ms", 250.0f },
        { "2 s", 2000.0f },   { " 80MS ", 80.0f }, { "fast", 0.0f },
    };
    for (const auto& [text, value] : typed)
        EXPECT_FLOAT_EQ (corvane::textToTime (text), value) << text;
}
} // namespace
