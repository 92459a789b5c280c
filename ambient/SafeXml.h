#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ambient
{

// Parses XML from a state chunk or a preset file. The framework's parser recurses once per
// nesting level, so a hostile document nested a hundred thousand deep would overflow the stack;
// such documents, and any with a document type declaration, are refused (null) before parsing.
std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text, int maximumDepth = 64);

} // namespace ambient
