#pragma once

#include "ParameterIds.h"
#include "ambient/BaseProcessor.h"
#include "dsp/TapeEngine.h"

#include <array>

namespace corvane
{

// The delay's processor: the framework base with the delay's parameters and factory presets, the
// tape engine, and a queue that carries one snapshot per block to the tape display.
class CorvaneProcessor : public ambient::BaseProcessor
{
public:
    CorvaneProcessor();

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void reset() override;
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    juce::AudioProcessorEditor* createEditor() override;

    // The display side of the snapshot queue (message thread): takes the oldest waiting
    // snapshot, if any.
    bool popSnapshot (TapeSnapshot& destination);
    int getNumQueuedSnapshots() const noexcept { return snapshotFifo.getNumReady(); }

    // True once the host has prepared the processor; the tape exists from then on.
    bool isPrepared() const noexcept { return prepared.load(); }
    const TapeEngine& getEngine() const noexcept { return engine; }

    // The engine settings for a block, from the current parameter values and the transport.
    EngineParams makeEngineParams (const ambient::Transport& transport) const noexcept;

    static constexpr int snapshotQueueSize = 64;

private:
    float value (int index) const noexcept { return values[(size_t) index]->load (std::memory_order_relaxed); }

    TapeEngine engine;
    juce::AbstractFifo snapshotFifo { snapshotQueueSize };
    std::array<TapeSnapshot, snapshotQueueSize> snapshots {};
    std::atomic<bool> prepared { false };

    // Read on the audio thread, in the order of the parameter layout.
    std::array<const std::atomic<float>*, numParameters> values {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneProcessor)
};

} // namespace corvane
