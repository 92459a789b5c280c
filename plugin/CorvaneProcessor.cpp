/*
 * Connects the host's parameters to the tape engine. The constructor looks up a pointer to each
 * parameter's atomic value, and each block reads them into a fresh EngineParams, runs the engine
 * in place and queues one snapshot for the display. The queue has one writer, processAudio, and
 * one reader, popSnapshot, so neither side takes a lock.
 */
#include "CorvaneProcessor.h"

#include "FactoryPresets.h"
#include "corvane/CorvaneEditor.h"
#include "ParameterLayout.h"
#include "dsp/NoteDivisions.h"

namespace corvane
{

namespace
{
    // Positions in the parameter layout, and so in `values`.
    enum Parameter
    {
        time, sync, division, feedback, pingSide, pingAmount, lowCut, highCut, wow, flutter,
        saturation, shuffle, rate, fade, flip, freeze, mix, output, age, tone
    };

    // Catches a parameter added to or dropped from only one list, but not two swapped names: the
    // enum must still follow parameterIds entry by entry.
    static_assert (tone + 1 == numParameters);
}

CorvaneProcessor::CorvaneProcessor()
    : ambient::BaseProcessor (makeLayout(), "scrambled cassette delay", juce::Colour (0xFFFFC24A),
                              makeFactoryPresets(), 60.0)
{
    excludeFromRandom ({ "output", "mix", "freeze" });

    for (size_t i = 0; i < parameterIds.size(); ++i)
    {
        values[i] = getValuePointer (parameterIds[i]);
        jassert (values[i] != nullptr);
    }
}

void CorvaneProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
    // Set after the engine is ready, so a thread that sees true also sees the prepared tape.
    prepared = true;
}

void CorvaneProcessor::reset()
{
    engine.reset();
}

EngineParams CorvaneProcessor::makeEngineParams (const ambient::Transport& transport) const noexcept
{
    EngineParams params;
    // Choices and switches arrive as floats, hence the 0.5 threshold and the index conversion.
    // With sync on, the time parameter is ignored.
    params.timeMs = value (sync) > 0.5f ? divisionMs (divisionIndex (value (division)), transport.bpm)
                                        : (double) value (time);
    params.feedback = value (feedback) * 0.01f;
    params.pingRight = value (pingSide) > 0.5f;
    params.pingAmount = value (pingAmount) * 0.01f;
    params.lowCutHz = value (lowCut);
    params.highCutHz = value (highCut);
    params.wow = value (wow) * 0.01f;
    params.flutter = value (flutter) * 0.01f;
    params.saturation = value (saturation) * 0.01f;
    params.shuffle = value (shuffle) > 0.5f;
    params.shuffleBeats = noteDivisions()[(size_t) divisionIndex (value (rate))].beats;
    params.fade = value (fade) * 0.01f;
    params.flip = value (flip) > 0.5f;
    params.freeze = value (freeze) > 0.5f;
    params.mix = value (mix) * 0.01f;
    // Decibels to linear gain: 0 dB gives 1, -24 dB about 0.063 and +12 dB about 3.98.
    params.outputGain = std::pow (10.0f, value (output) / 20.0f);
    params.age = value (age) * 0.01f;
    params.tone = value (tone) * 0.01f;
    params.playing = transport.playing;
    params.ppq = transport.ppq;
    params.bpm = transport.bpm;
    return params;
}

void CorvaneProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto params = makeEngineParams (getTransport());

    TapeSnapshot snapshot;
    engine.process (buffer.getWritePointer (0, 0), buffer.getWritePointer (1, 0), buffer.getNumSamples(), params,
                    snapshot);

    // A full queue means nobody is drawing: the snapshot is dropped and the audio thread moves on.
    if (snapshotFifo.getFreeSpace() >= 1)
    {
        // The scope publishes the slot when it is destroyed, after the copy below, so the reader
        // cannot see a half-written snapshot. A single item always lands in the first region, so
        // startIndex2 is not needed.
        const auto scope = snapshotFifo.write (1);
        snapshots[(size_t) scope.startIndex1] = snapshot;
    }
}

bool CorvaneProcessor::popSnapshot (TapeSnapshot& destination)
{
    if (snapshotFifo.getNumReady() < 1)
        return false;

    // The slot is handed back to the writer only when this scope ends, after the copy out.
    // AbstractFifo keeps one slot empty, so at most 63 snapshots wait here.
    const auto scope = snapshotFifo.read (1);
    destination = snapshots[(size_t) scope.startIndex1];
    return true;
}

juce::AudioProcessorEditor* CorvaneProcessor::createEditor()
{
    return new CorvaneEditor (*this);
}

} // namespace corvane
