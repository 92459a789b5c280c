#pragma once

// The band-limited saturator's arithmetic, for one instruction set; included by the file that
// builds it for that set (BandLimitedSaturator.cpp, BandLimitedSaturatorAvx2.cpp).

#include "BandLimitedSaturator.h"
#include "FastMath.h"

namespace corvane
{

namespace saturatorkernel
{
    // Four lanes as fastmath's tanh wants them, for one instruction set.
    template <typename Isa>
    struct Lanes4
    {
        __m128 v;
        Lanes4 (float x) noexcept : v (_mm_set1_ps (x)) {} // NOLINT: broadcasting is intended
        explicit Lanes4 (__m128 x) noexcept : v (x) {}
        friend Lanes4 operator+ (Lanes4 a, Lanes4 b) noexcept { return Lanes4 (_mm_add_ps (a.v, b.v)); }
        friend Lanes4 operator* (Lanes4 a, Lanes4 b) noexcept { return Lanes4 (_mm_mul_ps (a.v, b.v)); }
        friend Lanes4 operator/ (Lanes4 a, Lanes4 b) noexcept { return Lanes4 (_mm_div_ps (a.v, b.v)); }
    };

    // Eight lanes, two pairs of frames, where AVX is there.
    template <typename Isa>
    struct Lanes8
    {
        __m256 v;
        Lanes8 (float x) noexcept : v (_mm256_set1_ps (x)) {} // NOLINT: broadcasting is intended
        explicit Lanes8 (__m256 x) noexcept : v (x) {}
        friend Lanes8 operator+ (Lanes8 a, Lanes8 b) noexcept { return Lanes8 (_mm256_add_ps (a.v, b.v)); }
        friend Lanes8 operator* (Lanes8 a, Lanes8 b) noexcept { return Lanes8 (_mm256_mul_ps (a.v, b.v)); }
        friend Lanes8 operator/ (Lanes8 a, Lanes8 b) noexcept { return Lanes8 (_mm256_div_ps (a.v, b.v)); }
    };

    // tanh of every frame, with fastmath's curve.
    template <typename Isa, int n>
    void tanhOfPairs (__m128 (&pairs)[n]) noexcept
    {
        if constexpr (std::is_same_v<Isa, Avx2>)
        {
            static_assert (n % 2 == 0);
            const __m256 high = _mm256_set1_ps (fastmath::tanhClamp), low = _mm256_set1_ps (-fastmath::tanhClamp);
            for (int k = 0; k < n; k += 2)
            {
                const __m256 x = _mm256_min_ps (_mm256_max_ps (_mm256_set_m128 (pairs[k + 1], pairs[k]), low), high);
                const __m256 y = fastmath::tanhOfClamped (Lanes8<Isa> (x)).v;
                pairs[k] = _mm256_castps256_ps128 (y);
                pairs[k + 1] = _mm256_extractf128_ps (y, 1);
            }
        }
        else
        {
            const __m128 high = _mm_set1_ps (fastmath::tanhClamp), low = _mm_set1_ps (-fastmath::tanhClamp);
            for (auto& pair : pairs)
                pair = fastmath::tanhOfClamped (Lanes4<Isa> (_mm_min_ps (_mm_max_ps (pair, low), high))).v;
        }
    }
} // namespace saturatorkernel

template <typename Isa, int stages>
void shapeQuad (SaturatorFilters& f, const __m128 (&in)[2], __m128 (&out)[2], int call) noexcept
{
    constexpr int pairs = 2 << stages; // at the highest rate
    __m128 high[pairs];

    if constexpr (stages == 3)
    {
        __m128 x2[4], x4[8];
        HalfBand<Isa, SaturatorFilters::Twice>::template up<2> (f.twice, in, x2, call);
        HalfBand<Isa, SaturatorFilters::FourTimes>::template up<4> (f.fourTimes, x2, x4, call);
        HalfBand<Isa, SaturatorFilters::EightTimes>::template up<8> (f.eightTimes, x4, high, call);
    }
    else if constexpr (stages == 2)
    {
        __m128 x2[4];
        HalfBand<Isa, SaturatorFilters::FourTimes>::template up<2> (f.fourTimes, in, x2, call);
        HalfBand<Isa, SaturatorFilters::EightTimes>::template up<4> (f.eightTimes, x2, high, call);
    }
    else
    {
        HalfBand<Isa, SaturatorFilters::EightTimes>::template up<2> (f.eightTimes, in, high, call);
    }

    saturatorkernel::tanhOfPairs<Isa> (high);

    if constexpr (stages == 3)
    {
        __m128 y4[8], y2[4];
        HalfBand<Isa, SaturatorFilters::EightTimes>::template down<8, false> (f.eightTimes, high, y4, call);
        HalfBand<Isa, SaturatorFilters::FourTimes>::template down<4, true> (f.fourTimes, y4, y2, call);
        HalfBand<Isa, SaturatorFilters::Twice>::template down<2, false> (f.twice, y2, out, call);
    }
    else if constexpr (stages == 2)
    {
        __m128 y2[4];
        HalfBand<Isa, SaturatorFilters::EightTimes>::template down<4, false> (f.eightTimes, high, y2, call);
        HalfBand<Isa, SaturatorFilters::FourTimes>::template down<2, true> (f.fourTimes, y2, out, call);
    }
    else
    {
        HalfBand<Isa, SaturatorFilters::EightTimes>::template down<2, false> (f.eightTimes, high, out, call);
    }
}

} // namespace corvane
