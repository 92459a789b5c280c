/*
 * Delays two channels by a fixed, possibly fractional number of samples. The constructor sizes the
 * ring buffers and splits the delay; process then reads the echo, stores input plus feedback and
 * mixes in place, carrying the write position from block to block.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace corvane::benchmarks
{

// The cheapest useful stereo delay: one fixed read position with linear interpolation, feedback
// and a dry/wet mix. The tape engine's cost is reported as multiples of this one.
class PlainStereoDelay
{
public:
    PlainStereoDelay (double delaySamples, float feedback, float mix)
        : whole ((int64_t) delaySamples), fraction ((float) (delaySamples - std::floor (delaySamples))),
          feedback (feedback), dry (1.0f - mix), wet (mix)
    {
        int64_t length = 1;
        // The older read lies whole + 1 samples back, hence whole + 2 slots; a power of two lets
        // the mask wrap positions. A delay of 16800.37 gives 32768.
        while (length < whole + 2)
            length <<= 1;
        bufferL.assign ((size_t) length, 0.0f);
        bufferR.assign ((size_t) length, 0.0f);
        mask = length - 1;
    }

    void process (float* left, float* right, int numSamples) noexcept
    {
        float* const l = bufferL.data();
        float* const r = bufferR.data();

        for (int i = 0; i < numSamples; ++i)
        {
            const int64_t newer = (writePos - whole) & mask;
            const int64_t older = (writePos - whole - 1) & mask;
            const float echoL = l[newer] + (l[older] - l[newer]) * fraction;
            const float echoR = r[newer] + (r[older] - r[newer]) * fraction;

            // Stored before the mix below overwrites the dry input in left and right.
            l[writePos & mask] = left[i] + echoL * feedback;
            r[writePos & mask] = right[i] + echoR * feedback;
            ++writePos;

            left[i] = left[i] * dry + echoL * wet;
            right[i] = right[i] * dry + echoR * wet;
        }
    }

private:
    std::vector<float> bufferL, bufferR;
    int64_t mask = 0, writePos = 0, whole;
    float fraction, feedback, dry, wet;
};

} // namespace corvane::benchmarks
