#include "PreparedProcessor.h"

namespace vexil::test
{
namespace
{

using VaryStepRealTime = PreparedProcessor;

// The vary step runs inside the block wrapper on the audio thread; with many parameters varying,
// steps drawn every few blocks, depths changing between blocks and the sample rate changing, it
// must still neither allocate nor lock.
TEST_F (VaryStepRealTime, NeverAllocatesOrLocksWhileParametersVary)
{
    auto& vary = processor.getVaryModulator();
    const char* varying[] = { "time", "feedback", "lowCut", "highCut", "wow", "flutter", "saturation", "fade", "age", "tone" };
    vary.setRateIndex (0);

    const int blockSizes[] = { 1, 64, 512, 1024, 333 };
    int blocksWithOffsets = 0;
    for (int block = 0; block < 300; ++block)
    {
        if (block % 20 == 0)
            for (size_t i = 0; i < std::size (varying); ++i)
                processor.setVaryRange (vary.indexOf (varying[i]), (block / 20) % 3 == 2 ? 0.0f : 0.05f * (float) (i + 1));
        if (block == 150)
            processor.setRateAndBufferSizeDetails (44100.0, maximumBlock);

        runBlock (blockSizes[block % 5], true);
        blocksWithOffsets += processor.getVaryOffset (vary.indexOf ("time")) != 0.0f ? 1 : 0;
    }

    EXPECT_GT (blocksWithOffsets, 100) << "the vary step must really have run";
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}

} // namespace
} // namespace vexil::test
