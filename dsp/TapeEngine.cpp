/*
 * Drives a tape echo block by block: settings become clamped targets, playback heads are kept at
 * the wanted delay behind the write position, and one of several run functions, or a resting path,
 * handles the audio. The run functions are picked in prepare, which also sizes the tape, so
 * process plays nothing until prepare has been called. Smoothed values live in current and chase
 * target; after a reset the first block jumps straight to the targets. Heads are tracked twice, by
 * their own active flag and by a bit in activeHeads, and the two have to agree. Each block ends by
 * filling a snapshot of the engine's state.
 */
#include "TapeEngine.h"

#include "CatmullRom.h"
#include "FastMath.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

namespace
{
    constexpr double twoPiDouble = 6.28318530717958647692;

    float clampFinite (float x, float low, float high) noexcept
    {
        return x >= low ? std::min (x, high) : low; // NaN fails the comparison and gives `low`
    }

    float onePoleCoefficient (double hz, float sampleRate)
    {
        // The limit keeps the corner below half the sample rate: at 8 kHz, a 9000 Hz corner is
        // worked out as 3920 Hz.
        const double fs = (double) sampleRate;
        return (float) (1.0 - std::exp (-twoPiDouble * std::min (hz, 0.49 * fs) / fs));
    }

    // Snaps a smoothed value that has come within rounding distance of its target, so that values
    // settle exactly (and never decay into denormals) instead of creeping for ever.
    void settle (float& value, float target) noexcept
    {
        // The small absolute term matters for a target of 0, where the relative one allows no
        // distance at all.
        if (std::abs (target - value) <= 1.0e-6f * std::abs (target) + 1.0e-9f)
            value = target;
    }
} // namespace

void TapeEngine::RandomDrift::setRate (float sampleRate, float newTargetsPerSecond)
{
    // At 48 kHz, 1.7 targets a second give 28235 samples between targets. At least 1 keeps the
    // division below valid.
    reload = std::max (1, (int) ((double) sampleRate / (double) newTargetsPerSecond));
    // Covers about 63 % of the way to a target in one interval of reload samples.
    coefficient = (float) (1.0 - std::exp (-1.0 / (double) reload));
}

TapeEngine::TapeEngine()
    : overview (new std::atomic<float>[overviewSize])
{
    for (int i = 0; i < overviewSize; ++i)
        overview[i].store (0.0f, std::memory_order_relaxed);

    setRateConstants();
}

void TapeEngine::setRateConstants()
{
    // Twice the sum of the largest wow and flutter depths in setTargets (0.006 and 0.0006 of a
    // second), plus 8 samples; 641.6 samples at 48 kHz.
    modHeadroom = fs * 0.0132f + 8.0f;
    c900 = onePoleCoefficient (900.0, fs);
    c1800 = onePoleCoefficient (1800.0, fs);
    c9000 = onePoleCoefficient (9000.0, fs);
    wowFlutter.setIncrements (42.09734f / fs,   // 6.7 Hz
                              71.0f / fs,       // about 11.3 Hz
                              2.8274333f / fs); // 0.45 Hz
    perSampleCoefficient = (float) (1.0 - std::exp (-1.0 / (0.02 * (double) fs)));
    // One step of this equals sixteen samples of a 30 ms one-pole, whereas the coefficient above
    // is for one sample of a 20 ms one.
    every16Coefficient = (float) (1.0 - std::exp (-16.0 / (0.03 * (double) fs)));
}

