#pragma once

#include <array>

namespace ambient
{

// One step length of the vary clock: the label the random bar lists and its length in quarter notes.
struct VaryRate
{
    const char* label;
    double beats;
};

constexpr int numVaryRates = 17;
constexpr int defaultVaryRateIndex = 13; // "1/1"

// The vary clock's step lengths, shortest first, in the order the random bar lists them.
const std::array<VaryRate, numVaryRates>& varyRates();

} // namespace ambient
