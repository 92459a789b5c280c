#include "EngineTestSupport.h"
#include "ToneSpectrum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>

namespace corvane
{
namespace
{
using namespace corvane::testing;

using Saturation = TapeEngine::Saturation;

constexpr size_t analysisLength = 8192;

// A 20 ms echo with nothing moving, on which tones are rendered one after another.
struct ToneRig : EngineRig
{
    ToneRig (double sampleRate, Saturation kind) : EngineRig (sampleRate, cleanEcho (20.0), kind) {}

    // One repeat of a sine at -6 dBFS (feedback 0, filters wide) from the time it has settled:
    // the tone fades in over 10 ms and the stretch returned starts 100 ms after the repeat. Silence
    // follows it on the tape, so that the next tone, after the reset, starts from quiet tape.
    std::vector<float> repeatOf (double hz, float saturation)
    {
        params.saturation = saturation;
        engine.reset();

        const double rate = engine.sampleRate();
        const auto delay = (size_t) (0.02 * rate);
        const auto settle = (size_t) (0.1 * rate);
        const auto fadeIn = (size_t) (0.01 * rate);
        std::vector<float> tone (delay + settle + analysisLength);
        for (size_t i = 0; i < tone.size(); ++i)
        {
            const double ramp = i < fadeIn ? 0.5 - 0.5 * std::cos (pi * (double) i / (double) fadeIn) : 1.0;
            tone[i] = (float) (0.5 * ramp * std::sin (2.0 * pi * hz * (double) i / rate));
        }

        const auto out = run (tone);
        silence (2 * delay);
        return std::vector<float> (out.end() - (std::ptrdiff_t) analysisLength, out.end());
    }
};

const double tonesHz[] = { 1100.0, 3300.0, 5000.0, 7000.0, 9000.0, 11000.0 };

struct Setting { float saturation; double limitDb; };
const Setting settings[] = { { 1.0f, -70.0 }, { 0.4f, -90.0 }, { 0.2f, -90.0 }, { 0.0f, -90.0 } };

// The worst folded tone over the six test tones, for each setting, each row printed.
std::map<float, double> worstFoldedTones (Saturation kind, double sampleRate)
{
    ToneRig rig (sampleRate, kind);
    std::map<float, double> worst;
    for (const auto& setting : settings)
    {
        double w = -400.0;
        std::printf ("%6.1f kHz %-12s saturation %3.0f %%:", sampleRate / 1000.0,
                     kind == Saturation::perSample ? "per sample" : "band-limited", 100.0 * setting.saturation);
        for (const double nominal : tonesHz)
        {
            const double hz = onBin (nominal, sampleRate, analysisLength);
            const auto bin = (size_t) std::lround (hz * (double) analysisLength / sampleRate);
            const auto repeat = rig.repeatOf (hz, setting.saturation);
            const double db = strongestFoldedTone (windowedMagnitudes (repeat, 0, analysisLength), bin, sampleRate);
            std::printf (" %7.1f", db);
            w = std::max (w, db);
        }
        std::printf ("  dBc\n");
        worst[setting.saturation] = w;
    }
    return worst;
}

// The strongest tone that is no harmonic of the input, between 20 Hz and 16 kHz, for tones from
// 1.1 to 11 kHz: at most -70 dBc at full saturation and -90 dBc at 40 % and below at 44.1 and
// 48 kHz, and no worse at the double rates. Once per sample, the curve folds far above that.
TEST (Saturation, FoldsNoHarmonicsBackIntoTheAudibleBand)
{
    std::printf ("strongest folded tone at %g, %g, %g, %g, %g, %g Hz:\n", tonesHz[0], tonesHz[1], tonesHz[2],
                 tonesHz[3], tonesHz[4], tonesHz[5]);

    const auto perSample = worstFoldedTones (Saturation::perSample, 48000.0);
    for (const auto& setting : settings)
        EXPECT_GT (perSample.at (setting.saturation), setting.limitDb) << setting.saturation;

    std::map<double, std::map<float, double>> worst;
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
        worst[rate] = worstFoldedTones (Saturation::bandLimited, rate);

    for (const auto& setting : settings)
    {
        SCOPED_TRACE (setting.saturation);
        EXPECT_LE (worst[44100.0][setting.saturation], setting.limitDb);
        EXPECT_LE (worst[48000.0][setting.saturation], setting.limitDb);
        EXPECT_LE (worst[88200.0][setting.saturation], worst[48000.0][setting.saturation]);
        EXPECT_LE (worst[96000.0][setting.saturation], worst[48000.0][setting.saturation]);
    }
}

// Samples at which the output has a peak above half the largest.
std::vector<size_t> peaksOf (const std::vector<float>& x)
{
    const float largest = peakIn (x, 0, x.size());
    std::vector<size_t> peaks;
    for (size_t i = 1; i + 1 < x.size(); ++i)
        if (std::abs (x[i]) > 0.5f * largest && std::abs (x[i]) >= std::abs (x[i - 1]) && std::abs (x[i]) > std::abs (x[i + 1]))
            peaks.push_back (i);
    return peaks;
}

// The filters' delay is taken off where the heads read, so repeats come back on the very samples
// they did with the saturator that had none: at the shortest time too, while shuffling, and
// played backwards.
TEST (Saturation, RepeatsKeepTheirTiming)
{
    struct Case { double rate, ms; bool shuffle, flip; };
    const Case cases[] = { { 44100.0, 1.0, false, false }, { 48000.0, 1.0, false, false }, { 48000.0, 50.0, false, false },
                           { 96000.0, 1.0, false, false }, { 192000.0, 1.0, false, false }, { 48000.0, 0.1, false, false },
                           { 48000.0, 500.0, true, false }, { 48000.0, 50.0, false, true }, { 96000.0, 50.0, false, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.rate << " Hz, " << c.ms << " ms, shuffle " << c.shuffle << ", flip " << c.flip);
        EngineParams p = cleanEcho (c.ms);
        p.feedback = 0.5f;
        p.shuffle = c.shuffle;
        p.shuffleBeats = 0.25;
        p.flip = c.flip;

        // Impulses a little over a delay apart, or every 1000 samples under the shuffle.
        const auto delay = std::max ((size_t) (c.ms * 0.001 * c.rate), (size_t) 24);
        const size_t spacing = c.shuffle ? 1000 : 4 * delay + 7;
        std::vector<float> input (c.shuffle ? 96000 : 16 * spacing, 0.0f);
        for (size_t i = 100; i < input.size(); i += spacing)
            input[i] = 0.1f;

        EngineRig today (c.rate, p, Saturation::perSample);
        EngineRig bandLimited (c.rate, p);
        const auto expected = peaksOf (today.run (input));
        ASSERT_GT (expected.size(), 10u);
        EXPECT_EQ (peaksOf (bandLimited.run (input)), expected);
    }
}

// Switching flip turns the heads round, and the read ahead of the saturator's delay turns with
// them; it glides there, so the repeat of a steady tone turns without a jump.
TEST (Saturation, FlipTurnsTheReadWithoutAJump)
{
    constexpr double rate = 48000.0, hz = 200.0;
    const double slope = 2.0 * pi * hz / rate * 0.5; // the largest step of the tone between samples

    EngineRig rig (rate, cleanEcho (50.0));
    std::vector<float> tone (12000); // a whole number of cycles, so that the stretches join up
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float) (0.5 * std::sin (2.0 * pi * hz * (double) i / rate));

