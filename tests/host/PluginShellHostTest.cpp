/*
 * Checks what a host learns from the plug-in: its identity, bus layouts, parameter texts and
 * factory programs. The parameter tests work with normalised values from 0 to 1 and compare the
 * texts the plug-in gives for them, while the program tests read plain values out of the saved
 * state. The last test renders audio, so it first sets the bus layout and then prepares the
 * plug-in.
 */
#include "HostedPlugin.h"

#include "host/OfflineRenderer.h"
#include "host/PluginReport.h"
#include "host/TestSignals.h"
#include "plugin/ParameterIds.h"

namespace vexil::test
{
namespace
{

using PluginShell = HostedPluginTest;

TEST_F (PluginShell, IdentifiesItselfAsTheHostSeesIt)
{
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (plugin->getName(), "Vostrande Vexil");
    EXPECT_EQ (description.manufacturerName, "Vostrande Audio");
    // The CMake project's version, the one the packages carry too.
    EXPECT_EQ (description.version, JucePlugin_VersionString);
    EXPECT_EQ (description.category, "Fx|Delay") << "hosts file it under Delay";
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 60.0);
}

TEST_F (PluginShell, AcceptsMonoOrStereoIntoStereoOnly)
{
    // Stereo output is a must, and the input may be mono or stereo; 5.1 is refused on either side.
    // The lookup below uses at(), which throws for a name missing here, so a layout added to
    // standardLayouts needs its entry in this map.
    const std::map<juce::String, bool> expected {
        { "mono>stereo", true },  { "stereo>stereo", true }, { "stereo>mono", false },   { "mono>mono", false },
        { "5.1>stereo", false },  { "stereo>5.1", false },
    };

    for (const auto& [name, layout] : standardLayouts())
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), expected.at (name)) << name;
}

// One row of the parameter table: the identity a host sees, and the texts for the default and for
// the normalised values 0 and 1.
struct ParameterExpectation
{
    const char* id;
    const char* name;
    const char* textAtDefault;
    const char* textAtMinimum;
    const char* textAtMaximum;
};

TEST_F (PluginShell, ListsTheTwentyParametersInOrderWithTheirTexts)
{
    // A row's position is the parameter's index in the host's list, so moving a row means the
    // plug-in's order has changed too. Hosts may address parameters by that index.
    const ParameterExpectation expected[] = {
        { "time", "Time", "375 ms", "1.00 ms", "60.0 s" },
        { "sync", "Sync", "Off", "Off", "On" },
        { "division", "Division", "1/4", "1/64 T", "16 bar" },
        { "feedback", "Feedback", "45.0 %", "0.00 %", "100 %" },
        { "pingSide", "Ping-Pong Side", "Left", "Left", "Right" },
        { "pingAmount", "Ping-Pong Amount", "0.00 %", "0.00 %", "100 %" },
        { "lowCut", "Low Cut", "60.0 Hz", "20.0 Hz", "20.00 kHz" },
        { "highCut", "High Cut", "12.00 kHz", "20.0 Hz", "20.00 kHz" },
        { "wow", "Wow", "15.0 %", "0.00 %", "100 %" },
        { "flutter", "Flutter", "10.0 %", "0.00 %", "100 %" },
        { "saturation", "Saturation", "20.0 %", "0.00 %", "100 %" },
        { "shuffle", "Shuffle", "Off", "Off", "On" },
        { "rate", "Shuffle Rate", "1/8", "1/64 T", "16 bar" },
        { "fade", "Shuffle Fade", "20.0 %", "0.00 %", "100 %" },
        { "flip", "Flip", "Off", "Off", "On" },
        { "freeze", "Freeze", "Off", "Off", "On" },
        { "mix", "Mix", "35.0 %", "0.00 %", "100 %" },
        { "output", "Output", "0.00 dB", "-24.0 dB", "12.0 dB" },
        { "age", "Age", "0.00 %", "0.00 %", "100 %" },
        { "tone", "Tone", "0.00 %", "-100 %", "100 %" },
    };

    const auto& parameters = plugin->getParameters();
    // An assertion, not an expectation, because the loop below indexes the first 20 entries
    // without a check of its own.
    ASSERT_EQ (parameters.size(), 22) << "20 parameters plus the client's bypass and program parameters";

    for (int i = 0; i < 20; ++i)
    {
        const auto& e = expected[i];
        auto& p = *parameters[i];
        SCOPED_TRACE (e.id);
        EXPECT_EQ (parameterIdOf (p), e.id);
        EXPECT_EQ (p.getName (256), e.name);
        EXPECT_EQ (p.getText (p.getDefaultValue(), 256), e.textAtDefault);
        EXPECT_EQ (p.getText (0.0f, 256), e.textAtMinimum);
        EXPECT_EQ (p.getText (1.0f, 256), e.textAtMaximum);
        EXPECT_TRUE (p.isAutomatable());
    }

    // The client's own parameters follow the plug-in's, at indices 20 and 21. Their order is left
    // open: the names are collected and only searched for Bypass.
    juce::StringArray clientNames;
    for (int i = 20; i < parameters.size(); ++i)
        clientNames.add (parameters[i]->getName (256));
    EXPECT_TRUE (clientNames.contains ("Bypass")) << clientNames.joinIntoString (", ");
}

TEST_F (PluginShell, SkewedRangesCentreWhereTheKnobsDo)
{
    // The middle of the knob is far from the middle of the range. Time runs from 1 ms to 60 s, so
    // a linear range would read about 30 s at 0.5 instead of 700 ms; the cut filters, from 20 Hz
    // to 20 kHz, would read about 10 kHz instead of 630 Hz.
    EXPECT_EQ (parameter ("time").getText (0.5f, 256), "700 ms");
    EXPECT_EQ (parameter ("lowCut").getText (0.5f, 256), "630 Hz");
    EXPECT_EQ (parameter ("highCut").getText (0.5f, 256), "630 Hz");
}

