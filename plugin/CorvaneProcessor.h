#pragma once

#include "ParameterIds.h"
#include "ambient/BaseProcessor.h"

#include <array>

namespace corvane
{

// The delay's processor: the framework base with the delay's parameters and factory presets.
class CorvaneProcessor : public ambient::BaseProcessor
{
public:
    CorvaneProcessor();

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    juce::AudioProcessorEditor* createEditor() override;

private:
    // Read on the audio thread, in the order of the parameter layout.
    std::array<const std::atomic<float>*, numParameters> values {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneProcessor)
};

} // namespace corvane
