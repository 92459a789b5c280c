#include "HostedPlugin.h"

#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/base/ipluginbase.h>

namespace vexil::test
{
namespace
{

using PluginShell = HostedPluginTest;

// The factory information hosts read from the module: vendor, website and e-mail.
TEST_F (PluginShell, FactoryGivesTheMakersWebsiteAndEmail)
{
   #if JUCE_LINUX
    juce::DynamicLibrary module (juce::File (VEXIL_TEST_VST3_PATH).getChildFile ("Contents/x86_64-linux/Vostrande Vexil.so").getFullPathName());
    auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (PLUGIN_API*)()> (module.getFunction ("GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo info;
    EXPECT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    factory->release();
    EXPECT_STREQ (info.vendor, "Vostrande Audio");
    EXPECT_STREQ (info.url, "https://vostrande.audio");
    EXPECT_TRUE (juce::String (info.email).matchesWildcard ("mailto:*@vostrande.audio", false)) << info.email;
   #endif
}

} // namespace
} // namespace vexil::test
