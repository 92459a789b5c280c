#include "TapeEngine.h"

#include "FastMath.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

namespace
{
    constexpr double twoPiDouble = 6.28318530717958647692;

    // Below this a return is inaudible by any measure; cutting it to zero lets the repeats die out
    // completely instead of circulating forever as denormals.
    constexpr float silenceFloor = 1.0e-15f;

    float flushSilence (float x) noexcept { return std::abs (x) < silenceFloor ? 0.0f : x; }

    // A host may hand us NaN or infinity; recorded onto the tape it would come back forever.
    float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

    float clampFinite (float x, float low, float high) noexcept
    {
        return x >= low ? std::min (x, high) : low; // NaN fails the comparison and gives `low`
    }

    float onePoleCoefficient (double hz, float sampleRate)
    {
        const double fs = (double) sampleRate;
        return (float) (1.0 - std::exp (-twoPiDouble * std::min (hz, 0.49 * fs) / fs));
    }

    // Snaps a smoothed value that has come within rounding distance of its target, so that values
    // settle exactly (and never decay into denormals) instead of creeping for ever.
    void settle (float& value, float target) noexcept
    {
        if (std::abs (target - value) <= 1.0e-6f * std::abs (target) + 1.0e-9f)
            value = target;
    }

    template <typename ChannelState>
    void flushSilentStates (ChannelState& ch) noexcept
    {
        ch.lowCut.s1 = flushSilence (ch.lowCut.s1);
        ch.lowCut.s2 = flushSilence (ch.lowCut.s2);
        ch.highCut.s1 = flushSilence (ch.highCut.s1);
        ch.highCut.s2 = flushSilence (ch.highCut.s2);
        ch.toneLow = flushSilence (ch.toneLow);
    }

    float catmullRom (float a, float b, float c, float d, float f) noexcept
    {
        return ((a - 2.5f * b + 2.0f * c - 0.5f * d + (0.5f * (d - a) + 1.5f * (b - c)) * f) * f + 0.5f * (c - a)) * f + b;
    }
} // namespace

void TapeEngine::RandomDrift::setRate (float sampleRate, float newTargetsPerSecond)
{
    reload = std::max (1, (int) ((double) sampleRate / (double) newTargetsPerSecond));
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
    modHeadroom = fs * 0.0132f + 8.0f;
    c900 = onePoleCoefficient (900.0, fs);
    c1800 = onePoleCoefficient (1800.0, fs);
    c9000 = onePoleCoefficient (9000.0, fs);
    perSampleCoefficient = (float) (1.0 - std::exp (-1.0 / (0.02 * (double) fs)));
    every16Coefficient = (float) (1.0 - std::exp (-16.0 / (0.03 * (double) fs)));
}

void TapeEngine::prepare (double sampleRate)
{
    if (! (sampleRate > 0.0 && sampleRate < 1.0e7))
        sampleRate = 48000.0;

    fs = (float) sampleRate;
    setRateConstants();

    const auto needed = (int64_t) modHeadroom + (int64_t) (64.0 * sampleRate) + 4096;

    if (tapeLength() < needed || sampleRate != preparedRate)
    {
        int64_t length = 1;
        while (length < needed)
            length <<= 1;

        tapeL.assign ((size_t) length, 0.0f);
        tapeR.assign ((size_t) length, 0.0f);
        mask = length - 1;
        preparedRate = sampleRate;
    }
    else
    {
        std::fill (tapeL.begin(), tapeL.end(), 0.0f);
        std::fill (tapeR.begin(), tapeR.end(), 0.0f);
    }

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

    reset();
}

void TapeEngine::reset() noexcept
{
    for (auto& head : heads)
        head.reset();

    primary = -1;
    channels = {};
    shuffleCountdown = 0.0;
    lastShuffleStep = noStep;
    overviewPeak = 0.0f;
    needsInit = true;
}

void TapeEngine::setTargets (const EngineParams& params) noexcept
{
    const float wow = clampFinite (params.wow, 0.0f, 1.0f);
    const float saturation = clampFinite (params.saturation, 0.0f, 1.0f);
    const float mix = clampFinite (params.mix, 0.0f, 1.0f);

    target.feedback = clampFinite (params.feedback, 0.0f, 1.0f);
    target.pingAmount = clampFinite (params.pingAmount, 0.0f, 1.0f);
    target.wowDepth = wow * wow * 0.006f * fs;
    target.flutterDepth = clampFinite (params.flutter, 0.0f, 1.0f) * 0.0006f * fs;
    target.drive = 1.0f + 7.0f * saturation * std::sqrt (saturation);
    target.tone = clampFinite (params.tone, -1.0f, 1.0f);
    target.wet = std::min (2.0f * mix, 1.0f);
    target.dry = std::min (2.0f * (1.0f - mix), 1.0f);
    target.outputGain = clampFinite (params.outputGain, 0.0f, 1000.0f);
    target.age = clampFinite (params.age, 0.0f, 1.0f);
    target.lowCut = clampFinite (params.lowCutHz, 0.0f, 1.0e6f);
    target.highCut = clampFinite (params.highCutHz, 0.0f, 1.0e6f);
}

