// How the tape engine plays a block: in runs of samples, each
// run in stages, so that the saturator's filters see a whole run at once and every stage keeps
// its own state in registers.

#include "TapeEngine.h"

#include "CatmullRom.h"

#include <algorithm>

namespace corvane
{

namespace
{
    // Lanes of `yes` where `mask` is set, of `no` elsewhere.
    inline __m128 choose (__m128 mask, __m128 yes, __m128 no) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, yes), _mm_andnot_ps (mask, no));
    }

    // The largest of all four lanes: two frames' worth of peaks.
    inline float largestLane (StereoPair a) noexcept
    {
        return largerLane (max (a, StereoPair (_mm_movehl_ps (a.v, a.v))));
    }
} // namespace

template <bool smoothPerSample, bool quiet>
void TapeEngine::processInRuns (float* left, float* right, int numSamples, const EngineParams& params,
                                const Motion& motion, double delaySamples) noexcept
{
    Smoothed s = current;
    const Smoothed t = target;
    const float perSample = perSampleCoefficient;
    const float every16 = every16Coefficient;

    // Where smoothing no longer moves the values that move every 16 samples, nor what is derived
    // from them, only the flushing of the filters' memories is left to do there.
    const auto still16 = [every16] (float value, float goal) { return stillUnder (value, goal, every16); };
    const bool slowSettled = still16 (s.lowCut, t.lowCut) && still16 (s.highCut, t.highCut) && still16 (s.drive, t.drive)
                          && still16 (s.tone, t.tone);

    const bool freeze = params.freeze, shuffle = params.shuffle;
    const double maxDelay = maxDelaySamples;
    const StereoPair c900Pair (c900), c1800Pair (c1800), c9000Pair (c9000);
    StateVariableFilter<StereoPair> lowCutNow (lowCutFilter), highCutNow (highCutFilter);
    StereoPair lowGainNow (lowGain), highGainNow (highGain);
    float makeupNow = makeup, inverseDriveNow = inverseDrive, driveNow = s.drive;

    // The saturator's output lags its input; the heads read ahead of it by that much, so the
    // repeats keep their time. When the heads turn round, the lead glides to its other side at
    // one sample per sample, so the read never jumps. A head nearer than the lead reads as near as
    // the interpolation allows without reaching the frame about to be written, which holds tape
    // from a whole tape length ago.
    const double leadTarget = readLeadFor (params);
    double lead = readLead;
    const auto readDistance = [&lead] (double distance) { return std::max (distance - lead, nearestRead); };

    // Ping-pong: the chosen side trades p/2 of its own input for p/2 of the other channel's, and
    // the other side keeps 1 - p of its own.
    const StereoPair sendOwn = params.pingRight ? StereoPair (1.0f, 0.5f) : StereoPair (0.5f, 1.0f);
    const StereoPair sendOther = params.pingRight ? StereoPair (0.0f, 0.5f) : StereoPair (0.5f, 0.0f);

    WowFlutter oscillators = wowFlutter;
    RandomDrift driftLocal = drift, wobbleLocal = wobble;
    XorShift32 rng = random;
    float modNow = mod;

    float* const frames = tape.data();
    const int64_t tapeMask = mask;
    const int overviewShiftNow = shift.load (std::memory_order_relaxed);
    const int64_t overviewEntryMask = ((int64_t) 1 << overviewShiftNow) - 1;
    int64_t pos = writePos;
    StereoPair peak (overviewPeak);
    ColourState st = colourState;

    RunBuffers& b = runs;

    // One sample's per-sample smoothing: of the gains, and of the depths of wow and flutter.
    const auto smoothGains = [&s, &t, perSample]
    {
        s.feedback += (t.feedback - s.feedback) * perSample;
        s.pingAmount += (t.pingAmount - s.pingAmount) * perSample;
        s.dry += (t.dry - s.dry) * perSample;
        s.wet += (t.wet - s.wet) * perSample;
        s.outputGain += (t.outputGain - s.outputGain) * perSample;
        s.age += (t.age - s.age) * perSample;
    };
    const auto smoothDepths = [&s, &t, perSample]
    {
        s.wowDepth += (t.wowDepth - s.wowDepth) * perSample;
        s.flutterDepth += (t.flutterDepth - s.flutterDepth) * perSample;
    };

    // The modulation of four samples from the oscillators' phases, the drift and, smoothing, the
    // depths at index `n` of the arrays, into `out`.
    const auto modulationOfFour = [&b, &s] (int n, float* out)
    {
        const __m128 one = _mm_set1_ps (1.0f);
        __m128 flutterA = _mm_load_ps (b.phases[n]), flutterB = _mm_load_ps (b.phases[n + 1]);
        __m128 wow = _mm_load_ps (b.phases[n + 2]), unused = _mm_load_ps (b.phases[n + 3]);
        _MM_TRANSPOSE4_PS (flutterA, flutterB, wow, unused);
        flutterA = WowFlutter::sinOfPhases (flutterA);
        flutterB = WowFlutter::sinOfPhases (flutterB);
        wow = WowFlutter::sinOfPhases (wow);

        const __m128 flutterDepth = smoothPerSample ? _mm_load_ps (b.flutterDepth + n) : _mm_set1_ps (s.flutterDepth);
        const __m128 wowDepth = smoothPerSample ? _mm_load_ps (b.wowDepth + n) : _mm_set1_ps (s.wowDepth);
        const __m128 flutter = _mm_add_ps (_mm_add_ps (one, _mm_mul_ps (_mm_set1_ps (0.7f), flutterA)),
                                           _mm_mul_ps (_mm_set1_ps (0.3f), flutterB));
        const __m128 slow = _mm_add_ps (_mm_add_ps (one, _mm_mul_ps (_mm_set1_ps (0.65f), wow)),
                                        _mm_mul_ps (_mm_set1_ps (0.35f), _mm_load_ps (b.drift + n)));
        _mm_storeu_ps (out, _mm_add_ps (_mm_mul_ps (flutter, flutterDepth), _mm_mul_ps (slow, wowDepth)));
    };

    // The modulation of the samples ahead, worked out together for as many as come before the
    // drift's next target is drawn: the oscillators' phases a sample at a time, their sines and
    // the modulation four samples to a register.
    int modulationReady = 0, modulationUsed = 0;
    const auto modulationAhead = [&] (int i)
    {
        const int window = std::min ({ RunBuffers::length, numSamples - i, driftLocal.countdown - 1 });
        if (window < 1) // the drift draws a new target on this sample
        {
            if constexpr (smoothPerSample)
                smoothDepths();
            alignas (16) float sinesNow[4];
            _mm_store_ps (sinesNow, oscillators.next());
            const float driftNow = driftLocal.next (rng);
            b.modulation[0] = modulationOf (sinesNow, driftNow, s.flutterDepth, s.wowDepth);
            return 1;
        }

        for (int n = 0; n < window; ++n)
        {
            _mm_store_ps (b.phases[n], oscillators.advance());
            b.drift[n] = driftLocal.glide();
            if constexpr (smoothPerSample)
            {
                smoothDepths();
                b.wowDepth[n] = s.wowDepth;
                b.flutterDepth[n] = s.flutterDepth;
            }
        }

        for (int n = 0; n < window; n += 4)
            modulationOfFour (n, b.modulation + n);
        return window;
    };

    const auto gainsFor = [sendOwn, sendOther] (float feedback, float pingAmount, float wet, float dry, float output, float age)
    {
        return gainsOf (sendOwn, sendOther, feedback, pingAmount, wet, dry, output, age);
    };
    const Gains settledGains = gainsFor (s.feedback, s.pingAmount, s.wet, s.dry, s.outputGain, s.age);

    // The gains of two frames, each in the lanes of its own frame.
    const auto bothFrames = [] (const Gains& a, const Gains& b)
    {
        const auto pair = [] (StereoPair x, StereoPair y) { return StereoPair (_mm_movelh_ps (x.v, y.v)); };
        return Gains { pair (a.keepOwn, b.keepOwn), pair (a.takeOther, b.takeOther), pair (a.keepReturn, b.keepReturn),
                       pair (a.crossReturn, b.crossReturn), pair (a.feedback, b.feedback), pair (a.wet, b.wet),
                       pair (a.dry, b.dry), pair (a.output, b.output), pair (a.hiss, b.hiss) };
    };

    int nextSlice = shuffle && params.playing ? nextShuffleStep (0, numSamples, params) : numSamples;

    // What a sample does before its heads move and read: per-sample smoothing and the modulation.
    const auto smoothAndModulate = [&] (int i)
    {
        // (the depths of wow and flutter smooth along with the modulation)
        if constexpr (smoothPerSample)
            smoothGains();

        if (modulationUsed == modulationReady)
        {
            modulationReady = modulationAhead (i);
            modulationUsed = 0;
        }
        modNow = b.modulation[modulationUsed++];
    };

    // With Age at 0 and staying there, the wobble moves on but leaves the level as it is: its gain
    // comes to exactly 1.
    const bool ageless = ! smoothPerSample && s.age == 0.0f;

    // And after they have read: the values the later stages need, the wobble and the hiss's draws.
    const auto afterReading = [&] (int k)
    {
        if constexpr (smoothPerSample)
        {
            b.feedback[k] = s.feedback;
            b.pingAmount[k] = s.pingAmount;
            b.wet[k] = s.wet;
            b.dry[k] = s.dry;
            b.outputGain[k] = s.outputGain;
            b.age[k] = s.age;
        }

        const float wobbleNow = wobbleLocal.next (rng);
        if (! ageless)
            b.ageGain[k] = 1.0f - (0.5f + 0.5f * wobbleNow) * 0.12f * s.age;

        b.noise[k][0] = rng.next();
        b.noise[k][1] = rng.next();
    };

    // Quiet, the primary head alone plays and nothing moves it.
    const double quietDelay = quiet ? heads[(size_t) primary].delay : 0.0;

    // A run ends early where a head would read tape that the run has yet to record; that sample
    // has moved its heads already and starts the next run with its read.
    bool readPending = false;

    for (int runStart = 0; runStart < numSamples;)
    {
        const int runEnd = std::min (numSamples, runStart + RunBuffers::length);
        int i = runStart;

        // Stage 1, a sample at a time: modulation, head motion and reading, and the random
        // values, in the order the engine has always drawn them. Where nothing but their steady
        // motion moves the heads during the run (no shuffle, no glide of the lead, the primary
        // playing at the delay time or moving, no head reaching the end of its span or of the tape,
        // no primary fading out), the heads are read one after another for the whole run, each
        // keeping its state in registers; the taps add up in the same order. Quiet, such a run
        // reads the primary in stage 2.
        int64_t stillLength = 0;
        if constexpr (quiet)
        {
            if (! readPending)
                stillLength = std::min<int64_t> (runEnd - runStart, (int64_t) readDistance (quietDelay - 1.0) - 1);
        }
        else
        {
            const auto& lead0 = heads[(size_t) std::max (primary, 0)];
            if (! readPending && lead == leadTarget && primary >= 0 && lead0.active
                && lead0.envMode != ReadHead::fadingOut && lead0.edgeMode >= 0
                && (motion.speed != 0.0 || ((! motion.steady || lead0.delay == delaySamples) && ! delaysChanged)))
            {
                stillLength = runEnd - runStart;

                // Shuffling, the run ends before the clock can next fire.
                if (shuffle)
                    stillLength = std::min<int64_t> (stillLength, params.playing ? nextSlice - runStart
                                                                                 : (int64_t) shuffleCountdown - 1);
                for (unsigned m = activeHeads; m != 0; m &= m - 1)
                {
                    const auto& head = heads[(size_t) __builtin_ctz (m)];

                    // The modulation only ever adds to a distance (but for rounding, a sample's
                    // worth at most), and moving heads recede while recording; a run this short
                    // reads only what was recorded before it.
                    if (! freeze)
                        stillLength = std::min (stillLength, (int64_t) readDistance (head.delay - 1.0) - 1);

                    // The samples before a moving head could reach an edge, two short for rounding.
                    if (motion.speed < 0.0)
                        stillLength = std::min (stillLength, (int64_t) ((head.delay - (head.wrapped ? 4.0 : motion.edgeTravel + 8.0)) / -motion.speed) - 2);
                    else if (motion.speed > 0.0)
                        stillLength = std::min (stillLength, (int64_t) (((head.wrapped ? maxDelay : std::min (motion.span - motion.edgeTravel, maxDelay)) - head.delay) / motion.speed) - 2);
                }
            }
        }
        const bool headByHead = stillLength > 0;

        if (headByHead)
        {
            const int length = (int) stillLength;
            i = runStart + length;

            // First the modulation worked out ahead already, before the run.
            int modulated = 0;
            for (; modulated < length && modulationUsed < modulationReady; ++modulated)
                b.runModulation[modulated] = b.modulation[modulationUsed++];

            // The random values in the order the engine has always drawn them, each sample's
            // drift's, then its wobble's and its hiss's, what smooths every sample and the
            // oscillators' phases (the chains of one sample and the next run side by side); then
            // the rest of the modulation, four samples to a register.
            for (int k = 0; k < length; ++k)
            {
                if constexpr (smoothPerSample)
                    smoothGains();
                if (k >= modulated)
                {
                    const int n = k - modulated;
                    if constexpr (smoothPerSample)
                    {
                        smoothDepths();
                        b.wowDepth[n] = s.wowDepth;
                        b.flutterDepth[n] = s.flutterDepth;
                    }
                    b.drift[n] = driftLocal.next (rng);
                    _mm_store_ps (b.phases[n], oscillators.advance());
                }
                if (shuffle && ! params.playing)
                    shuffleClockFires (runStart + k, params, motion); // counts down, and does not fire
                afterReading (k);
            }
            for (int n = 0; n < length - modulated; n += 4)
                modulationOfFour (n, b.runModulation + modulated + n);
            modNow = b.runModulation[length - 1];

            if constexpr (! quiet) // (quiet, the primary alone is read as the colour stage needs it)
            {
                for (int k = 0; k < length; ++k)
                    _mm_store_ps (b.heads[k], _mm_setzero_ps());

                for (unsigned m = activeHeads; m != 0; m &= m - 1)
                {
                    const int h = __builtin_ctz (m);
                    ReadHead head = heads[(size_t) h];
                    for (int k = 0; k < length; ++k)
                    {
                        head.delay += motion.speed;
                        const float g = head.gain();
                        if (g > 0.000001f)
                        {
                            const __m128 taps = catmullRomTaps (frames, tapeMask, freeze ? pos : pos + k, readDistance (head.delay + (double) b.runModulation[k]), g);
                            _mm_store_ps (b.heads[k], _mm_add_ps (_mm_load_ps (b.heads[k]), taps));
                        }
                        if (! head.advanceEnvelopes())
                        {
                            activeHeads &= ~(1u << h);
                            break;
                        }
                    }
                    heads[(size_t) h] = head;
                }

                for (int k = 0; k < length; ++k)
                    _mm_store_ps (b.heads[k], foldTaps (_mm_load_ps (b.heads[k])).v);
            }
            if (motion.speed != 0.0)
                delaysChanged = false;
        }

        for (; ! headByHead && i < runEnd; ++i)
        {
            const int k = i - runStart;

            if (! readPending)
            {
                smoothAndModulate (i);

                if constexpr (! quiet)
                {
                    // Playing, the clock can only fire where the song's grid enters a new slice.
                    bool jump = false;
                    if (shuffle && (! params.playing || i == nextSlice))
                    {
                        jump = shuffleClockFires (i, params, motion);
                        if (params.playing)
                            nextSlice = nextShuffleStep (i + 1, numSamples, params);
                    }

                    steerHeads (jump, motion, delaySamples, maxDelay, rng);

                    if (lead != leadTarget)
                        lead += std::clamp (leadTarget - lead, -1.0, 1.0);
                }
            }

            const auto modBack = (double) modNow;
            readPending = false;

            // The cubic's newest tap is `back` - 2 frames behind the write position; it must have
            // been recorded before this run. Reading moves nothing, so a read that finds it is not
            // simply leaves the sample to the next run.
            const int64_t recorded = freeze ? 0 : k;
            const auto readable = [recorded] (double distance) { return (int64_t) distance >= recorded + 2; };

            StereoPair sum;
            if constexpr (quiet)
            {
                const double distance = readDistance (quietDelay + modBack);
                if (! readable (distance))
                {
                    readPending = true;
                    break;
                }
                sum = foldTaps (catmullRomTaps (frames, tapeMask, pos + recorded, distance, 1.0f));
            }
            else
            {
                __m128 taps = _mm_setzero_ps();
                for (unsigned m = activeHeads; m != 0; m &= m - 1)
                {
                    const auto& head = heads[(size_t) __builtin_ctz (m)];
                    const double distance = readDistance (head.delay + modBack);
                    if (! readable (distance))
                    {
                        readPending = true;
                        break;
                    }
                    const float g = head.gain();
                    if (g > 0.000001f)
                        taps = _mm_add_ps (taps, catmullRomTaps (frames, tapeMask, pos + recorded, distance, g));
                }
                if (readPending)
                    break;
                sum = foldTaps (taps);

                for (unsigned m = activeHeads; m != 0; m &= m - 1)
                {
                    const int h = __builtin_ctz (m);
                    if (! heads[(size_t) h].advanceEnvelopes())
                        activeHeads &= ~(1u << h);
                }
            }
            _mm_store_ps (b.heads[k], sum.v);
            afterReading (k);
        }

        const int length = i - runStart;

        // The colour stage writes its frames and their scales straight where the saturator takes them.
        const auto intoSaturator = bandLimited.nextRun (length);

        // Stage 2, a sample at a time: low cut, high cut, tilt around 900 Hz and the level into
        // the saturator, with the slower values moving every 16 samples of the block. The low cut
        // of each sample and the high cut of the one before go through one register (lanes 0 and
        // 1, and 2 and 3), the same arithmetic lane by lane as each filter alone; a run's first
        // low cut and last high cut go alone. What moves every 16 samples moves in two parts: the
        // low cut's before the sample's low cut, the rest before its high cut.
        //
        // The heads' sum for a sample comes from stage 1, or, where the primary plays alone and
        // nothing moves it, is read here, beside the filters' chain from one sample to the next.
        const auto headAt = [&] (int k, auto readingPrimary)
        {
            if constexpr (decltype (readingPrimary)::value)
                return foldTaps (catmullRomTaps (frames, tapeMask, pos + k, readDistance (quietDelay + (double) b.runModulation[k]), 1.0f)).v;
            else
                return _mm_load_ps (b.heads[k]);
        };

        const auto colour = [&] (auto readingPrimary)
        {
            const auto paired = [] (StereoPair low, StereoPair high) { return _mm_movelh_ps (low.v, high.v); };
            __m128 a1 = paired (lowCutNow.a1, highCutNow.a1), a2 = paired (lowCutNow.a2, highCutNow.a2);
            __m128 a3 = paired (lowCutNow.a3, highCutNow.a3);
            __m128 s1 = paired (st.lowCut.s1, st.highCut.s1), s2 = paired (st.lowCut.s2, st.highCut.s2);
            const __m128 k1 = paired (lowCutNow.k, highCutNow.k), two = _mm_set1_ps (2.0f);
            const __m128 lowLanes = _mm_castsi128_ps (_mm_setr_epi32 (-1, -1, 0, 0));
            const __m128 highLanes = _mm_castsi128_ps (_mm_setr_epi32 (0, 0, -1, -1));
            enum { lowCutOnly, highCutOnly, bothFilters };
            const auto flushed = [] (__m128 x, __m128 lanes) { return choose (lanes, zeroBelow (StereoPair (x), silenceFloor).v, x); };

            const auto lowCutPart = [&] (int k)
            {
                if (((runStart + k) & 15) != 0)
                    return;
                if (! slowSettled)
                {
                    s.lowCut += (t.lowCut - s.lowCut) * every16;
                    s.highCut += (t.highCut - s.highCut) * every16;
                    s.drive += (t.drive - s.drive) * every16;
                    s.tone += (t.tone - s.tone) * every16;
                    updateFilters (s.lowCut, s.highCut, s.drive, s.tone);
                    lowCutNow = StateVariableFilter<StereoPair> (lowCutFilter);
                    a1 = choose (lowLanes, lowCutNow.a1.v, a1);
                    a2 = choose (lowLanes, lowCutNow.a2.v, a2);
                    a3 = choose (lowLanes, lowCutNow.a3.v, a3);
                }
                s1 = flushed (s1, lowLanes);
                s2 = flushed (s2, lowLanes);
            };
            const auto highCutPart = [&] (int k)
            {
                if (((runStart + k) & 15) != 0)
                    return;
                if (! slowSettled)
                {
                    highCutNow = StateVariableFilter<StereoPair> (highCutFilter);
                    a1 = choose (lowLanes, a1, highCutNow.a1.v);
                    a2 = choose (lowLanes, a2, highCutNow.a2.v);
                    a3 = choose (lowLanes, a3, highCutNow.a3.v);
                    makeupNow = makeup;
                    inverseDriveNow = inverseDrive;
                    lowGainNow = lowGain;
                    highGainNow = highGain;
                    driveNow = s.drive;
                }
                s1 = flushed (s1, highLanes);
                s2 = flushed (s2, highLanes);
                st.toneLow = zeroBelow (st.toneLow, silenceFloor);
            };

            // One step of both filters (StateVariableFilter::step): the low cut's high pass out of
            // lanes 0 and 1 of one register, the high cut's low pass out of lanes 2 and 3 of
            // another. Unless both step, the lanes of the filter that does not keep their states.
            struct Filtered { __m128 highPassed, lowPassed; };
            const auto filterStep = [&] (__m128 x, auto stepping)
            {
                const __m128 t3 = _mm_sub_ps (x, s2);
                const __m128 t1 = _mm_add_ps (_mm_mul_ps (a1, s1), _mm_mul_ps (a2, t3));
                const __m128 t2 = _mm_add_ps (_mm_add_ps (s2, _mm_mul_ps (a2, s1)), _mm_mul_ps (a3, t3));
                const __m128 next1 = _mm_sub_ps (_mm_mul_ps (two, t1), s1), next2 = _mm_sub_ps (_mm_mul_ps (two, t2), s2);
                if constexpr (decltype (stepping)::value == bothFilters)
                {
                    s1 = next1;
                    s2 = next2;
                }
                else
                {
                    const __m128 lanes = decltype (stepping)::value == lowCutOnly ? lowLanes : highLanes;
                    s1 = choose (lanes, next1, s1);
                    s2 = choose (lanes, next2, s2);
                }
                return Filtered { _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (k1, t1)), t2), t2 };
            };
            const auto tiltAndLevel = [&] (int k, Filtered filtered)
            {
                const StereoPair lp (_mm_movehl_ps (filtered.lowPassed, filtered.lowPassed));
                st.toneLow += (lp - st.toneLow) * c900Pair;
                const StereoPair tilted = (lp - st.toneLow) * highGainNow + st.toneLow * lowGainNow;
                (tilted * StereoPair (ageless ? driveNow : b.ageGain[k] * driveNow)).store (intoSaturator.frames + 2 * k);
                intoSaturator.scales[k] = inverseDriveNow;
                b.makeup[k] = makeupNow;
            };

            lowCutPart (0);
            Filtered filtered = filterStep (headAt (0, readingPrimary), std::integral_constant<int, lowCutOnly>());
            const auto bothSteps = [&] (int k)
            {
                filtered = filterStep (_mm_movelh_ps (headAt (k, readingPrimary), filtered.highPassed), std::integral_constant<int, bothFilters>());
                tiltAndLevel (k - 1, filtered);
            };
            // Samples 0 and 1 of every 16 move the slower values; the others only filter.
            for (int k = 1; k < length;)
            {
                const int phase = (runStart + k) & 15;
                if (phase < 2)
                {
                    lowCutPart (k);
                    highCutPart (k - 1);
                    bothSteps (k++);
                    continue;
                }
                for (const int end = std::min (length, k + 16 - phase); k < end; ++k)
                    bothSteps (k);
            }
            highCutPart (length - 1);
            filtered = filterStep (_mm_movelh_ps (filtered.highPassed, filtered.highPassed), std::integral_constant<int, highCutOnly>());
            tiltAndLevel (length - 1, filtered);

            st.lowCut.s1 = StereoPair (_mm_movelh_ps (s1, s1));
            st.lowCut.s2 = StereoPair (_mm_movelh_ps (s2, s2));
            st.highCut.s1 = StereoPair (_mm_movehl_ps (s1, s1));
            st.highCut.s2 = StereoPair (_mm_movehl_ps (s2, s2));
        };

        if (length > 0)
        {
            if constexpr (quiet)
            {
                if (headByHead)
                    colour (std::true_type());
                else
                    colour (std::false_type());
            }
            else
            {
                colour (std::false_type());
            }
        }

        // Stage 3: the saturator, which gives back 1 / drive.
        const auto saturated = length > 0 ? bandLimited.shape (length) : BandLimitedSaturator::Shaped {};

        // Stage 4, two frames to a register (a StereoPair's lanes are the same for either):
        // recording, hiss and the output. The overview takes the peak of every stretch of 2^shift
        // frames of the tape, so the frames go in stretches that end where one does, and so never
        // run past the tape's end.
        const auto recordAndMix = [&] (int k, auto twoFrames)
        {
            constexpr bool two = decltype (twoFrames)::value;
            const int j = runStart + k;

            // A host may hand us NaN or infinity; recorded, it would come back for as long as the
            // tape plays, so it counts as silence for the dry path and the tape alike.
            const StereoPair in = zeroIfNotFinite (two ? StereoPair (_mm_unpacklo_ps (loadTwo (left + j), loadTwo (right + j)))
                                                       : StereoPair (left[j], right[j]));
            const float* const shaped = saturated.frames + 2 * k;
            const StereoPair scale (two ? _mm_unpacklo_ps (loadTwo (saturated.scales + k), loadTwo (saturated.scales + k))
                                        : _mm_set1_ps (saturated.scales[k]));
            const StereoPair ret = zeroBelow ((two ? StereoPair (_mm_loadu_ps (shaped)) : StereoPair::load (shaped)) * scale, silenceFloor);

            Gains gains = settledGains;
            if constexpr (smoothPerSample)
            {
                gains = gainsFor (b.feedback[k], b.pingAmount[k], b.wet[k], b.dry[k], b.outputGain[k], b.age[k]);
                if constexpr (two)
                    gains = bothFrames (gains, gainsFor (b.feedback[k + 1], b.pingAmount[k + 1], b.wet[k + 1], b.dry[k + 1],
                                                         b.outputGain[k + 1], b.age[k + 1]));
            }

            if (! freeze)
            {
                const StereoPair send = in * gains.keepOwn + in.swapped() * gains.takeOther;
                const StereoPair written = (ret * gains.keepReturn + ret.swapped() * gains.crossReturn) * gains.feedback + send;
                if constexpr (two)
                    _mm_storeu_ps (frames + 2 * (pos & tapeMask), written.v);
                else
                    written.store (frames + 2 * (pos & tapeMask));
                peak = max (peak, abs (written));
                pos += two ? 2 : 1;
            }

            const __m128 noise = noiseOf (b.noise[k], two);

            StereoPair hiss = hissOf (st, StereoPair (_mm_movelh_ps (noise, noise)), c1800Pair, c9000Pair);
            StereoPair makeupNow (b.makeup[k]);
            if constexpr (two)
            {
                hiss = StereoPair (_mm_movelh_ps (hiss.v, hissOf (st, StereoPair (_mm_movehl_ps (noise, noise)), c1800Pair, c9000Pair).v));
                const __m128 m = loadTwo (b.makeup + k);
                makeupNow = StereoPair (_mm_unpacklo_ps (m, m));
            }

            const StereoPair wet = ret * makeupNow + gains.hiss * hiss;
            const StereoPair out = (wet * gains.wet + in * gains.dry) * gains.output;
            if constexpr (two)
            {
                const __m128 sides = _mm_shuffle_ps (out.v, out.v, _MM_SHUFFLE (3, 1, 2, 0));
                _mm_storel_pi (reinterpret_cast<__m64*> (left + j), sides);
                _mm_storeh_pi (reinterpret_cast<__m64*> (right + j), sides);
            }
            else
            {
                left[j] = out.left();
                right[j] = out.right();
            }
        };

        for (int k = 0; k < length;)
        {
            const int end = freeze ? length : k + (int) std::min<int64_t> (length - k, overviewEntryMask + 1 - (pos & overviewEntryMask));
            for (; k + 2 <= end; k += 2)
                recordAndMix (k, std::true_type());
            if (k < end)
                recordAndMix (k++, std::false_type());

            if (! freeze && (pos & overviewEntryMask) == 0)
            {
                overview[(size_t) (((pos - 1) >> overviewShiftNow) & (overviewSize - 1))].store (largestLane (peak), std::memory_order_relaxed);
                peak = StereoPair();
            }
        }

        runStart = i;
    }

    current = s;
    wowFlutter = oscillators;
    drift = driftLocal;
    wobble = wobbleLocal;
    random = rng;
    mod = modNow;
    readLead = lead;
    writePos = pos;
    overviewPeak = largestLane (peak);
    colourState = st;
}

