#include "StateChunk.h"

#include "SafeXml.h"

namespace ambient
{

namespace
{
    constexpr juce::uint32 chunkMagic = 0x21324356; // "VC2!"
}

std::unique_ptr<juce::XmlElement> decodeStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != chunkMagic)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return nullptr;

    return parseBoundedXml (juce::String::fromUTF8 (static_cast<const char*> (data) + 8,
                                                    juce::jmin (sizeInBytes - 8, length)));
}

} // namespace ambient
