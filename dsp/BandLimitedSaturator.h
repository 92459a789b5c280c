#pragma once

#include "HalfBandStage.h"
#include "StereoPair.h"

namespace corvane
{

// The half-bands of the cascade, named by the rate they work at with all three in use; at
// higher host rates the cascade starts further along.
struct SaturatorFilters
{
    HalfBandStage<8> twice;
    HalfBandStage<4> fourTimes;
    HalfBandStage<2> eightTimes;
};

// Samples go through the filters two at a time, as one pair of frames: up through the last
// `stages` half-bands, tanh, and back down, for one instruction set. The phase each stage keeps
// on the way down is chosen so that the delays add up to whole samples of the host's rate.
template <typename Isa, int stages>
__m128 shapePair (SaturatorFilters& filters, __m128 pair, int call) noexcept;

// The same for AVX2 with FMA (BandLimitedSaturatorAvx2.cpp); only for processors that have them.
__m128 shapePairAvx2 (SaturatorFilters& filters, __m128 pair, int call, int stages) noexcept;

// tanh without folding. Evaluated once per sample, the curve's harmonics above half the sample
// rate fold back as tones that are no multiple of the input; here the signal is oversampled
// through a cascade of half-band filters (8x below 66.15 kHz, 4x below 132.3 kHz, 2x above),
// shaped at the high rate and filtered back down, so that whatever would fold into 20 Hz..16 kHz
// is removed first. The filters are linear-phase: for anything the curve leaves linear the whole
// path is a delay of latency() samples with a response flat within a few thousandths of a dB to
// 16 kHz, and the caller makes up the delay.
//
// Samples go through the filters two at a time, which lets every stage work on whole registers
// of stereo frames; that costs one sample of the latency.
class BandLimitedSaturator
{
public:
    BandLimitedSaturator() noexcept;

    // Chooses the oversampling and the filters for the rate, and clears them. The filters run
    // with AVX2 and FMA where the processor has them, unless `plainSse2`.
    void prepare (double sampleRate, bool plainSse2 = false) noexcept;

    // Clears the filters.
    void reset() noexcept;

    // Samples by which the output lags the input.
    int latency() const noexcept { return delay; }

    // tanh (x) * scale, latency() samples late. `scale` is delayed along with x, so that each
    // scale meets the sample it came with.
    StereoPair process (StereoPair x, float scale) noexcept
    {
        if (! primed) // until the ring has filled, the first scale stands for those before it
        {
            std::fill (scales, scales + scaleMask + 1, scale);
            primed = true;
        }
        scales[count & scaleMask] = scale;
        const float lateScale = scales[(count - (unsigned) delay) & scaleMask];

        __m128 y;
        if ((count & 1) == 0)
        {
            waiting = x.v;
            y = second;
        }
        else
        {
            const __m128 pair = shape (_mm_movelh_ps (waiting, x.v));
            y = pair;
            second = _mm_movehl_ps (pair, pair);
        }
        ++count;

        y = _mm_mul_ps (y, _mm_set1_ps (lateScale));
        return StereoPair (_mm_movelh_ps (y, y));
    }

private:
    __m128 shape (__m128 pair) noexcept;

    SaturatorFilters filters;
    int numStages = 3;
    int delay = 20;
    bool wide = false; // AVX2 with FMA
    int call = 0; // calls into the filters in their current run

    __m128 waiting = _mm_setzero_ps(); // the first sample of the pair being gathered
    __m128 second = _mm_setzero_ps();  // the second output of the last pair

    static constexpr unsigned scaleMask = 31;
    float scales[scaleMask + 1] {};
    unsigned count = 0;
    bool primed = false;
};

// tanh once per sample at the host's rate: the saturator the band-limited one replaced, which
// folds. Kept to measure against.
struct PerSampleSaturator
{
    void prepare (double) noexcept {}
    void reset() noexcept {}
    int latency() const noexcept { return 0; }

    StereoPair process (StereoPair x, float scale) const noexcept
    {
        return fastmath::tanh (x) * StereoPair (scale);
    }
};

} // namespace corvane
