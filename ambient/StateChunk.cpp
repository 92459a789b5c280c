#include "StateChunk.h"

namespace ambient
{

namespace
{
    constexpr juce::uint32 chunkMagic = 0x21324356; // "VC2!"
}

std::unique_ptr<juce::XmlElement> decodeStateChunk (const void* data, int sizeInBytes, const XmlRules& rules)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != chunkMagic)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return nullptr;

    // Only the bytes the header claims and the block holds; a terminating zero counted into the
    // length ends the text as it would for the framework's reader.
    const auto* text = static_cast<const char*> (data) + 8;
    auto size = (size_t) juce::jmin (sizeInBytes - 8, length);
    while (size > 0 && text[size - 1] == 0)
        --size;

    return parseBoundedXml (text, size, rules);
}

} // namespace ambient
