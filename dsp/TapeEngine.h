#pragma once

#include "BandLimitedSaturator.h"
#include "EngineParams.h"
#include "ReadHead.h"
#include "StateVariableFilter.h"
#include "StereoPair.h"
#include "TapeSnapshot.h"
#include "WowFlutter.h"
#include "XorShift32.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace corvane
{

// The stereo tape delay: records input plus feedback onto a circular tape, plays it back through
// a pool of crossfading read heads, colours the returns and mixes them with the dry signal.
// Shuffle, flip and freeze only steer the heads (TapeEngineMotion.cpp). A block goes through in
// runs of samples, stage by stage (TapeEngineRuns.cpp), or at rest where nothing can be heard
// (TapeEngineRest.cpp).
//
// prepare and reset run outside processing; process runs on the audio thread and never
// allocates, locks or waits. The overview may be read from any thread while process runs.
class TapeEngine
{
public:
    static constexpr int numHeads = TapeSnapshot::numHeads;
    static constexpr int overviewSize = 0x40000;

    TapeEngine();

    // Sizes the tape for the rate (clearing it), derives the rate's constants and resets. Where
    // the processor has them, unless `plainSse2`, the runs use AVX2 and the saturator's filters
    // AVX2 and FMA.
    void prepare (double sampleRate, bool plainSse2 = false);

    // Silences heads and filter memories; the tape and its write position stay.
    void reset() noexcept;

    // Processes both arrays in place and describes the block in `snapshot`.
    void process (float* left, float* right, int numSamples, const EngineParams& params, TapeSnapshot& snapshot) noexcept;

    // Fades every playing head out and a new primary head in at `delay` samples.
    void startHead (double delay, int fadeLength, float power) noexcept;

    // The slot for a new head: a free one, or else the quietest one that is not primary.
    int pickHead() const noexcept;

    // Peak overview of the whole tape: entry n covers tape samples [n << shift, (n + 1) << shift).
    // The array lives as long as the engine and never moves.
    const std::atomic<float>* tapeOverview() const noexcept { return overview.get(); }
    int overviewShift() const noexcept { return shift.load (std::memory_order_relaxed); }

    // Whether the last block went by at rest: with silence in and nothing on its way out, the
    // engine moves on only what a later sound depends on, at a fraction of the cost.
    bool isResting() const noexcept { return resting; }

    int64_t tapeLength() const noexcept { return (int64_t) tape.size() / 2; }
    double maxDelay() const noexcept { return maxDelaySamples; }
    float sampleRate() const noexcept { return fs; }

private:
    // How shuffle, flip and freeze move the heads during one block.
    struct Motion
    {
        double speed = 0.0;     // change of every head's delay per sample
        double span = 24.0;     // moving heads play within this many samples behind the write position
        double jump = 16.0;     // distance of a hand-over
        int edgeFade = 1;       // samples of a hand-over crossfade
        double edgeTravel = 0.0;// delay travelled during one hand-over
        bool steady = true;     // the primary head follows the delay time
        double slice = 16.0;    // shuffle slice in samples
        int sliceFade = 1;      // shuffle crossfade in samples
        float slicePower = 1.0f;
    };

    struct Smoothed
    {
        float feedback = 0, pingAmount = 0, wowDepth = 0, flutterDepth = 0, dry = 0, wet = 0,
              outputGain = 0, age = 0, lowCut = 0, highCut = 0, drive = 1, tone = 0;
    };

    // Filter, tilt and hiss memories of both channels.
    struct ColourState
    {
        StateVariableFilter<StereoPair>::State lowCut, highCut;
        StereoPair toneLow, hissA, hissB;
    };

    // A slow random walk: a new target every `reload` samples, approached by a one-pole.
    struct RandomDrift
    {
        float value = 0.0f, target = 0.0f;
        int countdown = 0, reload = 1000;
        float coefficient = 0.0001f;

        void setRate (float sampleRate, float newTargetsPerSecond);
        float next (XorShift32& random) noexcept
        {
            if (--countdown < 1)
            {
                countdown = reload;
                target = random.bipolar();
            }
            value += (target - value) * coefficient;
            return value;
        }

        // The same, for a sample before the next target is due (countdown above 1).
        float glide() noexcept
        {
            --countdown;
            value += (target - value) * coefficient;
            return value;
        }
    };

    // What one run of samples hands from stage to stage on its way through processInRuns.
    struct RunBuffers
    {
        static constexpr int length = SaturatorFilters::maxRun;

        alignas (16) float heads[length][4];   // sum of the heads, as a StereoPair
        alignas (16) float runModulation[length + 3]; // read with the heads one after another
        alignas (16) uint32_t noise[length][2]; // the random draws of the hiss, left and right
        float ageGain[length], makeup[length];
        float feedback[length], pingAmount[length], wet[length], dry[length], outputGain[length], age[length];

        // The modulation of the samples ahead, and what goes into it, four samples to a register.
        static constexpr int ahead = length + 3;
        alignas (16) float phases[ahead][4];
        alignas (16) float drift[ahead], wowDepth[ahead], flutterDepth[ahead], modulation[ahead];
    };

    // Below this a return is inaudible by any measure; cutting it to zero lets the repeats die out
    // completely instead of circulating forever as denormals.
    static constexpr float silenceFloor = 1.0e-15f;

    // The nearest a head reads behind the write position: the cubic's newest tap lies one frame
    // nearer still, the last one written.
    static constexpr double nearestRead = 2.0;

    // Whether one step of smoothing towards `target` with `coefficient` leaves `value` as it is,
    // bit for bit.
    static bool stillUnder (float value, float target, float coefficient) noexcept
    {
        const float next = value + (target - value) * coefficient;
        uint32_t a, b;
        std::memcpy (&a, &next, sizeof (a));
        std::memcpy (&b, &value, sizeof (b));
        return a == b;
    }

    // The gains of recording and output for one sample, from the smoothed values, with the
    // ping-pong's sends for the chosen side.
    struct Gains
    {
        StereoPair keepOwn, takeOther, keepReturn, crossReturn, feedback, wet, dry, output, hiss;
    };
    static Gains gainsOf (StereoPair sendOwn, StereoPair sendOther, float feedback, float pingAmount, float wet,
                          float dry, float outputGain, float age) noexcept
    {
        const StereoPair p (pingAmount);
        return Gains { StereoPair (1.0f) - p * sendOwn, p * sendOther, StereoPair (1.0f) - p, p,
                       StereoPair (feedback), StereoPair (wet), StereoPair (dry), StereoPair (outputGain),
                       StereoPair (0.012f * age * age) };
    }

    // The wow and flutter offset in samples, from the sines of the oscillators and the drift.
    static float modulationOf (const float (&sines)[4], float drift, float flutterDepth, float wowDepth) noexcept
    {
        return (1.0f + 0.7f * sines[0] + 0.3f * sines[1]) * flutterDepth + (1.0f + 0.65f * sines[2] + 0.35f * drift) * wowDepth;
    }

    // The random draws of the hiss for one frame, left and right, or for two, as
    // XorShift32::bipolar makes them from the bits drawn.
    static __m128 noiseOf (const uint32_t (&draws)[2], bool twoFrames) noexcept
    {
        const auto* const bits = reinterpret_cast<const __m128i*> (draws);
        const __m128i top = _mm_srli_epi32 (twoFrames ? _mm_loadu_si128 (bits) : _mm_loadl_epi64 (bits), 8);
        const __m128 uniform = _mm_mul_ps (_mm_cvtepi32_ps (top), _mm_set1_ps (1.0f / 16777216.0f));
        return _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (2.0f), uniform), _mm_set1_ps (1.0f));
    }

    // The next sample of hiss from a pair of random values: noise from roughly 1.8 to 9 kHz.
    static StereoPair hissOf (ColourState& state, StereoPair noise, StereoPair c1800, StereoPair c9000) noexcept
    {
        state.hissA += (noise - state.hissA) * c1800;
        state.hissB += ((noise - state.hissA) - state.hissB) * c9000;
        return state.hissB;
    }

    Motion motionFor (const EngineParams& params, double delaySamples) const noexcept;
    bool shuffleClockFires (int sampleIndex, const EngineParams& params, const Motion& motion) noexcept;
    // The slice of the song's grid a sample of the block falls in.
    int64_t shuffleStepAt (int sampleIndex, const EngineParams& params) const noexcept
    {
        const double bpm = params.bpm >= 1.0 ? params.bpm : 1.0;
        const double beat = (double) sampleIndex * bpm / 60.0 / (double) fs + params.ppq;
        return (int64_t) std::floor (beat / std::max (params.shuffleBeats, 0.000001));
    }

    // The first sample in [from, to) in a slice other than the last one noted (`to` if none is).
    int nextShuffleStep (int from, int to, const EngineParams& params) const noexcept;
    void shuffleJump (const Motion& motion, XorShift32& rng) noexcept;
    void ensurePrimary (const Motion& motion, double delaySamples) noexcept;
    void followDelay (double delaySamples) noexcept;
    void moveHeads (const Motion& motion) noexcept;
    void deactivate (int headIndex) noexcept;

    // One sample's steering of the heads, before they read: a primary head where none plays, the
    // shuffle's jump where its clock fired or else, steady, the primary following the delay time,
    // the motion of flip and freeze, and an end to heads that left the usable stretch of tape.
    void steerHeads (bool jump, const Motion& motion, double delaySamples, double maxDelay, XorShift32& rng) noexcept
    {
        if (primary < 0 || ! heads[(size_t) primary].active)
            ensurePrimary (motion, delaySamples);

        if (jump)
            shuffleJump (motion, rng);
        else if (motion.steady && heads[(size_t) primary].delay != delaySamples)
            followDelay (delaySamples);

        if (motion.speed != 0.0)
            moveHeads (motion);

        // Only a head whose delay changed can have left the usable stretch of tape.
        if (motion.speed != 0.0 || delaysChanged)
        {
            for (unsigned m = activeHeads; m != 0; m &= m - 1)
            {
                const int h = __builtin_ctz (m);
                const double delay = heads[(size_t) h].delay;
                if (delay < 4.0 || delay > maxDelay)
                    deactivate (h);
            }
            delaysChanged = false;
        }
    }
    template <bool smoothPerSample, bool quiet>
    void processInRuns (float* left, float* right, int numSamples, const EngineParams& params,
                        const Motion& motion, double delaySamples) noexcept;
