/*
 * Tests the processor without an editor: the conversion of parameters to engine settings, the
 * snapshot queue, mono buffers, value pointers, bus layouts and programs. Parameters are set in
 * plain units through setPlain(), then makeEngineParams() is asked for the result under a given
 * transport state. The queue test depends on exact block counts, since each processed block
 * advances the write position by 64 samples whether or not its record found room.
 */
#include "plugin/CorvaneProcessor.h"

#include <gtest/gtest.h>

namespace
{

// Searches all parameters for the ID and returns at the first match, so FAIL is reached only when
// none matched. That failure ends this helper but not the calling test.
void setPlain (juce::AudioProcessor& processor, const juce::String& id, float plainValue)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == id)
            return ranged->setValueNotifyingHost (ranged->convertTo0to1 (plainValue));
    FAIL() << "no parameter " << id;
}

TEST (CorvaneProcessor, EngineSettingsFollowSyncTempoAndUnits)
{
    corvane::CorvaneProcessor processor;
    setPlain (processor, "time", 812.0f);
    // Sync is still off, so the knob's milliseconds are used as they are. The tolerance covers the
    // round trip through the normalised value.
    EXPECT_NEAR (processor.makeEngineParams ({}).timeMs, 812.0, 0.01);

    setPlain (processor, "sync", 1.0f);
    setPlain (processor, "division", 13.0f); // 1/4
    // A quarter note at 120 BPM lasts 60000 / 120 = 500 ms; the time knob's 812 no longer counts.
    EXPECT_DOUBLE_EQ (processor.makeEngineParams ({ true, 0.0, 120.0 }).timeMs, 500.0);
    setPlain (processor, "division", 24.0f); // 16 bar
    // Sixteen bars of four beats at 20 BPM would be 64 * 3000 = 192000 ms, so this checks the cap
    // at one minute.
    EXPECT_DOUBLE_EQ (processor.makeEngineParams ({ true, 0.0, 20.0 }).timeMs, 60000.0);

    setPlain (processor, "output", -24.0f);
    setPlain (processor, "tone", -50.0f);
    setPlain (processor, "pingSide", 1.0f);
    setPlain (processor, "rate", 7.0f); // 1/16
    const auto params = processor.makeEngineParams ({ true, 3.5, 90.0 });
    // Decibels become a linear gain: 10^(-24 / 20) is about 0.0631. The +12 dB case below gives
    // 10^(12 / 20), about 3.981.
    EXPECT_NEAR (params.outputGain, 0.0631f, 1.0e-4f);
    EXPECT_FLOAT_EQ (params.tone, -0.5f);
    EXPECT_TRUE (params.pingRight);
    // Beats are quarter notes, so a sixteenth is 0.25.
    EXPECT_DOUBLE_EQ (params.shuffleBeats, 0.25);
    EXPECT_DOUBLE_EQ (params.ppq, 3.5);
    EXPECT_TRUE (params.playing);

    setPlain (processor, "output", 12.0f);
    EXPECT_NEAR (processor.makeEngineParams ({}).outputGain, 3.981f, 1.0e-3f);
}

