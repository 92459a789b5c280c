/*
 * Reads a file into memory only if it is a regular file within a byte limit. The check on type and
 * size runs first, and the read itself is capped as well; either step reports a refusal through
 * the error text.
 */
#include "BoundedFile.h"

#include <filesystem>

namespace ambient
{

bool isBoundedRegularFile (const juce::File& file, juce::int64 maximumBytes, juce::String& error)
{
    const auto name = file.getFullPathName();
    std::error_code code;
    const auto path = std::filesystem::u8path (name.toStdString());
    // The error-code overload returns false instead of throwing. Directories and pipes are
    // refused, while a link to a regular file passes.
    if (! std::filesystem::is_regular_file (path, code))
    {
        error = (std::filesystem::exists (path, code) ? "not a regular file: " : "no such file: ") + name;
        return false;
    }

    if (file.getSize() > maximumBytes)
    {
        error = "larger than " + juce::String (maximumBytes) + " bytes: " + name;
        return false;
    }
    return true;
}

std::optional<juce::MemoryBlock> readBoundedFile (const juce::File& file, juce::int64 maximumBytes,
                                                  juce::String& error)
{
    if (! isBoundedRegularFile (file, maximumBytes, error))
        return std::nullopt;

    // The size is read again while loading: a file that grows meanwhile is still refused.
    juce::FileInputStream stream (file);
    juce::MemoryBlock data;
    if (! stream.openedOk())
    {
        error = "cannot read " + file.getFullPathName();
        return std::nullopt;
    }
    // One byte beyond the limit is enough to tell: with a limit of 1000, a file of exactly 1000
    // bytes passes, and 1001 bytes read means too large.
    stream.readIntoMemoryBlock (data, (ssize_t) maximumBytes + 1);
    if ((juce::int64) data.getSize() > maximumBytes)
    {
        error = "larger than " + juce::String (maximumBytes) + " bytes: " + file.getFullPathName();
        return std::nullopt;
    }
    return data;
}

} // namespace ambient