#if CORVANE_AVX2_SATURATOR
    // The same, built for processors with AVX2 (TapeEngineRuns.cpp), arithmetic for arithmetic.
    template <bool smoothPerSample, bool quiet>
    void processInRunsAvx2 (float* left, float* right, int numSamples, const EngineParams& params,
                            const Motion& motion, double delaySamples) noexcept;
#endif
    using Runs = void (TapeEngine::*) (float*, float*, int, const EngineParams&, const Motion&, double) noexcept;
    bool canRest (const float* left, const float* right, int numSamples) const noexcept;
    bool tapeSilent (int64_t from, int64_t to) const noexcept;
    void rest (float* left, float* right, int numSamples) noexcept;
    double readLeadFor (const EngineParams& params) const noexcept;
    void setRateConstants();
    void setTargets (const EngineParams& params) noexcept;
    void updateFilters (float lowCutHz, float highCutHz, float drive, float tone) noexcept;
    int handOver (int headIndex, double delay, int edgeFade) noexcept;
    void fillSnapshot (TapeSnapshot& snapshot, const EngineParams& params, double delaySamples, const Motion& motion) const noexcept;

    float fs = 48000.0f;
    float modHeadroom = 48000.0f * 0.0132f + 8.0f;
    double maxDelaySamples = 0.0;
    std::vector<float> tape; // stereo frames, left then right
    int64_t mask = 0;
    double preparedRate = 0.0;
    int64_t writePos = 0;

    std::array<ReadHead, numHeads> heads {};
    unsigned activeHeads = 0; // bit h set while heads[h].active, so idle slots cost nothing
    bool delaysChanged = false; // a head was started or glided since the last range check
    int primary = -1;

    StateVariableFilter<float> lowCutFilter, highCutFilter;
    ColourState colourState;
    BandLimitedSaturator bandLimited;
    RunBuffers runs;
    // processInRuns for a settled quiet block, a settled one and one still smoothing, in the
    // build prepare chose.
    Runs quietRuns = &TapeEngine::processInRuns<false, true>;
    Runs settledRuns = &TapeEngine::processInRuns<false, false>;
    Runs smoothingRuns = &TapeEngine::processInRuns<true, false>;
    // How much nearer the write position than their delays the heads read (further back when
    // negative), to make up for the saturator's latency; it glides when that changes sign.
    double readLead = 0.0;
    float c900 = 0.0f, c1800 = 0.0f, c9000 = 0.0f;

    Smoothed current, target;
    float perSampleCoefficient = 0.0f, every16Coefficient = 0.0f;
    // Values derived from the smoothed ones, refreshed only when those change.
    float filteredLowCut = -1.0f, filteredHighCut = -1.0f, shapedDrive = -1.0f, shapedTone = -2.0f;
    float makeup = 1.0f, inverseDrive = 1.0f, lowGain = 1.0f, highGain = 1.0f;

    float mod = 0.0f;
    WowFlutter wowFlutter;
    RandomDrift drift, wobble;
    XorShift32 random { 0x2545F491u };

    static constexpr int64_t noStep = INT64_MIN;
    double shuffleCountdown = 0.0;
    int64_t lastShuffleStep = noStep;

    bool needsInit = true;
    bool resting = false;

    std::unique_ptr<std::atomic<float>[]> overview;
    std::atomic<int> shift { 0 };
    float overviewPeak = 0.0f;
};

} // namespace corvane
