/*
 * Checks how the processor compares, captures and applies snapshots of its sound. Small hand-built
 * trees go through isSameSnapshot to fix which differences count. A SmallProcessor then goes
 * through captureSnapshot, a change of program and applySnapshot, which shows that session data
 * stays outside a snapshot.
 */
#include "SoundTestSupport.h"

namespace vexil::test
{
namespace
{

juce::ValueTree snapshotWith (double cutoff)
{
    juce::ValueTree tree ("PARAMS");
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", "cutoff" }, { "value", cutoff } }), nullptr);
    tree.appendChild (juce::ValueTree ("EXTRA"), nullptr);
    tree.appendChild (juce::ValueTree ("VARY"), nullptr);
    return tree;
}

TEST (Snapshot, SameSoundWithinTheTolerance)
{
    struct Case { double a, b; bool same; };
    // The tolerance has to grow with the value. At 1000 a gap of 0.005 is still the same sound,
    // yet a fixed limit that wide would also merge 0 with 0.00002, which must differ.
    const Case cases[] {
        { 1000.0, 1000.005, true },
        { 1000.0, 1000.02, false },
        { 0.0, 0.000005, true },
        { 0.0, 0.00002, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ambient::BaseProcessor::isSameSnapshot (snapshotWith (c.a), snapshotWith (c.b)), c.same) << c.a << " " << c.b;
}

TEST (Snapshot, DifferentChildrenAreDifferentSounds)
{
    auto extraParameter = snapshotWith (1.0);
    extraParameter.appendChild (juce::ValueTree ("PARAM", { { "id", "steps" }, { "value", 2 } }), nullptr);
    // Both argument orders are needed: a comparison that walked just the first tree's children
    // would miss the added one in this order.
    EXPECT_FALSE (ambient::BaseProcessor::isSameSnapshot (snapshotWith (1.0), extraParameter));
    EXPECT_FALSE (ambient::BaseProcessor::isSameSnapshot (extraParameter, snapshotWith (1.0)));

    auto varied = snapshotWith (1.0);
    // getChildWithName returns a handle to the shared node, so setting the property changes varied
    // itself.
    varied.getChildWithName ("VARY").setProperty ("cutoff", 0.2, nullptr);
    EXPECT_FALSE (ambient::BaseProcessor::isSameSnapshot (snapshotWith (1.0), varied));

    // Properties on the root, such as preset, don't take part in the comparison.
    auto otherPreset = snapshotWith (1.0);
    otherPreset.setProperty ("preset", 4, nullptr);
    EXPECT_TRUE (ambient::BaseProcessor::isSameSnapshot (snapshotWith (1.0), otherPreset));
}

TEST (Snapshot, CaptureLeavesOutTheSessionAndApplyRestoresTheSound)
{
    SmallProcessor processor;
    processor.setPresetName ("Mine");
    processor.setRandomAmount (0.7f);
    processor.setPlain ("cutoff", 20.0f);
    processor.setPlain ("mode", 3.0f);
    processor.setVaryRange (1, 0.4f);
    processor.getVaryModulator().setRateIndex (2);

    const auto snapshot = processor.captureSnapshot();
    EXPECT_FALSE (snapshot.hasProperty ("randomAmount"));
    EXPECT_FALSE (snapshot.hasProperty ("presetName"));

    // Program 1 is "Bright", which sets cutoff to 90 and turns on the switch, so the values
    // checked below can only come from applySnapshot. The random amount and the preset name must
    // keep what is set after the capture.
    processor.setCurrentProgram (1);
    processor.setRandomAmount (0.1f);
    processor.applySnapshot (snapshot);

    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 20.0f);
    EXPECT_FLOAT_EQ (processor.plain ("mode"), 3.0f);
    EXPECT_FLOAT_EQ (processor.plain ("on"), 0.0f);
    EXPECT_FLOAT_EQ (processor.getVaryRange (1), 0.4f);
    EXPECT_EQ (processor.getVaryModulator().getRateIndex(), 2);
    EXPECT_FLOAT_EQ (processor.getRandomAmount(), 0.1f);
    EXPECT_EQ (processor.getPresetName(), "Bright");
    EXPECT_TRUE (processor.isSameSnapshot (snapshot, processor.captureSnapshot()));
}

TEST (Snapshot, MissingOrUnusableValuesReturnToDefaults)
{
    SmallProcessor processor;
    processor.setPlain ("cutoff", 80.0f);
    processor.setPlain ("steps", 1.0f);
    processor.setPlain ("on", 1.0f);

    // The root's type is not checked. Cutoff is absent and "inf" is not finite, so both parameters
    // return to their defaults, 50 and 5. The 0.9 snaps to 1, which differs from the switch's
    // default of 0 and so proves that the value was used.
    juce::ValueTree tree ("WHATEVER");
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", "steps" }, { "value", "inf" } }), nullptr);
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", "on" }, { "value", 0.9 } }), nullptr);
    processor.applySnapshot (tree);

    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 50.0f);
    EXPECT_FLOAT_EQ (processor.plain ("steps"), 5.0f);
    EXPECT_FLOAT_EQ (processor.plain ("on"), 1.0f);
}

} // namespace
} // namespace vexil::test
