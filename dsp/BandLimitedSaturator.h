#pragma once

#include "HalfBandStage.h"
#include "StereoPair.h"

namespace corvane
{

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

    // Chooses the oversampling and the filters for the rate, and clears them.
    void prepare (double sampleRate) noexcept;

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
            const __m128 pair = shapePair (_mm_movelh_ps (waiting, x.v));
            y = pair;
            second = _mm_movehl_ps (pair, pair);
        }
        ++count;

        y = _mm_mul_ps (y, _mm_set1_ps (lateScale));
        return StereoPair (_mm_movelh_ps (y, y));
    }

private:
    __m128 shapePair (__m128 pair) noexcept
    {
        if (numStages == 3)
            return shape<3> (pair);
        if (numStages == 2)
            return shape<2> (pair);
        return shape<1> (pair);
    }

    // Up through the last `stages` half-bands, tanh, and back down. The phase each stage keeps on
    // the way down is chosen so that the delays add up to whole samples of the host's rate.
    template <int stages>
    __m128 shape (__m128 pair) noexcept
    {
        if (call == HalfBandStage<2>::callsPerRun)
        {
            if constexpr (stages == 3)
                twice.restart<1, 1>();
            if constexpr (stages >= 2)
                fourTimes.restart<stages - 1, stages - 1>();
            eightTimes.restart<1 << (stages - 1), 1 << (stages - 1)>();
            call = 0;
        }
        const int n = call++;

        constexpr int pairs = 1 << stages; // at the highest rate
        const __m128 in[1] = { pair };
        __m128 high[pairs];

        if constexpr (stages == 3)
        {
            __m128 x2[2], x4[4];
            twice.upPairs<1> (in, x2, n);
            fourTimes.upPairs<2> (x2, x4, n);
            eightTimes.upPairs<4> (x4, high, n);
        }
        else if constexpr (stages == 2)
        {
            __m128 x2[2];
            fourTimes.upPairs<1> (in, x2, n);
            eightTimes.upPairs<2> (x2, high, n);
        }
        else
        {
            eightTimes.upPairs<1> (in, high, n);
        }

        for (auto& frames : high)
            frames = fastmath::tanh (StereoPair (frames)).v;

        __m128 out[1];
        if constexpr (stages == 3)
        {
            __m128 y4[4], y2[2];
            eightTimes.downPairs<4, false> (high, y4, n);
            fourTimes.downPairs<2, true> (y4, y2, n);
            twice.downPairs<1, false> (y2, out, n);
        }
        else if constexpr (stages == 2)
        {
            __m128 y2[2];
            eightTimes.downPairs<2, false> (high, y2, n);
            fourTimes.downPairs<1, true> (y2, out, n);
        }
        else
        {
            eightTimes.downPairs<1, false> (high, out, n);
        }
        return out[0];
    }

    // Named by the rate they work at with all three in use; at higher host rates the cascade
    // starts further along.
    HalfBandStage<8> twice;
    HalfBandStage<4> fourTimes;
    HalfBandStage<2> eightTimes;
    int numStages = 3;
    int delay = 20;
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
