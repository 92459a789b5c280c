/*
 * Joins factory programs and user preset files into one list and loads, steps through or saves
 * presets by way of the processor. The current preset is known only by its name, which step looks
 * up in a freshly built list.
 */
#include "PresetLibrary.h"

#include "UserPresets.h"

namespace ambient
{

PresetLibrary::PresetLibrary (BaseProcessor& processorToUse)
    : processor (processorToUse)
{
}

std::vector<PresetLibrary::Entry> PresetLibrary::buildEntries() const
{
    std::vector<Entry> entries;

    const auto& programs = processor.getPrograms();
    for (size_t i = 0; i < programs.size(); ++i)
        entries.push_back ({ programs[i].name, (int) i, {} });

    for (const auto& preset : scanUserPresets())
        entries.push_back ({ preset.name, -1, preset.file });

    return entries;
}

bool PresetLibrary::loadEntry (const Entry& entry)
{
    if (entry.programIndex >= 0)
    {
        processor.setCurrentProgram (entry.programIndex);
        return true;
    }
    return processor.loadUserPreset (entry.file);
}

void PresetLibrary::step (int delta)
{
    const auto entries = buildEntries();
    if (entries.empty())
        return;

    const auto count = (int) entries.size();
    const auto name = processor.getPresetName();

    // Stays 0 when no name matches, so stepping then counts from the first entry.
    int position = 0;
    for (int i = 0; i < count; ++i)
    {
        if (entries[(size_t) i].name == name)
        {
            position = i;
            break;
        }
    }

    // C++ remainders can be negative, hence the second addition: with 5 entries, stepping -1 from
    // 0 gives (-1 + 5) % 5 = 4, the last one.
    loadEntry (entries[(size_t) (((position + delta) % count + count) % count)]);
}

void PresetLibrary::save (const juce::String& name, const juce::String& category)
{
    const auto trimmedName = name.trim();
    if (trimmedName.isEmpty())
        return;

    // An empty file means there is no place to save to, and the current preset name stays as it
    // was.
    const auto file = userPresetFileFor (trimmedName, category);
    if (file == juce::File())
        return;

    if (file.getParentDirectory().createDirectory())
        if (auto xml = processor.captureSnapshot().createXml())
            xml->writeTo (file);

    processor.setPresetName (trimmedName);
    // Listeners such as the preset bar read the new name when this message arrives.
    processor.sendChangeMessage();
}

} // namespace ambient
