#pragma once

#include "HalfBandStage.h"
#include "StereoPair.h"

namespace corvane
{

// The half-bands of the cascade, named by the rate they work at with all three in use (at higher
// host rates the cascade starts further along), and the arrays the signal passes through on its
// way up and down, each a phase of a signal at the host's rate (HalfBand).
struct SaturatorFilters
{
    using Twice = HalfBandTaps<8>;
    using FourTimes = HalfBandTaps<4>;
    using EightTimes = HalfBandTaps<2>;

    // Every array keeps `history` frames before the run being worked, more than any filter reaches
    // back; runs are appended after them until the arrays are full, and then moved back.
    static constexpr int history = 32;
    static constexpr int maxRun = 128;
    static constexpr int capacity = history + 4 * maxRun;
    static constexpr int maxArrays = 23;

    // The array that holds the cascade's output, after its input, the long arms on the way up,
    // tanh of every phase at the top and the phases on the way down.
    static constexpr int outputArray (int stages) { return stages == 3 ? 22 : stages == 2 ? 10 : 4; }

    Twice twice;
    FourTimes fourTimes;
    EightTimes eightTimes;
    alignas (32) float frames[maxArrays][2 * capacity];
};

// The cascade for one instruction set through the last `stages` half-bands: `numFrames` frames
// (a multiple of four) of the input array from index `at` on, up, through tanh and back down.
// The phase each stage keeps on the way down is chosen so that the delays add up to whole
// samples of the host's rate.
template <typename Isa, int stages>
void shapeFrames (SaturatorFilters& filters, int at, int numFrames) noexcept;

// The same built for AVX2 with FMA (BandLimitedSaturatorAvx2.cpp, on x86-64 only), for three, two
// or one stages; only for processors that have them.
#if defined (__x86_64__) || defined (_M_X64)
 #define CORVANE_AVX2_SATURATOR 1
void shapeFramesAvx2x3 (SaturatorFilters& filters, int at, int numFrames) noexcept;
void shapeFramesAvx2x2 (SaturatorFilters& filters, int at, int numFrames) noexcept;
void shapeFramesAvx2x1 (SaturatorFilters& filters, int at, int numFrames) noexcept;
#else
 #define CORVANE_AVX2_SATURATOR 0
#endif

// tanh without folding. Evaluated once per sample, the curve's harmonics above half the sample
// rate fold back as tones that are no multiple of the input; here the signal is oversampled
// through a cascade of half-band filters (8x below 66.15 kHz, 4x below 132.3 kHz, 2x above),
// shaped at the high rate and filtered back down, so that whatever would fold into 20 Hz..16 kHz
// is removed first. The filters are linear-phase: for anything the curve leaves linear the whole
// path is a delay of latency() samples with a response flat within a few thousandths of a dB to
// 16 kHz, and the caller makes up the delay.
//
// Samples go through the filters in groups of four, a stage at a time over every group a call
// completes; a group's outputs are given out over the four samples after it, which costs three
// samples of the latency.
class BandLimitedSaturator
{
public:
    BandLimitedSaturator() noexcept;

    // Whether the filters' AVX2 build is there and the processor can run it.
    static bool hasWideFilters() noexcept;

    // Chooses the oversampling and the filters for the rate, and clears them. The filters run
    // with AVX2 and FMA where the processor has them, unless `plainSse2`.
    void prepare (double sampleRate, bool plainSse2 = false) noexcept;

    // Clears the filters.
    void reset() noexcept;

    // Samples by which the output lags the input.
    int latency() const noexcept { return delay; }

    // For each of the `numFrames` stereo frames of `in` (left and right interleaved), tanh (x) *
    // scale into `out`, latency() samples late. Each scale is delayed along with its frame.
    void process (const float* in, const float* scale, float* out, int numFrames) noexcept;

    // The same in two steps, for a caller that works out its frames where the filters take them:
    // `numFrames` frames (up to SaturatorFilters::maxRun) are written to `frames` (left and right
    // interleaved) and their scales to `scales` from nextRun, then shape gives back where their
    // outputs lie, latency() samples late, each to be multiplied by its own scale.
    struct Run { float* frames; float* scales; };
    struct Shaped { const float* frames; const float* scales; };
    Run nextRun (int numFrames) noexcept;
    Shaped shape (int numFrames) noexcept;

    // Whether all the filters hold, and so all they give out until the next frame with sound, is
    // silence.
    bool silent() const noexcept;

    // `numFrames` frames of silence into filters that hold only silence: what process would do
    // with them, with none of its arithmetic.
    void rest (int numFrames, float scale) noexcept;

    // One frame of the same.
    StereoPair process (StereoPair x, float scale) noexcept
    {
        alignas (16) float frame[4];
        _mm_store_ps (frame, x.v);
        process (frame, &scale, frame, 1);
        return StereoPair::load (frame);
    }

private:
    using Kernel = void (*) (SaturatorFilters&, int, int) noexcept;

    // Moves the last `history` frames before the unshaped ones, and those, to the arrays' start.
    void moveBack() noexcept;

    SaturatorFilters filters;
    Kernel kernel = &shapeFrames<Sse2, 3>;
    int numStages = 3;
    int delay = 22;

    // Array indices: the frames before `shaped` have been through the filters, and `received` is
    // where the next input frame goes. The scales share the indices.
    int shaped = SaturatorFilters::history;
    int received = SaturatorFilters::history;
    float scales[SaturatorFilters::capacity] {};
    bool primed = false;
};

} // namespace corvane
