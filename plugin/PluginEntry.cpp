#include "CorvaneProcessor.h"

// The JUCE plug-in client calls this once for every instance the host creates.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new corvane::CorvaneProcessor();
}