#if CORVANE_AVX2_SATURATOR
// The whole of processInRuns compiled again for AVX2: the same intrinsics and the same arithmetic,
// in the three-operand encoding with fewer copies between registers, and no multiply and add fused.
// Everything it calls in this file is built into it, so that no copy of an inline function built
// for AVX2 can stand in for the one processInRuns calls on other processors.
template <bool smoothPerSample, bool quiet>
__attribute__ ((target ("avx2"), flatten))
void TapeEngine::processInRunsAvx2 (float* left, float* right, int numSamples, const EngineParams& params,
                                    const Motion& motion, double delaySamples) noexcept
{
    processInRuns<smoothPerSample, quiet> (left, right, numSamples, params, motion, delaySamples);
}

template void TapeEngine::processInRunsAvx2<false, true> (float*, float*, int, const EngineParams&, const Motion&, double) noexcept;
template void TapeEngine::processInRunsAvx2<false, false> (float*, float*, int, const EngineParams&, const Motion&, double) noexcept;
template void TapeEngine::processInRunsAvx2<true, false> (float*, float*, int, const EngineParams&, const Motion&, double) noexcept;
#endif

template void TapeEngine::processInRuns<false, true> (float*, float*, int, const EngineParams&, const Motion&, double) noexcept;
template void TapeEngine::processInRuns<false, false> (float*, float*, int, const EngineParams&, const Motion&, double) noexcept;
template void TapeEngine::processInRuns<true, false> (float*, float*, int, const EngineParams&, const Motion&, double) noexcept;

} // namespace corvane
