#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ambient
{

// A number read from a loaded state or preset. Attributes arrive as text, and the framework's
// text-to-number conversion overflows a signed integer on exponents such as "1e99999999999";
// this reader cannot. Null for anything that is not a finite decimal number.
std::optional<double> readStoredNumber (const juce::var& value);

// The same number truncated towards zero as an int, `fallback` when there is none; numbers
// beyond the int range are clamped to it.
int readStoredInt (const juce::var& value, int fallback);

} // namespace ambient
