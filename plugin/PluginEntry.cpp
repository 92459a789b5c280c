#include "PluginEntry.h"

#include "CorvaneProcessor.h"

namespace corvane
{

namespace
{
    thread_local ProcessorCreationWatch* currentWatch = nullptr;
}

ProcessorCreationWatch::ProcessorCreationWatch() : outer (currentWatch)
{
    currentWatch = this;
}

ProcessorCreationWatch::~ProcessorCreationWatch()
{
    currentWatch = outer;
}

void ProcessorCreationWatch::processorCreated (juce::AudioProcessor& processor) noexcept
{
    if (currentWatch != nullptr)
        currentWatch->processor = &processor;
}

} // namespace corvane

// The JUCE plug-in client calls this once for every instance the host creates.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new corvane::CorvaneProcessor();
    corvane::ProcessorCreationWatch::processorCreated (*processor);
    return processor;
}
