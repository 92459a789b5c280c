#pragma once

#include <array>

namespace corvane
{

inline constexpr int numParameters = 20;

// The delay's parameter ids, in the order of the parameter layout.
inline constexpr std::array<const char*, numParameters> parameterIds {
    "time", "sync", "division", "feedback", "pingSide", "pingAmount", "lowCut", "highCut", "wow", "flutter",
    "saturation", "shuffle", "rate", "fade", "flip", "freeze", "mix", "output", "age", "tone"
};

} // namespace corvane
