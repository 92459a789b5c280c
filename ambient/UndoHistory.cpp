/*
 * Keeps snapshots in a vector with an index to the current one, -1 when empty.
 */
#include "UndoHistory.h"

#include "SnapshotCompare.h"

namespace ambient
{

bool UndoHistory::record (const juce::ValueTree& snapshot)
{
    if (index >= 0 && isSameSound (entries[(size_t) index], snapshot))
        return false;

    // At index 1 of five entries this keeps two, discarding the redo branch.
    entries.resize ((size_t) (index + 1));
    entries.push_back (snapshot);

    if (entries.size() > (size_t) maxEntries)
        entries.erase (entries.begin());

    // Taken after the erase, which shifts every position down by one.
    index = size() - 1;
    return true;
}

void UndoHistory::clear()
{
    entries.clear();
    index = -1;
}

const juce::ValueTree* UndoHistory::stepBack()
{
    if (! canStepBack())
        return nullptr;
    // The pointer refers into the vector, so don't keep it across record or clear.
    return &entries[(size_t) --index];
}

const juce::ValueTree* UndoHistory::stepForward()
{
    if (! canStepForward())
        return nullptr;
    return &entries[(size_t) ++index];
}

} // namespace ambient
