#pragma once

#include "Sse2.h"

#include <type_traits>

#if defined (__AVX2__) && defined (__FMA__)
 #include <immintrin.h>
#endif

namespace corvane
{

// Instruction sets the oversampling code is built for: SSE2, which every x86-64 processor has
// (NEON on 64-bit ARM), and AVX2 with FMA, built in a file of its own on x86-64 and chosen at run
// time where the processor has it. The code is templated on them so that the two builds never share a symbol.
struct Sse2 {};
struct Avx2 {};

// A register of consecutive stereo frames (left, right), for one instruction set: two in SSE2,
// four in AVX2. A weighted sum is accumulated with one rounding per tap where FMA is there.
template <typename Isa>
struct FrameVector;

template <>
struct FrameVector<Sse2>
{
    using V = __m128;
    static constexpr int frames = 2;
    static V load (const float* f) noexcept { return _mm_loadu_ps (f); }
    static void store (float* f, V x) noexcept { _mm_storeu_ps (f, x); }
    static V broadcast (float x) noexcept { return _mm_set1_ps (x); }
    static V zero() noexcept { return _mm_setzero_ps(); }
    static V add (V a, V b) noexcept { return _mm_add_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm_mul_ps (a, b); }
    static V addProduct (V acc, V a, V b) noexcept { return _mm_add_ps (acc, _mm_mul_ps (a, b)); }
    static V clamp (V x, V low, V high) noexcept { return _mm_min_ps (_mm_max_ps (x, low), high); }
};

#if defined (__AVX2__) && defined (__FMA__) // only the file built for AVX2 uses these
template <>
struct FrameVector<Avx2>
{
    using V = __m256;
    static constexpr int frames = 4;
    static V load (const float* f) noexcept { return _mm256_loadu_ps (f); }
    static void store (float* f, V x) noexcept { _mm256_storeu_ps (f, x); }
    static V broadcast (float x) noexcept { return _mm256_set1_ps (x); }
    static V zero() noexcept { return _mm256_setzero_ps(); }
    static V add (V a, V b) noexcept { return _mm256_add_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm256_mul_ps (a, b); }
    static V addProduct (V acc, V a, V b) noexcept { return _mm256_fmadd_ps (a, b, acc); }
    static V clamp (V x, V low, V high) noexcept { return _mm256_min_ps (_mm256_max_ps (x, low), high); }
};
#endif

// The taps of one half-band lowpass with 4K - 1 taps (g0, 0, g1, 0, ..., g[K-1], 1/2, g[K-1], 0,
// ..., g0): linear-phase, so each direction delays by a whole number of samples of the higher
// rate, and every other tap is zero. Doubling the rate takes the taps doubled, for the gain.
template <int K>
struct HalfBandTaps
{
    static_assert (K >= 2, "a shorter half-band has no taps beyond its centre pair");
    static constexpr int halfTaps = K;

    void set (const float (&halfTaps)[K]) noexcept
    {
        for (int i = 0; i < K; ++i)
        {
            taps[i] = halfTaps[i];
            doubled[i] = 2.0f * halfTaps[i];
        }
    }

    float taps[K] {};
    float doubled[K] {};
};

// The arithmetic of a half-band, both ways round, on polyphase signals: a signal at P times the
// host's rate is held as P arrays of stereo frames at the host's rate, phase p holding the
// samples P n + p. Every array is addressed by host sample from the start of the run being
// worked, and holds enough of the samples before it for the filter to reach back. Each call works
// `numFrames` host samples, a whole number of registers.
template <typename Isa, int K>
struct HalfBand
{
    using F = FrameVector<Isa>;

    static constexpr int floorDiv (int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    static constexpr int phaseOf (int a, int b) { return a - b * floorDiv (a, b); }

    // The phase of a signal with P phases that holds sample P n + p - d, as an array pointer.
    template <int P>
    static const float* delayed (const float* const (&signal)[P], int p, int d) noexcept
    {
        return signal[phaseOf (p - d, P)] + 2 * floorDiv (p - d, P);
    }

    // Doubles the rate of `in` (P phases) into `out` (2P phases). For input sample x[m], output
    // sample 2m is the filter's long arm, worked out into `arms`, and 2m + 1 is x[m - K + 1],
    // which `out` shows where it lies in `in`.
    template <int P>
    static void up (const HalfBandTaps<K>& t, const float* const (&in)[P], float* const (&arms)[P],
                    const float* (&out)[2 * P], int numFrames) noexcept
    {
        const Weights w (t.doubled);
        for (int n = 0; n < numFrames; n += F::frames)
            forEach<P> ([&] (auto phase)
            {
                constexpr int p = decltype (phase)::value;
                F::store (arms[p] + 2 * n, longArm<P> (in, p, n, w));
            });

        for (int p = 0; p < P; ++p)
        {
            out[2 * p] = arms[p];
            out[2 * p + 1] = delayed<P> (in, p, K - 1);
        }
    }

    // Halves the rate of `in` (2P phases) into `out` (P phases). The long arm of the filter meets
    // the odd input samples if `oddArm`, else the even ones; the choice sets the delay's half
    // sample.
    template <int P, bool oddArm>
    static void down (const HalfBandTaps<K>& t, const float* const (&in)[2 * P], float* const (&out)[P],
                      int numFrames) noexcept
    {
        // The even and the odd samples of `in`, each a signal with P phases.
        const float* evens[P];
        const float* odds[P];
        for (int p = 0; p < P; ++p)
        {
            evens[p] = in[2 * p];
            odds[p] = in[2 * p + 1];
        }
        const auto& arm = oddArm ? odds : evens;
        const auto& other = oddArm ? evens : odds;
        const typename F::V half = F::broadcast (0.5f);
        const Weights w (t.taps);

        for (int n = 0; n < numFrames; n += F::frames)
            forEach<P> ([&] (auto phase)
            {
                constexpr int p = decltype (phase)::value;
                const auto centre = F::load (delayed<P> (other, p, oddArm ? K - 1 : K) + 2 * n);
                F::store (out[p] + 2 * n, F::add (longArm<P> (arm, p, n, w), F::mul (centre, half)));
            });
    }

private:
    // The taps in registers, out of reach of the stores to the arrays, which might alias them.
    struct Weights
    {
        explicit Weights (const float (&t)[K]) noexcept
        {
            for (int i = 0; i < K; ++i)
                v[i] = F::broadcast (t[i]);
        }

        typename F::V v[K];
    };

    template <int n, int k = 0, typename Fn>
    static void forEach (Fn&& f) noexcept
    {
        if constexpr (k < n)
        {
            f (std::integral_constant<int, k>());
            forEach<n, k + 1> (f);
        }
    }

    // The sum over i < 2K of tap i times x[m - i] for the samples m = P (n + j) + p of a register,
    // with the mirrored taps added before they are weighted, in two alternating sums.
    template <int P>
    static typename F::V longArm (const float* const (&x)[P], int p, int n, const Weights& w) noexcept
    {
        typename F::V acc[2] = { F::zero(), F::zero() };
        forEach<K> ([&] (auto i)
        {
            constexpr int tap = decltype (i)::value;
            const auto both = F::add (F::load (delayed<P> (x, p, tap) + 2 * n),
                                      F::load (delayed<P> (x, p, 2 * K - 1 - tap) + 2 * n));
            acc[tap % 2] = F::addProduct (acc[tap % 2], both, w.v[tap]);
        });
        return F::add (acc[0], acc[1]);
    }
};

} // namespace corvane
