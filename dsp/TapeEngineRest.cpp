// The tape engine at rest: with silence coming in and nothing on its way back out, a block can
// be heard as nothing but silence, and only what a later sound depends on moves on.

#include "TapeEngine.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

namespace
{
    // Whether every sample counts as silence: zero, or not finite (which the engine mutes).
    bool silentInput (const float* x, int numSamples) noexcept
    {
        const __m128 largest = _mm_set1_ps (3.402823466e38f), sign = _mm_set1_ps (-0.0f);
        const auto heardIn = [&] (const float* four)
        {
            const __m128 size = _mm_andnot_ps (sign, _mm_loadu_ps (four));
            return _mm_and_ps (_mm_cmpgt_ps (size, _mm_setzero_ps()), _mm_cmple_ps (size, largest));
        };

        // Sound is most often there from the first samples on.
        if (numSamples >= 4 && _mm_movemask_ps (heardIn (x)) != 0)
            return false;

        __m128 heard = _mm_setzero_ps();
        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
            heard = _mm_or_ps (heard, heardIn (x + i));
        for (; i < numSamples; ++i)
            if (std::abs (x[i]) > 0.0f && std::abs (x[i]) <= 3.402823466e38f)
                return false;
        return _mm_movemask_ps (heard) == 0;
    }
} // namespace

bool TapeEngine::tapeSilent (int64_t from, int64_t to) const noexcept
{
    const float* const frames = tape.data();
    __m128 bits = _mm_setzero_ps();
    while (from < to)
    {
        const int64_t first = from & mask;
        const int64_t count = std::min (to - from, mask + 1 - first); // up to the tape's end
        const float* x = frames + 2 * first;
        int64_t i = 0;
        for (; i + 2 <= count; i += 2)
            bits = _mm_or_ps (bits, _mm_loadu_ps (x + 2 * i));
        if (i < count)
            bits = _mm_or_ps (bits, StereoPair::load (x + 2 * i).v);
        from += count;
    }
    return _mm_movemask_ps (_mm_cmpneq_ps (bits, _mm_setzero_ps())) == 0; // -0 is silence too
}

bool TapeEngine::canRest (const float* left, const float* right, int numSamples) const noexcept
{
    // Age adds hiss; the slower values must be still too, or the filters would move.
    const auto still = [c = every16Coefficient] (float value, float goal) { return stillUnder (value, goal, c); };
    if (current.age != 0.0f || ! still (current.lowCut, target.lowCut) || ! still (current.highCut, target.highCut)
        || ! still (current.drive, target.drive) || ! still (current.tone, target.tone))
        return false;

    if (! silentInput (left, numSamples) || ! silentInput (right, numSamples))
        return false;

    // Nothing is left in the colour filters or the saturator. A block at rest puts nothing there,
    // so after one only the input and the tape need looking at.
    if (! resting)
    {
        const StereoPair states[] = { colourState.lowCut.s1, colourState.lowCut.s2, colourState.highCut.s1,
                                      colourState.highCut.s2, colourState.toneLow };
        for (const auto state : states)
            if (_mm_movemask_ps (_mm_cmpneq_ps (state.v, _mm_setzero_ps())) != 0)
                return false;
        if (! bandLimited.silent())
            return false;
    }

    // And the tape is silent wherever the head may read during the block, the modulation being
    // at most twice each depth. Frames from the block's own write position on are recorded by
    // the block itself, as silence.
    const double delay = heads[(size_t) primary].delay - readLead;
    const double furthest = std::max (delay + 2.0 * ((double) current.wowDepth + (double) current.flutterDepth) + 1.0, nearestRead);
    const double nearest = std::max (delay - 1.0, nearestRead);
    const int64_t oldest = writePos - (int64_t) furthest - 2;
    const int64_t newest = writePos + numSamples - (int64_t) nearest;
    return tapeSilent (oldest, std::min (newest + 1, writePos));
}

void TapeEngine::rest (float* left, float* right, int numSamples) noexcept
{
    // What moves on exactly as it would with sound: the oscillators, the drift and the wobble, the
    // random draws, and the hiss's filters, which Age may turn up at any time.
    WowFlutter oscillators = wowFlutter;
    RandomDrift driftLocal = drift, wobbleLocal = wobble;
    XorShift32 rng = random;
    ColourState st = colourState;
    const StereoPair c1800Pair (c1800), c9000Pair (c9000);

    // The hiss's draws are kept as they come and made into floats four at a time (as the runs do).
    auto& draws = runs.noise;
    __m128 phases = _mm_setzero_ps();
    float driftNow = 0.0f;
    for (int start = 0; start < numSamples; start += RunBuffers::length)
    {
        const int length = std::min (numSamples - start, RunBuffers::length);
        for (int k = 0; k < length; ++k)
        {
            phases = oscillators.advance();
            driftNow = driftLocal.next (rng);
            wobbleLocal.next (rng);
            draws[k][0] = rng.next();
            draws[k][1] = rng.next();
        }
        int k = 0;
        for (; k + 2 <= length; k += 2)
        {
            const __m128 noise = noiseOf (draws[k], true);
            hissOf (st, StereoPair (_mm_movelh_ps (noise, noise)), c1800Pair, c9000Pair);
            hissOf (st, StereoPair (_mm_movehl_ps (noise, noise)), c1800Pair, c9000Pair);
        }
        if (k < length)
        {
            const __m128 noise = noiseOf (draws[k], false);
            hissOf (st, StereoPair (_mm_movelh_ps (noise, noise)), c1800Pair, c9000Pair);
        }
    }

    if (numSamples > 0)
    {
        alignas (16) float sines[4];
        _mm_store_ps (sines, WowFlutter::sinOfPhases (phases));
        mod = modulationOf (sines, driftNow, current.flutterDepth, current.wowDepth);
    }

    wowFlutter = oscillators;
    drift = driftLocal;
    wobble = wobbleLocal;
    random = rng;
    colourState = st;

    // Silence out, and silence recorded, with the overview's stretches that end in the block.
    std::fill (left, left + numSamples, 0.0f);
    std::fill (right, right + numSamples, 0.0f);

    for (int64_t from = writePos, to = writePos + numSamples; from < to;)
    {
        const int64_t first = from & mask;
        const int64_t count = std::min (to - from, mask + 1 - first);
        std::fill (tape.begin() + 2 * first, tape.begin() + 2 * (first + count), 0.0f);
        from += count;
    }

    const int overviewShiftNow = shift.load (std::memory_order_relaxed);
    const int64_t entryMask = ((int64_t) 1 << overviewShiftNow) - 1;
    for (int64_t end = writePos | entryMask; end < writePos + numSamples; end += entryMask + 1)
    {
        overview[(size_t) ((end >> overviewShiftNow) & (overviewSize - 1))].store (overviewPeak, std::memory_order_relaxed);
        overviewPeak = 0.0f;
    }
    writePos += numSamples;

    bandLimited.rest (numSamples, inverseDrive);
}

} // namespace corvane
