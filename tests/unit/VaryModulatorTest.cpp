/*
 * Checks the modulator that moves parameters around their settings in step with the beat. VaryRig
 * pushes silent blocks through processBlock, and after each one the tests read the offset and the
 * cell that processing would use. Step timing, the glide between targets, clamping and rounding
 * are checked this way. Other tests cover the rate table, the limits on depths and the reset when
 * a program loads.
 */
#include "SoundTestSupport.h"

#include "ambient/VaryRates.h"
#include "plugin/CorvaneProcessor.h"

namespace vexil::test
{
namespace
{

// Runs the block wrapper at 48 kHz with no play head: the host is stopped at 120 bpm.
struct VaryRig
{
    explicit VaryRig (int blockSize) : buffer (2, blockSize)
    {
        // Gives the processor its sample rate directly; prepareToPlay is empty in SmallProcessor
        // and isn't called here.
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    }

    void block()
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    SmallProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

TEST (VaryModulator, RateTableAndEntries)
{
    const auto& rates = ambient::varyRates();
    EXPECT_STREQ (rates[0].label, "1/64");
    EXPECT_DOUBLE_EQ (rates[9].beats, 2.0 / 3.0);
    EXPECT_STREQ (rates[13].label, "1/1");
    EXPECT_DOUBLE_EQ (rates[16].beats, 32.0);

    SmallProcessor processor;
    auto& vary = processor.getVaryModulator();
    EXPECT_EQ (vary.indexOf ("cutoff"), 0);
    EXPECT_EQ (vary.indexOf ("steps"), 1);
    // Switches and choices have no entry and give -1.
    EXPECT_EQ (vary.indexOf ("on"), -1);
    EXPECT_EQ (vary.indexOf ("mode"), -1);
    // Indices 2, 3 and 300 are ignored, while the depth of 2.0 for entry 0 is held to 0.5. That
    // leaves a single active entry.
    processor.setVaryRange (2, 0.3f);
    processor.setVaryRange (3, 0.3f);
    processor.setVaryRange (300, 0.3f);
    processor.setVaryRange (0, 2.0f);
    EXPECT_FLOAT_EQ (processor.getVaryRange (0), 0.5f);
    EXPECT_FLOAT_EQ (processor.getVaryRange (2), 0.0f);
    EXPECT_EQ (vary.getActiveCount(), 1);

    EXPECT_NE (ambient::VaryModulator::seedFromTicks (0x5BD1E995), 0u);
    EXPECT_NE (ambient::VaryModulator::seedFromTicks (1), ambient::VaryModulator::seedFromTicks (2));
}

TEST (VaryModulator, NewTargetsEveryQuarterNoteWithTheHostStopped)
{
    // A quarter note of 24000 samples is exactly 50 blocks of 480, so steps fall on block
    // boundaries.
    VaryRig rig (480);
    rig.processor.getVaryModulator().setRateIndex (10); // "1/4": 24000 samples at 120 bpm
    rig.processor.setVaryRange (0, 0.5f);

    std::vector<int> changes;
    float previous = 0.0f;
    for (int block = 0; block < 160; ++block)
    {
        rig.block();
        const auto offset = rig.processor.getVaryOffset (0);
        // A glide of 30 ms is 1440 samples, or three blocks, and the offset moves in each of them.
        // Skipping the two blocks after a recorded change counts the glide once.
        if (offset != previous && (changes.empty() || block > changes.back() + 2))
            changes.push_back (block);
        previous = offset;
    }
    EXPECT_EQ (changes, (std::vector<int> { 0, 50, 100, 150 }));
}

TEST (VaryModulator, GlidesOverThirtyMilliseconds)
{
    // Blocks of 720 samples split the 1440-sample glide in half, so after one block the offset is
    // midway and after two it has arrived.
    VaryRig rig (720);
    rig.processor.getVaryModulator().setRateIndex (10);
    rig.processor.setVaryRange (0, 0.5f);

    std::vector<float> offsets;
    for (int block = 0; block < 36; ++block)
    {
        rig.block();
        offsets.push_back (rig.processor.getVaryOffset (0));
    }

    // The step starting at sample 24000 is first seen by block 34 (starting at sample 24480).
    EXPECT_FLOAT_EQ (offsets[0], offsets[1] * 0.5f);
    EXPECT_FLOAT_EQ (offsets[33], offsets[1]);
    // Block 34 ends halfway between the old target and the new one.
    EXPECT_NEAR (offsets[34], (offsets[33] + offsets[35]) * 0.5f, 1.0e-6f);
    EXPECT_NE (offsets[35], offsets[33]);
}

TEST (VaryModulator, EffectiveValuesStayInRangeAndWholeForIntegers)
{
    // At 120 bpm a 1/64 note lasts 1500 samples, less than one block of 4800, so 200 blocks meet
    // many different targets.
    VaryRig rig (4800);
    auto& processor = rig.processor;
    processor.getVaryModulator().setRateIndex (0);
    processor.setPlain ("cutoff", 90.0f);
    processor.setVaryRange (0, 0.5f);
    processor.setVaryRange (1, 0.5f);

    int clampedBlocks = 0;
    for (int block = 0; block < 200; ++block)
    {
        rig.block();
        const auto offset = processor.getVaryOffset (0);
        // The offset is scaled by the depth of 0.5 and added to the normalised setting of 0.9. An
        // offset of 0.1 gives 95, and from 0.2 upwards the result stays at 100.
        const auto expected = juce::jlimit (0.0f, 1.0f, 0.9f + offset * 0.5f) * 100.0f;
        EXPECT_NEAR (processor.cell ("cutoff"), expected, 1.0e-3f);
        clampedBlocks += offset > 0.2f ? 1 : 0;
        if (offset > 0.2f)
        {
            EXPECT_FLOAT_EQ (processor.cell ("cutoff"), 100.0f);
        }

        const auto steps = processor.cell ("steps");
        EXPECT_EQ (steps, std::round (steps));
        EXPECT_GE (steps, 0.0f);
        EXPECT_LE (steps, 10.0f);
    }
    // Makes sure that the upper limit was really reached, or the check for 100 above might not
    // have run.
    EXPECT_GT (clampedBlocks, 10);
    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 90.0f) << "the parameter itself keeps its setting";

