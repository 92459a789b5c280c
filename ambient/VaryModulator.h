#pragma once

#include "Transport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>

namespace ambient
{

// Lets continuous parameters wander around their settings: every step of a song-locked clock
// draws a new random offset per varying parameter and glides there over 30 ms. Depths and the
// rate are set from any thread; the clock and the offsets belong to the audio thread.
class VaryModulator
{
public:
    static constexpr int maxEntries = 256;
    static constexpr float maxDepth = 0.5f;

    explicit VaryModulator (std::uint32_t seed);

    // The generator's seed from a tick count: never 0, so xorshift never sticks.
    static std::uint32_t seedFromTicks (juce::int64 ticks) noexcept;

    // Enters every continuous ranged parameter (neither boolean nor choice) among the first
    // `maxEntries`; others keep an empty slot so positions match the processor's parameter list.
    void attach (const juce::Array<juce::AudioProcessorParameter*>& parameters);

    int indexOf (const juce::String& parameterId) const;
    int getNumEntries() const noexcept { return numEntries; }
    bool hasEntry (int position) const noexcept;

    float getDepth (int position) const noexcept;
    void setDepth (int position, float depth) noexcept;
    float getDisplayOffset (int position) const noexcept;
    int getRateIndex() const noexcept { return rateIndex.load (std::memory_order_relaxed); }
    void setRateIndex (int index) noexcept;
    int getActiveCount() const noexcept { return activeCount.load (std::memory_order_relaxed); }
    void countActive() noexcept;

    // The saved "VARY" child: an invalid tree (nothing saved) clears every depth and the rate.
    void readFrom (const juce::ValueTree& vary);
    // Replaces the "VARY" child of `state` with the current depths and rate.
    void writeTo (juce::ValueTree& state) const;

    // Audio thread, once per block. Follows the sample rate and returns whether anything varies;
    // when nothing does, the offsets are zeroed and the clock stands still.
    bool beginBlock (double sampleRate) noexcept;
    // Audio thread, after beginBlock returned true: advances the clock by `numSamples`, draws new
    // targets at a step boundary and glides the offsets.
    void advance (const Transport& transport, int numSamples) noexcept;

    // The plain value the audio reads for `plainValue` at `position`; unchanged when that
    // position does not vary.
    float modulate (int position, float plainValue) const noexcept;

private:
    float nextTarget() noexcept;

    std::array<juce::RangedAudioParameter*, maxEntries> entries {};
    std::bitset<maxEntries> integerFlags;
    int numEntries = 0;

    std::atomic<int> rateIndex;
    std::array<std::atomic<float>, maxEntries> depths {};
    std::atomic<int> activeCount { 0 };

    // Written by the audio thread; read by parameter listeners and the knob display.
    std::array<std::atomic<float>, maxEntries> offsets {};
    std::array<std::atomic<float>, maxEntries> displayOffsets {};

    // Audio thread only.
    std::array<float, maxEntries> from {}, targets {};
    std::uint32_t randomState;
    double clockSampleRate = 48000.0;
    double samplePosition = 0.0;
    juce::int64 lastStep = -1;
    float glide = 1.0f;
    double cachedSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE (VaryModulator)
};

} // namespace ambient
