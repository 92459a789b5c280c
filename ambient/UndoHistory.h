#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace ambient
{

// The sounds that undo and redo walk through, oldest first, with the position of the current one.
// Not thread-safe: the processor touches it on the message thread only.
class UndoHistory
{
public:
    static constexpr int maxEntries = 100;

    // Appends `snapshot` after the current entry, dropping the redo entries and, beyond
    // `maxEntries`, the oldest one. A snapshot of the same sound as the current entry is not
    // recorded; returns whether it was.
    bool record (const juce::ValueTree& snapshot);

    void clear();

    int size() const noexcept { return (int) entries.size(); }
    int getIndex() const noexcept { return index; }
    const juce::ValueTree& getEntry (int position) const { return entries[(size_t) position]; }

    bool canStepBack() const noexcept { return index > 0; }
    bool canStepForward() const noexcept { return index >= 0 && index < size() - 1; }

    // Move the current position and return the entry there; null when there is nowhere to go.
    const juce::ValueTree* stepBack();
    const juce::ValueTree* stepForward();

private:
    std::vector<juce::ValueTree> entries;
    int index = -1;
};

} // namespace ambient
