#include "BaseProcessor.h"

#include "RandomizeParameter.h"

namespace ambient
{

void BaseProcessor::excludeFromRandom (const juce::StringArray& ids)
{
    for (const auto& id : ids)
        randomExcluded.insert (id);
}

bool BaseProcessor::isRandomizable (const juce::String& parameterId) const
{
    return randomExcluded.count (parameterId) == 0;
}

void BaseProcessor::randomize()
{
    randomizeWhere ([] (const juce::String&) { return true; });
}

void BaseProcessor::randomizeSection (const juce::StringArray& ids)
{
    randomizeWhere ([&ids] (const juce::String& id) { return ids.contains (id); });
}

void BaseProcessor::randomizeWhere (const std::function<bool (const juce::String&)>& include)
{
    const auto amount = getRandomAmount();

    performEdit ([this, amount, &include]
    {
        for (auto* parameter : getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (include (ranged->getParameterID()) && isRandomizable (ranged->getParameterID()))
                    randomizeParameter (*ranged, amount, randomSource);
    });
}

void BaseProcessor::performEdit (const std::function<void()>& action)
{
    {
        // The records and the action are one step to a host loading or saving state meanwhile.
        const juce::ScopedLock installing (installLock);
        pushHistory();
        action();
        pushHistory();
    }
    sendChangeMessage();
}

void BaseProcessor::pushHistory()
{
    // The history is unlocked: records from host or audio threads are dropped, not raced.
    if (! isOnMessageThread())
        return;

    history.record (captureSnapshot());
}

void BaseProcessor::undo()
{
    {
        const juce::ScopedLock installing (installLock);
        pushHistory();

        if (const auto* entry = history.stepBack())
            applySnapshot (*entry);
    }

    sendChangeMessage();
}

void BaseProcessor::redo()
{
    // No record first: redo deliberately overwrites a change made since the last record.
    if (const auto* entry = history.stepForward())
        applySnapshot (*entry);

    sendChangeMessage();
}

bool BaseProcessor::canUndo()
{
    if (history.getIndex() > 0)
        return true;

    return history.getIndex() == 0 && ! isSameSnapshot (history.getEntry (0), captureSnapshot());
}

bool BaseProcessor::canRedo() const
{
    return history.canStepForward();
}

void BaseProcessor::restartHistory()
{
    history.clear();
    pushHistory();
    sendChangeMessage();
}

} // namespace ambient
