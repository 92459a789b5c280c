/*
 * Modulates continuous parameters with random offsets that change on a beat grid. attach fills the
 * slots, setDepth and readFrom set how strongly each one varies, and beginBlock reports whether
 * any depth is active. advance then moves the shared offsets by one block, and modulate adds them,
 * scaled by depth, to a plain value. Depths, offsets and the rate are atomics accessed with
 * relaxed order, so each is read whole but a group of them is not one consistent snapshot.
 */
#include "VaryModulator.h"

#include "StoredNumber.h"
#include "VaryRates.h"

#include <cmath>

namespace ambient
{

namespace
{
    const juce::Identifier varyType { "VARY" };
    const juce::Identifier rateProperty { "qv_rate" };

    // Time taken to slide from one random offset to the next, which avoids a jump at each step.
    constexpr double glideSeconds = 0.03;

    // Integer parameters pass this test too; modulate rounds their result.
    bool isContinuous (const juce::AudioProcessorParameter* parameter)
    {
        return dynamic_cast<const juce::RangedAudioParameter*> (parameter) != nullptr
            && dynamic_cast<const juce::AudioParameterBool*> (parameter) == nullptr
            && dynamic_cast<const juce::AudioParameterChoice*> (parameter) == nullptr;
    }

    float clampDepth (double depth) noexcept
    {
        // A depth that is not a number would otherwise slip through the clamp and reach the audio.
        if (! std::isfinite (depth))
            return 0.0f;
        return (float) juce::jlimit (0.0, (double) VaryModulator::maxDepth, depth);
    }
}

// A zero state would stay zero for ever in nextTarget's shifts and xors, so it is replaced.
VaryModulator::VaryModulator (std::uint32_t seed)
    : rateIndex (defaultVaryRateIndex),
      randomState (seed != 0 ? seed : 0x9E3779B9u)
{
}

std::uint32_t VaryModulator::seedFromTicks (juce::int64 ticks) noexcept
{
    // The xor gives zero when the low 32 bits equal the constant, hence the second check.
    const auto seed = (std::uint32_t) (ticks & 0xffffffff) ^ 0x5BD1E995u;
    return seed != 0 ? seed : 0x9E3779B9u;
}

void VaryModulator::attach (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    numEntries = juce::jmin (maxEntries, parameters.size());

    for (int i = 0; i < numEntries; ++i)
    {
        auto* parameter = parameters[i];
        // Unsuitable parameters leave a null slot, so a position here equals the index in the
        // given array. Parameters beyond maxEntries are ignored.
        entries[(size_t) i] = isContinuous (parameter) ? dynamic_cast<juce::RangedAudioParameter*> (parameter) : nullptr;
        integerFlags[(size_t) i] = dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr;
    }
}

int VaryModulator::indexOf (const juce::String& parameterId) const
{
    for (int i = 0; i < numEntries; ++i)
        if (entries[(size_t) i] != nullptr && entries[(size_t) i]->getParameterID() == parameterId)
            return i;
    return -1;
}

bool VaryModulator::hasEntry (int position) const noexcept
{
    return juce::isPositiveAndBelow (position, numEntries) && entries[(size_t) position] != nullptr;
}

float VaryModulator::getDepth (int position) const noexcept
{
    return juce::isPositiveAndBelow (position, maxEntries) ? depths[(size_t) position].load (std::memory_order_relaxed)
                                                          : 0.0f;
}

void VaryModulator::setDepth (int position, float depth) noexcept
{
    if (! hasEntry (position))
        return;

    const auto clamped = clampDepth (depth);
    // exchange returns the old depth in the same atomic step. Only a change between zero and
    // non-zero alters the count: 0 to 0.3 recounts, 0.3 to 0.5 doesn't.
    const auto previous = depths[(size_t) position].exchange (clamped, std::memory_order_relaxed);
    if ((previous > 0.0f) != (clamped > 0.0f))
        countActive();
}

float VaryModulator::getDisplayOffset (int position) const noexcept
{
    return juce::isPositiveAndBelow (position, maxEntries)
               ? displayOffsets[(size_t) position].load (std::memory_order_relaxed)
               : 0.0f;
}

void VaryModulator::setRateIndex (int index) noexcept
{
    rateIndex.store (juce::jlimit (0, numVaryRates - 1, index), std::memory_order_relaxed);
}

void VaryModulator::countActive() noexcept
{
    int count = 0;
    for (int i = 0; i < numEntries; ++i)
        if (depths[(size_t) i].load (std::memory_order_relaxed) > 0.0f)
            ++count;
    activeCount.store (count, std::memory_order_relaxed);
}

void VaryModulator::readFrom (const juce::ValueTree& vary)
{
    // Covers every slot, so a depth missing from the tree, or an invalid tree, resets to 0 instead
    // of keeping the old sound's value.
    for (int i = 0; i < maxEntries; ++i)
    {
        auto depth = 0.0f;
        if (hasEntry (i) && vary.isValid())
            if (const auto* value = vary.getPropertyPointer (entries[(size_t) i]->getParameterID()))
                depth = clampDepth (readStoredNumber (*value).value_or (0.0));

        depths[(size_t) i].store (depth, std::memory_order_relaxed);
    }

    const auto* rate = vary.isValid() ? vary.getPropertyPointer (rateProperty) : nullptr;
    rateIndex.store (rate != nullptr ? juce::jlimit (0, numVaryRates - 1, readStoredInt (*rate, defaultVaryRateIndex)) : defaultVaryRateIndex,
                     std::memory_order_relaxed);
    // The loop stores depths directly, bypassing setDepth's count.
    countActive();
}

void VaryModulator::writeTo (juce::ValueTree& state) const
{
    // Removes the earlier child first so that the state doesn't end up with two.
    state.removeChild (state.getChildWithName (varyType), nullptr);

    juce::ValueTree vary (varyType);
    for (int i = 0; i < numEntries; ++i)
    {
        const auto depth = depths[(size_t) i].load (std::memory_order_relaxed);
        // Zero depths are left out; readFrom takes an absent property as 0. The default rate is
        // omitted below on the same principle.
        if (depth > 0.0f && entries[(size_t) i] != nullptr)
            vary.setProperty (entries[(size_t) i]->getParameterID(), (double) depth, nullptr);
    }

    if (const auto rate = getRateIndex(); rate != defaultVaryRateIndex)
        vary.setProperty (rateProperty, rate, nullptr);

    state.appendChild (vary, nullptr);
}

bool VaryModulator::beginBlock (double sampleRate) noexcept
{
    // samplePosition was counted at the old rate, so the free-running clock starts again. Setting
    // lastStep to -1 makes step 0 count as new.
    if (sampleRate != cachedSampleRate)
    {
        cachedSampleRate = sampleRate;
        clockSampleRate = sampleRate > 0.0 ? sampleRate : 48000.0;
        samplePosition = 0.0;
        lastStep = -1;
        glide = 1.0f;
    }

    if (getActiveCount() >= 1)
        return true;

    // With no active depth, offsets are cleared so that a later activation starts its glide from
    // zero and the display shows no movement.
    for (size_t i = 0; i < (size_t) maxEntries; ++i)
    {
        offsets[i].store (0.0f, std::memory_order_relaxed);
        displayOffsets[i].store (0.0f, std::memory_order_relaxed);
        from[i] = 0.0f;
        targets[i] = 0.0f;
    }
    glide = 1.0f;
    return false;
}

void VaryModulator::advance (const Transport& transport, int numSamples) noexcept
{
    const auto stepBeats = varyRates()[(size_t) juce::jlimit (0, numVaryRates - 1, getRateIndex())].beats;

    // While the host is stopped, time comes from the sample counter: 48000 samples at 48000 Hz and
    // 120 bpm make 2 beats.
    auto beat = transport.playing ? transport.ppq
                                  : samplePosition / clockSampleRate * transport.bpm / 60.0;
    // Added after beat is computed, so beat refers to the start of the block. The counter also
    // runs while the host plays.
    samplePosition += numSamples;

    // A host position that is not a number, or absurdly far out, must not overflow the step index.
    if (! std::isfinite (beat))
        beat = 0.0;
    // floor keeps steps even below zero: -0.5 belongs to step -1, not 0. With steps of 4 beats,
    // beat 9 is in step 2.
    const auto step = (juce::int64) std::floor (juce::jlimit (-1.0e15, 1.0e15, beat / stepBeats));

    const auto count = (size_t) numEntries;
    // Any change of step draws new targets, including a backward jump in the song.
    if (step != lastStep)
    {
        lastStep = step;
        for (size_t j = 0; j < count; ++j)
        {
            // Starts from the current offset, so an unfinished glide bends towards its new target
            // without a jump.
            from[j] = offsets[j].load (std::memory_order_relaxed);
            // Slots with zero depth don't consume a random number.
            targets[j] = depths[j].load (std::memory_order_relaxed) > 0.0f ? nextTarget() : 0.0f;
        }
        glide = 0.0f;
    }

    // At 48000 Hz the glide lasts 0.03 * 48000 = 1440 samples, so a 480-sample block advances it
    // by a third.
    if (glide < 1.0f)
        glide = (float) juce::jmin (1.0, glide + numSamples / (clockSampleRate * glideSeconds));

    for (size_t j = 0; j < count; ++j)
    {
        const auto offset = from[j] + (targets[j] - from[j]) * glide;
        offsets[j].store (offset, std::memory_order_relaxed);
        displayOffsets[j].store (offset, std::memory_order_relaxed);
    }
}

float VaryModulator::nextTarget() noexcept
{
    // One xorshift round; the state must be non-zero.
    auto x = randomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    randomState = x;
    // The top 24 bits range from 0 to 16777215; dividing by 8388608 and subtracting 1 gives -1 up
    // to just below 1.
    return (float) ((double) (x >> 8) * (1.0 / 8388608.0) - 1.0);
}

float VaryModulator::modulate (int position, float plainValue) const noexcept
{
    if (! hasEntry (position))
        return plainValue;

    const auto depth = depths[(size_t) position].load (std::memory_order_relaxed);
    const auto offset = offsets[(size_t) position].load (std::memory_order_relaxed);
    // Returns the input untouched, without even snapping it, when there is nothing to add.
    if (depth <= 0.0f || offset == 0.0f)
        return plainValue;

    const auto& range = entries[(size_t) position]->getNormalisableRange();
    // The offset is added in normalised space, so depth is a share of the whole range: 0.5 with
    // offset -0.6 and depth 0.5 gives 0.2. The limit keeps the sum valid for convertFrom0to1.
    const auto normalised = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (plainValue)) + offset * depth);
    auto value = range.snapToLegalValue (range.convertFrom0to1 (normalised));
    if (integerFlags[(size_t) position])
        value = std::round (value);
    return value;
}

} // namespace ambient