    double largestStep = 0.0;
    float last = 0.0f;
    for (const bool flip : { false, true, false, true })
    {
        rig.params.flip = flip;
        const auto out = rig.run (tone, 64);
        for (const float y : out)
        {
            largestStep = std::max (largestStep, (double) std::abs (y - last));
            last = y;
        }
    }
    // While the lead glides the heads read at twice their speed; a jump would step by many slopes.
    EXPECT_LT (largestStep, 3.0 * slope);
}

// Response of one repeat (feedback 0, saturation 0, filters wide) from its impulse response,
// with the group delay worked out as Re (FFT (n h) / FFT (h)).
struct Response
{
    std::vector<std::complex<double>> spectrum, weighted;

    Response (Saturation kind, double rate)
    {
        constexpr size_t length = 16384;
        const auto delay = (size_t) (0.05 * rate);
        EngineRig rig (rate, cleanEcho (50.0), kind);
        const auto out = rig.run (impulse (delay + length, 0, 1.0e-3f)); // small: tanh is linear here

        std::vector<std::complex<double>> h (length), nh (length);
        for (size_t n = 0; n < length; ++n)
        {
            h[n] = (double) out[delay - 64 + n];
            nh[n] = (double) n * h[n];
        }
        spectrum = fft (h);
        weighted = fft (nh);
    }

