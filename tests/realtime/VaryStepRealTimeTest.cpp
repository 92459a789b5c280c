#include "AllocationCounter.h"

#include "host/RenderPlayHead.h"
#include "plugin/CorvaneProcessor.h"

#include <gtest/gtest.h>

namespace vexil::test
{
namespace
{

// The vary step runs inside the block wrapper on the audio thread; with many parameters varying,
// steps drawn every few blocks and depths changing between blocks, it must still neither
// allocate nor lock.
TEST (VaryStepRealTime, NeverAllocatesOrLocksWhileParametersVary)
{
    corvane::CorvaneProcessor processor;
    constexpr int maximumBlock = 1024;
    processor.setRateAndBufferSizeDetails (48000.0, maximumBlock);
    processor.prepareToPlay (48000.0, maximumBlock);

    RenderPlayHead playHead ({ 140.0, true, 0.0 }, 48000.0);
    processor.setPlayHead (&playHead);

    auto& vary = processor.getVaryModulator();
    const char* varying[] = { "time", "feedback", "lowCut", "highCut", "wow", "flutter", "saturation", "fade", "age", "tone" };
    vary.setRateIndex (0);

    juce::AudioBuffer<float> buffer (2, maximumBlock);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock (buffer, midi);

    const int blockSizes[] = { 1, 64, 512, 1024, 333 };
    std::size_t allocations = 0, locks = 0;
    int blocksWithOffsets = 0;
    for (int block = 0; block < 300; ++block)
    {
        const auto size = blockSizes[block % 5];
        buffer.setSize (2, size, false, false, true);
        buffer.clear();

        if (block % 20 == 0)
            for (size_t i = 0; i < std::size (varying); ++i)
                processor.setVaryRange (vary.indexOf (varying[i]), (block / 20) % 3 == 2 ? 0.0f : 0.05f * (float) (i + 1));
        if (block == 150)
            processor.setRateAndBufferSizeDetails (44100.0, maximumBlock);

        {
            RealTimeWatch watch;
            processor.processBlock (buffer, midi);
            allocations += watch.allocations();
            locks += watch.locks();
        }
        playHead.advance (size);
        blocksWithOffsets += processor.getVaryOffset (vary.indexOf ("time")) != 0.0f ? 1 : 0;
    }

    EXPECT_GT (blocksWithOffsets, 100) << "the vary step must really have run";

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
    processor.setPlayHead (nullptr);
}

} // namespace
} // namespace vexil::test