void TapeEngine::updateFilters (const Smoothed& s) noexcept
{
    const float lowCutHz = std::clamp (s.lowCut, 10.0f, 0.48f * fs);
    if (lowCutHz != filteredLowCut)
    {
        lowCutFilter.setFrequency (lowCutHz, fs);
        filteredLowCut = lowCutHz;
    }

    const float highCutHz = std::clamp (s.highCut, 10.0f, 0.48f * fs);
    if (highCutHz != filteredHighCut)
    {
        highCutFilter.setFrequency (highCutHz, fs);
        filteredHighCut = highCutHz;
    }

    if (s.drive != shapedDrive)
    {
        const double quarter = (double) s.drive / 4.0;
        makeup = (float) (1.0 / std::sqrt (std::tanh (quarter) / quarter));
        inverseDrive = 1.0f / s.drive;
        shapedDrive = s.drive;
    }

    if (s.tone != shapedTone)
    {
        lowGain = s.tone > 0.0f ? (float) std::pow (10.0, -6.0 * (double) s.tone / 20.0) : 1.0f;
        highGain = s.tone < 0.0f ? (float) std::pow (10.0, 6.0 * (double) s.tone / 20.0) : 1.0f;
        shapedTone = s.tone;
    }
}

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

void TapeEngine::followDelay (double delaySamples) noexcept
{
    auto& head = heads[(size_t) primary];
    const double diff = delaySamples - head.delay;

    if (std::abs (diff) > 0.02 * delaySamples + 4.0)
    {
        // Too far to glide without an obvious pitch sweep: crossfade to a head at the new time.
        if (head.envMode != ReadHead::fadingIn)
            startHead (delaySamples, (int) (0.05 * (double) fs), 1.0f);
    }
    else
    {
        head.delay += std::clamp (diff, -0.003, 0.003);
    }
}

