#include "BaseProcessor.h"

#include "SnapshotCompare.h"
#include "StateChunk.h"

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
        if (value == nullptr)
            return {};

        const auto number = (double) *value;
        if (! std::isfinite (number))
            return {};
        return (float) juce::jlimit ((double) -FLT_MAX, (double) FLT_MAX, number);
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
    auto state = parameterState.copyState();
    state.setProperty (presetProperty, currentProgram.load(), nullptr);
    state.setProperty (presetNameProperty, getPresetName(), nullptr);
    writeExtraAndVary (state);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void BaseProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = decodeStateChunk (data, sizeInBytes);
    const auto stateType = parameterState.state.getType().toString();
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType))
        return;

    // The live tree keeps its own type whatever case the chunk used.
    xml->setTagName (stateType);
    auto state = juce::ValueTree::fromXml (*xml);

    // Values that are not numbers would reach the parameters as NaN; dropping them lets the
    // framework fall back to the defaults.
    for (auto child : state)
        if (child.hasProperty (valueProperty) && ! storedValue (child).has_value())
            child.removeProperty (valueProperty, nullptr);

    // Found before the tree is installed: installing it adds a child for every parameter.
    std::vector<juce::RangedAudioParameter*> missing;
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (! state.getChildWithProperty (idProperty, ranged->getParameterID()).isValid())
                missing.push_back (ranged);

    parameterState.replaceState (state);

    for (auto* ranged : missing)
        if (ranged->getValue() != ranged->getDefaultValue())
            ranged->setValueNotifyingHost (ranged->getDefaultValue());

    // A program number the list does not have would be handed on to the host.
    const auto program = (int) state.getProperty (presetProperty, 0);
    currentProgram = juce::isPositiveAndBelow (program, getNumPrograms()) ? program : 0;
    setPresetName (state.getProperty (presetNameProperty, "Init").toString());

    if (! state.hasProperty (randomAmountProperty))
        state.setProperty (randomAmountProperty, (double) defaultRandomAmount, nullptr);

    readExtraState (state.getChildWithName (extraType));
    vary.readFrom (state.getChildWithName (varyType));

    // The history belongs to the message thread; a host thread only asks for the reset.
    juce::MessageManager::callAsync ([processor = juce::WeakReference<BaseProcessor> (this)]
    {
        if (auto* p = processor.get())
            p->restartHistory();
    });
}

juce::ValueTree BaseProcessor::captureSnapshot()
{
    auto snapshot = parameterState.copyState();
    snapshot.removeProperty (randomAmountProperty, nullptr);
    snapshot.removeProperty (presetNameProperty, nullptr);
    writeExtraAndVary (snapshot);
    return snapshot;
}

void BaseProcessor::applySnapshot (const juce::ValueTree& snapshot)
{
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
    // The amount can arrive from a saved state; keep whatever came in usable.
    const auto amount = (double) parameterState.state.getProperty (randomAmountProperty, (double) defaultRandomAmount);
    return std::isfinite (amount) ? (float) juce::jlimit (0.0, 1.0, amount) : defaultRandomAmount;
}

void BaseProcessor::setRandomAmount (float amount)
{
    const auto clamped = std::isfinite (amount) ? juce::jlimit (0.0f, 1.0f, amount) : defaultRandomAmount;
    parameterState.state.setProperty (randomAmountProperty, (double) clamped, nullptr);
}

} // namespace ambient
