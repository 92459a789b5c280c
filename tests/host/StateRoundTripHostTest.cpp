/*
 * Checks that a saved state brings the sound back, and that a damaged one is ignored. The tests
 * change parameters from the host's side, run a block, take the state and hand it to an instance,
 * then look at the parameters and at the plug-in's own chunk inside the host's state. The chunk is
 * XML in JUCE's binary wrapping, so the tests can also edit it or break it on purpose.
 */
#include "HostedPlugin.h"

#include "plugin/ParameterIds.h"

namespace vexil::test
{
namespace
{

using StateRoundTrip = HostedPluginTest;

// Runs a silent stereo block. The tests call it after setting parameters and before reading the
// state, so the new values have passed through a process call by then.
void runOneBlock (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

TEST_F (StateRoundTrip, AFreshInstanceRestoresTheWholeSound)
{
    // The program comes first because it is a whole sound: chosen after the two edits, it would
    // overwrite them. Feedback at 0.777 stands for 77.7 %.
    plugin->setCurrentProgram (3);
    parameter ("feedback").setValueNotifyingHost (0.777f);
    parameter ("flip").setValueNotifyingHost (1.0f);
    runOneBlock (*plugin);

    // Vary depths have no host parameter: they come in through a state the user saved before.
    auto xml = savedTree();
    ASSERT_NE (xml, nullptr);
    auto* vary = xml->getChildByName ("VARY");
    ASSERT_NE (vary, nullptr);
    vary->setAttribute ("time", 0.25);
    vary->setAttribute ("wow", 0.5);
    vary->setAttribute ("qv_rate", 5);
    xml->setAttribute ("randomAmount", 0.8);
    juce::MemoryBlock withVary;
    juce::AudioProcessor::copyXmlToBinary (*xml, withVary);
    plugin->setStateInformation (hostStateWith (withVary).getData(), (int) hostStateWith (withVary).getSize());

    // The state is taken again from the plug-in that has loaded the edited one, so the vary depths
    // must survive two loads and two saves before they are checked.
    const auto saved = stateOf (*plugin);
    auto fresh = load();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto original = pluginChunkOf (saved), restored = pluginChunkOf (stateOf (*fresh));
    EXPECT_EQ (restored.toString(), original.toString());

    // Attributes read from XML become text properties, hence the comparison with "3" and the casts
    // to numbers.
    const auto tree = juce::ValueTree::fromXml (*juce::AudioProcessor::getXmlFromBinary (restored.getData(), (int) restored.getSize()));
    EXPECT_EQ (tree["preset"].toString(), "3");
    EXPECT_EQ (tree["presetName"].toString(), "Memory Shuffle");
    EXPECT_DOUBLE_EQ ((double) tree.getChildWithName ("VARY")["time"], 0.25);
    EXPECT_DOUBLE_EQ ((double) tree.getChildWithName ("VARY")["wow"], 0.5);
    EXPECT_EQ ((int) tree.getChildWithName ("VARY")["qv_rate"], 5);

    EXPECT_EQ (fresh->getCurrentProgram(), 3);
    EXPECT_NEAR (findParameter (*fresh, "feedback")->getValue(), 0.777f, 1.0e-6f);
    EXPECT_EQ (findParameter (*fresh, "flip")->getValue(), 1.0f);
    for (int i = 0; i < plugin->getParameters().size(); ++i)
        EXPECT_NEAR (fresh->getParameters()[i]->getValue(), plugin->getParameters()[i]->getValue(), 1.0e-6f)
            << plugin->getParameters()[i]->getName (64);
}

TEST_F (StateRoundTrip, TruncatedOrGarbageStateLeavesAFreshInstanceUnchanged)
{
    // The damaged chunks are made from program 7, while the plug-in under test stays at program 0.
    // Had any part of the program choice been taken over, getCurrentProgram would show it.
    auto other = load();
    ASSERT_NE (other, nullptr);
    other->setCurrentProgram (7);
    const auto good = pluginChunkOf (stateOf (*other));
    ASSERT_GT (good.getSize(), 100u);

    const auto before = pluginChunkOf (stateOf (*plugin));
    // The fixed seed gives the same garbage in each run, so a failure can be repeated.
    juce::Random random (3);
    juce::MemoryBlock garbage (good.getSize());
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());
    auto wrongText = good;
    // Starts at 8 to keep the header that the "header only" case consists of. The chunk still
    // looks like wrapped XML of the right length, and it is the text itself that fails to parse.
    for (size_t i = 8; i < wrongText.getSize(); i += 7)
        wrongText[i] = '<';

    const std::pair<const char*, juce::MemoryBlock> cases[] {
        { "truncated", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "header only", juce::MemoryBlock (good.getData(), 8) },
        { "garbage", garbage },
        { "garbled text", wrongText },
    };

    for (const auto& [name, chunk] : cases)
    {
        const auto hostState = hostStateWith (chunk);
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
        EXPECT_EQ (pluginChunkOf (stateOf (*plugin)).toString(), before.toString()) << name;
        EXPECT_EQ (plugin->getCurrentProgram(), 0) << name;
    }
}

// A host reads back the normalised value that a restored plain value implies: a switch it had left
// at 0.25 ("off") reads 0 after restoring a state in which the switch is off, a choice reads its
// index ÷ (count − 1).
TEST_F (StateRoundTrip, RestoredParametersReadBackAtTheirCanonicalValues)
{
    // Snaps a value to the nearest step of a stepped parameter and leaves a continuous one as it
    // is. With three steps last is 2, so 0.6 becomes round (1.2) / 2 = 0.5.
    const auto canonical = [] (const juce::AudioProcessorParameter& p, float value)
    {
        if (! p.isDiscrete())
            return value;
        const auto last = (float) (p.getNumSteps() - 1);
        return std::round (value * last) / last;
    };
    const auto setFromHost = [] (juce::AudioProcessorParameter& p, float value)
    {
        p.beginChangeGesture();
        p.setValueNotifyingHost (value);
        p.endChangeGesture();
    };

    juce::Random random (11);
    std::vector<float> saved;
    for (const auto* id : corvane::parameterIds)
    {
        saved.push_back (random.nextFloat());
        setFromHost (parameter (id), saved.back());
    }
    runOneBlock (*plugin);
    const auto state = stateOf (*plugin);

    // New values; stepped ones stay on the same step but off its canonical value.
    for (size_t i = 0; i < saved.size(); ++i)
    {
        auto& p = parameter (corvane::parameterIds[i]);
        auto value = random.nextFloat();
        if (p.isDiscrete())
        {
            const auto last = (float) (p.getNumSteps() - 1);
            const auto step = std::round (saved[i] * last);
            // Moves 0.2 to 0.4 of a step away, less than half, so the value still rounds to the
            // same step. For a switch that was off, a random 0.5 gives 0.3, which is still off;
            // for one that was on it gives 0.7. Only step 0 moves upwards, which keeps the result
            // within 0 to 1.
            value = (step + (step == 0.0f ? 1.0f : -1.0f) * (0.2f + 0.2f * value)) / last;
        }
        setFromHost (p, value);
    }
    runOneBlock (*plugin);

    plugin->setStateInformation (state.getData(), (int) state.getSize());
    for (size_t i = 0; i < saved.size(); ++i)
    {
        const auto& p = parameter (corvane::parameterIds[i]);
        // A switch left at its moved value would be at least 0.2 from the canonical one, so the
        // tolerance of 0.1 still catches it.
        EXPECT_NEAR (p.getValue(), canonical (p, saved[i]), 0.1f) << corvane::parameterIds[i];
    }
}

} // namespace
} // namespace vexil::test
