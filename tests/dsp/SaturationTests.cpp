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

constexpr size_t analysisLength = 8192;

// A 20 ms echo with nothing moving, on which tones are rendered one after another.
struct ToneRig : EngineRig
{
    explicit ToneRig (double sampleRate) : EngineRig (sampleRate, cleanEcho (20.0)) {}

    // One repeat of a sine at -6 dBFS (feedback 0, filters wide) from the time it has settled:
    // the tone fades in over 10 ms and the stretch returned starts 100 ms after the repeat. Silence
    // follows it on the tape, so that the next tone, after the reset, starts from quiet tape.
    std::vector<float> repeatOf (double hz, float saturation)
    {
        params.saturation = saturation;
        engine.reset();

        const double rate = engine.sampleRate();
        const auto delay = (size_t) (0.02 * rate);
        const auto out = run (toneFor (hz, rate));
        silence (2 * delay);
        return std::vector<float> (out.end() - (std::ptrdiff_t) analysisLength, out.end());
    }

    // The sine at -6 dBFS that repeatOf plays: it fades in over 10 ms and the stretch returned
    // starts 100 ms after the repeat.
    static std::vector<float> toneFor (double hz, double rate)
    {
        const auto delay = (size_t) (0.02 * rate);
        const auto settle = (size_t) (0.1 * rate);
        const auto fadeIn = (size_t) (0.01 * rate);
        std::vector<float> tone (delay + settle + analysisLength);
        for (size_t i = 0; i < tone.size(); ++i)
        {
            const double ramp = i < fadeIn ? 0.5 - 0.5 * std::cos (pi * (double) i / (double) fadeIn) : 1.0;
            tone[i] = (float) (0.5 * ramp * std::sin (2.0 * pi * hz * (double) i / rate));
        }
        return tone;
    }
};

