#pragma once

#include <array>
#include <cstdint>

namespace corvane
{

// What the tape display needs to know about one processed block. A default-constructed record is
// the "nothing processed yet" record.
struct TapeSnapshot
{
    static constexpr int numHeads = 8;

    int64_t writePos = 0;           // write position after the block, in samples since prepare, unwrapped
    float delaySamples = 0.0f;      // the block's delay time
    float span = 0.0f;              // the stretch of tape the moving heads play within
    float modulation = 0.0f;        // wow and flutter offset at the block's last sample
    float sampleRate = 48000.0f;
    std::array<float, numHeads> headDelay {};   // 0 for an inactive head
    std::array<float, numHeads> headGain {};    // main x edge envelope, 0 for an inactive head
    int32_t primary = -1;           // -1 for none
    bool frozen = false;
    bool flipped = false;
};

} // namespace corvane
