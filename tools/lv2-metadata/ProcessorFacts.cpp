#include "ProcessorFacts.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace vexil::lv2meta
{

namespace
{

std::runtime_error failure (const juce::String& message)
{
    return std::runtime_error (message.toStdString());
}

// The LV2 class for each VST3 sub-category that has one.
std::vector<std::string> lv2ClassesOf (const juce::String& vst3Categories)
{
    static const std::map<juce::String, std::string> classes {
        { "Analyzer", "AnalyserPlugin" },     { "Delay", "DelayPlugin" },           { "Distortion", "DistortionPlugin" },
        { "Dynamics", "DynamicsPlugin" },     { "EQ", "EQPlugin" },                 { "Filter", "FilterPlugin" },
        { "Generator", "GeneratorPlugin" },   { "Modulation", "ModulatorPlugin" },  { "Pitch Shift", "PitchPlugin" },
        { "Reverb", "ReverbPlugin" },         { "Spatial", "SpatialPlugin" },       { "Tools", "UtilityPlugin" },
    };

    std::vector<std::string> result;
    for (const auto& category : juce::StringArray::fromTokens (vst3Categories, "|", ""))
        if (const auto it = classes.find (category); it != classes.end())
            result.push_back (uri::lv2 + it->second);
    return result;
}

// The unit of a continuous parameter's plain values, from the word its text puts after the
// number. The text of the minimum is read, and its number must be the minimum itself, so that the
// word names the unit of the plain value ("1.00 ms", where the maximum shows "60.0 s").
std::string unitOf (const juce::RangedAudioParameter& parameter)
{
    static const std::map<juce::String, std::string> units {
        { "ms", "ms" }, { "s", "s" }, { "Hz", "hz" }, { "kHz", "khz" }, { "%", "pc" }, { "dB", "db" },
    };

    const auto text = parameter.getText (0.0f, 1024).trim();
    if (! text.containsChar (' '))
        return {};

    const auto word = text.fromLastOccurrenceOf (" ", false, false);
    const auto number = text.upToLastOccurrenceOf (" ", false, false).getDoubleValue();
    const auto minimum = (double) parameter.getNormalisableRange().start;
    const auto unit = units.find (word);
    if (unit == units.end() || std::abs (number - minimum) > 1.0e-3 * juce::jmax (1.0, std::abs (minimum)))
        throw failure ("no LV2 unit for the text \"" + text + "\" of the minimum of \"" + parameter.getName (256) + "\"");
    return uri::units + unit->second;
}

} // namespace

double plainestDefault (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    const auto normalised = parameter.getDefaultValue();
    const auto plain = (double) range.convertFrom0to1 (normalised);

    for (int places = 0; places <= 6; ++places)
    {
        const auto scale = std::pow (10.0, places);
        const auto candidate = std::round (plain * scale) / scale;
        if (candidate >= range.start && candidate <= range.end && range.convertTo0to1 ((float) candidate) == normalised)
            return candidate;
    }
    return plain;
}

PluginFacts pluginFactsOf (const juce::AudioProcessor& processor, const juce::String& pluginUri, const juce::String& vst3Categories)
{
    PluginFacts facts { pluginUri.toStdString(), lv2ClassesOf (vst3Categories), {} };

    for (const auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            throw failure ("\"" + parameter->getName (256) + "\" has no range");

        // The exporter names each parameter's property after its id.
        const auto& id = ranged->getParameterID();
        if (id.isEmpty() || ! id.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"))
            throw failure ("the id \"" + id + "\" is no plain name");

        const auto& range = ranged->getNormalisableRange();
        ParameterFacts described;
        described.iri = (pluginUri + ":" + id).toStdString();
        described.minimum = range.start;
        described.maximum = range.end;
        described.toggle = ranged->isBoolean();

        // The exporter lists the steps of a parameter with up to a thousand of them.
        const auto numSteps = ranged->getNumSteps();
        if (ranged->isDiscrete() && numSteps >= 2 && numSteps < 1000)
        {
            for (int i = 0; i < numSteps; ++i)
            {
                const auto normalised = (float) i / (float) (numSteps - 1);
                described.steps.push_back ({ ranged->getText (normalised, 1024).toStdString(),
                                             (double) range.convertFrom0to1 (normalised) });
            }
            described.defaultValue = range.convertFrom0to1 (ranged->getDefaultValue());
        }
        else
        {
            described.defaultValue = plainestDefault (*ranged);
            described.unit = unitOf (*ranged);
        }

        facts.parameters.push_back (std::move (described));
    }

    return facts;
}

} // namespace vexil::lv2meta
