#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ambient
{

// Whether `file` is a regular file of at most `maximumBytes`; otherwise `error` says why not.
bool isBoundedRegularFile (const juce::File& file, juce::int64 maximumBytes, juce::String& error);

// The whole content of a regular file no larger than `maximumBytes`. Devices, pipes and folders
// are refused before anything is read from them, so that a file name pointing at an endless or
// blocking source cannot exhaust memory or hang; `error` says which rule refused the file.
std::optional<juce::MemoryBlock> readBoundedFile (const juce::File& file, juce::int64 maximumBytes,
                                                  juce::String& error);

} // namespace ambient
