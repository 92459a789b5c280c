#include "PreparedProcessor.h"

#include "host/ParameterLookup.h"

namespace vexil::test
{
namespace
{

using ProcessBlockRealTime = PreparedProcessor;

void set (juce::AudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (findParameter (processor, id));
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Automation lands between blocks of changing sizes while shuffle, flip, freeze and sync switch.
TEST_F (ProcessBlockRealTime, NeverAllocatesOrLocksWhileTheSoundMoves)
{
    const int blockSizes[] = { 1, 7, 64, 512, 1024, 333 };
    const char* switches[] = { "shuffle", "flip", "freeze", "sync" };

    for (int block = 0; block < 400; ++block)
    {
        if (block % 10 == 0)
            set (processor, switches[(block / 10) % 4], (float) ((block / 40) % 2));
        if (block % 15 == 0)
        {
            set (processor, "division", (float) random.nextInt (25));
            set (processor, "rate", (float) random.nextInt (25));
            set (processor, "time", 5.0f + 2000.0f * random.nextFloat());
            set (processor, "feedback", 100.0f * random.nextFloat());
        }
        runBlock (blockSizes[block % 6]);
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}

// The counter must see what it is meant to see, or the tests above prove nothing.
TEST (RealTimeWatch, SeesAllocationsAndLocks)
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
