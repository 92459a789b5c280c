/*
 * Turns a stored var into a finite double, or into an int built on that double, without throwing
 * on bad text.
 */
#include "StoredNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ambient
{

std::optional<double> readStoredNumber (const juce::var& value)
{
    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
    {
        const auto number = (double) value;
        return std::isfinite (number) ? std::optional (number) : std::nullopt;
    }

    if (! value.isString())
        return std::nullopt;

    // Locale-independent, and like the framework it reads the leading number of the text.
    const auto text = value.toString().trim();
    const auto* begin = text.toRawUTF8();
    const auto* end = begin + text.getNumBytesAsUTF8();
    // from_chars doesn't accept a leading plus sign.
    if (begin != end && *begin == '+')
        ++begin;

    double number = 0.0;
    const auto [stop, error] = std::from_chars (begin, end, number);
    // "12abc" yields 12, while "abc" and the out-of-range "1e999" fail. from_chars also accepts
    // "inf" and "nan", hence the finite test.
    if (error != std::errc() || stop == begin || ! std::isfinite (number))
        return std::nullopt;
    return number;
}

int readStoredInt (const juce::var& value, int fallback)
{
    const auto number = readStoredNumber (value);
    if (! number.has_value())
        return fallback;

    constexpr auto lowest = (double) std::numeric_limits<int>::lowest();
    constexpr auto highest = (double) std::numeric_limits<int>::max();
    // Clamped while still a double, since casting an out-of-range double to int is undefined
    // behaviour.
    return (int) std::trunc (juce::jlimit (lowest, highest, *number));
}

} // namespace ambient