    double decibelsAt (size_t bin) const { return decibels (std::abs (spectrum[bin])); }
    double groupDelayAt (size_t bin) const { return (weighted[bin] / spectrum[bin]).real(); }
};

TEST (Saturation, OneRepeatSoundsAsBeforeWhereNothingFolds)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const Response today (Saturation::perSample, rate), bandLimited (Saturation::bandLimited, rate);
        const double binHz = rate / 16384.0;

        double worstLevel = 0.0, worstDelay = 0.0;
        for (auto bin = (size_t) std::ceil (20.0 / binHz); bin <= (size_t) (16000.0 / binHz); ++bin)
        {
            worstLevel = std::max (worstLevel, std::abs (bandLimited.decibelsAt (bin) - today.decibelsAt (bin)));
            if ((double) bin * binHz <= 10000.0)
                worstDelay = std::max (worstDelay, std::abs (bandLimited.groupDelayAt (bin) - today.groupDelayAt (bin)));
        }
        EXPECT_LE (worstLevel, 0.1);  // dB, 20 Hz to 16 kHz
        EXPECT_LE (worstDelay, 0.5);  // samples, 20 Hz to 10 kHz
    }
}

// Where nothing reaches half the sample rate, the curve is the same: a 1 kHz tone's repeat has
// the same level and the same third harmonic.
TEST (Saturation, OneKilohertzKeepsItsLevelAndThirdHarmonic)
{
    ToneRig today (48000.0, Saturation::perSample), bandLimited (48000.0, Saturation::bandLimited);
    const double hz = onBin (1000.0, 48000.0, analysisLength);
    const auto bin = (size_t) std::lround (hz * (double) analysisLength / 48000.0);

    for (const float saturation : { 0.0f, 0.2f, 0.4f, 1.0f })
    {
        SCOPED_TRACE (saturation);
        const auto before = windowedMagnitudes (today.repeatOf (hz, saturation), 0, analysisLength);
        const auto after = windowedMagnitudes (bandLimited.repeatOf (hz, saturation), 0, analysisLength);
        EXPECT_NEAR (decibels (after[bin]), decibels (before[bin]), 0.1);
        EXPECT_NEAR (decibels (after[3 * bin] / after[bin]), decibels (before[3 * bin] / before[bin]), 0.1);
    }
}

// A head nearer the write position than the filters' delay (flip, freeze and shuffle get that
// close) reads as near as it can, never at or beyond the write position, where the tape holds
// what was recorded a whole tape length ago: here loud noise, while the last second is silent.
TEST (Saturation, HeadsNearTheWritePositionNeverReadTheOldTape)
{
    struct Case { bool flip, freeze, shuffle; };
    for (const auto c : { Case { true, false, false }, Case { false, true, false }, Case { true, true, false },
                          Case { false, false, true }, Case { false, true, true } })
    {
        SCOPED_TRACE (::testing::Message() << "flip " << c.flip << ", freeze " << c.freeze << ", shuffle " << c.shuffle);
        constexpr double rate = 8000.0; // the shortest tape there is
        EngineRig rig (rate, cleanEcho (3.0)); // 24 samples
        std::mt19937 generator (5);
        std::uniform_real_distribution<float> loud (-0.5f, 0.5f);
        std::vector<float> noise ((size_t) rig.engine.tapeLength());
        for (auto& x : noise)
            x = loud (generator);
        rig.run (noise, 4096);
        rig.silence ((size_t) rate);

        rig.params.flip = c.flip;
        rig.params.freeze = c.freeze;
        rig.params.shuffle = c.shuffle;
        rig.params.shuffleBeats = 0.0625; // slices of 250 samples at 120 bpm
        rig.params.bpm = 120.0;
        const auto out = rig.silence ((size_t) rate, 64);
        EXPECT_EQ (peakIn (out, 0, out.size()), 0.0f);
    }
}

