/*
 * Moves audio between WAV files and float buffers in memory. Both functions report failure through
 * their return value and put the reason, with the path, in `error`; `sampleRate` is set only on
 * the path that returns audio.
 */
#include "AudioFiles.h"

namespace vexil
{

std::optional<juce::AudioBuffer<float>> readWav (const juce::File& file, double& sampleRate, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "no such input file: " + file.getFullPathName();
        return std::nullopt;
    }

    juce::WavAudioFormat wav;
    // The reader takes over the released stream, and `true` has it deleted even when the file
    // cannot be opened as WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    // The length is 64-bit but a buffer counts samples in `int`, so the limit has to be checked
    // before the casts below.
    if (reader == nullptr || reader->lengthInSamples > std::numeric_limits<int>::max() || reader->numChannels < 1)
    {
        error = "not a readable WAV file: " + file.getFullPathName();
        return std::nullopt;
    }

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    sampleRate = reader->sampleRate;
    return audio;
}

bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                    juce::String& error)
{
    const auto temporary = file.getSiblingFile (file.getFileName() + ".partial");
    {
        // This inner scope must end before the move: destroying the writer finishes the file and
        // closes it.
        std::unique_ptr<juce::OutputStream> stream = temporary.createOutputStream();
        if (stream == nullptr)
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
        if (writer == nullptr)
        {
            error = "cannot write a WAV file at this sample rate: " + file.getFullPathName();
            temporary.deleteFile();
            return false;
        }
        stream.release(); // the writer owns the stream now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            // Closes the file first, since Windows does not delete a file that is still open.
            writer.reset();
            temporary.deleteFile();
            error = "cannot write " + file.getFullPathName();
            return false;
        }
    }

    // The destination is untouched up to here; a file already there is replaced.
    if (! temporary.moveFileTo (file))
    {
        temporary.deleteFile();
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}

} // namespace vexil
