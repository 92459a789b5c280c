/*
 * Unwraps a plug-in's own state chunk from the XML a host saves, and wraps one up again.
 */
#include "HostState.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vexil
{

juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    // Data that does not decode to XML, or has no such child, yields an empty block.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());
    return component;
}

juce::MemoryBlock hostStateWith (const juce::MemoryBlock& componentState)
{
    juce::XmlElement state ("VST3PluginState");
    // JUCE's own base64 form, to be read back with `fromBase64Encoding`.
    state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    return hostState;
}

} // namespace vexil
