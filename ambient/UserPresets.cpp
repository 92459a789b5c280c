/*
 * Locates, lists and names preset files below one folder in the user's documents. Every path
 * starts at getDocumentsFolder, which prefers a process-wide override when one is set, so scanning
 * and choosing a save path follow the same redirection. Nothing here creates folders or writes
 * files.
 */
#include "UserPresets.h"

#include <algorithm>

namespace ambient
{

const char* const userPresetExtension = ".qvpreset";
const char* const defaultUserCategory = "User";

namespace
{
    juce::File& documentsOverride()
    {
        // A null File, the initial value, means that no override is set.
        static juce::File folder;
        return folder;
    }

    // Legal file names can still climb out of the preset folder ("..") or vanish altogether.
    juce::String safeFileName (const juce::String& text)
    {
        const auto legal = juce::File::createLegalFileName (text).trim();
        // A name made only of dots, such as "..", becomes empty, which callers treat as unusable.
        return legal.containsOnly (".") ? juce::String() : legal;
    }
}

juce::File getDocumentsFolder()
{
    if (documentsOverride() != juce::File())
        return documentsOverride();
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File getUserPresetFolder()
{
    return getDocumentsFolder().getChildFile ("Ossentra").getChildFile ("Presets").getChildFile ("Corvane");
}

std::vector<UserPreset> scanUserPresets()
{
    std::vector<UserPreset> presets;
    const auto folder = getUserPresetFolder();
    if (! folder.isDirectory())
        return presets;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, juce::String ("*") + userPresetExtension,
                                                              juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto parent = file.getParentDirectory();
        // Only the nearest folder counts: a file in Pads/Dark gets the category "Dark".
        presets.push_back ({ file.getFileNameWithoutExtension(),
                             parent == folder ? juce::String (defaultUserCategory) : parent.getFileName(),
                             file });
    }

    // Natural order puts "Pad 2" before "Pad 10"; the stable sort leaves ties in the order they
    // were found.
    std::stable_sort (presets.begin(), presets.end(), [] (const UserPreset& a, const UserPreset& b)
    {
        if (a.category != b.category)
            return a.category.compareNatural (b.category) < 0;
        return a.name.compareNatural (b.name) < 0;
    });
    return presets;
}

juce::File userPresetFileFor (const juce::String& name, const juce::String& category)
{
    const auto fileName = safeFileName (name.trim());
    if (fileName.isEmpty())
        return {};

    auto folder = getUserPresetFolder();
    const auto trimmedCategory = category.trim();
    // A category with no usable characters, such as "..", falls back to the preset folder itself
    // instead of failing as a bad name does.
    if (trimmedCategory.isNotEmpty() && trimmedCategory != defaultUserCategory)
        if (const auto subFolder = safeFileName (trimmedCategory); subFolder.isNotEmpty())
            folder = folder.getChildFile (subFolder);

    return folder.getChildFile (fileName + userPresetExtension);
}

// The old override is saved before the body replaces it, so nested objects work as long as they
// are destroyed in reverse order.
ScopedDocumentsFolder::ScopedDocumentsFolder (const juce::File& folder)
    : previous (documentsOverride())
{
    documentsOverride() = folder;
}

ScopedDocumentsFolder::~ScopedDocumentsFolder()
{
    documentsOverride() = previous;
}

} // namespace ambient
