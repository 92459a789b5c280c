// Built only where the tests know the LV2 bundle (not in the sanitizer builds).
#ifdef VEXIL_TEST_LV2_PATH

#include "Lv2HostedPlugin.h"

#include "plugin/ParameterIds.h"

namespace vexil::test
{
namespace
{

using Lv2Host = Lv2HostedPluginTest;

// Impulse in, echo only out: every colour stage out of the way, one repeat.
const std::pair<const char*, const char*> cleanEcho[] = {
    { "mix", "100" },       { "feedback", "0" }, { "wow", "0" },          { "flutter", "0" },
    { "saturation", "0" },  { "lowCut", "20" },  { "highCut", "20000" }, { "age", "0" },
};

TEST_F (Lv2Host, AnEighthChosenByNameEchoesAfter250MillisecondsAt120Bpm)
{
    for (const auto& [id, value] : cleanEcho)
    {
        choose (*lv2, id, value);
        parameter (id).setValueNotifyingHost (normalisedValueFor (parameter (id), value));
    }
    choose (*lv2, "sync", "On");
    choose (*lv2, "division", "10: 1/8");
    parameter ("sync").setValueNotifyingHost (1.0f);
    parameter ("division").setValueNotifyingHost (normalisedValueFor (parameter ("division"), "1/8"));

    // JUCE's hosting hands values to a plug-in's ports with its next block, and remakes the
    // instance from its saved state and ports when it prepares it (render does): a block first.
    runOneBlock (*lv2);

    const auto input = makeSignal (SignalKind::impulse, 2, (int) (0.5 * sampleRate), sampleRate, 0.0);
    const auto throughLv2 = render (*lv2, input);
    const auto throughVst3 = render (*plugin, input);

    const auto echo = loudestSample (throughLv2);
    const auto difference = differenceInDecibels (throughLv2, throughVst3);
    std::cout << "LV2, \"1/8\" by its scale point at 120 bpm: echo at " << echo << " samples = "
              << 1000.0 * echo / sampleRate << " ms; LV2 against VST3: " << difference << " dB\n";
    EXPECT_NEAR (echo, 12000, 2) << "250 ms at 48 kHz";
    EXPECT_LT (difference, -100.0);
}

TEST_F (Lv2Host, ItsStateRestoresTheSameSoundInANewInstance)
{
    lv2->setCurrentProgram (3);
    const std::pair<const char*, const char*> edits[] = {
        { "feedback", "77.5" }, { "flip", "On" }, { "division", "17: 1/2 D" }, { "pingSide", "Right" }, { "time", "812" },
    };
    for (const auto& [id, value] : edits)
        choose (*lv2, id, value);
    runOneBlock (*lv2);
    const auto saved = stateOf (*lv2);

    auto fresh = loadLv2();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());
    runOneBlock (*fresh);

    const auto original = lv2PluginChunkOf (saved), restored = lv2PluginChunkOf (stateOf (*fresh));
    ASSERT_GT (original.getSize(), 100u);
    EXPECT_EQ (restored.toString(), original.toString());

    // The host's own view of the parameters follows the restored plug-in.
    for (const auto* id : corvane::parameterIds)
        EXPECT_NEAR (lv2Parameter (*fresh, id).getValue(), lv2Parameter (*lv2, id).getValue(), 1.0e-6f) << id;
    EXPECT_EQ (lv2Parameter (*fresh, "division").getCurrentValueAsText(), "17: 1/2 D");

    const auto input = makeSignal (SignalKind::pluck, 2, 2 * (int) sampleRate, sampleRate, 440.0);
    EXPECT_LT (differenceInDecibels (render (*fresh, input), render (*lv2, input)), -100.0);
}

TEST_F (Lv2Host, TheManifestsPresetsLoadTheVst3sPrograms)
{
    ASSERT_EQ (lv2->getNumPrograms(), plugin->getNumPrograms());
    juce::StringArray lv2Names, vst3Names;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
    {
        lv2Names.add (lv2->getProgramName (i));
        vst3Names.add (plugin->getProgramName (i));
    }
    // The host lists the presets in its own order.
    lv2Names.sort (false);
    vst3Names.sort (false);
    EXPECT_EQ (lv2Names, vst3Names);

    for (int i = 0; i < lv2->getNumPrograms(); ++i)
    {
        const auto name = lv2->getProgramName (i);
        SCOPED_TRACE (name);
        const auto vst3Program = programIndexFor (*plugin, name);
        ASSERT_TRUE (vst3Program.has_value());
        lv2->setCurrentProgram (i);
        plugin->setCurrentProgram (*vst3Program);
        runOneBlock (*lv2);

        const auto fromLv2 = lv2SavedTree (*lv2), fromVst3 = savedTree();
        ASSERT_NE (fromLv2, nullptr);
        ASSERT_NE (fromVst3, nullptr);
        EXPECT_EQ (fromLv2->getStringAttribute ("presetName"), name);
        for (const auto* id : corvane::parameterIds)
        {
            EXPECT_EQ (savedValue (*fromLv2, id), savedValue (*fromVst3, id)) << id;

            // The host learns the program's values: a named value shows its name (a note value
            // after its number), a number itself.
            const auto& p = parameter (id);
            const auto expected = savedValue (*fromVst3, id).value_or (-1.0);
            const auto shown = lv2Parameter (*lv2, id).getCurrentValueAsText();
            if (p.isDiscrete())
            {
                const auto name = p.getText ((float) expected / (float) (p.getNumSteps() - 1), 256);
                EXPECT_TRUE (shown == name || shown == juce::String ((int) expected).paddedLeft ('0', 2) + ": " + name)
                    << id << ": " << shown << " for " << name;
            }
            else
                EXPECT_NEAR (shown.getDoubleValue(), expected, 1.0e-4 * juce::jmax (1.0, std::abs (expected))) << id;
        }
    }
}

} // namespace
} // namespace vexil::test

#endif
