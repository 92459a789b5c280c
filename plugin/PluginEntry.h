#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane
{

// Tells a plug-in client's wrapper which processor the client made: while a watch lives, the
// processor created on its thread is noted in it. JUCE's clients keep their processor to
// themselves, and the LV2 entry point needs it for the control ports it adds.
class ProcessorCreationWatch
{
public:
    ProcessorCreationWatch();
    ~ProcessorCreationWatch();

    juce::AudioProcessor* created() const noexcept { return processor; }

    // Called by the creation function with every processor it makes.
    static void processorCreated (juce::AudioProcessor&) noexcept;

private:
    juce::AudioProcessor* processor = nullptr;
    ProcessorCreationWatch* outer = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ProcessorCreationWatch)
};

} // namespace corvane