void TapeEngine::prepare (double sampleRate, bool plainSse2)
{
    // Written as a negated range test so that NaN also falls back to 48 kHz.
    if (! (sampleRate > 0.0 && sampleRate < 1.0e7))
        sampleRate = 48000.0;

    fs = (float) sampleRate;
    setRateConstants();

    // Room for 64 seconds, more than the 60 that process allows, plus the modulation headroom and
    // a margin.
    const auto needed = (int64_t) modHeadroom + (int64_t) (64.0 * sampleRate) + 4096;

    if (tapeLength() < needed || sampleRate != preparedRate)
    {
        int64_t length = 1;
        // A power of two lets positions wrap with a bitwise and. At 48 kHz, 3076737 frames are
        // needed and 4194304 are allocated.
        while (length < needed)
            length <<= 1;

        tape.assign ((size_t) length * 2, 0.0f);
        mask = length - 1;
        preparedRate = sampleRate;
    }
    else
    {
        std::fill (tape.begin(), tape.end(), 0.0f);
    }

    // The smallest shift that maps every tape frame to an index within the overview.
    int newShift = 0;
    if (tapeLength() > overviewSize)
        for (newShift = 1; (tapeLength() >> newShift) > overviewSize; ++newShift) {}

    shift.store (newShift, std::memory_order_relaxed);
    for (int i = 0; i < overviewSize; ++i)
        overview[i].store (0.0f, std::memory_order_relaxed);

    writePos = 0;
    maxDelaySamples = (double) tapeLength() - (double) modHeadroom - 1024.0;

    drift.setRate (fs, 0.8f);
    wobble.setRate (fs, 1.7f);
    bandLimited.prepare (sampleRate, plainSse2);

    // The first template argument selects smoothing and the second the quiet case. process calls
    // through these pointers, so the instruction set is decided here once rather than for each
    // block.
    quietRuns = &TapeEngine::processInRuns<false, true>;
    settledRuns = &TapeEngine::processInRuns<false, false>;
    smoothingRuns = &TapeEngine::processInRuns<true, false>;
#if CORVANE_AVX2_SATURATOR
    if (! plainSse2 && BandLimitedSaturator::hasWideFilters())
    {
        quietRuns = &TapeEngine::processInRunsAvx2<false, true>;
        settledRuns = &TapeEngine::processInRunsAvx2<false, false>;
        smoothingRuns = &TapeEngine::processInRunsAvx2<true, false>;
    }
#endif

    reset();
}

// Stops all heads and clears the filter and shuffle state but leaves the tape's contents and write
// position alone; prepare clears those itself. With needsInit set, the next block starts on its
// targets instead of gliding from old values.
void TapeEngine::reset() noexcept
{
    for (auto& head : heads)
        head.reset();

    activeHeads = 0;
    primary = -1;
    colourState = {};
    bandLimited.reset();
    shuffleCountdown = 0.0;
    lastShuffleStep = noStep;
    overviewPeak = 0.0f;
    needsInit = true;
    resting = false;
}

void TapeEngine::setTargets (const EngineParams& params) noexcept
{
    const float wow = clampFinite (params.wow, 0.0f, 1.0f);
    const float saturation = clampFinite (params.saturation, 0.0f, 1.0f);
    const float mix = clampFinite (params.mix, 0.0f, 1.0f);

    target.feedback = clampFinite (params.feedback, 0.0f, 1.0f);
    target.pingAmount = clampFinite (params.pingAmount, 0.0f, 1.0f);
    // Squared for finer control at the low end: at 48 kHz full wow is 288 samples deep and half
    // wow 72.
    target.wowDepth = wow * wow * 0.006f * fs;
    target.flutterDepth = clampFinite (params.flutter, 0.0f, 1.0f) * 0.0006f * fs;
    // Rises from 1 to 8 with the 1.5th power of saturation; 0.25 gives 1.875.
    target.drive = 1.0f + 7.0f * saturation * std::sqrt (saturation);
    target.tone = clampFinite (params.tone, -1.0f, 1.0f);
    // Both signals are at full level at a mix of 0.5, and only one drops on either side: 0.25
    // gives wet 0.5 and dry 1.
    target.wet = std::min (2.0f * mix, 1.0f);
    target.dry = std::min (2.0f * (1.0f - mix), 1.0f);
    target.outputGain = clampFinite (params.outputGain, 0.0f, 1000.0f);
    target.age = clampFinite (params.age, 0.0f, 1.0f);
    target.lowCut = clampFinite (params.lowCutHz, 0.0f, 1.0e6f);
    target.highCut = clampFinite (params.highCutHz, 0.0f, 1.0e6f);
}

