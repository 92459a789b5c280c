/*
 * Describes a loaded plug-in as plain text, one record per line with tab-separated fields, the
 * first of which names the kind of record. General facts come first, then the verdict on each
 * standard layout, the parameters and the programs.
 */
#include "PluginReport.h"

#include "ParameterLookup.h"

namespace vexil
{

std::vector<NamedLayout> standardLayouts()
{
    using Set = juce::AudioChannelSet;
    // Every layout has exactly one input bus and one output bus; the name beside it is what the
    // report prints.
    const auto make = [] (Set input, Set output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        return layout;
    };

    return {
        { "mono>stereo", make (Set::mono(), Set::stereo()) },
        { "stereo>stereo", make (Set::stereo(), Set::stereo()) },
        { "stereo>mono", make (Set::stereo(), Set::mono()) },
        { "mono>mono", make (Set::mono(), Set::mono()) },
        { "5.1>stereo", make (Set::create5point1(), Set::stereo()) },
        { "stereo>5.1", make (Set::stereo(), Set::create5point1()) },
    };
}

juce::String describePlugin (juce::AudioPluginInstance& instance)
{
    const auto description = instance.getPluginDescription();
    juce::StringArray lines;
    lines.add ("name\t" + instance.getName());
    lines.add ("vendor\t" + description.manufacturerName);
    lines.add ("version\t" + description.version);
    lines.add ("category\t" + description.category);

    // Kept so that the instance can be put back into this arrangement after the queries, whatever
    // they did to it.
    const auto original = instance.getBusesLayout();
    for (const auto& [name, layout] : standardLayouts())
        lines.add ("layout\t" + name + "\t" + (instance.checkBusesLayoutSupported (layout) ? "accepted" : "refused"));
    instance.setBusesLayout (original);

    for (auto* parameter : instance.getParameters())
    {
        // The default appears twice: as a normalised number with six decimals, so a half reads
        // 0.500000, and as the text the plug-in shows for it.
        const auto defaultValue = parameter->getDefaultValue();
        lines.add (juce::StringArray { "parameter",
                                       juce::String (parameter->getParameterIndex()),
                                       parameterIdOf (*parameter),
                                       parameter->getName (256),
                                       juce::String (defaultValue, 6),
                                       parameter->getText (defaultValue, 256),
                                       parameter->isAutomatable() ? "automatable" : "fixed" }
                       .joinIntoString ("\t"));
    }

    // These numbers count from 0, like the plain indices `programIndexFor` accepts.
    for (int i = 0; i < instance.getNumPrograms(); ++i)
        lines.add ("program\t" + juce::String (i) + "\t" + instance.getProgramName (i));

    // Joining puts breaks only between lines, so the last one gets its own.
    return lines.joinIntoString ("\n") + "\n";
}

} // namespace vexil
