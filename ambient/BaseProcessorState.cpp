#include "BaseProcessor.h"

#include "SnapshotCompare.h"
#include "StateChunk.h"
#include "StoredNumber.h"

#include <cfloat>
#include <cmath>
#include <optional>

namespace ambient
{

namespace
{
    const juce::Identifier randomAmountProperty { "randomAmount" };
    const juce::Identifier presetProperty { "preset" };
    const juce::Identifier presetNameProperty { "presetName" };
    const juce::Identifier extraType { "EXTRA" };
    const juce::Identifier varyType { "VARY" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    constexpr float defaultRandomAmount = 0.3f;

    // A stored value the parameters can take: finite and within float range. Anything else
    // counts as absent, so the parameter returns to its default instead of becoming NaN.
    std::optional<float> storedValue (const juce::ValueTree& child)
    {
        const auto* value = child.getPropertyPointer (valueProperty);
        const auto number = value != nullptr ? readStoredNumber (*value) : std::nullopt;
        if (! number.has_value())
            return {};
        return (float) juce::jlimit ((double) -FLT_MAX, (double) FLT_MAX, *number);
    }

    void setInsideGesture (juce::RangedAudioParameter& parameter, float normalised)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (normalised);
        parameter.endChangeGesture();
    }
}

void BaseProcessor::writeExtraAndVary (juce::ValueTree& state)
{
    state.removeChild (state.getChildWithName (extraType), nullptr);
    juce::ValueTree extra (extraType);
    writeExtraState (extra);
    state.appendChild (extra, nullptr);

    vary.writeTo (state);
}

void BaseProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree state;
    {
        const juce::ScopedLock installing (installLock);
        state = parameterState.copyState();
        state.setProperty (randomAmountProperty, randomAmount.load(), nullptr);
        state.setProperty (presetProperty, currentProgram.load(), nullptr);
        state.setProperty (presetNameProperty, getPresetName(), nullptr);
        writeExtraAndVary (state);
    }

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void BaseProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = decodeStateChunk (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType))
        return;

    // The live tree keeps its own type whatever case the chunk used.
    xml->setTagName (stateType);
    auto state = juce::ValueTree::fromXml (*xml);

    // The framework would convert the value texts itself, overflowing on hostile exponents: it
    // gets numbers instead. Values that are not numbers are dropped, so that their parameters
    // fall back to their defaults rather than becoming NaN.
    for (auto child : state)
    {
        if (! child.hasProperty (valueProperty))
            continue;
        if (const auto number = readStoredNumber (child[valueProperty]))
            child.setProperty (valueProperty, juce::jlimit ((double) -FLT_MAX, (double) FLT_MAX, *number), nullptr);
        else
            child.removeProperty (valueProperty, nullptr);
    }

    // Everything is read before the tree is installed: from then on it is shared with the
    // message thread and only the parameter-state lock guards it.
    const auto amount = readStoredNumber (state[randomAmountProperty]);
    if (! amount.has_value())
        state.setProperty (randomAmountProperty, (double) defaultRandomAmount, nullptr);

    const auto program = readStoredInt (state[presetProperty], 0);
    const auto name = state.getProperty (presetNameProperty, "Init").toString();
    const auto extra = state.getChildWithName (extraType).createCopy();
    const auto varyState = state.getChildWithName (varyType).createCopy();

    // The canonical normalised value of each parameter: a switch or a choice the host had set
    // between two legal values is sent a legal one even where the framework sees no change.
    std::vector<std::pair<juce::RangedAudioParameter*, float>> targets;
    for (auto* parameter : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto child = state.getChildWithProperty (idProperty, ranged->getParameterID());
            const auto value = child.isValid() ? storedValue (child) : std::nullopt;
            targets.emplace_back (ranged, value.has_value() ? ranged->convertTo0to1 (*value) : ranged->getDefaultValue());
        }
    }

    // One install at a time, and no capture in the middle of one: whoever comes second sees
    // this chunk whole, never its parameters with another's program, name or vary.
    {
        const juce::ScopedLock installing (installLock);
        parameterState.replaceState (state);

        for (auto [ranged, target] : targets)
            if (ranged->getValue() != target)
                setInsideGesture (*ranged, target);

        // A program number the list does not have would be handed on to the host.
        currentProgram = juce::isPositiveAndBelow (program, getNumPrograms()) ? program : 0;
        setPresetName (name);
        randomAmount = amount.value_or ((double) defaultRandomAmount);

        readExtraState (extra);
        vary.readFrom (varyState);
    }

    // The history belongs to the message thread; a host thread only asks for the reset.
    juce::MessageManager::callAsync ([processor = juce::WeakReference<BaseProcessor> (this)]
    {
        if (auto* p = processor.get())
            p->restartHistory();
    });
}

juce::ValueTree BaseProcessor::captureSnapshot()
{
    const juce::ScopedLock installing (installLock);
    auto snapshot = parameterState.copyState();
    snapshot.removeProperty (randomAmountProperty, nullptr);
    snapshot.removeProperty (presetNameProperty, nullptr);
    writeExtraAndVary (snapshot);
    return snapshot;
}

void BaseProcessor::applySnapshot (const juce::ValueTree& snapshot)
{
    const juce::ScopedLock installing (installLock);

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto child = snapshot.getChildWithProperty (idProperty, ranged->getParameterID());
        if (const auto value = child.isValid() ? storedValue (child) : std::nullopt)
            setInsideGesture (*ranged, ranged->convertTo0to1 (ranged->getNormalisableRange().snapToLegalValue (*value)));
        else if (ranged->getValue() != ranged->getDefaultValue())
            setInsideGesture (*ranged, ranged->getDefaultValue());
    }

    readExtraState (snapshot.getChildWithName (extraType));
    vary.readFrom (snapshot.getChildWithName (varyType));
}

bool BaseProcessor::isSameSnapshot (const juce::ValueTree& a, const juce::ValueTree& b)
{
    return isSameSound (a, b);
}

float BaseProcessor::getRandomAmount() const
{
    // A loaded state keeps its amount as it came, to save it unchanged; readers get it usable.
    return (float) juce::jlimit (0.0, 1.0, randomAmount.load());
}

void BaseProcessor::setRandomAmount (float amount)
{
    const auto clamped = std::isfinite (amount) ? juce::jlimit (0.0f, 1.0f, amount) : defaultRandomAmount;
    randomAmount = (double) clamped;
}

} // namespace ambient
