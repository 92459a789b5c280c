/*
 * Feeds impulses, noise, a tone and silence through a tape delay engine and checks both the
 * returned audio and the state the engine reports. A test sets the rig's parameters, runs samples
 * through it, then reads the output or the snapshot, which describes the heads as they stand when
 * the run ends. Tape and heads carry over from one run to the next on the same rig, so the order
 * of runs matters. Expected positions are in samples, mostly at 48 kHz, where 100 ms is 4800.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace corvane
{
namespace
{
using namespace corvane::testing;

// Sums squares over the half-open range [from, to). The end is clamped to the buffer, so a range
// wholly past it gives 0.
double energy (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        sum += (double) x[i] * x[i];
    return sum;
}

// The fixed default seed gives the same samples on every run, so a failure can be repeated.
std::vector<float> noise (size_t length, float level, unsigned seed = 1)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> uniform (-level, level);
    std::vector<float> x (length);
    for (auto& v : x)
        v = uniform (generator);
    return x;
}

TEST (TapeEngine, ImpulseReturnsOnceAfterTheDelayNearUnitLevel)
{
    // Even with every colour control at rest the band limits and the saturator stay in the path,
    // so the echo is compared by its energy: the 20 kHz low-pass alone removes about a sixth. The
    // saturator's linear-phase filters ring symmetrically about the echo, so a trace of it comes a
    // few samples early.
    constexpr size_t delay = 4800; // 100 ms
    constexpr float level = 0.1f;
    EngineRig rig;
    const auto out = rig.run (impulse (5 * delay, 0, level));

    EXPECT_EQ (peakIn (out, 0, delay - 24), 0.0f);
    EXPECT_LT (peakIn (out, delay - 24, delay), 0.01f * level);
    EXPECT_EQ (indexOfPeak (out, delay - 10, delay + 10), delay);
    // Dividing by the squared input level makes 1.0 mean that all of the impulse's energy came
    // back.
    const double returned = energy (out, delay, delay + 64) / (level * level);
    EXPECT_GT (returned, 0.8);
    EXPECT_LT (returned, 1.05);
    EXPECT_LT (peakIn (out, delay + 64, out.size()), 0.005f * level);
}

TEST (TapeEngine, MixLaw)
{
    struct Case { float mix, dry, wet; };
    // The dry signal stays at full level up to the middle and the wet signal is at full level from
    // there on, so at 0.5 both are at unity rather than halved.
    for (const auto c : { Case { 0.0f, 1.0f, 0.0f }, Case { 0.5f, 1.0f, 1.0f }, Case { 1.0f, 0.0f, 1.0f } })
    {
        SCOPED_TRACE (c.mix);
        EngineRig rig;
        rig.params.mix = c.mix;
        rig.params.highCutHz = 4000.0f; // a softer low-pass keeps the echo's shape simple to measure
        const auto out = rig.run (impulse (6000, 0, 0.1f));

        EXPECT_FLOAT_EQ (out[0], 0.1f * c.dry);

        EngineRig wetOnly;
        wetOnly.params.highCutHz = 4000.0f;
        const auto reference = wetOnly.run (impulse (6000, 0, 0.1f));
        // The dry impulse is long past by this window, so only the wet gain can make the two runs
        // differ.
        for (size_t i = 4800; i < 4900; ++i)
            ASSERT_FLOAT_EQ (out[i], reference[i] * c.wet) << i;
    }
}

TEST (TapeEngine, DelayTimeIsClampedToItsRange)
{
    struct Case { double ms; float samples; };
    // At 48 kHz, 0.1 ms would be 4.8 samples and is raised to 24, 70 s is cut to 60 s, and 250 ms
    // passes unchanged.
    for (const auto c : { Case { 0.1, 24.0f }, Case { 70000.0, 2880000.0f }, Case { 250.0, 12000.0f } })
    {
        SCOPED_TRACE (c.ms);
        EngineRig rig (48000.0, cleanEcho (c.ms));
        rig.silence (512);
        EXPECT_EQ (rig.snapshot.delaySamples, c.samples);
        EXPECT_EQ (rig.snapshot.headDelay[(size_t) rig.snapshot.primary], c.samples);
    }

    EngineRig shortest (48000.0, cleanEcho (0.1));
    const auto out = shortest.run (impulse (400, 300, 0.1f));
    EXPECT_EQ (indexOfPeak (out, 0, out.size()), 324u);
}

TEST (TapeEngine, SmallTimeChangeGlidesWithoutAudiblePitchChange)
{
    EngineRig rig;
    rig.silence (4800);
    const int head = rig.snapshot.primary;

    // The window here is 0.02 * 4800 + 4 = 100 samples. A larger step would change heads instead
    // of gliding.
    rig.params.timeMs = 102.0; // 96 samples, inside the 2 % + 4 samples window
    double previous = rig.snapshot.headDelay[(size_t) head];
    for (int block = 0; block < 70; ++block)
    {
        rig.silence (512);
        ASSERT_EQ (rig.snapshot.primary, head);
        ASSERT_EQ (activeHeads (rig.snapshot), 1);
        const double now = rig.snapshot.headDelay[(size_t) head];
        // The glide may add at most 0.003 samples per sample, or 1.536 a block. At that rate 96
        // samples take 63 blocks, so 70 are enough to arrive.
        ASSERT_LE (now - previous, 0.003 * 512 + 1.0e-3);
        previous = now;
    }
    EXPECT_FLOAT_EQ (rig.snapshot.headDelay[(size_t) head], 4896.0f);
}

TEST (TapeEngine, LargeTimeChangeCrossfadesOverFiftyMilliseconds)
{
    EngineRig rig;
    rig.silence (4800);
    const int oldHead = rig.snapshot.primary;

    rig.params.timeMs = 150.0;
    // A single block of 1200 ends exactly half way through the 2400-sample fade, where the
    // snapshot is read.
    rig.silence (1200, 1200);
    const int newHead = rig.snapshot.primary;
    ASSERT_NE (newHead, oldHead);
    EXPECT_EQ (rig.snapshot.headDelay[(size_t) newHead], 7200.0f);
    // Half way through the equal-power fade both heads play at -3 dB.
    EXPECT_NEAR (rig.snapshot.headGain[(size_t) newHead], std::sqrt (0.5f), 1.0e-5f);
    EXPECT_NEAR (rig.snapshot.headGain[(size_t) oldHead], std::sqrt (0.5f), 1.0e-5f);

    rig.silence (1200, 1200);
    EXPECT_EQ (activeHeads (rig.snapshot), 1);
    EXPECT_EQ (rig.snapshot.headGain[(size_t) newHead], 1.0f);
}

TEST (TapeEngine, ResetFadesANewHeadInOverTheOldTape)
{
    EngineRig rig;
    std::vector<float> tone (9600);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.1f * (float) std::sin (2.0 * 3.14159265358979 * 1000.0 * (double) i / 48000.0);
    rig.run (tone);

    // The last 4800 samples of tone are still on the tape. The 2520 samples run after the reset
    // stay within them, so the new head plays tone although the input is silent.
    rig.engine.reset();
    rig.silence (120, 120); // half of the 5 ms fade-in
    EXPECT_EQ (activeHeads (rig.snapshot), 1);
    EXPECT_NEAR (rig.snapshot.headGain[(size_t) rig.snapshot.primary], std::sqrt (0.5f), 1.0e-5f);

    const auto out = rig.silence (2400);
    EXPECT_EQ (rig.snapshot.headGain[(size_t) rig.snapshot.primary], 1.0f);
    // Starts after the 240-sample fade-in has ended and spans 45 whole cycles of the tone, so the
    // RMS is not skewed by a partial cycle.
    const double rms = std::sqrt (energy (out, 240, 2400) / 2160.0);
    EXPECT_NEAR (rms, 0.1 / std::sqrt (2.0), 0.005);
}

TEST (TapeEngine, TapeLengthAndOverviewShiftFollowTheSampleRate)
{
    struct Case { double rate; int64_t length; int shift; };
    for (const auto c : { Case { 44100.0, 4194304, 4 }, Case { 48000.0, 4194304, 4 }, Case { 96000.0, 8388608, 5 } })
    {
        SCOPED_TRACE (c.rate);
        EngineRig rig (c.rate);
        EXPECT_EQ (rig.engine.tapeLength(), c.length);
        EXPECT_EQ (rig.engine.overviewShift(), c.shift);
        EXPECT_EQ (rig.engine.tapeLength() >> c.shift, TapeEngine::overviewSize);

        // Each overview entry holds the peak of its stretch of tape.
        const size_t at = 100 << c.shift;
        // With a shift of 4, entry 100 covers samples 1600 to 1615 and the impulse lands on 1603.
        // Entry 99 ends at 1599 and must stay at zero.
        rig.run (impulse (at + (1u << c.shift), at + 3, 0.5f));
        EXPECT_EQ (rig.engine.tapeOverview()[100].load(), 0.5f);
        EXPECT_EQ (rig.engine.tapeOverview()[99].load(), 0.0f);
    }

    EngineRig rig;
    EXPECT_NEAR (rig.engine.maxDelay(), 4192638.4, 0.01);
}

TEST (TapeEngine, RepeatsDieOutToExactSilence)
{
    // Denormals are left on here, as a host may leave them: the engine must get to zero itself.
    for (const float feedback : { 0.5f, 0.9f, 0.99f })
    {
        SCOPED_TRACE (feedback);
        EngineRig rig (48000.0, cleanEcho (10.0));
        rig.params.feedback = feedback;
        rig.params.wow = 0.3f;
        rig.params.flutter = 0.3f;
        rig.params.saturation = 0.4f;
        rig.run (noise (4800, 0.5f));

        // A 10 ms delay repeats 100 times a second. The feedback gain alone leaves about 1e-27
        // after 6 s at 0.9 or 60 s at 0.99, which a float can still hold, so exact zero needs more
        // than decay.
        const size_t seconds = feedback < 0.95f ? 6 : 60;
        rig.silence (seconds * 48000, 4800);
        const auto tail = rig.silence (4800);
        EXPECT_EQ (peakIn (tail, 0, tail.size()), 0.0f);
    }
}

TEST (TapeEngine, NonFiniteInputCountsAsSilence)
{
    EngineParams p = cleanEcho (50.0);
    p.feedback = 0.6f;
    p.mix = 0.5f;
    EngineRig poisoned (48000.0, p);
    EngineRig clean (48000.0, p);

    auto input = noise (24000, 0.3f);
    auto bad = input;
    const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };
    for (size_t k = 0; k < 3; ++k)
    {
        bad[1000 + 3000 * k] = nonFinite[k];
        // The clean rig gets zeros at the same three places, so the outputs must match exactly,
        // through the feedback as well.
        input[1000 + 3000 * k] = 0.0f;
    }

    const auto expected = clean.run (input);
    const auto out = poisoned.run (bad);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], expected[i]) << i;

    // And the delay carries on: a fresh impulse comes back on time.
    poisoned.params = cleanEcho (50.0);
    poisoned.silence (48000);
    const auto echo = poisoned.run (impulse (4800, 0, 0.1f));
    EXPECT_EQ (indexOfPeak (echo, 0, echo.size()), 2400u);
    EXPECT_GT (echo[2400], 0.05f);
}

} // namespace
} // namespace corvane
