#include "HostedPlugin.h"

#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/base/ipluginbase.h>

namespace vexil::test
{
namespace
{

using PluginShell = HostedPluginTest;

#if JUCE_LINUX
// The module's factory, as a host reads it before it creates anything.
class ModuleFactory
{
public:
    ModuleFactory() : module (bundle().getChildFile ("Contents/x86_64-linux/Vostrande Vexil.so").getFullPathName())
    {
        using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*)();
        if (auto getFactory = reinterpret_cast<GetFactory> (module.getFunction ("GetPluginFactory")))
            factory = getFactory();
    }

    ~ModuleFactory()
    {
        if (factory != nullptr)
            factory->release();
    }

    static juce::File bundle() { return juce::File (VEXIL_TEST_VST3_PATH); }

    template <typename Interface>
    Interface* query() const
    {
        void* result = nullptr;
        return factory != nullptr && factory->queryInterface (Interface::iid, &result) == Steinberg::kResultOk
                   ? static_cast<Interface*> (result) : nullptr;
    }

    juce::DynamicLibrary module;
    Steinberg::IPluginFactory* factory = nullptr;
};
#endif

// The factory information hosts read from the module: vendor, website and e-mail.
TEST_F (PluginShell, FactoryGivesTheMakersWebsiteAndEmail)
{
   #if JUCE_LINUX
    ModuleFactory module;
    ASSERT_NE (module.factory, nullptr);

    Steinberg::PFactoryInfo info;
    EXPECT_EQ (module.factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Vostrande Audio");
    EXPECT_STREQ (info.url, "https://vostrande.audio");
    EXPECT_TRUE (juce::String (info.email).matchesWildcard ("mailto:*@vostrande.audio", false)) << info.email;
   #endif
}

// Hosts sort their browsers by the sub-categories of the class information, which the second and
// third versions of the factory interface carry: both classes are effects filed under Delay.
TEST_F (PluginShell, FactoryFilesBothClassesAsADelay)
{
   #if JUCE_LINUX
    ModuleFactory module;
    auto* factory2 = module.query<Steinberg::IPluginFactory2>();
    auto* factory3 = module.query<Steinberg::IPluginFactory3>();
    ASSERT_NE (factory2, nullptr);
    ASSERT_NE (factory3, nullptr);

    ASSERT_EQ (module.factory->countClasses(), 2);
    for (Steinberg::int32 i = 0; i < 2; ++i)
    {
        Steinberg::PClassInfo2 info;
        Steinberg::PClassInfoW unicodeInfo;
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), Steinberg::kResultOk);
        ASSERT_EQ (factory3->getClassInfoUnicode (i, &unicodeInfo), Steinberg::kResultOk);
        EXPECT_STREQ (info.subCategories, "Fx|Delay") << info.category;
        EXPECT_STREQ (unicodeInfo.subCategories, "Fx|Delay") << info.category;
    }
    factory3->release();
    factory2->release();

    // A host that finds a module information file reads the classes from it instead of loading
    // the module; this JUCE writes none, and one that appears must say the same as the factory.
    EXPECT_FALSE (ModuleFactory::bundle().getChildFile ("Contents/Resources/moduleinfo.json").exists())
        << "check its sub-categories here too";
   #endif
}

} // namespace
} // namespace vexil::test