// Recomputes only what differs from the values last used, because the tan, tanh and pow calls are
// costly. The cuts are compared after clamping, so movement beyond the limits triggers no work.
void TapeEngine::updateFilters (float lowCutHz, float highCutHz, float drive, float tone) noexcept
{
    lowCutHz = std::clamp (lowCutHz, 10.0f, 0.48f * fs);
    if (lowCutHz != filteredLowCut)
    {
        lowCutFilter.setFrequency (lowCutHz, fs);
        filteredLowCut = lowCutHz;
    }

    // The filter's tan grows without bound towards half the sample rate, so the cutoff stops at
    // 0.48 of it.
    highCutHz = std::clamp (highCutHz, 10.0f, 0.48f * fs);
    if (highCutHz != filteredHighCut)
    {
        highCutFilter.setFrequency (highCutHz, fs);
        filteredHighCut = highCutHz;
    }

    if (drive != shapedDrive)
    {
        const double quarter = (double) drive / 4.0;
        // Makes up for the level tanh takes away, about 1.01 at drive 1 and 1.44 at drive 8. Drive
        // starts at 1, so quarter is not 0 here.
        makeup = (float) (1.0 / std::sqrt (std::tanh (quarter) / quarter));
        inverseDrive = 1.0f / drive;
        shapedDrive = drive;
    }

    if (tone != shapedTone)
    {
        // Tone only ever cuts: towards 1 the low gain falls by up to 6 dB (to about 0.5), towards
        // -1 the high gain does, and the other stays at 1.
        lowGain = tone > 0.0f ? (float) std::pow (10.0, -6.0 * (double) tone / 20.0) : 1.0f;
        highGain = tone < 0.0f ? (float) std::pow (10.0, 6.0 * (double) tone / 20.0) : 1.0f;
        shapedTone = tone;
    }
}

double TapeEngine::readLeadFor (const EngineParams& params) const noexcept
{
    // What comes out of the saturator now was read `latency` samples ago. Read where the head will
    // be by the time it comes out: nearer the write position while the tape plays forwards, further
    // back while the heads play it backwards (flip, frozen or not).
    const double latency = (double) bandLimited.latency();
    return params.flip ? -latency : latency;
}

// Keeps the current primary while it is active, even if fading out. Otherwise it adopts the
// highest-numbered active head that is not fading out, and failing that starts a new one with a 5
// ms fade.
void TapeEngine::ensurePrimary (const Motion& motion, double delaySamples) noexcept
{
    if (primary >= 0 && heads[(size_t) primary].active)
        return;

    primary = -1;
    for (int h = numHeads - 1; h >= 0; --h)
    {
        if (heads[(size_t) h].active && heads[(size_t) h].envMode != ReadHead::fadingOut)
        {
            primary = h;
            return;
        }
    }

    startHead (std::min (motion.span, delaySamples), (int) (0.005 * (double) fs), 1.0f);
}

// Needs a valid primary, since it indexes heads without a check; ensurePrimary looks for one.
void TapeEngine::followDelay (double delaySamples) noexcept
{
    auto& head = heads[(size_t) primary];
    const double diff = delaySamples - head.delay;

    // At a delay of 24000 samples, differences above 484 crossfade. While the primary is still
    // fading in, nothing is started and its delay stays put, so a moving delay control cannot pile
    // up crossfades.
    if (std::abs (diff) > 0.02 * delaySamples + 4.0)
    {
        // Too far to glide without an obvious pitch sweep: crossfade to a head at the new time.
        if (head.envMode != ReadHead::fadingIn)
            startHead (delaySamples, (int) (0.05 * (double) fs), 1.0f);
    }
    else
    {
        // Moves at most 0.003 samples per call, which keeps the change of pitch tiny.
        head.delay += std::clamp (diff, -0.003, 0.003);
        delaysChanged = true;
    }
}

