/*
 * Moves one parameter by a random step, choosing the rule by the parameter's JUCE class: choice
 * first, then switch, then any other ranged parameter.
 */
#include "RandomizeParameter.h"

namespace ambient
{

namespace
{
    void setInsideGesture (juce::RangedAudioParameter& parameter, float normalised)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (normalised);
        parameter.endChangeGesture();
    }
}

void randomizeParameter (juce::RangedAudioParameter& parameter, float amount, juce::Random& source)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        // nextFloat stays below 1, so an amount of 0 can't pass and an amount of 1 is certain to.
        if (amount > source.nextFloat())
        {
            // The bound handed to nextInt must be positive, even for an empty choice list.
            const auto k = (float) source.nextInt (juce::jmax (1, choice->choices.size()));
            setInsideGesture (parameter, parameter.convertTo0to1 (parameter.getNormalisableRange().snapToLegalValue (k)));
        }
        return;
    }

    if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        if (amount * 0.5f > source.nextFloat())
            setInsideGesture (parameter, parameter.getValue() > 0.5f ? 0.0f : 1.0f);
        return;
    }

    const auto r = source.nextFloat();
    // A value of 0.5 with amount 0.2 and r 0.75 becomes 0.5 + 0.5 * 0.2 = 0.6.
    setInsideGesture (parameter, juce::jlimit (0.0f, 1.0f, parameter.getValue() + (2.0f * r - 1.0f) * amount));
}

} // namespace ambient
