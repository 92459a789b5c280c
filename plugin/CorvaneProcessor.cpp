#include "CorvaneProcessor.h"

#include "FactoryPresets.h"
#include "ParameterIds.h"
#include "ParameterLayout.h"

namespace corvane
{

CorvaneProcessor::CorvaneProcessor()
    : ambient::BaseProcessor (makeLayout(), "scrambled cassette delay", juce::Colour (0xFFFFC24A),
                              makeFactoryPresets(), 60.0)
{
    excludeFromRandom ({ "output", "mix", "freeze" });

    for (size_t i = 0; i < parameterIds.size(); ++i)
        values[i] = getValuePointer (parameterIds[i]);
}

void CorvaneProcessor::prepareToPlay (double, int)
{
}

void CorvaneProcessor::processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

juce::AudioProcessorEditor* CorvaneProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

} // namespace corvane