void TapeEngine::process (float* left, float* right, int numSamples, const EngineParams& params,
                          TapeSnapshot& snapshot) noexcept
{
    double delaySamples = params.timeMs * 0.001 * (double) fs;
    // NaN fails the comparison and gives the minimum of 24 samples; 500 ms at 48 kHz gives 24000.
    delaySamples = delaySamples >= 24.0 ? std::min (delaySamples, 60.0 * (double) fs) : 24.0;

    setTargets (params);

    const double leadTarget = readLeadFor (params);

    if (needsInit)
    {
        current = target;
        readLead = leadTarget;
        updateFilters (current.lowCut, current.highCut, current.drive, current.tone);
        needsInit = false;
    }

    const Motion motion = motionFor (params, delaySamples);
    if (! params.shuffle)
        lastShuffleStep = noStep;

    if (! tape.empty()) // unprepared, there is nothing to play from
    {
        auto& s = current;
        settle (s.feedback, target.feedback);
        settle (s.pingAmount, target.pingAmount);
        settle (s.wowDepth, target.wowDepth);
        settle (s.flutterDepth, target.flutterDepth);
        settle (s.dry, target.dry);
        settle (s.wet, target.wet);
        settle (s.outputGain, target.outputGain);
        settle (s.age, target.age);
        settle (s.lowCut, target.lowCut);
        settle (s.highCut, target.highCut);
        settle (s.drive, target.drive);
        settle (s.tone, target.tone);

        // Once smoothing no longer moves any per-sample value (it sits on its target, or so near
        // that a step rounds to nothing, which settle does not always catch), smoothing them
        // changes nothing.
        const auto still = [c = perSampleCoefficient] (float value, float goal) { return stillUnder (value, goal, c); };
        // The cuts, drive and tone are not tested, so a settled run may still find them short of
        // their targets.
        const bool settled = still (s.feedback, target.feedback) && still (s.pingAmount, target.pingAmount)
                          && still (s.wowDepth, target.wowDepth) && still (s.flutterDepth, target.flutterDepth)
                          && still (s.dry, target.dry) && still (s.wet, target.wet)
                          && still (s.outputGain, target.outputGain) && still (s.age, target.age);

        // A settled steady echo: the primary head alone plays, at the delay time, with no fade
        // running, so no head can start, move, glide, fade or leave the tape during the block.
        const bool quiet = motion.steady && primary >= 0 && activeHeads == (1u << primary)
                        && heads[(size_t) primary].isSteady() && heads[(size_t) primary].delay == delaySamples
                        && readLead == leadTarget;

        // The engine rests where nothing can be heard, and otherwise works through runs of
        // samples, stage by stage.
        resting = settled && quiet && canRest (left, right, numSamples);
        if (resting)
        {
            rest (left, right, numSamples);
        }
        else
        {
            // The quiet variant needs both conditions: a lone steady head whose gains are still
            // moving takes the smoothing one.
            const Runs runsFor = settled && quiet ? quietRuns : settled ? settledRuns : smoothingRuns;
            (this->*runsFor) (left, right, numSamples, params, motion, delaySamples);
        }
    }

    // Filled after the audio, so it shows the state at the block's end, and also when there is no
    // tape.
    fillSnapshot (snapshot, params, delaySamples, motion);
}

// Clears flag and bit together. ReadHead clears only its own flag when a fade ends, and a stale
// bit would make process's quiet test fail. primary is left as it is, for ensurePrimary to
// replace.
void TapeEngine::deactivate (int headIndex) noexcept
{
    heads[(size_t) headIndex].active = false;
    activeHeads &= ~(1u << headIndex);
}

void TapeEngine::fillSnapshot (TapeSnapshot& snapshot, const EngineParams& params, double delaySamples,
                               const Motion& motion) const noexcept
{
    snapshot.writePos = writePos;
    snapshot.delaySamples = (float) delaySamples;
    snapshot.span = (float) motion.span;
    snapshot.modulation = mod;
    snapshot.sampleRate = fs;

    for (size_t h = 0; h < (size_t) numHeads; ++h)
    {
        const auto& head = heads[h];
        // An idle head keeps its last delay, so it is reported as 0 with gain 0.
        snapshot.headDelay[h] = head.active ? (float) head.delay : 0.0f;
        snapshot.headGain[h] = head.active ? head.gain() : 0.0f;
    }

    snapshot.primary = primary;
    snapshot.frozen = params.freeze;
    snapshot.flipped = params.flip;
}

} // namespace corvane
