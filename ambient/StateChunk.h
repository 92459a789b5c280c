#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ambient
{

// Decodes the host's state chunk: the "VC2!" magic, a positive little-endian text length, then
// XML text. Returns null for anything short, foreign, empty or unparsable.
std::unique_ptr<juce::XmlElement> decodeStateChunk (const void* data, int sizeInBytes);

} // namespace ambient
