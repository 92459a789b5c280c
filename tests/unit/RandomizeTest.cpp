/*
 * Checks which parameters randomising may touch, how far floats may move and how often switches
 * and choices change. The first test goes through the whole processor; the other two call
 * randomizeParameter directly with a seeded generator, so their statistics come out the same on
 * each run.
 */
#include "SoundTestSupport.h"

#include "ambient/RandomizeParameter.h"
#include "plugin/CorvaneProcessor.h"

namespace vexil::test
{
namespace
{

TEST (Randomize, ExcludedAndUnlistedParametersNeverMove)
{
    corvane::CorvaneProcessor processor;
    processor.setRandomAmount (1.0f);
    auto& state = processor.getParameterState();
    const auto valueOf = [&state] (const char* id) { return state.getParameter (id)->getValue(); };

    const auto output = valueOf ("output"), mix = valueOf ("mix"), freeze = valueOf ("freeze");
    for (int i = 0; i < 50; ++i)
        processor.randomize();
    EXPECT_EQ (valueOf ("output"), output);
    EXPECT_EQ (valueOf ("mix"), mix);
    EXPECT_EQ (valueOf ("freeze"), freeze);

    // From the middle of its range a full-amount move always lands elsewhere.
    state.getParameter ("time")->setValueNotifyingHost (0.5f);
    const auto feedback = valueOf ("feedback"), time = valueOf ("time");
    // "mix" stays put even when it is asked for by name, while "feedback" stays because it is not
    // in the list.
    processor.randomizeSection ({ "mix", "time" });
    EXPECT_EQ (valueOf ("mix"), mix);
    EXPECT_EQ (valueOf ("feedback"), feedback);
    EXPECT_NE (valueOf ("time"), time);
}

TEST (Randomize, FloatsMoveWithinTheAmount)
{
    struct Case { float start, amount, low, high; };
    // Values are normalised, and the reach is start plus or minus amount, cut to 0..1: from 0.0
    // with 0.3 it is 0.0 to 0.3.
    const Case cases[] {
        { 0.5f, 0.3f, 0.2f, 0.8f },
        { 0.0f, 0.3f, 0.0f, 0.3f },
        { 0.5f, 1.0f, 0.0f, 1.0f },
        { 0.7f, 0.0f, 0.7f, 0.7f },
    };

    SmallProcessor processor;
    juce::Random random (7);
    auto& cutoff = processor.parameter ("cutoff");
    for (const auto& c : cases)
    {
        float lowest = 1.0f, highest = 0.0f;
        for (int i = 0; i < 2000; ++i)
        {
            // Back to the start before each draw; otherwise the moves would add up and wander out
            // of the range.
            cutoff.setValueNotifyingHost (c.start);
            ambient::randomizeParameter (cutoff, c.amount, random);
            lowest = juce::jmin (lowest, cutoff.getValue());
            highest = juce::jmax (highest, cutoff.getValue());
        }
        EXPECT_GE (lowest, c.low - 1.0e-6f) << c.start << " " << c.amount;
        EXPECT_LE (highest, c.high + 1.0e-6f) << c.start << " " << c.amount;
        // Staying inside is not enough: 2000 draws must also come within 0.01 of both ends.
        EXPECT_NEAR (lowest, c.low, 0.01f) << c.start << " " << c.amount;
        EXPECT_NEAR (highest, c.high, 0.01f) << c.start << " " << c.amount;
    }
}

TEST (Randomize, SwitchesFlipAndChoicesRedrawWithTheirProbabilities)
{
    constexpr int trials = 4000;
    struct Case { const char* id; float amount, changeRate; };
    // The amount scales the chance of a change: 0.3 * 0.5 = 0.15 for the switch and 0.3 * 0.75 =
    // 0.225 for the choice.
    const Case cases[] {
        { "on", 1.0f, 0.5f },
        { "on", 0.3f, 0.15f },
        { "mode", 1.0f, 0.75f },   // re-drawn every time, lands elsewhere 3 times in 4
        { "mode", 0.3f, 0.225f },
        { "mode", 0.0f, 0.0f },
    };

    SmallProcessor processor;
    juce::Random random (11);
    for (const auto& c : cases)
    {
        auto& parameter = processor.parameter (c.id);
        int changes = 0;
        for (int i = 0; i < trials; ++i)
        {
            const auto before = parameter.getValue();
            ambient::randomizeParameter (parameter, c.amount, random);
            changes += parameter.getValue() != before ? 1 : 0;
        }
        // At a rate of 0.5 the standard deviation over 4000 trials is about 0.008, so 0.04 leaves
        // roughly five of them.
        EXPECT_NEAR ((float) changes / trials, c.changeRate, 0.04f) << c.id << " " << c.amount;
    }
}

} // namespace
} // namespace vexil::test
