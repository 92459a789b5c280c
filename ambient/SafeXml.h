#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ambient
{

// What a document may hold beyond the XML declaration, elements, attributes and white space.
struct XmlRules
{
    int maximumDepth = 64;
    // Character data between elements (the host's own state wraps base64 text in elements).
    bool allowText = false;
};

// Whether `size` bytes are UTF-8 holding exactly one element in the plain XML that the framework
// writes: an optional XML declaration, elements, attributes with escaped values and white space,
// nested no deeper than the rules allow. Comments, processing instructions, document types and
// CDATA are refused: the framework's parser recurses once per level, misreads markup inside tags
// and can loop forever on some of these, so nothing it has not written itself may reach it.
bool isPlainXml (const char* utf8, size_t size, const XmlRules& rules = {});

// Parses text from a state chunk or a preset file; null for anything isPlainXml refuses.
std::unique_ptr<juce::XmlElement> parseBoundedXml (const char* utf8, size_t size, const XmlRules& rules = {});
std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text, int maximumDepth = 64);

} // namespace ambient
