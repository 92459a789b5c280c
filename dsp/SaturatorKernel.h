#pragma once

// The band-limited saturator's arithmetic, for one instruction set; included by the file that
// builds it for that set (BandLimitedSaturator.cpp, BandLimitedSaturatorAvx2.cpp).

#include "BandLimitedSaturator.h"
#include "FastMath.h"

namespace corvane
{

namespace saturatorkernel
{
    // The lanes of a frame register as fastmath's tanh wants them.
    template <typename Isa>
    struct Lanes
    {
        using F = FrameVector<Isa>;
        typename F::V v;
        Lanes (float x) noexcept : v (F::broadcast (x)) {} // NOLINT: broadcasting is intended
        explicit Lanes (typename F::V x) noexcept : v (x) {}
        friend Lanes operator+ (Lanes a, Lanes b) noexcept { return Lanes (F::add (a.v, b.v)); }
        friend Lanes operator* (Lanes a, Lanes b) noexcept { return Lanes (F::mul (a.v, b.v)); }
        friend Lanes operator/ (Lanes a, Lanes b) noexcept { return Lanes (a.v / b.v); }
    };

    // tanh, with fastmath's curve, of every phase of `in` into `out`.
    template <typename Isa, int P>
    void tanhOfPhases (const float* const (&in)[P], float* const (&out)[P], int numFrames) noexcept
    {
        using F = FrameVector<Isa>;
        const auto high = F::broadcast (fastmath::tanhClamp), low = F::broadcast (-fastmath::tanhClamp);
        for (int n = 0; n < numFrames; n += F::frames)
            for (int p = 0; p < P; ++p)
                F::store (out[p] + 2 * n, fastmath::tanhOfClamped (Lanes<Isa> (F::clamp (F::load (in[p] + 2 * n), low, high))).v);
    }
} // namespace saturatorkernel

template <typename Isa, int stages>
void shapeFrames (SaturatorFilters& f, int at, int numFrames) noexcept
{
    using Twice = HalfBand<Isa, SaturatorFilters::Twice::halfTaps>;
    using FourTimes = HalfBand<Isa, SaturatorFilters::FourTimes::halfTaps>;
    using EightTimes = HalfBand<Isa, SaturatorFilters::EightTimes::halfTaps>;
    constexpr int top = 1 << stages; // phases at the highest rate

    // The arrays in order: the input, the long arms of each stage on the way up, tanh of every
    // phase at the top, the outputs of each stage on the way down, the last one the output
    // (SaturatorFilters::outputArray).
    float* a[SaturatorFilters::maxArrays];
    for (int i = 0; i < SaturatorFilters::maxArrays; ++i)
        a[i] = f.frames[i] + 2 * at;

    const float* const x[1] = { a[0] };
    const float* high[top];

    if constexpr (stages == 3)
    {
        const float* x2[2];
        const float* x4[4];
        Twice::template up<1> (f.twice, x, { a[1] }, x2, numFrames);
        FourTimes::template up<2> (f.fourTimes, x2, { a[2], a[3] }, x4, numFrames);
        EightTimes::template up<4> (f.eightTimes, x4, { a[4], a[5], a[6], a[7] }, high, numFrames);
        saturatorkernel::tanhOfPhases<Isa, 8> (high, { a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15] }, numFrames);
        EightTimes::template down<4, false> (f.eightTimes, { a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15] },
                                             { a[16], a[17], a[18], a[19] }, numFrames);
        FourTimes::template down<2, true> (f.fourTimes, { a[16], a[17], a[18], a[19] }, { a[20], a[21] }, numFrames);
        Twice::template down<1, false> (f.twice, { a[20], a[21] }, { a[22] }, numFrames);
        static_assert (SaturatorFilters::outputArray (stages) == 22);
    }
    else if constexpr (stages == 2)
    {
        const float* x2[2];
        FourTimes::template up<1> (f.fourTimes, x, { a[1] }, x2, numFrames);
        EightTimes::template up<2> (f.eightTimes, x2, { a[2], a[3] }, high, numFrames);
        saturatorkernel::tanhOfPhases<Isa, 4> (high, { a[4], a[5], a[6], a[7] }, numFrames);
        EightTimes::template down<2, false> (f.eightTimes, { a[4], a[5], a[6], a[7] }, { a[8], a[9] }, numFrames);
        FourTimes::template down<1, true> (f.fourTimes, { a[8], a[9] }, { a[10] }, numFrames);
        static_assert (SaturatorFilters::outputArray (stages) == 10);
    }
    else
    {
        EightTimes::template up<1> (f.eightTimes, x, { a[1] }, high, numFrames);
        saturatorkernel::tanhOfPhases<Isa, 2> (high, { a[2], a[3] }, numFrames);
        EightTimes::template down<1, false> (f.eightTimes, { a[2], a[3] }, { a[4] }, numFrames);
        static_assert (SaturatorFilters::outputArray (stages) == 4);
    }
}

} // namespace corvane
