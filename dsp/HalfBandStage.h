#pragma once

#include <cstring>
#include <initializer_list>
#include <immintrin.h>
#include <type_traits>

namespace corvane
{

// Instruction sets the oversampling code is built for: SSE2, which every x86-64 processor has,
// and AVX2 with FMA, built in a file of its own and chosen at run time where the processor has
// it. The code is templated on them so that the two builds never share a symbol.
struct Sse2 {};
struct Avx2 {};

// One polyphase half-band lowpass, used both ways around a nonlinearity: to double a stereo
// signal's rate on the way in and to halve it on the way out. The filter has 4K - 1 taps
// (g0, 0, g1, 0, ..., g[K-1], 1/2, g[K-1], 0, ..., g0): linear-phase, so each direction delays by
// a whole number of samples of the higher rate, and every other tap is zero.
//
// Frames are stereo (left, right); a pair is two consecutive frames in one register, the earlier
// in lanes 0 and 1. Each call takes a fixed number of pairs, set by where the stage sits in the
// cascade (at most `maxFrames` frames of input, or of output in each phase), and the histories
// keep what the filter still needs of earlier calls.
template <int K, int maxFrames>
struct HalfBandStage
{
    static_assert (K >= 2, "a shorter half-band has no taps beyond its centre pair");

    // Calls in a run: the histories hold that many calls' frames in a straight line, so that any
    // stretch of them loads without wrapping, and move back to their start between runs.
    static constexpr int callsPerRun = 16;
    static constexpr int halfTaps = K;
    static constexpr int span = 2 * K; // frames of earlier calls the filter reaches back to

    // Frames in a straight run, and the same frames paired from the odd ones on, so that every
    // pair a filter reads back was stored whole: a load that straddled two recent stores would
    // wait for them to reach the cache.
    struct History
    {
        static constexpr int capacity = span + maxFrames * callsPerRun;

        alignas (16) float data[2 * capacity];
        alignas (16) float shifted[2 * capacity]; // at frame i (even): frames i - 1 and i

        template <int framesPerCall>
        void restart() noexcept
        {
            std::memmove (data, data + 2 * framesPerCall * callsPerRun, sizeof (float) * 2 * span);
            std::memmove (shifted, shifted + 2 * framesPerCall * callsPerRun, sizeof (float) * 2 * span);
        }
    };

    void setTaps (const float (&halfTaps)[K]) noexcept
    {
        for (int i = 0; i < K; ++i)
            for (int lane = 0; lane < 4; ++lane)
            {
                taps[i][lane] = halfTaps[i];
                doubledTaps[i][lane] = 2.0f * halfTaps[i];
            }
    }

    void clear() noexcept
    {
        for (History* history : { &up, &downEven, &downOdd })
        {
            std::memset (history->data, 0, sizeof (history->data));
            std::memset (history->shifted, 0, sizeof (history->shifted));
        }
    }

    // Before the first call of every run but the first, given the pairs each call takes.
    template <int upPairsPerCall, int downPairsPerCall>
    void restart() noexcept
    {
        up.template restart<2 * upPairsPerCall>();
        downEven.template restart<2 * downPairsPerCall>();
        downOdd.template restart<2 * downPairsPerCall>();
    }

    alignas (16) float taps[K][4] {};
    alignas (16) float doubledTaps[K][4] {};
    History up, downEven, downOdd;
};

// The arithmetic of a HalfBandStage, for one instruction set.
template <typename Isa, typename Stage>
struct HalfBand
{
    static constexpr int K = Stage::halfTaps;

    // Doubles the rate of `numPairs` pairs of frames (in time order) into twice as many. For input
    // frame x[m], output frame 2m is the filter's long arm and 2m + 1 is x[m - K + 1].
    template <int numPairs>
    static void up (Stage& stage, const __m128 (&in)[numPairs], __m128 (&out)[2 * numPairs], int call) noexcept
    {
        const Run p = store<numPairs> (stage.up, in, call);

        forEach<numPairs> ([&] (auto k)
        {
            constexpr int at = 2 * decltype (k)::value;
            const __m128 even = longArm<at> (p, in, stage.doubledTaps);
            const __m128 odd = framePair<at - (K - 1)> (p, in);
            out[at] = _mm_movelh_ps (even, odd);
            out[at + 1] = _mm_movehl_ps (odd, even);
        });
    }

