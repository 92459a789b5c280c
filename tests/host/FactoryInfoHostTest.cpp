#include "HostedPlugin.h"

namespace vexil::test
{

// The start of the VST3 factory interface as hosts call it: the COM-style base, then the call
// that fills the vendor, url and e-mail that hosts show. Outside the anonymous namespace, so that
// the compiler cannot conclude that nothing implements it.
struct FactoryInfo
{
    char vendor[64];
    char url[256];
    char email[128];
    std::int32_t flags;
};

struct PluginFactory
{
    virtual std::int32_t queryInterface (const char*, void**) = 0;
    virtual std::uint32_t addRef() = 0;
    virtual std::uint32_t release() = 0;
    virtual std::int32_t getFactoryInfo (FactoryInfo*) = 0;

protected:
    ~PluginFactory() = default;
};

namespace
{

using PluginShell = HostedPluginTest;

TEST_F (PluginShell, FactoryGivesTheMakersWebsiteAndEmail)
{
   #if JUCE_LINUX
    juce::DynamicLibrary module (juce::File (VEXIL_TEST_VST3_PATH).getChildFile ("Contents/x86_64-linux/Vostrande Vexil.so").getFullPathName());
    auto getFactory = reinterpret_cast<PluginFactory* (*)()> (module.getFunction ("GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    FactoryInfo info {};
    EXPECT_EQ (factory->getFactoryInfo (&info), 0);
    factory->release();
    EXPECT_STREQ (info.vendor, "Vostrande Audio");
    EXPECT_STREQ (info.url, "https://vostrande.audio");
    EXPECT_TRUE (juce::String (info.email).matchesWildcard ("mailto:*@vostrande.audio", false)) << info.email;
   #endif
}

} // namespace
} // namespace vexil::test
