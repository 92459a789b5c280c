#pragma once

#include "AllocationCounter.h"

#include "host/RenderPlayHead.h"
#include "plugin/CorvaneProcessor.h"

#include <gtest/gtest.h>

namespace vexil::test
{

// The delay prepared as a host prepares it, with a playing transport, whose blocks are run the way
// a host's audio thread runs them while counting what the block calls allocate and lock.
class PreparedProcessor : public ::testing::Test
{
protected:
    static constexpr int maximumBlock = 1024;

    void SetUp() override
    {
        processor.setRateAndBufferSizeDetails (48000.0, maximumBlock);
        processor.prepareToPlay (48000.0, maximumBlock);
        processor.setPlayHead (&playHead);

        // Once before counting, so that tables built on first use exist, as after a host's
        // first block.
        runBlock (maximumBlock);
        allocations = locks = 0;
    }

    void TearDown() override { processor.setPlayHead (nullptr); }

    // One block of `size` samples of noise, or of silence.
    void runBlock (int size, bool silent = false)
    {
        buffer.setSize (2, size, false, false, true);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < size; ++i)
                buffer.setSample (channel, i, silent ? 0.0f : random.nextFloat() - 0.5f);

        {
            RealTimeWatch watch;
            processor.processBlock (buffer, midi);
            allocations += watch.allocations();
            locks += watch.locks();
        }
        playHead.advance (size);
    }

    corvane::CorvaneProcessor processor;
    RenderPlayHead playHead { { 120.0, true, 0.0 }, 48000.0 };
    juce::AudioBuffer<float> buffer { 2, maximumBlock };
    juce::MidiBuffer midi;
    juce::Random random { 42 };
    std::size_t allocations = 0, locks = 0;
};

} // namespace vexil::test
