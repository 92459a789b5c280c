#pragma once

#include "BaseProcessor.h"

#include <vector>

namespace ambient
{

// What the preset bar browses: the processor's programs followed by the user preset files,
// rebuilt at every use so that files added or removed outside the plug-in show up.
class PresetLibrary
{
public:
    struct Entry
    {
        juce::String name;
        int programIndex = -1; // -1 for a user preset
        juce::File file;       // empty for a program
    };

    explicit PresetLibrary (BaseProcessor& processor);

    std::vector<Entry> buildEntries() const;

    // Loads a program through the host-facing program call, or a user preset file; returns
    // false when the file could not be loaded.
    bool loadEntry (const Entry& entry);

    // Loads the entry `delta` places after the one named like the current preset (the first
    // entry when none is), wrapping around at both ends.
    void step (int delta);

    // Saves the current sound under `name` in `category`; a blank name saves nothing.
    void save (const juce::String& name, const juce::String& category);

private:
    BaseProcessor& processor;
};

} // namespace ambient