    // Halves the rate of 2 * numPairs pairs of frames into numPairs pairs. The long arm of the
    // filter meets the odd input frames if `oddArm`, else the even ones; the choice sets the
    // delay's half sample.
    template <int numPairs, bool oddArm>
    static void down (Stage& stage, const __m128 (&in)[2 * numPairs], __m128 (&out)[numPairs], int call) noexcept
    {
        __m128 evens[numPairs], odds[numPairs];
        for (int k = 0; k < numPairs; ++k)
        {
            evens[k] = _mm_movelh_ps (in[2 * k], in[2 * k + 1]);
            odds[k] = _mm_movehl_ps (in[2 * k + 1], in[2 * k]);
        }

        const Run even = store<numPairs> (stage.downEven, evens, call);
        const Run odd = store<numPairs> (stage.downOdd, odds, call);

        forEach<numPairs> ([&] (auto k)
        {
            constexpr int at = 2 * decltype (k)::value;
            const __m128 arm = oddArm ? longArm<at> (odd, odds, stage.taps) : longArm<at> (even, evens, stage.taps);
            const __m128 centre = oddArm ? framePair<at - (K - 1)> (even, evens) : framePair<at - K> (odd, odds);
            out[at / 2] = _mm_add_ps (arm, _mm_mul_ps (centre, _mm_set1_ps (0.5f)));
        });
    }

private:
    // Where a call's frames went in a history: the first of them in both runs.
    struct Run
    {
        const float* data;
        const float* shifted;
    };

    // Stores the pairs of call number `call` of the run.
    template <int numPairs>
    static Run store (typename Stage::History& history, const __m128 (&fresh)[numPairs], int call) noexcept
    {
        const int first = 2 * (Stage::span + 2 * numPairs * call);
        float* const data = history.data + first;
        float* const shifted = history.shifted + first;
        const Run run { data, shifted };
        forEach<numPairs> ([&] (auto k)
        {
            constexpr int at = 2 * decltype (k)::value;
            _mm_storeu_ps (data + 2 * at, fresh[at / 2]);
            _mm_storeu_ps (shifted + 2 * at, framePair<at - 1> (run, fresh));
        });
        return run;
    }

    template <int n, int k = 0, typename F>
    static void forEach (F&& f) noexcept
    {
        if constexpr (k < n)
        {
            f (std::integral_constant<int, k>());
            forEach<n, k + 1> (f);
        }
    }

    // (x[m + j], x[m + j + 1]), where x[m] is the first of the frames of this call, stored at `p`
    // and held in `fresh`. Frames of this call come from the registers.
    template <int j, int numFresh>
    static __m128 framePair (Run p, const __m128 (&fresh)[numFresh]) noexcept
    {
        if constexpr (j >= 0 && j % 2 == 0)
            return fresh[j / 2];
        else if constexpr (j > 0)
            return _mm_shuffle_ps (fresh[j / 2], fresh[j / 2 + 1], _MM_SHUFFLE (1, 0, 3, 2));
        else if constexpr (j == -1)
            return _mm_shuffle_ps (_mm_loadu_ps (p.data - 4), fresh[0], _MM_SHUFFLE (1, 0, 3, 2));
        else if constexpr (j % 2 == 0)
            return _mm_loadu_ps (p.data + 2 * j);
        else
            return _mm_loadu_ps (p.shifted + 2 * (j + 1));
    }

    // The long arm for two consecutive outputs at once: the sum over i < 2K of tap i times
    // (x[m + at - i], x[m + at + 1 - i]), with the mirrored taps added before they are weighted.
    template <int at, int numFresh>
    static __m128 longArm (Run p, const __m128 (&fresh)[numFresh], const float (&t)[K][4]) noexcept
    {
        __m128 acc[2] = { _mm_setzero_ps(), _mm_setzero_ps() };
        forEach<K> ([&] (auto i)
        {
            constexpr int tap = decltype (i)::value;
            const __m128 both = _mm_add_ps (framePair<at - tap> (p, fresh), framePair<at - (2 * K - 1 - tap)> (p, fresh));
            acc[tap % 2] = _mm_add_ps (acc[tap % 2], _mm_mul_ps (both, _mm_load_ps (t[tap])));
        });
        return _mm_add_ps (acc[0], acc[1]);
    }
};

} // namespace corvane
