/*
 * Declares the parameters with their ranges, defaults and text conversion. The ids must match the
 * strings in parameterIds, because the processor finds its value pointers by them. Ranges are in
 * user units, which makeEngineParams scales for the engine.
 */
#include "ParameterLayout.h"

#include "ambient/ParameterFactory.h"
#include "ambient/ParameterText.h"
#include "dsp/NoteDivisions.h"

namespace corvane
{

namespace
{
    juce::StringArray divisionChoices()
    {
        juce::StringArray names;
        for (const auto& name : divisionNames())
            names.add (name);
        return names;
    }

    // Switches start off. The 1 beside the id is JUCE's parameter version hint.
    void addBool (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                  const char* id, const char* name)
    {
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, false));
    }

    void addChoice (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                    const char* id, const char* name, const juce::StringArray& choices, int defaultIndex)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name,
                                                                  choices, defaultIndex));
    }
}

// Precision drops as the number grows, to keep the text short: 5 gives "5.00 ms", 12.34 gives
// "12.3 ms", 375 gives "375 ms", 1500 gives "1.50 s" and 12000 gives "12.0 s". Rounding comes
// after the unit is chosen, so 999.6 reads "1000 ms".
juce::String timeToText (float milliseconds)
{
    const auto v = (double) milliseconds;
    if (v >= 10000.0) return juce::String (v / 1000.0, 1) + " s";
    if (v >= 1000.0)  return juce::String (v / 1000.0, 2) + " s";
    if (v >= 100.0)   return juce::String (juce::roundToInt (v)) + " ms";
    if (v >= 10.0)    return juce::String (v, 1) + " ms";
    return juce::String (v, 2) + " ms";
}

float textToTime (const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();
    const auto number = ambient::leadingNumber (lower);
    // This test must come before the one for "s", which "ms" also ends with; swapped, "250 ms"
    // would become 250000. "1.5 s" gives 1500, and a number without a unit is taken as
    // milliseconds.
    if (lower.endsWith ("ms"))
        return (float) number;
    if (lower.endsWith ("s"))
        return (float) (number * 1000.0);
    return (float) number;
}

juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    using ambient::addFloat;
    // Division and Shuffle Rate share this list, so an index means the same note length in both.
    const auto divisions = divisionChoices();

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Time is built by hand because its text switches between ms and s, where the other float
    // parameters have one fixed unit.
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "time", 1 }, "Time", ambient::makeRange (1.0f, 60000.0f, 700.0f), 375.0f,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([] (float value, int) { return timeToText (value); })
            .withValueFromStringFunction ([] (const juce::String& text) { return textToTime (text); })));
    addBool   (layout, "sync", "Sync");
    addChoice (layout, "division", "Division", divisions, findDivision ("1/4"));
    addFloat  (layout, "feedback", "Feedback", 0.0f, 100.0f, 45.0f, "%", -1.0f);
    // The order of the names carries meaning: the processor reads index 1 as ping-pong to the
    // right.
    addChoice (layout, "pingSide", "Ping-Pong Side", { "Left", "Right" }, 0);
    addFloat  (layout, "pingAmount", "Ping-Pong Amount", 0.0f, 100.0f, 0.0f, "%", -1.0f);
    addFloat  (layout, "lowCut", "Low Cut", 20.0f, 20000.0f, 60.0f, "Hz", 630.0f);
    addFloat  (layout, "highCut", "High Cut", 20.0f, 20000.0f, 12000.0f, "Hz", 630.0f);
    addFloat  (layout, "wow", "Wow", 0.0f, 100.0f, 15.0f, "%", -1.0f);
    addFloat  (layout, "flutter", "Flutter", 0.0f, 100.0f, 10.0f, "%", -1.0f);
    addFloat  (layout, "saturation", "Saturation", 0.0f, 100.0f, 20.0f, "%", -1.0f);
    addBool   (layout, "shuffle", "Shuffle");
    addChoice (layout, "rate", "Shuffle Rate", divisions, findDivision ("1/8"));
    addFloat  (layout, "fade", "Shuffle Fade", 0.0f, 100.0f, 20.0f, "%", -1.0f);
    addBool   (layout, "flip", "Flip");
    addBool   (layout, "freeze", "Freeze");
    addFloat  (layout, "mix", "Mix", 0.0f, 100.0f, 35.0f, "%", -1.0f);
    addFloat  (layout, "output", "Output", -24.0f, 12.0f, 0.0f, "dB", -1.0f);
    addFloat  (layout, "age", "Age", 0.0f, 100.0f, 0.0f, "%", -1.0f);
    // The one percentage that goes below zero; it reaches the engine as -1 to 1.
    addFloat  (layout, "tone", "Tone", -100.0f, 100.0f, 0.0f, "%", -1.0f);

    return layout;
}

} // namespace corvane
