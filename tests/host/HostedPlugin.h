#pragma once

#include "host/HostState.h"
#include "host/ParameterLookup.h"
#include "host/PluginLoader.h"

#include <gtest/gtest.h>

namespace vexil::test
{

// The plug-in's chunk inside the host's state, without the private data of JUCE's client.
inline juce::MemoryBlock pluginChunkOf (const juce::MemoryBlock& hostState)
{
    const auto component = componentStateOf (hostState);
    if (component.getSize() < 9)
        return {};
    const auto length = juce::ByteOrder::littleEndianInt (component.getData()) == 0x21324356
                            ? juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4) : 0u;
    return { component.getData(), juce::jmin ((size_t) length + 9, component.getSize()) };
}

// The sample index of the loudest sample of the left channel: where an impulse's echo lands.
inline int loudestSample (const juce::AudioBuffer<float>& output)
{
    int loudest = 0;
    for (int i = 1; i < output.getNumSamples(); ++i)
        if (std::abs (output.getSample (0, i)) > std::abs (output.getSample (0, loudest)))
            loudest = i;
    return loudest;
}

inline juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

// The built VST3, loaded through JUCE's VST3 hosting as a DAW loads it. Each test gets a fresh
// instance, so nothing one test does can leak into the next.
class HostedPluginTest : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    void SetUp() override
    {
        plugin = load();
        ASSERT_NE (plugin, nullptr);
    }

    static std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = loadPlugin (juce::File (VEXIL_TEST_VST3_PATH), sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    juce::AudioProcessorParameter& parameter (const juce::String& id) const
    {
        auto* found = findParameter (*plugin, id);
        if (found == nullptr)
            throw std::runtime_error (("no parameter " + id).toStdString());
        return *found;
    }

    juce::String textOf (const juce::String& id) const
    {
        auto& p = parameter (id);
        return p.getText (p.getValue(), 256);
    }

    // The plug-in's own tree as the host saves it.
    std::unique_ptr<juce::XmlElement> savedTree() const
    {
        const auto chunk = pluginChunkOf (stateOf (*plugin));
        return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    }

    // The plain value of a parameter in the saved tree.
    static std::optional<double> savedValue (const juce::XmlElement& tree, const juce::String& id)
    {
        for (auto* param : tree.getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == id)
                return param->getDoubleAttribute ("value");
        return std::nullopt;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

} // namespace vexil::test