    // A parameter change between blocks reaches the cell at once, offset applied.
    processor.setPlain ("cutoff", 20.0f);
    // No block has run since the change, so the offset is still the last one; only the base has
    // moved, from 0.9 to 0.2.
    const auto offset = processor.getVaryOffset (0);
    EXPECT_NEAR (processor.cell ("cutoff"), juce::jlimit (0.0f, 1.0f, 0.2f + offset * 0.5f) * 100.0f, 1.0e-3f);

    // Without depth the cells follow the parameters exactly and the offsets drop at once.
    processor.setVaryRange (0, 0.0f);
    processor.setVaryRange (1, 0.0f);
    rig.block();
    EXPECT_EQ (processor.getVaryOffset (0), 0.0f);
    // Compared exactly, without a tolerance: at zero depth no trace of the offset may remain.
    EXPECT_EQ (processor.cell ("cutoff"), processor.plain ("cutoff"));
    EXPECT_EQ (processor.cell ("steps"), processor.plain ("steps"));
}

TEST (VaryModulator, ProgramLoadClearsDepthsAndRate)
{
    corvane::CorvaneProcessor processor;
    auto& vary = processor.getVaryModulator();
    processor.setVaryRange (vary.indexOf ("feedback"), 0.4f);
    processor.setVaryRange (vary.indexOf ("tone"), 0.1f);
    vary.setRateIndex (2);

    processor.setCurrentProgram (5);
    for (int i = 0; i < vary.getNumEntries(); ++i)
        EXPECT_EQ (processor.getVaryRange (i), 0.0f) << i;
    EXPECT_EQ (vary.getActiveCount(), 0);
    // 13 is the "1/1" entry, the same rate a load falls back to when none is stored.
    EXPECT_EQ (vary.getRateIndex(), 13);

    // Compares addresses, not values. A parameter that can't be varied is read straight from its
    // raw value, while time has a cell of its own, so processing code must go through
    // getValuePointer to hear the modulation.
    EXPECT_EQ (processor.getValuePointer ("sync"), processor.getParameterState().getRawParameterValue ("sync"));
    EXPECT_NE (processor.getValuePointer ("time"), processor.getParameterState().getRawParameterValue ("time"));
}

} // namespace
} // namespace vexil::test
