#pragma once

#include "HostedPlugin.h"

#include "host/OfflineRenderer.h"
#include "host/TestSignals.h"

namespace vexil::test
{

inline constexpr auto lv2PluginUri = "https://vostrande.audio/plugins/vexil";

// JUCE's LV2 hosting saves a plug-in as the Turtle text of an LV2 state; the plug-in's own chunk is
// its "StateString" property, in JUCE's base64 form.
inline juce::MemoryBlock lv2PluginChunkOf (const juce::MemoryBlock& hostState)
{
    const auto text = hostState.toString();
    const auto key = juce::String (lv2PluginUri) + ":StateString>";
    const auto at = text.indexOf (key);
    if (at < 0)
        return {};
    const auto open = text.indexOfChar (at + key.length(), '"');
    const auto close = text.indexOfChar (open + 1, '"');
    juce::MemoryBlock chunk;
    if (open < 0 || close < 0 || ! chunk.fromBase64Encoding (text.substring (open + 1, close)))
        return {};
    return chunk;
}

inline void runOneBlock (juce::AudioProcessor& processor, int numSamples = 512)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// The built LV2 bundle, loaded through JUCE's LV2 hosting as a Linux host loads it, next to the
// built VST3 (the fixture's `plugin`), which shows what the same settings should give.
class Lv2HostedPluginTest : public HostedPluginTest
{
protected:
    void SetUp() override
    {
        HostedPluginTest::SetUp();

        // JUCE's hosting searches the user's and the system's LV2 folders before any other, and
        // takes the first copy of a URI it meets. The test process has a home of its own that
        // holds the build (support/ScratchLv2Home.h), so only a newer version in a system folder
        // can come before it; the run's summary then names the skipped test and fails.
        juce::String error;
        lv2 = loadLv2Plugin (juce::File (VEXIL_TEST_LV2_PATH), lv2PluginUri, sampleRate, blockSize, error);
        if (lv2 == nullptr && error.startsWith (lv2ShadowedError))
            GTEST_SKIP() << error << " (the tests' own home holds only the build, so this is a newer version in "
                                     "/usr/lib/lv2 or /usr/local/lib/lv2, or that home could not be made)";
        ASSERT_NE (lv2, nullptr) << error;
    }

    static std::unique_ptr<juce::AudioPluginInstance> loadLv2()
    {
        juce::String error;
        auto instance = loadLv2Plugin (juce::File (VEXIL_TEST_LV2_PATH), lv2PluginUri, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // A hosted LV2 parameter by the plug-in's id: JUCE's hosting names it after its port's symbol.
    static juce::AudioProcessorParameter& lv2Parameter (juce::AudioPluginInstance& instance, const juce::String& id)
    {
        for (auto* p : instance.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID() == "sym:" + id)
                    return *p;
        throw std::runtime_error (("no LV2 parameter " + id).toStdString());
    }

    // Sets an LV2 parameter as a host's generic controls do: a named value through its scale
    // point, anything else as a plain number in the parameter's range.
    static void choose (juce::AudioPluginInstance& instance, const juce::String& id, const juce::String& text)
    {
        auto& p = lv2Parameter (instance, id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.getValueForText (text));
        p.endChangeGesture();
    }

    // The plug-in's own tree, from the host's LV2 state of it.
    static std::unique_ptr<juce::XmlElement> lv2SavedTree (juce::AudioPluginInstance& instance)
    {
        const auto chunk = lv2PluginChunkOf (stateOf (instance));
        return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    }

    static juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input)
    {
        instance.prepareToPlay (sampleRate, blockSize);
        RenderPlayHead playHead (TransportSettings {}, sampleRate);
        auto output = renderOffline (instance, input, blockSize, &playHead, {});
        instance.releaseResources();
        return output;
    }

    // How far apart two renders are: the largest difference relative to the larger peak, in dB.
    static double differenceInDecibels (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float difference = 0.0f, peak = 0.0f;
        for (int channel = 0; channel < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++channel)
            for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            {
                difference = juce::jmax (difference, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
                peak = juce::jmax (peak, std::abs (a.getSample (channel, i)), std::abs (b.getSample (channel, i)));
            }
        return juce::Decibels::gainToDecibels ((double) difference / juce::jmax (1.0e-30, (double) peak), -400.0);
    }

    std::unique_ptr<juce::AudioPluginInstance> lv2;
};

} // namespace vexil::test