TEST (CorvaneProcessor, SnapshotQueueKeepsSixtyThreeAndDropsTheRest)
{
    corvane::CorvaneProcessor processor;
    EXPECT_FALSE (processor.isPrepared());
    processor.prepareToPlay (48000.0, 64);
    EXPECT_TRUE (processor.isPrepared());

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    auto runBlock = [&] { buffer.clear(); processor.processBlock (buffer, midi); };

    // One block more than the queue can hold, with nothing reading it meanwhile.
    for (int block = 0; block < 64; ++block)
        runBlock();
    EXPECT_EQ (processor.getNumQueuedSnapshots(), 63);

    corvane::TapeSnapshot snapshot;
    ASSERT_TRUE (processor.popSnapshot (snapshot));
    EXPECT_EQ (snapshot.writePos, 64) << "the oldest record comes first";
    EXPECT_FLOAT_EQ (snapshot.sampleRate, 48000.0f);

    // The pop above freed one slot. Block 65 takes it, which brings the count back to 63.
    runBlock();
    EXPECT_EQ (processor.getNumQueuedSnapshots(), 63);

    // The 64th block was dropped: records jump from block 63 straight to block 65.
    for (int i = 0; i < 62; ++i)
        ASSERT_TRUE (processor.popSnapshot (snapshot));
    // Block 1 was popped earlier, so these 62 pops cover blocks 2 to 63 and end at 63 * 64 = 4032.
    // The next record reads 65 * 64 = 4160, as the engine went on writing through the dropped
    // block.
    EXPECT_EQ (snapshot.writePos, 63 * 64);
    ASSERT_TRUE (processor.popSnapshot (snapshot));
    EXPECT_EQ (snapshot.writePos, 65 * 64);
    EXPECT_FALSE (processor.popSnapshot (snapshot));

    processor.releaseResources();
    processor.prepareToPlay (44100.0, 64);
    EXPECT_TRUE (processor.isPrepared()) << "nothing clears the prepared flag";
}

TEST (CorvaneProcessor, OneChannelBufferPassesThroughUntouched)
{
    corvane::CorvaneProcessor processor;
    processor.prepareToPlay (48000.0, 32);
    juce::AudioBuffer<float> buffer (1, 32);
    // A ramp makes a change of gain, delay or order visible, which silence or a constant might
    // hide.
    for (int i = 0; i < 32; ++i)
        buffer.setSample (0, i, (float) i * 0.01f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), (float) i * 0.01f);
    EXPECT_EQ (processor.getNumQueuedSnapshots(), 0) << "the engine did not run";
}

TEST (CorvaneProcessor, ValuePointersAreCellsForContinuousParametersOnly)
{
    corvane::CorvaneProcessor processor;
    auto& state = processor.getParameterState();
    // For the switch and the choice the pointer is the parameter state's own atomic. For time it
    // is a separate cell, which already holds the default of 375 before any block has run.
    EXPECT_EQ (processor.getValuePointer ("sync"), state.getRawParameterValue ("sync"));
    EXPECT_EQ (processor.getValuePointer ("division"), state.getRawParameterValue ("division"));
    EXPECT_NE (processor.getValuePointer ("time"), state.getRawParameterValue ("time"));
    EXPECT_FLOAT_EQ (processor.getValuePointer ("time")->load(), 375.0f);
    EXPECT_EQ (processor.getValuePointer ("nothing"), nullptr);
}

// A VST3 host switches buses on and off through the client, which accepts that on its own; the
// processor's own policy is checked here.
TEST (CorvaneProcessor, BusPolicyWantsStereoOutAndMonoOrStereoIn)
{
    using Set = juce::AudioChannelSet;
    // Each case is input, output and expected answer. A disabled input is refused even though the
    // output is stereo.
    const std::tuple<Set, Set, bool> cases[] = {
        { Set::mono(), Set::stereo(), true },        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },       { Set::disabled(), Set::stereo(), false },
        { Set::create5point1(), Set::stereo(), false }, { Set::stereo(), Set::create5point1(), false },
    };

    corvane::CorvaneProcessor processor;
    for (const auto& [input, output, supported] : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), supported)
            << input.getDescription() << " > " << output.getDescription();
    }
}

TEST (CorvaneProcessor, ProgramCallsOutOfRangeAreIgnored)
{
    corvane::CorvaneProcessor processor;
    // Starts from a valid program other than 0, so an index that was clamped or reset to the first
    // program would be noticed.
    processor.setCurrentProgram (7);
    for (const auto index : { -1, 11, 1000 })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 7);
        EXPECT_EQ (processor.getProgramName (index), "");
    }
    EXPECT_EQ (processor.getProgramName (0), "Init");
}

} // namespace
