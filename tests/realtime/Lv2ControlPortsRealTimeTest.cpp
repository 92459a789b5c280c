#include "PreparedProcessor.h"

#include "plugin/lv2/ControlPorts.h"
#include "plugin/lv2/PlainestValue.h"

namespace vexil::test
{
namespace
{

// The LV2 module's audio thread: the host's control ports read before each block, then the block.
class Lv2ControlPortsRealTime : public PreparedProcessor
{
protected:
    void SetUp() override
    {
        PreparedProcessor::SetUp();
        for (uint32_t i = 0; i < ports.size(); ++i)
        {
            // The defaults the description gives, which a host writes before the first block.
            const auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[(int) i]);
            hostValues[i] = (float) corvane::lv2::plainestValue (parameter, parameter.getDefaultValue());
            ports.connect (corvane::lv2::ControlPorts::firstIndex + i, &hostValues[i]);
        }
    }

    // One host block: its ports as they are, then the block, counted together.
    void runHostBlock (int size)
    {
        {
            RealTimeWatch watch;
            ports.takeHostValues();
            portAllocations += watch.allocations();
            portLocks += watch.locks();
        }
        runBlock (size);
    }

    corvane::lv2::ControlPorts ports { processor };
    std::array<float, corvane::numParameters> hostValues {};
    std::size_t portAllocations = 0, portLocks = 0;
};

// Ports the host leaves alone cost a comparison each.
TEST_F (Lv2ControlPortsRealTime, PortsLeftAsTheyAreNeverAllocateOrLock)
{
    for (int block = 0; block < 300; ++block)
        runHostBlock (block % 2 == 0 ? 512 : 64);

    EXPECT_EQ (portAllocations + allocations, 0u);
    EXPECT_EQ (portLocks + locks, 0u);
}

// A host automating every port at once, every block. A changed value reaches the parameter through
// JUCE's listeners, as a VST3 host's automation does, and those take their listener list's
// lock; nothing allocates.
TEST_F (Lv2ControlPortsRealTime, PortsTheHostMovesEveryBlockNeverAllocate)
{
    for (int block = 0; block < 300; ++block)
    {
        for (uint32_t i = 0; i < ports.size(); ++i)
        {
            const auto& range = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[(int) i])->getNormalisableRange();
            hostValues[i] = range.convertFrom0to1 (random.nextFloat());
        }
        runHostBlock (block % 3 == 0 ? 1024 : 128);
    }

    EXPECT_EQ (portAllocations + allocations, 0u);
    EXPECT_EQ (locks, 0u) << "the block itself";
    std::cout << "JUCE's listener locks while taking 20 changed values: " << (double) portLocks / 300.0 << " a block\n";
}

} // namespace
} // namespace vexil::test
