#include "AllocationCounter.h"

#include "host/ParameterLookup.h"
#include "host/RenderPlayHead.h"
#include "plugin/CorvaneProcessor.h"

#include <gtest/gtest.h>

namespace vexil::test
{
namespace
{

void set (juce::AudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (findParameter (processor, id));
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Runs the block wrapper the way a host's audio thread does, with automation landing between
// blocks, and counts what the block calls allocate and lock.
TEST (ProcessBlockRealTime, NeverAllocatesOrLocksWhileTheSoundMoves)
{
    corvane::CorvaneProcessor processor;
    constexpr int maximumBlock = 1024;
    processor.setRateAndBufferSizeDetails (48000.0, maximumBlock);
    processor.prepareToPlay (48000.0, maximumBlock);

    RenderPlayHead playHead ({ 120.0, true, 0.0 }, 48000.0);
    processor.setPlayHead (&playHead);

    juce::AudioBuffer<float> buffer (2, maximumBlock);
    juce::MidiBuffer midi;
    juce::Random random (42);

    // Warm up once so that lazily built tables exist before counting, as they would after the
    // first block in a host.
    buffer.clear();
    processor.processBlock (buffer, midi);

    const int blockSizes[] = { 1, 7, 64, 512, 1024, 333 };
    const char* switches[] = { "shuffle", "flip", "freeze", "sync" };

    std::size_t allocations = 0, locks = 0;
    for (int block = 0; block < 400; ++block)
    {
        const auto size = blockSizes[block % 6];
        buffer.setSize (2, size, false, false, true);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < size; ++i)
                buffer.setSample (channel, i, random.nextFloat() - 0.5f);

        if (block % 10 == 0)
            set (processor, switches[(block / 10) % 4], (float) ((block / 40) % 2));
        if (block % 15 == 0)
        {
            set (processor, "division", (float) random.nextInt (25));
            set (processor, "rate", (float) random.nextInt (25));
            set (processor, "time", 5.0f + 2000.0f * random.nextFloat());
            set (processor, "feedback", 100.0f * random.nextFloat());
        }

        {
            RealTimeWatch watch;
            processor.processBlock (buffer, midi);
            allocations += watch.allocations();
            locks += watch.locks();
        }
        playHead.advance (size);
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
    processor.setPlayHead (nullptr);
}

// The counter must see what it is meant to see, or the test above proves nothing.
TEST (ProcessBlockRealTime, TheWatchSeesAllocationsAndLocks)
{
    std::mutex mutex;
    RealTimeWatch watch;
    ::operator delete (::operator new (16));
    {
        const std::lock_guard<std::mutex> lock (mutex);
    }
    juce::CriticalSection section;
    {
        const juce::ScopedLock lock (section);
    }
    EXPECT_EQ (watch.allocations(), 1u);
    EXPECT_EQ (watch.locks(), 2u);
}

} // namespace
} // namespace vexil::test