TEST_F (PluginShell, TypedTextsSetTheValuesTheyName)
{
    // Each text goes to a normalised value and back to a text. The cases cover a unit in another
    // case (1.5S), a number without its unit (-6), a named choice, and values beyond the range,
    // which stop at its end: 99 s becomes 60.0 s and -5 becomes 0.00 %.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        { "highCut", "3 kHz", "3.00 kHz" }, { "time", "2 s", "2.00 s" },      { "time", "250 ms", "250 ms" },
        { "time", "1.5S", "1.50 s" },       { "output", "-6", "-6.00 dB" },   { "division", "1/8 D", "1/8 D" },
        { "time", "99 s", "60.0 s" },       { "output", "40 dB", "12.0 dB" }, { "feedback", "-5", "0.00 %" },
    };

    for (const auto& [id, typed, shown] : cases)
    {
        auto& p = parameter (id);
        EXPECT_EQ (p.getText (p.getValueForText (typed), 256), shown) << id << " '" << typed << "'";
    }
}

TEST_F (PluginShell, ListsElevenProgramsFromInitToDottedDrift)
{
    const juce::StringArray expected { "Init", "Clean Slate", "Shoebox Tapes", "Memory Shuffle",
                                       "Backwards Glance", "Left Hand First", "Tremolo Ghost", "Long Hallway",
                                       "Warped Lullaby", "Splice Room", "Dotted Drift" };
    ASSERT_EQ (plugin->getNumPrograms(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (plugin->getProgramName (i), expected[i]);

    // With eleven names the valid indices are 0 to 10, so -1 and 11 are the nearest ones outside
    // on either side; both give an empty name.
    EXPECT_EQ (plugin->getProgramName (-1), "");
    EXPECT_EQ (plugin->getProgramName (11), "");
}

// After a program change the host stores the program's whole sound: its values over the defaults.
TEST_F (PluginShell, ProgramsAreCompleteSoundsOverTheDefaults)
{
    // Compares the named values with the saved state. A value missing from the state counts as -1,
    // which none of the lists below expects, so it fails instead of passing as 0. Choices are
    // saved as their index: 13 is the division's default, 1/4, and 10 is the rate's default, 1/8.
    const auto expectSaved = [this] (std::initializer_list<std::pair<const char*, double>> values)
    {
        const auto tree = savedTree();
        ASSERT_NE (tree, nullptr);
        for (const auto& [id, value] : values)
            EXPECT_NEAR (savedValue (*tree, id).value_or (-1.0), value, 1.0e-3) << id;
    };

    // The programs follow one another on the same instance on purpose: what one leaves behind
    // shows in the next. Program 3 switches shuffle and sync on, and program 7 must bring both
    // back to 0.
    plugin->setCurrentProgram (3); // Memory Shuffle
    EXPECT_EQ (plugin->getCurrentProgram(), 3);
    expectSaved ({ { "shuffle", 1 }, { "sync", 1 }, { "division", 16 }, { "rate", 10 }, { "fade", 15 } });

    plugin->setCurrentProgram (7); // Long Hallway: shuffle and sync return to off, so the time knob rules
    expectSaved ({ { "shuffle", 0 }, { "sync", 0 }, { "time", 8000 }, { "pingSide", 1 }, { "division", 13 } });

    plugin->setCurrentProgram (5); // Left Hand First sets the side although left is also the default
    expectSaved ({ { "pingSide", 0 }, { "division", 11 }, { "pingAmount", 100 } });

    plugin->setCurrentProgram (1); // Clean Slate: zero, not the defaults 15, 10 and 20
    expectSaved ({ { "wow", 0 }, { "flutter", 0 }, { "saturation", 0 }, { "highCut", 20000 }, { "time", 375 } });

    // Program 1 has just left wow, flutter and saturation at 0 and the high cut at 20000, so 15,
    // 10, 20 and 12000 here can't be leftovers.
    plugin->setCurrentProgram (0); // Init: every default
    expectSaved ({ { "time", 375 }, { "sync", 0 }, { "division", 13 }, { "feedback", 45 }, { "lowCut", 60 },
                   { "highCut", 12000 }, { "wow", 15 }, { "flutter", 10 }, { "saturation", 20 }, { "rate", 10 },
                   { "fade", 20 }, { "mix", 35 }, { "output", 0 }, { "age", 0 }, { "tone", 0 } });
}

TEST_F (PluginShell, AMonoInputReachesBothOutputChannels)
{
    // The layout has to be in place before prepareToPlay, which sets the plug-in up for the
    // channels it will get.
    auto layout = plugin->getBusesLayout();
    layout.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (plugin->setBusesLayout (layout));
    plugin->prepareToPlay (sampleRate, blockSize);

    const auto input = makeSignal (SignalKind::sine, 1, 4 * blockSize, sampleRate, 440.0);
    const auto output = renderOffline (*plugin, input, blockSize, nullptr, {});

    ASSERT_EQ (output.getNumChannels(), 2);
    // Two silent channels would also be equal, so the level is checked before the samples are
    // compared.
    EXPECT_GT (output.getMagnitude (0, 0, output.getNumSamples()), 0.1f);
    for (int i = 0; i < output.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (0, i), output.getSample (1, i)) << "sample " << i;
    plugin->releaseResources();
}

} // namespace
} // namespace vexil::test
