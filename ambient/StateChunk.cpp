#include "StateChunk.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient
{

std::unique_ptr<juce::XmlElement> decodeStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    // The framework's reader applies exactly the acceptance rules of the chunk; it only lacks
    // the guard against a null pointer above.
    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

} // namespace ambient
