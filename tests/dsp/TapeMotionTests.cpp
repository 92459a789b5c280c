#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace corvane
{
namespace
{
using namespace corvane::testing;

constexpr double pi = 3.14159265358979323846;

// Runs `numSamples` in blocks of `blockSize` (advancing the host position when playing) and
// returns the samples, counted from the start of the run, at which a shuffle jump started a new
// primary head. The jump is placed inside its block from the new head's fade-in gain, so the
// crossfade (48 samples at fade 0) must be longer than a block.
std::vector<int64_t> shuffleJumps (EngineRig& rig, int64_t numSamples, int blockSize)
{
    constexpr int crossfade = 48;
    std::vector<int64_t> jumps;
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    const double startPpq = rig.params.ppq;
    int previousPrimary = rig.snapshot.primary;

    for (int64_t done = 0; done < numSamples; done += blockSize)
    {
        rig.params.ppq = startPpq + (double) done * rig.params.bpm / 60.0 / 48000.0;
        rig.engine.process (left.data(), right.data(), blockSize, rig.params, rig.snapshot);

        const int primary = rig.snapshot.primary;
        if (primary != previousPrimary)
        {
            const double gain = rig.snapshot.headGain[(size_t) primary];
            const auto samplesSinceStart = (int64_t) std::lround (std::asin (gain) * 2.0 / pi * crossfade);
            jumps.push_back (done + blockSize - samplesSinceStart);
        }
        previousPrimary = primary;
    }
    return jumps;
}

TEST (TapeMotion, ShuffleWhilePlayingJumpsOnTheSongsSliceBoundaries)
{
    EngineRig rig (48000.0, cleanEcho (500.0));
    rig.silence (4800);

    rig.params.shuffle = true;
    rig.params.playing = true;
    rig.params.bpm = 120.0;
    rig.params.shuffleBeats = 0.5; // eighth notes: 12 000 samples
    rig.params.ppq = 16.25;        // a quarter beat before the next eighth

    // The first block only notes the current slice; jumps follow on every boundary after it.
    EXPECT_EQ (shuffleJumps (rig, 50000, 37), (std::vector<int64_t> { 6000, 18000, 30000, 42000 }));
}

TEST (TapeMotion, ShuffleWhileStoppedJumpsAtOnceThenEverySlice)
{
    EngineRig rig (48000.0, cleanEcho (500.0));
    rig.params.shuffle = true;
    rig.params.shuffleBeats = 0.25; // 1/16 at 120 bpm: 6000 samples

    EXPECT_EQ (shuffleJumps (rig, 20000, 37), (std::vector<int64_t> { 0, 6000, 12000, 18000 }));
}

TEST (TapeMotion, ShuffleJumpsStayInsideTheSpanAndUseTheFadeForTheCrossfade)
{
    struct Case { float fade; int crossfade; };
    for (const auto c : { Case { 0.0f, 48 }, Case { 1.0f, 6000 } })
    {
        SCOPED_TRACE (c.fade);
        EngineRig rig (48000.0, cleanEcho (500.0));
        rig.params.shuffle = true;
        rig.params.shuffleBeats = 0.25;
        rig.params.fade = c.fade;
        rig.silence (6000); // past the first jump, which has no playing head to fade from

        for (int slice = 0; slice < 20; ++slice)
        {
            rig.silence ((size_t) c.crossfade - 1, c.crossfade - 1);
            ASSERT_GE (activeHeads (rig.snapshot), 2); // still crossfading
            rig.silence (1, 1);
            ASSERT_EQ (activeHeads (rig.snapshot), 1);
            const float delay = rig.snapshot.headDelay[(size_t) rig.snapshot.primary];
            ASSERT_GE (delay, 9.0f);
            ASSERT_LE (delay, 24000.0f);
            rig.silence ((size_t) (6000 - c.crossfade));
        }
    }
}

TEST (TapeMotion, FreezeLoopsTheTapeWithoutRecording)
{
    EngineRig rig (48000.0, cleanEcho (500.0));
    rig.run (impulse (30000, 20000, 0.1f)); // the impulse lies 10 000 samples behind the write position

    std::vector<float> overviewBefore (TapeEngine::overviewSize);
    for (size_t i = 0; i < overviewBefore.size(); ++i)
        overviewBefore[i] = rig.engine.tapeOverview()[i].load();
    const auto writePos = rig.snapshot.writePos;

    rig.params.freeze = true;
    std::mt19937 generator (7);
    std::uniform_real_distribution<float> loud (-0.5f, 0.5f);
    std::vector<float> input (90000);
    for (auto& x : input)
        x = loud (generator);
    const auto out = rig.run (input);

    EXPECT_EQ (rig.snapshot.writePos, writePos);
    for (size_t i = 0; i < overviewBefore.size(); ++i)
        ASSERT_EQ (rig.engine.tapeOverview()[i].load(), overviewBefore[i]) << i;

    // The head starts at 24 000 and plays forwards, reaching the impulse after 14 000 samples; the
    // loop then repeats every 23 031 samples.
    constexpr size_t period = 23031;
    size_t previous = 0;
    for (const size_t expected : { size_t (13999), 13999 + period, 13999 + 2 * period })
    {
        EXPECT_EQ (indexOfPeak (out, expected - 100, expected + 100), expected);
        EXPECT_GT (std::abs (out[expected]), 0.05f);
        EXPECT_LT (peakIn (out, previous, expected - 64), 0.0005f); // none of the frozen-time input
        previous = expected + 64;
    }
}

TEST (TapeMotion, FlipPlaysBackwardsAndHandsOverAtTheEndOfTheSpan)
{
    EngineRig rig (48000.0, cleanEcho (500.0));
    rig.silence (4800);
    rig.params.flip = true;

    std::vector<int64_t> handOvers;
    int previousPrimary = rig.snapshot.primary;
    for (int64_t n = 0; n < 36000; ++n)
    {
        rig.silence (1, 1);
        if (rig.snapshot.primary != previousPrimary)
        {
            handOvers.push_back (n);
            EXPECT_EQ (rig.snapshot.headDelay[(size_t) rig.snapshot.primary], 969.0f);
            EXPECT_EQ (rig.snapshot.span, 48000.0f);
        }
        if (handOvers.size() == 1 && n == handOvers[0] + 478)
        {
            EXPECT_EQ (activeHeads (rig.snapshot), 2);
        }
        if (handOvers.size() == 1 && n == handOvers[0] + 479)
        {
            EXPECT_EQ (activeHeads (rig.snapshot), 1); // a 480-sample crossfade
        }
        previousPrimary = rig.snapshot.primary;
    }

    // From 24 000 to 47 040 at two samples per sample, then from 969 to 47 040.
    EXPECT_EQ (handOvers, (std::vector<int64_t> { 11519, 11519 + 23036 }));
}

} // namespace
} // namespace corvane
