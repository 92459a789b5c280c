#pragma once

#include "host/RenderPlayHead.h"
#include "plugin/CorvaneProcessor.h"

#include <cstdint>
#include <cstdlib>

namespace juce
{
// JUCE's own message pump step; declared here so the harness can run what loads posted without
// sleeping when nothing is waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vexil::fuzz
{

// One prepared delay kept for every input: building and preparing a plug-in per input would
// leave time for a handful of inputs a second. The fuzzer's thread is the message thread.
class Harness
{
public:
    static Harness& get()
    {
        static Harness harness;
        return harness;
    }

    corvane::CorvaneProcessor& getProcessor() noexcept { return processor; }

    // Runs the messages the input posted, a block of audio, and a save; any non-finite sample
    // or a saved state that does not decode is a finding.
    void finishInput()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, (float) ((i * 7919 + channel * 104729) % 2001 - 1000) * 0.0005f);

        processor.processBlock (buffer, midi);
        playHead.advance (blockSize);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    std::abort();

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        if (juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()) == nullptr)
            std::abort();
    }

private:
    static constexpr int blockSize = 64;

    Harness()
    {
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        processor.setPlayHead (&playHead);
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    corvane::CorvaneProcessor processor;
    RenderPlayHead playHead { { 120.0, true, 0.0 }, 48000.0 };
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

} // namespace vexil::fuzz
