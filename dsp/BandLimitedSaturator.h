#pragma once

#include "HalfBandStage.h"
#include "StereoPair.h"

namespace corvane
{

// The half-bands of the cascade, named by the rate they work at with all three in use; at
// higher host rates the cascade starts further along.
struct SaturatorFilters
{
    // Four samples a call: four frames into the first stage, eight into the second, sixteen into
    // the third.
    using Twice = HalfBandStage<8, 4>;
    using FourTimes = HalfBandStage<4, 8>;
    using EightTimes = HalfBandStage<2, 16>;

    Twice twice;
    FourTimes fourTimes;
    EightTimes eightTimes;
};

// Samples go through the filters four at a time, as two pairs of frames: up through the last
// `stages` half-bands, tanh, and back down, for one instruction set. The phase each stage keeps
// on the way down is chosen so that the delays add up to whole samples of the host's rate.
template <typename Isa, int stages>
void shapeQuad (SaturatorFilters& filters, const __m128 (&in)[2], __m128 (&out)[2], int call) noexcept;

// The same built for AVX2 with FMA (BandLimitedSaturatorAvx2.cpp), for three, two or one stages;
// only for processors that have them.
void shapeQuadAvx2x3 (SaturatorFilters& filters, const __m128 (&in)[2], __m128 (&out)[2], int call) noexcept;
void shapeQuadAvx2x2 (SaturatorFilters& filters, const __m128 (&in)[2], __m128 (&out)[2], int call) noexcept;
void shapeQuadAvx2x1 (SaturatorFilters& filters, const __m128 (&in)[2], __m128 (&out)[2], int call) noexcept;

// tanh without folding. Evaluated once per sample, the curve's harmonics above half the sample
// rate fold back as tones that are no multiple of the input; here the signal is oversampled
// through a cascade of half-band filters (8x below 66.15 kHz, 4x below 132.3 kHz, 2x above),
// shaped at the high rate and filtered back down, so that whatever would fold into 20 Hz..16 kHz
// is removed first. The filters are linear-phase: for anything the curve leaves linear the whole
// path is a delay of latency() samples with a response flat within a few thousandths of a dB to
// 16 kHz, and the caller makes up the delay.
//
// Samples go through the filters four at a time, which lets every stage work on whole registers
// of stereo frames and calls the filters once every four samples; that costs three samples of
// the latency.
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

        const unsigned slot = count & 3;
        __m128 y;
        if (slot != 3)
        {
            x.store (gathered + 2 * slot);
            y = StereoPair::load (shaped + 2 * slot).v;
        }
        else
        {
            if (call == SaturatorFilters::EightTimes::callsPerRun)
                startRun();
            const __m128 in[2] = { _mm_loadu_ps (gathered), _mm_movelh_ps (StereoPair::load (gathered + 4).v, x.v) };
            __m128 out[2];
            kernel (filters, in, out, call++);
            y = out[0];
            _mm_storeu_ps (shaped, _mm_movehl_ps (out[0], out[0]));
            _mm_storeu_ps (shaped + 2, out[1]);
        }
        ++count;

        y = _mm_mul_ps (y, _mm_set1_ps (lateScale));
        return StereoPair (_mm_movelh_ps (y, y));
    }

private:
    using Kernel = void (*) (SaturatorFilters&, const __m128 (&)[2], __m128 (&)[2], int) noexcept;

    // Moves the filters' histories back to the start of their runs.
    void startRun() noexcept;

    SaturatorFilters filters;
    Kernel kernel = &shapeQuad<Sse2, 3>;
    int numStages = 3;
    int delay = 22;
    int call = 0; // calls into the filters in their current run

    // Frames of the four being gathered, and the outputs of the last four not yet given out.
    alignas (16) float gathered[8] {};
    alignas (16) float shaped[6] {};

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
