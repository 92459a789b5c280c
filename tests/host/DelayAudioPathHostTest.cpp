/*
 * Judges the delay by offline renders at 48 kHz: where an impulse's echo lands, how loud the
 * signal is and how high it peaks. A test sets parameters as text, then renders; each render
 * prepares and releases the plug-in again, while the parameters stay set for the next one.
 */
#include "HostedPlugin.h"

#include "host/OfflineRenderer.h"
#include "host/TestSignals.h"

namespace vexil::test
{
namespace
{

// Renders an impulse through the hosted plug-in with every colour stage out of the way and
// returns the sample index of the loudest echo.
class DelayAudioPath : public HostedPluginTest
{
protected:
    // With the mix at 100 the dry impulse cannot win as the loudest sample, and without feedback
    // no repeats follow the first echo.
    void makeClean()
    {
        const std::pair<const char*, const char*> clean[] = {
            { "mix", "100" },     { "feedback", "0" }, { "wow", "0" },     { "flutter", "0" },
            { "saturation", "0" }, { "lowCut", "20" }, { "highCut", "20000" }, { "age", "0" },
        };
        for (const auto& [id, value] : clean)
            setValue (id, value);
    }

    void setValue (const juce::String& id, const juce::String& value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (normalisedValueFor (p, value));
    }

    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, std::optional<TransportSettings> transport)
    {
        plugin->prepareToPlay (sampleRate, 4096);
        // The play head is handed over only when a transport was given, so having no play head and
        // having one without a tempo stay separate cases.
        RenderPlayHead playHead (transport.value_or (TransportSettings {}), sampleRate);
        auto output = renderOffline (*plugin, input, 4096, transport.has_value() ? &playHead : nullptr, {});
        plugin->releaseResources();
        return output;
    }

    // The render must outlast the expected delay, or the echo falls outside it. A silent left
    // channel gives 0.
    int echoPosition (double seconds, std::optional<TransportSettings> transport)
    {
        const auto input = makeSignal (SignalKind::impulse, 2, (int) (seconds * sampleRate), sampleRate, 0.0);
        return loudestSample (render (input, transport));
    }
};

TEST_F (DelayAudioPath, SyncTurnsTheDivisionIntoTimeAtTheHostTempo)
{
    makeClean();
    setValue ("sync", "1");
    // 100 ms would land at sample 4800, so an echo at 24000 (60 / 120 = 0.5 s) must come from the
    // division.
    setValue ("time", "100");

    setValue ("division", "1/4");
    EXPECT_NEAR (echoPosition (1.0, TransportSettings { 120.0, true, 0.0 }), 24000, 2) << "500 ms at 120 bpm";
    EXPECT_NEAR (echoPosition (1.0, TransportSettings { std::nullopt, true, 0.0 }), 24000, 2) << "no tempo is 120 bpm";
    EXPECT_NEAR (echoPosition (1.0, std::nullopt), 24000, 2) << "no play head is 120 bpm";

    // Sixteen bars of four beats at 20 bpm last 16 * 4 * 3 = 192 s, far over the limit; 61 s
    // leaves room for an echo at 60 s.
    setValue ("division", "16 bar");
    EXPECT_NEAR (echoPosition (61.0, TransportSettings { 20.0, true, 0.0 }), 60 * 48000, 2) << "limited to 60 s";
}

TEST_F (DelayAudioPath, WithoutSyncTheTimeKnobRules)
{
    makeClean();
    setValue ("time", "250 ms");
    // Sync is left at its default, off, so this division must have no effect.
    setValue ("division", "1/1");
    EXPECT_NEAR (echoPosition (0.5, TransportSettings {}), 12000, 2);
}

TEST_F (DelayAudioPath, OutputGainScalesTheWholeSignal)
{
    setValue ("mix", "0");
    const auto input = makeSignal (SignalKind::sine, 2, 24000, sampleRate, 440.0);

    // The second half skips any settling at the start and holds 110 whole cycles of 440 Hz.
    const auto reference = render (input, std::nullopt).getRMSLevel (0, 12000, 12000);
    ASSERT_NEAR (reference, input.getRMSLevel (0, 12000, 12000), 1.0e-3);

    // Each ratio is 10^(dB / 20): 12 dB gives 10^0.6 = 3.981.
    const std::pair<const char*, double> gains[] = { { "-24", 0.0631 }, { "12", 3.981 } };
    for (const auto& [decibels, ratio] : gains)
    {
        setValue ("output", decibels);
        EXPECT_NEAR (render (input, std::nullopt).getRMSLevel (0, 12000, 12000) / reference, ratio, 1.0e-3)
            << decibels << " dB";
    }
}

TEST_F (DelayAudioPath, EveryFactoryProgramEchoes)
{
    const auto input = makeSignal (SignalKind::pluck, 2, 10 * 48000, sampleRate, 440.0);
    // Program 0 holds the defaults and is left out.
    for (int program = 1; program < plugin->getNumPrograms(); ++program)
    {
        plugin->setCurrentProgram (program);
        const auto output = render (input, TransportSettings {});

        // The pluck stops after two seconds; what follows is tape (eight seconds of it at most).
        const auto tail = output.getRMSLevel (0, (int) (2.5 * 48000), (int) (7.5 * 48000));
        EXPECT_GT (tail, 0.003f) << plugin->getProgramName (program).toStdString();
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_LT (output.getMagnitude (channel, 0, output.getNumSamples()), 4.0f);
    }
}

} // namespace
} // namespace vexil::test
