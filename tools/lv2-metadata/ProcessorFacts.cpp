#include "ProcessorFacts.h"

#include "plugin/lv2/ControlPorts.h"
#include "plugin/lv2/PlainestValue.h"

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

// The presets the exporter lists, one per program, with the value of every parameter.
std::vector<PresetFacts> presetFactsOf (juce::AudioProcessor& processor, const juce::String& pluginUri)
{
    std::vector<PresetFacts> presets;
    for (int program = 0; program < processor.getNumPrograms(); ++program)
    {
        processor.setCurrentProgram (program);
        PresetFacts preset { (pluginUri + ":preset" + juce::String (program + 1)).toStdString(),
                             processor.getProgramName (program).toStdString(), {} };
        for (const auto* parameter : processor.getParameters())
            if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
                preset.values.emplace_back (ranged->getParameterID().toStdString(),
                                            corvane::lv2::plainestValue (*ranged, ranged->getValue()));
        presets.push_back (std::move (preset));
    }
    return presets;
}

} // namespace

PluginFacts pluginFactsOf (juce::AudioProcessor& processor, const juce::String& pluginUri, const juce::String& vst3Categories)
{
    // JUCE's client keys the program number in its presets' state so.
    PluginFacts facts { pluginUri.toStdString(), lv2ClassesOf (vst3Categories), corvane::lv2::ControlPorts::firstIndex, {}, {},
                        (pluginUri + ":Program").toStdString() };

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
        described.symbol = id.toStdString();
        described.name = ranged->getName (1024).toStdString();
        described.iri = (pluginUri + ":" + id).toStdString();
        described.minimum = range.start;
        described.maximum = range.end;
        described.toggle = ranged->isBoolean();
        // A skewed range over positive values is one a knob turns through by ratios.
        described.logarithmic = range.skew != 1.0f && range.start > 0.0f;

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
            described.defaultValue = corvane::lv2::plainestValue (*ranged, ranged->getDefaultValue());
            described.unit = unitOf (*ranged);
        }

        facts.parameters.push_back (std::move (described));
    }

    facts.presets = presetFactsOf (processor, pluginUri);
    return facts;
}

} // namespace vexil::lv2meta
