#pragma once

#include <juce_core/juce_core.h>

namespace vexil
{

// JUCE's VST3 hosting saves a plug-in as XML holding the plug-in's own chunk in base64 under
// "IComponent", followed there by private data of JUCE's client.
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState);

// The hosting's state for a plug-in chunk, as if the host had saved it.
juce::MemoryBlock hostStateWith (const juce::MemoryBlock& componentState);

} // namespace vexil
