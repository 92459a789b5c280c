#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ambient
{

// A preset file found in the user preset folder.
struct UserPreset
{
    juce::String name;     // the file name without its extension
    juce::String category; // "User" in the folder itself, else the name of the file's own folder
    juce::File file;
};

extern const char* const userPresetExtension; // ".qvpreset"
extern const char* const defaultUserCategory; // "User"

// The user's documents folder, or the folder a ScopedDocumentsFolder currently points at.
juce::File getDocumentsFolder();

// Documents / "Ossentra" / "Presets" / "Corvane". Not created here.
juce::File getUserPresetFolder();

// Every preset file below the user preset folder at any depth, ordered by category, then name,
// both in natural order. Empty when the folder is missing.
std::vector<UserPreset> scanUserPresets();

// The file a preset saved under `name` and `category` goes to: the folder itself for an empty or
// "User" category, else its sub-folder. Null when the name has nothing left to make a file name of.
juce::File userPresetFileFor (const juce::String& name, const juce::String& category);

// Points getDocumentsFolder at another folder while it lives, so that tests and tools never touch
// the user's real presets. Not thread-safe: create it before anything scans or saves.
class ScopedDocumentsFolder
{
public:
    explicit ScopedDocumentsFolder (const juce::File& folder);
    ~ScopedDocumentsFolder();

private:
    juce::File previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedDocumentsFolder)
};

} // namespace ambient