// What the repeat of `x` would be with the curve evaluated once per sample at the host's rate,
// where it neither folds nor delays: the engine's own low and high cuts at cleanEcho's settings,
// then tanh (x drive) / drive with the makeup, as the engine sets them (no tilt, Age or wow).
std::vector<float> hostRateRepeat (const std::vector<float>& x, double rate, float saturation)
{
    StateVariableFilter<float> lowCut, highCut;
    lowCut.setFrequency (20.0f, (float) rate);
    highCut.setFrequency (std::min (20000.0f, 0.48f * (float) rate), (float) rate);
    StateVariableFilter<float>::State lowState, highState;
    const float drive = 1.0f + 7.0f * saturation * std::sqrt (saturation);
    const double quarter = (double) drive / 4.0;
    const auto makeup = (float) (1.0 / std::sqrt (std::tanh (quarter) / quarter));

    std::vector<float> y (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = std::tanh (highCut.lowPass (highState, lowCut.highPass (lowState, x[i])) * drive) / drive * makeup;
    return y;
}

// The same stretch of hostRateRepeat's answer for a tone as ToneRig::repeatOf returns.
std::vector<float> hostRateRepeatOf (double hz, double rate, float saturation)
{
    const auto tone = ToneRig::toneFor (hz, rate);
    const auto repeat = hostRateRepeat (tone, rate, saturation);
    const auto end = repeat.end() - (std::ptrdiff_t) (0.02 * rate);
    return std::vector<float> (end - (std::ptrdiff_t) analysisLength, end);
}

const double tonesHz[] = { 1100.0, 3300.0, 5000.0, 7000.0, 9000.0, 11000.0 };

struct Setting { float saturation; double limitDb; };
const Setting settings[] = { { 1.0f, -70.0 }, { 0.4f, -90.0 }, { 0.2f, -90.0 }, { 0.0f, -90.0 } };

// The strongest tone that is no harmonic of the input, between 20 Hz and 16 kHz, in a repeat.
double foldedTone (const std::vector<float>& repeat, double hz, double sampleRate)
{
    const auto bin = (size_t) std::lround (hz * (double) analysisLength / sampleRate);
    return strongestFoldedTone (windowedMagnitudes (repeat, 0, analysisLength), bin, sampleRate);
}

// The worst folded tone over the six test tones, for each setting, each row printed: of the
// engine's repeats, or of the curve evaluated once per sample at the host's rate.
std::map<float, double> worstFoldedTones (double sampleRate, bool atHostRate = false)
{
    ToneRig rig (sampleRate);
    std::map<float, double> worst;
    for (const auto& setting : settings)
    {
        double w = -400.0;
        std::printf ("%6.1f kHz %-12s saturation %3.0f %%:", sampleRate / 1000.0, atHostRate ? "per sample" : "band-limited",
                     100.0 * setting.saturation);
        for (const double nominal : tonesHz)
        {
            const double hz = onBin (nominal, sampleRate, analysisLength);
            const auto repeat = atHostRate ? hostRateRepeatOf (hz, sampleRate, setting.saturation) : rig.repeatOf (hz, setting.saturation);
            const double db = foldedTone (repeat, hz, sampleRate);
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
// 48 kHz, and no worse at the double rates. Once per sample at the host's rate, the curve folds
// far above that.
TEST (Saturation, FoldsNoHarmonicsBackIntoTheAudibleBand)
{
    std::printf ("strongest folded tone at %g, %g, %g, %g, %g, %g Hz:\n", tonesHz[0], tonesHz[1], tonesHz[2],
                 tonesHz[3], tonesHz[4], tonesHz[5]);

    const auto perSample = worstFoldedTones (48000.0, true);
    for (const auto& setting : settings)
        EXPECT_GT (perSample.at (setting.saturation), setting.limitDb) << setting.saturation;

    std::map<double, std::map<float, double>> worst;
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0 })
        worst[rate] = worstFoldedTones (rate);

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
// they did with the saturator that had none (the samples listed are that engine's): at the
// shortest time too, while shuffling, and played backwards.
TEST (Saturation, RepeatsKeepTheirTiming)
{
    struct Case { double rate, ms; bool shuffle, flip; std::vector<size_t> peaks; };
    const Case cases[] = {
        { 44100.0, 1.0, false, false, { 144, 327, 510, 693, 876, 1059, 1242, 1425, 1608, 1791, 1974, 2157, 2340, 2523, 2706, 2889 } },
        { 48000.0, 1.0, false, false, { 148, 347, 546, 745, 944, 1143, 1342, 1541, 1740, 1939, 2138, 2337, 2536, 2735, 2934, 3133 } },
        { 48000.0, 50.0, false, false, { 2500, 12107, 21714, 31321, 40928, 50535, 60142, 69749, 79356, 88963, 98570, 108177,
                                         117784, 127391, 136998, 146605 } },
        { 96000.0, 1.0, false, false, { 197, 588, 979, 1370, 1761, 2152, 2543, 2934, 3325, 3716, 4107, 4498, 4889, 5280, 5671, 6062 } },
        { 192000.0, 1.0, false, false, { 1069, 1844, 2619, 3394, 4169, 4944, 5719, 6494, 7269, 8044, 8819, 9594, 10369, 11144, 11919 } },
        { 48000.0, 0.1, false, false, { 124, 227, 330, 433, 536, 639, 742, 845, 948, 1051, 1154, 1257, 1360, 1463, 1566 } },
        { 48000.0, 500.0, true, false, { 9638, 10638, 11638, 12563, 13563, 14563, 15563, 16563, 17563, 18652, 19652, 20652, 21652,
                                         22652, 23652, 24615, 25615, 26615, 27615, 28615, 29615, 30278, 31278, 32278, 33278, 34278,
                                         35278, 36755, 37755, 38755, 39755, 40755, 41755, 42163, 43163, 44163, 45163, 46163, 47163,
                                         48967, 49967, 50967, 51967, 52967, 53967, 54723, 55723, 56723, 57723, 58723, 59723, 60301,
                                         61301, 62301, 63301, 64301, 65301, 66699, 67699, 68699, 69699, 70699, 71699, 72392, 73392,
                                         74392, 75392, 76392, 77392, 79006, 80006, 81006, 82006, 83006, 84006, 84285, 85285, 86285,
                                         87285, 88285, 89285, 90830, 91830, 92830, 93830, 94830, 95830 } },
        { 48000.0, 50.0, false, true, { 3241, 5844, 13738, 15451, 21363, 25058, 31860, 34665, 42357, 44272, 49982, 53879, 60479,
                                        63486, 70976, 73093, 78601, 81473, 82700, 89098, 92307, 99595, 101914, 107220, 110092,
                                        111521, 117717, 121128, 128214, 130735, 138711, 140342, 146336, 149949 } },
        { 96000.0, 50.0, false, true, { 6602, 21907, 27659, 42964, 64021, 85078, 100383, 121440, 142497, 157802, 178859, 199916,
                                        215221, 236278, 257335, 272640, 293697 } },
    };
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

        EngineRig rig (c.rate, p);
        EXPECT_EQ (peaksOf (rig.run (input)), c.peaks);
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
// with the group delay worked out as Re (FFT (n h) / FFT (h)): the engine's, or that of the
// curve evaluated once per sample at the host's rate, which neither folds nor delays.
struct Response
{
    std::vector<std::complex<double>> spectrum, weighted;

    Response (double rate, bool atHostRate)
    {
        constexpr size_t length = 16384;
        const auto delay = (size_t) (0.05 * rate);
        const auto in = impulse (delay + length, 0, 1.0e-3f); // small: tanh is linear here
        EngineRig rig (rate, cleanEcho (50.0));
        // From 64 samples before the repeat, where the filters' ringing starts.
        const auto out = atHostRate ? hostRateRepeat (in, rate, 0.0f) : rig.run (in);
        const size_t start = atHostRate ? 0 : delay;

        std::vector<std::complex<double>> h (length), nh (length);
        for (size_t n = 0; n < length; ++n)
        {
            h[n] = n + start >= 64 ? (double) out[start - 64 + n] : 0.0;
            nh[n] = (double) n * h[n];
        }
        spectrum = fft (h);
        weighted = fft (nh);
    }

    double decibelsAt (size_t bin) const { return decibels (std::abs (spectrum[bin])); }
    double groupDelayAt (size_t bin) const { return (weighted[bin] / spectrum[bin]).real(); }
};

// Where nothing folds, one repeat sounds as the curve once per sample would make it: the level
// within 0.01 dB from 20 Hz to 16 kHz, the group delay within a hundredth of a sample to 10 kHz.
TEST (Saturation, OneRepeatSoundsAsAtTheHostRateWhereNothingFolds)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const Response hostRate (rate, true), bandLimited (rate, false);
        const double binHz = rate / 16384.0;

        double worstLevel = 0.0, worstDelay = 0.0;
        for (auto bin = (size_t) std::ceil (20.0 / binHz); bin <= (size_t) (16000.0 / binHz); ++bin)
        {
            worstLevel = std::max (worstLevel, std::abs (bandLimited.decibelsAt (bin) - hostRate.decibelsAt (bin)));
            if ((double) bin * binHz <= 10000.0)
                worstDelay = std::max (worstDelay, std::abs (bandLimited.groupDelayAt (bin) - hostRate.groupDelayAt (bin)));
        }
        std::printf ("%g Hz: level within %.5f dB, group delay within %.4f samples\n", rate, worstLevel, worstDelay);
        EXPECT_LE (worstLevel, 0.01); // dB, 20 Hz to 16 kHz
        EXPECT_LE (worstDelay, 0.01); // samples, 20 Hz to 10 kHz
    }
}

// Where nothing reaches half the sample rate, the curve is the same: a 1 kHz tone's repeat has
// the level and the third harmonic that the curve once per sample gives it.
TEST (Saturation, OneKilohertzKeepsItsLevelAndThirdHarmonic)
{
    ToneRig bandLimited (48000.0);
    const double hz = onBin (1000.0, 48000.0, analysisLength);
    const auto bin = (size_t) std::lround (hz * (double) analysisLength / 48000.0);

    for (const float saturation : { 0.0f, 0.2f, 0.4f, 1.0f })
    {
        SCOPED_TRACE (saturation);
        const auto expected = windowedMagnitudes (hostRateRepeatOf (hz, 48000.0, saturation), 0, analysisLength);
        const auto after = windowedMagnitudes (bandLimited.repeatOf (hz, saturation), 0, analysisLength);
        EXPECT_NEAR (decibels (after[bin]), decibels (expected[bin]), 0.01);
        EXPECT_NEAR (decibels (after[3 * bin] / after[bin]), decibels (expected[3 * bin] / expected[bin]), 0.1);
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
