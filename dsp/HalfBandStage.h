#pragma once

#include <algorithm>
#include <emmintrin.h>
#include <type_traits>

namespace corvane
{

// One polyphase half-band lowpass, used both ways around a nonlinearity: to double a stereo
// signal's rate on the way in and to halve it on the way out. The filter has 4K - 1 taps
// (g0, 0, g1, 0, ..., g[K-1], 1/2, g[K-1], 0, ..., g0): linear-phase, so each direction delays by
// a whole number of samples of the higher rate, and every other tap is zero.
//
// Frames are stereo (left, right); a pair is two consecutive frames in one register, the earlier
// in lanes 0 and 1. Each call takes a fixed number of pairs, set by where the stage sits in the
// cascade, and the histories keep what the filter still needs of earlier calls.
template <int K>
class HalfBandStage
{
public:
    static_assert (K >= 2, "a shorter half-band has no taps beyond its centre pair");

    // Calls in a run: the histories hold that many calls' frames in a straight line, so that any
    // stretch of them loads without wrapping, and move back to their start between runs.
    static constexpr int callsPerRun = 16;

    void setTaps (const float (&halfTaps)[K]) noexcept
    {
        for (int i = 0; i < K; ++i)
        {
            std::fill (taps[i], taps[i] + 4, halfTaps[i]);
            std::fill (doubledTaps[i], doubledTaps[i] + 4, 2.0f * halfTaps[i]);
        }
    }

    void clear() noexcept
    {
        up.clear();
        downEven.clear();
        downOdd.clear();
    }

    // Before the first call of every run but the first, given the pairs each call takes.
    template <int upPairsPerCall, int downPairsPerCall>
    void restart() noexcept
    {
        up.template restart<2 * upPairsPerCall>();
        downEven.template restart<2 * downPairsPerCall>();
        downOdd.template restart<2 * downPairsPerCall>();
    }

    // Doubles the rate of `numPairs` pairs of frames (in time order) into twice as many. For input
    // frame x[m], output frame 2m is the filter's long arm and 2m + 1 is x[m - K + 1].
    template <int numPairs>
    void upPairs (const __m128 (&in)[numPairs], __m128 (&out)[2 * numPairs], int call) noexcept
    {
        float* const p = up.template at<2 * numPairs> (call);
        for (int k = 0; k < numPairs; ++k)
            _mm_storeu_ps (p + 4 * k, in[k]);

        forEach<numPairs> ([&] (auto k)
        {
            constexpr int at = 2 * decltype (k)::value;
            const __m128 even = longArm<at> (p, in, doubledTaps);
            const __m128 odd = framePair<at - (K - 1)> (p, in);
            out[at] = _mm_movelh_ps (even, odd);
            out[at + 1] = _mm_movehl_ps (odd, even);
        });
    }

    // Halves the rate of 2 * numPairs pairs of frames into numPairs pairs. The long arm of the
    // filter meets the odd input frames if `oddArm`, else the even ones; the choice sets the
    // delay's half sample.
    template <int numPairs, bool oddArm>
    void downPairs (const __m128 (&in)[2 * numPairs], __m128 (&out)[numPairs], int call) noexcept
    {
        __m128 evens[numPairs], odds[numPairs];
        for (int k = 0; k < numPairs; ++k)
        {
            evens[k] = _mm_movelh_ps (in[2 * k], in[2 * k + 1]);
            odds[k] = _mm_movehl_ps (in[2 * k + 1], in[2 * k]);
        }

        float* const even = downEven.template at<2 * numPairs> (call);
        float* const odd = downOdd.template at<2 * numPairs> (call);
        for (int k = 0; k < numPairs; ++k)
        {
            _mm_storeu_ps (even + 4 * k, evens[k]);
            _mm_storeu_ps (odd + 4 * k, odds[k]);
        }

        forEach<numPairs> ([&] (auto k)
        {
            constexpr int at = 2 * decltype (k)::value;
            const __m128 arm = oddArm ? longArm<at> (odd, odds, taps) : longArm<at> (even, evens, taps);
            const __m128 centre = oddArm ? framePair<at - (K - 1)> (even, evens) : framePair<at - K> (odd, odds);
            out[at / 2] = _mm_add_ps (arm, _mm_mul_ps (centre, _mm_set1_ps (0.5f)));
        });
    }

private:
    static constexpr int span = 2 * K; // frames of earlier calls the filter reaches back to

    struct History
    {
        static constexpr int capacity = span + 8 * callsPerRun; // up to eight frames a call

        alignas (16) float data[2 * capacity];

        void clear() noexcept { std::fill (data, data + 2 * capacity, 0.0f); }

        // Where the frames of call number `call` of the run go.
        template <int framesPerCall>
        float* at (int call) noexcept { return data + 2 * (span + framesPerCall * call); }

        template <int framesPerCall>
        void restart() noexcept
        {
            std::copy (data + 2 * framesPerCall * callsPerRun, data + 2 * (framesPerCall * callsPerRun + span), data);
        }
    };

    template <int n, int k = 0, typename F>
    static void forEach (F&& f) noexcept
    {
        if constexpr (k < n)
        {
            f (std::integral_constant<int, k>());
            forEach<n, k + 1> (f);
        }
    }

    // (x[m + j], x[m + j + 1]), where x[m] is the first of the frames just stored at `p`, also held
    // in `fresh`. Frames of this call come from the registers, so that no load has to wait for a
    // store it straddles.
    template <int j, int numFresh>
    static __m128 framePair (const float* p, const __m128 (&fresh)[numFresh]) noexcept
    {
        if constexpr (j >= 0 && j % 2 == 0)
            return fresh[j / 2];
        else if constexpr (j > 0)
            return _mm_shuffle_ps (fresh[j / 2], fresh[j / 2 + 1], _MM_SHUFFLE (1, 0, 3, 2));
        else if constexpr (j == -1)
            return _mm_loadl_pi (_mm_movelh_ps (fresh[0], fresh[0]), reinterpret_cast<const __m64*> (p - 2));
        else
            return _mm_loadu_ps (p + 2 * j);
    }

    // The long arm for two consecutive outputs at once: the sum over i < 2K of tap i times
    // (x[m + at - i], x[m + at + 1 - i]), with the mirrored taps added before they are weighted.
    template <int at, int numFresh>
    static __m128 longArm (const float* p, const __m128 (&fresh)[numFresh], const float (&t)[K][4]) noexcept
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

    alignas (16) float taps[K][4] {};
    alignas (16) float doubledTaps[K][4] {};

    History up, downEven, downOdd;
};

} // namespace corvane