void TapeEngine::process (float* left, float* right, int numSamples, const EngineParams& params,
                          TapeSnapshot& snapshot) noexcept
{
    double delaySamples = params.timeMs * 0.001 * (double) fs;
    delaySamples = delaySamples >= 24.0 ? std::min (delaySamples, 60.0 * (double) fs) : 24.0;

    setTargets (params);

    if (needsInit)
    {
        current = target;
        updateFilters (current);
        needsInit = false;
    }

    const Motion motion = motionFor (params, delaySamples);
    if (! params.shuffle)
        lastShuffleStep = noStep;

    if (tapeL.empty()) // not prepared: nothing to play from
    {
        fillSnapshot (snapshot, params, delaySamples, motion);
        return;
    }

    Smoothed s = current;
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

    const Smoothed t = target;
    const float perSample = perSampleCoefficient;
    const float every16 = every16Coefficient;
    const float wowIncrement = 2.8274333f / fs;
    const float flutterIncrementA = 42.09734f / fs;
    const float flutterIncrementB = 71.0f / fs;

    float* const tapeLeft = tapeL.data();
    float* const tapeRight = tapeR.data();
    const int64_t tapeMask = mask;
    const int overviewShiftNow = shift.load (std::memory_order_relaxed);
    const int64_t overviewEntryMask = ((int64_t) 1 << overviewShiftNow) - 1;
    int64_t pos = writePos;
    float peak = overviewPeak;
    ChannelState chL = channels[0];
    ChannelState chR = channels[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const float inL = finiteOrZero (left[i]);
        const float inR = finiteOrZero (right[i]);

        s.feedback += (t.feedback - s.feedback) * perSample;
        s.pingAmount += (t.pingAmount - s.pingAmount) * perSample;
        s.wowDepth += (t.wowDepth - s.wowDepth) * perSample;
        s.flutterDepth += (t.flutterDepth - s.flutterDepth) * perSample;
        s.dry += (t.dry - s.dry) * perSample;
        s.wet += (t.wet - s.wet) * perSample;
        s.outputGain += (t.outputGain - s.outputGain) * perSample;
        s.age += (t.age - s.age) * perSample;

        if ((i & 15) == 0)
        {
            s.lowCut += (t.lowCut - s.lowCut) * every16;
            s.highCut += (t.highCut - s.highCut) * every16;
            s.drive += (t.drive - s.drive) * every16;
            s.tone += (t.tone - s.tone) * every16;
            updateFilters (s);

            flushSilentStates (chL);
            flushSilentStates (chR);
        }

        // Wow and flutter move every read position together.
        wowPhase += wowIncrement;
        if (wowPhase > fastmath::twoPi)
            wowPhase -= fastmath::twoPi;
        flutterPhaseA += flutterIncrementA;
        if (flutterPhaseA > fastmath::twoPi)
            flutterPhaseA -= fastmath::twoPi;
        flutterPhaseB += flutterIncrementB;
        if (flutterPhaseB > fastmath::twoPi)
            flutterPhaseB -= fastmath::twoPi;

        const float driftNow = drift.next (random);
        mod = (1.0f + 0.7f * fastmath::sinOfPhase (flutterPhaseA) + 0.3f * fastmath::sinOfPhase (flutterPhaseB)) * s.flutterDepth
            + (1.0f + 0.65f * fastmath::sinOfPhase (wowPhase) + 0.35f * driftNow) * s.wowDepth;

        const bool jump = params.shuffle && shuffleClockFires (i, params, motion);
        ensurePrimary (motion, delaySamples);

        if (jump)
            shuffleJump (motion);
        else if (motion.steady)
            followDelay (delaySamples);

        moveHeads (motion);

        float sumL = 0.0f, sumR = 0.0f;
        const double readBase = (double) pos - (double) mod;

        for (auto& head : heads)
        {
            if (! head.active)
                continue;

            const float g = head.gain();
            if (g > 0.000001f)
            {
                const double position = readBase - head.delay;
                auto n = (int64_t) position;
                if ((double) n > position)
                    --n;
                const auto f = (float) (position - (double) n);
                const int64_t i0 = (n - 1) & tapeMask, i1 = n & tapeMask, i2 = (n + 1) & tapeMask, i3 = (n + 2) & tapeMask;
                sumL += g * catmullRom (tapeLeft[i0], tapeLeft[i1], tapeLeft[i2], tapeLeft[i3], f);
                sumR += g * catmullRom (tapeRight[i0], tapeRight[i1], tapeRight[i2], tapeRight[i3], f);
            }

            head.advanceEnvelopes();
        }

        const float wobbleNow = wobble.next (random);
        const float ageGain = 1.0f - (0.5f + 0.5f * wobbleNow) * 0.12f * s.age;
        const float colourGain = ageGain * s.drive;

        const auto colour = [&] (ChannelState& ch, float sum)
        {
            const float hp = lowCutFilter.highPass (ch.lowCut, sum);
            const float lp = highCutFilter.lowPass (ch.highCut, hp);
            ch.toneLow += (lp - ch.toneLow) * c900;
            const float y = fastmath::tanh (((lp - ch.toneLow) * highGain + ch.toneLow * lowGain) * colourGain);
            return flushSilence (y * inverseDrive);
        };

        const float retL = colour (chL, sumL);
        const float retR = colour (chR, sumR);

        if (! params.freeze)
        {
            const float p = s.pingAmount;
            const float halfP = 0.5f * p;
            const float fb = s.feedback;
            float sendL, sendR;

            if (params.pingRight)
            {
                sendR = (1.0f - halfP) * inR + halfP * inL;
                sendL = (1.0f - p) * inL;
            }
            else
            {
                sendL = (1.0f - halfP) * inL + halfP * inR;
                sendR = (1.0f - p) * inR;
            }

            const float writtenL = (retL * (1.0f - p) + retR * p) * fb + sendL;
            const float writtenR = (retR * (1.0f - p) + retL * p) * fb + sendR;
            tapeLeft[pos & tapeMask] = writtenL;
            tapeRight[pos & tapeMask] = writtenR;

            peak = std::max (peak, std::max (std::abs (writtenL), std::abs (writtenR)));
            if ((pos & overviewEntryMask) == overviewEntryMask)
            {
                overview[(size_t) ((pos >> overviewShiftNow) & (overviewSize - 1))].store (peak, std::memory_order_relaxed);
                peak = 0.0f;
            }

            ++pos;
        }

        const float hissLevel = 0.012f * s.age * s.age;
        const float noiseL = random.bipolar();
        const float noiseR = random.bipolar();

        // Band-limited noise, roughly 1.8 to 9 kHz.
        const auto hiss = [this] (ChannelState& ch, float noise)
        {
            ch.hissA += (noise - ch.hissA) * c1800;
            ch.hissB += ((noise - ch.hissA) - ch.hissB) * c9000;
        };
        hiss (chL, noiseL);
        hiss (chR, noiseR);

        const float wetL = retL * makeup + hissLevel * chL.hissB;
        const float wetR = retR * makeup + hissLevel * chR.hissB;
        left[i] = (wetL * s.wet + inL * s.dry) * s.outputGain;
        right[i] = (wetR * s.wet + inR * s.dry) * s.outputGain;
    }

    current = s;
    writePos = pos;
    overviewPeak = peak;
    channels[0] = chL;
    channels[1] = chR;

    fillSnapshot (snapshot, params, delaySamples, motion);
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
        snapshot.headDelay[h] = head.active ? (float) head.delay : 0.0f;
        snapshot.headGain[h] = head.active ? head.gain() : 0.0f;
    }

    snapshot.primary = primary;
    snapshot.frozen = params.freeze;
    snapshot.flipped = params.flip;
}

} // namespace corvane
