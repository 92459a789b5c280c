#pragma once

#include "SafeXml.h"

#include <memory>

namespace ambient
{

// Decodes the host's state chunk: the "VC2!" magic, a positive little-endian text length, then
// XML text. Returns null for anything short, foreign, empty, not UTF-8 or not plain XML within
// the rules (SafeXml.h).
std::unique_ptr<juce::XmlElement> decodeStateChunk (const void* data, int sizeInBytes, const XmlRules& rules = {});

} // namespace ambient
