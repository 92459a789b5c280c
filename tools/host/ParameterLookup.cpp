/*
 * Translates what a user types into hosted parameters, program indices and normalised values. A
 * host may know a parameter only by a hash of its string id, so ids are matched by hashing the
 * known ones, and the parameter search is built on that.
 */
#include "ParameterLookup.h"

#include "plugin/ParameterIds.h"

namespace vexil
{

juce::String vst3ParameterIdFor (const juce::String& parameterId)
{
    // The VST3 client hashes the id and clears the top bit, which some hosts read as a sign.
    const auto hash = (juce::uint32) parameterId.hashCode() & 0x7fffffffu;
    return juce::String (hash);
}

juce::String parameterIdOf (const juce::AudioProcessorParameter& parameter)
{
    // A parameter that offers no host id is identified by its index instead.
    const auto* withId = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter);
    const auto hostId = withId != nullptr ? withId->getParameterID() : juce::String (parameter.getParameterIndex());

    // A hash cannot be turned back into its text, so each known id is hashed and compared.
    for (const auto* id : corvane::parameterIds)
        if (vst3ParameterIdFor (id) == hostId)
            return id;
    return hostId;
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    // Ids get a full pass before names, so a name never hides a later parameter's id. Ids must
    // match in case; names need not.
    for (auto* parameter : processor.getParameters())
        if (parameterIdOf (*parameter) == id)
            return parameter;

    for (auto* parameter : processor.getParameters())
        if (parameter->getName (256).equalsIgnoreCase (id))
            return parameter;

    return nullptr;
}

std::optional<int> programIndexFor (juce::AudioProcessor& processor, const juce::String& text)
{
    // Names come first: a program called "3" is chosen over the one at index 3.
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        if (processor.getProgramName (i) == text)
            return i;

    // Digits only, so "-1" and "1.5" are refused; indices count from 0.
    if (text.isNotEmpty() && text.containsOnly ("0123456789"))
        if (const auto index = text.getIntValue(); juce::isPositiveAndBelow (index, processor.getNumPrograms()))
            return index;

    return std::nullopt;
}

bool isPlainNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
        return false;

    // The whole text must read back as one number.
    const auto value = trimmed.getDoubleValue();
    // Text such as "-" reads as 0, so a zero counts only when a "0" was typed.
    return std::isfinite (value) && (value != 0.0 || trimmed.containsAnyOf ("0"));
}

float normalisedValueFor (const juce::AudioProcessorParameter& parameter, const juce::String& valueText)
{
    const auto text = valueText.trim();
    const auto steps = parameter.getNumSteps();
    const bool stepped = parameter.isDiscrete() || parameter.isBoolean();

    // Four steps sit at 0, 1/3, 2/3 and 1, so index 2 gives 2 / 3; an index of 9 is clamped to 1.
    // Requiring more than one step avoids dividing by zero.
    if (isPlainNumber (text) && stepped && steps > 1)
        return juce::jlimit (0.0f, 1.0f, (float) text.getDoubleValue() / (float) (steps - 1));

    return juce::jlimit (0.0f, 1.0f, parameter.getValueForText (text));
}

} // namespace vexil
