// Mends the LV2 bundle's description after JUCE's exporter has written it, from the plug-in's own
// processor: the classes the VST3 sub-categories name, and every parameter as an input control
// port (JUCE 7.0.5 describes them as patch properties, which hosts that read only ports cannot
// drive) with its exact range and default, its unit, and for a stepped one a scale point per step
// with the plain value the plug-in reads, labelled so that hosts list them apart and in order. The
// factory presets carry every program's values as port values, in decimals. In the UI description, opts:interface moves from the features to the extension
// data. A file is written only when something changed.
//
// Usage: vexil-lv2-metadata BUNDLE-FOLDER

#include "MendDescriptions.h"
#include "ProcessorFacts.h"

#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{

// Mends one file; true when it changed. A missing file is an error only when required.
bool mendFile (const std::string& path, bool required, const std::function<std::string (const std::string&)>& mend)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
    {
        if (required)
            throw std::runtime_error ("cannot read " + path);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const auto text = buffer.str();

    const auto mended = mend (text);
    if (mended == text)
        return false;

    const auto temporary = path + ".tmp";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out << mended;
        if (! out.flush())
            throw std::runtime_error ("cannot write " + temporary);
    }
    if (std::rename (temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error ("cannot replace " + path);
    return true;
}

} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: vexil-lv2-metadata BUNDLE-FOLDER\n";
        return 2;
    }

    const std::string bundle = argv[1];
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    try
    {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        const auto facts = vexil::lv2meta::pluginFactsOf (*processor, JucePlugin_LV2URI, JucePlugin_Vst3Category);

        const auto plugin = mendFile (bundle + "/dsp.ttl", true, [&] (const std::string& text)
        {
            return vexil::lv2meta::mendPluginDescription (text, facts);
        });
        const auto manifest = mendFile (bundle + "/manifest.ttl", true, [&] (const std::string& text)
        {
            return vexil::lv2meta::mendPresets (text, facts);
        });
        const auto ui = mendFile (bundle + "/ui.ttl", false, vexil::lv2meta::mendUiDescription);

        std::cout << "vexil-lv2-metadata: " << (plugin || manifest || ui ? "mended " : "nothing to mend in ") << bundle << "\n";
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << "vexil-lv2-metadata: " << e.what() << "\n";
        return 1;
    }
}
