#pragma once

#include <cstdint>

namespace corvane
{

// The engine's one random source. Cheap enough to draw several values per sample, and
// deterministic, so every instance makes the same tape noise and the same shuffle order.
class XorShift32
{
public:
    explicit XorShift32 (uint32_t seed) noexcept : state (seed != 0 ? seed : 0x9E3779B9u) {}

    uint32_t next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // [0, 1), from the top 24 bits so that every value is exact in a float.
    float uniform() noexcept { return (float) (next() >> 8) * (1.0f / 16777216.0f); }

    // [-1, 1)
    float bipolar() noexcept { return 2.0f * uniform() - 1.0f; }

private:
    uint32_t state;
};

} // namespace corvane
