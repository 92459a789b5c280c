/*
 * Switches between factory programs and loads preset files, both as edits made through
 * performEdit, so the sound is recorded before and after and the install lock is held throughout.
 * Input is checked before the edit begins, which means a bad index or an unreadable file changes
 * nothing and leaves no record.
 */
#include "BaseProcessor.h"

#include "BoundedFile.h"
#include "SafeXml.h"

namespace ambient
{

int BaseProcessor::getNumPrograms()
{
    return (int) programs.size();
}

int BaseProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

const juce::String BaseProcessor::getProgramName (int index)
{
    return juce::isPositiveAndBelow (index, (int) programs.size()) ? programs[(size_t) index].name
                                                                  : juce::String();
}

void BaseProcessor::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) programs.size()))
        return;

    performEdit ([this, index] { applyProgram (index); });
    // Sent after the edit, when the new index and sound are complete and performEdit has released
    // the install lock.
    notifyHost (ChangeDetails().withProgramChanged (true));
}

// Expects an index already checked by the caller, and the install lock held.
void BaseProcessor::applyProgram (int index)
{
    const auto& program = programs[(size_t) index];
    currentProgram = index;
    setPresetName (program.name);

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        // Parameters the program does not list go to their defaults. If an id is listed twice, the
        // last value wins. Snapping comes first: with a step of 0.5, 3.3 becomes 3.5 before it is
        // normalised.
        auto normalised = ranged->getDefaultValue();
        for (const auto& [id, plainValue] : program.values)
            if (id == ranged->getParameterID())
                normalised = ranged->convertTo0to1 (ranged->getNormalisableRange().snapToLegalValue (plainValue));

        ranged->beginChangeGesture();
        ranged->setValueNotifyingHost (normalised);
        ranged->endChangeGesture();
    }

    programLoaded (index);

    // A factory program is a complete sound: nothing of the previous vary settings survives it.
    vary.readFrom ({});
}

juce::String BaseProcessor::getPresetName() const
{
    // A string cannot be read while another thread assigns it, so the copy is made under its own
    // lock.
    const juce::ScopedLock lock (presetNameLock);
    return presetName;
}

void BaseProcessor::setPresetName (const juce::String& name)
{
    const juce::ScopedLock lock (presetNameLock);
    presetName = name;
}

bool BaseProcessor::loadUserPreset (const juce::File& file)
{
    juce::String error;
    const auto data = readBoundedFile (file, maximumPresetFileBytes, error);
    auto xml = data.has_value() ? parseBoundedXml (static_cast<const char*> (data->getData()), data->getSize()) : nullptr;
    if (xml == nullptr)
        return false;

    const auto snapshot = juce::ValueTree::fromXml (*xml);
    performEdit ([this, &snapshot, &file]
    {
        // Sound and name change inside one edit, so a state saved meanwhile never pairs the new
        // sound with the old name. The current program index stays as it was.
        applySnapshot (snapshot);
        setPresetName (file.getFileNameWithoutExtension());
    });
    return true;
}

} // namespace ambient