// The filters' AVX2 build, used where the processor has it, gives what the SSE2 build gives but
// for rounding: within -120 dB of the peak on loud noise at full drive, at every oversampling.
TEST (Saturation, AvxAndSse2BuildsAgree)
{
    for (const double rate : { 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        BandLimitedSaturator plain, best;
        plain.prepare (rate, true);
        best.prepare (rate);
        std::mt19937 generator (9);
        std::uniform_real_distribution<float> loud (-8.0f, 8.0f);
        float peak = 0.0f, largestDifference = 0.0f;
        for (int i = 0; i < 20000; ++i)
        {
            const StereoPair x (loud (generator), loud (generator));
            const StereoPair a = plain.process (x, 0.125f), b = best.process (x, 0.125f);
            peak = std::max (peak, std::max (std::abs (a.left()), std::abs (a.right())));
            largestDifference = std::max (largestDifference, std::max (std::abs (a.left() - b.left()), std::abs (a.right() - b.right())));
        }
        EXPECT_LE (largestDifference, 1.0e-6f * peak);
    }
}

// With the per-sample saturator the engine renders bit for bit what it rendered before the
// saturator was band-limited (the fingerprint of that engine's output): everything around the
// saturator, the heads' timing included, is as it was.
TEST (Saturation, PerSampleEngineRendersAsBefore)
{
    uint64_t hash = 1469598103934665603ull;
    for (const double rate : { 44100.0, 96000.0 })
    {
        TapeEngine engine (Saturation::perSample);
        engine.prepare (rate);
        EngineParams p = everyColour();

        std::mt19937 generator (11);
        std::uniform_real_distribution<float> uniform (-0.4f, 0.4f);
        const int sizes[] = { 512, 1, 77, 300, 1024, 13 };
        TapeSnapshot snapshot;
        for (int block = 0; block < 700; ++block)
        {
            const int n = sizes[block % 6];
            std::vector<float> left ((size_t) n), right ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                left[(size_t) i] = block < 300 ? uniform (generator) : 0.0f;
                right[(size_t) i] = block < 300 ? uniform (generator) * 0.5f : 0.0f;
            }
            if (block == 120)
                p.saturation = 1.0f;
            if (block == 200)
                p.shuffle = true;
            if (block == 320)
            {
                p.flip = true;
                p.timeMs = 90.0;
            }
            if (block == 420)
                p.freeze = true;
            if (block == 520)
            {
                p.shuffle = p.flip = p.freeze = false;
                p.timeMs = 260.0;
            }
            if (block == 600)
                engine.reset();

            engine.process (left.data(), right.data(), n, p, snapshot);
            p.ppq += n * p.bpm / 60.0 / rate;
            for (int i = 0; i < n; ++i)
                for (const float v : { left[(size_t) i], right[(size_t) i] })
                {
                    uint32_t bits;
                    std::memcpy (&bits, &v, sizeof (bits));
                    hash = (hash ^ bits) * 1099511628211ull;
                }
        }
    }
    EXPECT_EQ (hash, 0x0a46d3f541a543c0ull);
}

// reset and prepare clear the filters: nothing of what was playing comes out after them.
TEST (Saturation, ResetAndPrepareClearTheFilters)
{
    EngineParams p = cleanEcho (20.0);
    p.feedback = 0.7f;
    p.saturation = 1.0f;
    EngineRig rig (48000.0, p);
    std::vector<float> tone (9600);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * (float) std::sin (2.0 * pi * 3000.0 * (double) i / 48000.0);
    rig.run (tone);

    // After a reset the new head fades in from silence: its first sample is silent.
    rig.engine.reset();
    EXPECT_EQ (rig.silence (1, 1)[0], 0.0f);

    rig.run (tone);
    rig.engine.prepare (48000.0); // the tape is cleared too
    const auto out = rig.silence (4800);
    EXPECT_EQ (peakIn (out, 0, out.size()), 0.0f);
}

} // namespace
} // namespace corvane
