#pragma once

#include "host/ParameterLookup.h"
#include "host/PluginLoader.h"

#include <gtest/gtest.h>

namespace vexil::test
{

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

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

} // namespace vexil::test
