/*
 * Renders audio through a VST3 plug-in offline, or prints a description of it, from one command
 * line. The arguments are parsed first, then one function builds the input buffer, loads the
 * plug-in, brings it to the wanted sound, renders, and writes the audio file and, if asked, the
 * plug-in's state. The helpers report failure by throwing the one error type, which ends the run
 * and becomes a single line on stderr. The order matters: the input settles the sample rate that
 * loading, preparing and rendering then share.
 */
#include "RenderOptions.h"

#include "ambient/BaseProcessor.h"
#include "ambient/BoundedFile.h"
#include "ambient/StateChunk.h"
#include "host/AudioFiles.h"
#include "host/HostState.h"
#include "host/OfflineRenderer.h"
#include "host/ParameterLookup.h"
#include "host/PluginLoader.h"
#include "host/PluginReport.h"

#include <iostream>

namespace
{
    // Raised for any failure: the message is the one line printed on stderr.
    struct RenderError
    {
        juce::String message;
    };

    // The message is built by the caller even when the condition holds, so its expression must be
    // valid in both cases.
    void require (bool condition, const juce::String& message)
    {
        if (! condition)
            throw RenderError { message };
    }

    juce::MemoryBlock readFile (const juce::File& file, juce::int64 maximumBytes)
    {
        juce::String error;
        auto data = ambient::readBoundedFile (file, maximumBytes, error);
        require (data.has_value(), error);
        // Moves the bytes out of the optional, so a large file isn't held twice.
        return std::move (*data);
    }

    // A saved state is the host's XML with the plug-in's chunk as base64 text inside. JUCE's hosting
    // parses it with a parser that a hostile file can crash or hang, so it first passes the same
    // guard as the plug-in's own chunks, with text allowed.
    juce::MemoryBlock readStateFile (const juce::File& file)
    {
        auto state = readFile (file, vexil::maximumStateFileBytes);
        ambient::XmlRules rules;
        rules.allowText = true;
        // The decoded tree is only a test and is dropped; the caller gets the original bytes. The
        // size fits an int because the read is capped at 16 MiB.
        require (ambient::decodeStateChunk (state.getData(), (int) state.getSize(), rules) != nullptr,
                 "not a saved state: " + file.getFullPathName());
        return state;
    }

    // A user preset file holds the same tree the plug-in's chunk carries, so it reaches the plug-in
    // through the state call, as the chunk inside a host's state. The preset's name comes from its
    // file, as when the plug-in loads it itself.
    juce::MemoryBlock presetAsHostState (const juce::File& file)
    {
        const auto data = readFile (file, ambient::BaseProcessor::maximumPresetFileBytes);
        auto xml = ambient::parseBoundedXml (static_cast<const char*> (data.getData()), data.getSize());
        require (xml != nullptr, "not a readable preset file: " + file.getFullPathName());
        // Replaces a presetName already in the tree: "Warm Hall.qvpreset" gives "Warm Hall",
        // whatever the file held inside.
        xml->setAttribute ("presetName", file.getFileNameWithoutExtension());
        juce::MemoryBlock chunk;
        // The tree is wrapped twice: first into JUCE's binary chunk form, then into a host state
        // around that chunk, so run can pass the result to setStateInformation just like a loaded
        // state.
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
        return vexil::hostStateWith (chunk);
    }

    int findProgram (juce::AudioProcessor& processor, const juce::String& text)
    {
        const auto index = vexil::programIndexFor (processor, text);
        if (! index.has_value())
        {
            // Only the wording depends on the text: "12" gives "no program number 12" and "Hall"
            // gives "unknown program: Hall". The isEmpty test is there because containsOnly is
            // true for an empty string.
            require (! text.containsOnly ("0123456789") || text.isEmpty(), "no program number " + text);
            throw RenderError { "unknown program: " + text };
        }
        return *index;
    }

    // Returns the buffer to render and sets sampleRate for the rest of the run. An input file
    // takes precedence over the built-in signal; a given rate takes precedence over the file's
    // own.
    juce::AudioBuffer<float> makeInput (const vexil::RenderOptions& options, double& sampleRate)
    {
        const auto channels = options.monoInput ? 1 : 2;
        if (options.inputFile.has_value())
        {
            juce::String error;
            // The error is passed by reference, so the text that the check writes into it is the
            // text thrown, although both stand in the same call.
            require (ambient::isBoundedRegularFile (*options.inputFile, vexil::maximumInputFileBytes, error), error);
            double fileRate = 48000.0;
            auto audio = vexil::readWav (*options.inputFile, fileRate, error);
            require (audio.has_value(), error);
            sampleRate = options.sampleRate.value_or (fileRate);

            // Without an explicit length the file sets it. With one, a shorter file is padded with
            // silence and a longer one is cut: 2 seconds at 48000 Hz is 96000 samples.
            const auto length = options.secondsGiven ? (int) std::llround (options.seconds * sampleRate)
                                                     : audio->getNumSamples();
            juce::AudioBuffer<float> input (channels, length);
            // A new AudioBuffer isn't zeroed, and the copy below may end before the buffer does.
            input.clear();
            // The source channel is clamped to the file's last one, so a mono file feeds both
            // sides of a stereo input. With a mono input only the file's first channel is used.
            for (int channel = 0; channel < channels; ++channel)
                input.copyFrom (channel, 0, *audio, juce::jmin (channel, audio->getNumChannels() - 1), 0,
                                juce::jmin (length, audio->getNumSamples()));
            return input;
        }

        sampleRate = options.sampleRate.value_or (48000.0);
        // The parser's limits keep the length within an int: 3600 s at 384000 Hz is 1382400000
        // samples.
        return vexil::makeSignal (options.signal, channels, (int) std::llround (options.seconds * sampleRate),
                                  sampleRate, options.frequency);
    }

    int run (const vexil::RenderOptions& options)
    {
        juce::String error;
        double sampleRate = 48000.0;
        // Listing needs no audio, so it gets an empty buffer and opens no input file.
        auto input = options.list ? juce::AudioBuffer<float>() : makeInput (options, sampleRate);

        auto plugin = vexil::loadPlugin (options.pluginFile, sampleRate, options.blockSize, error);
        require (plugin != nullptr, error);

        if (options.list)
        {
            std::cout << vexil::describePlugin (*plugin) << std::flush;
            return 0;
        }

        // Resolve every name before touching the plug-in, so a typing error costs nothing.
        std::vector<vexil::AutomationPoint> automation;
        // Settings without a sample are applied once before rendering, in the order typed, so the
        // last of several for the same parameter stands. Those with a sample go to the renderer.
        std::vector<std::pair<juce::AudioProcessorParameter*, float>> initialValues;
        for (const auto& setting : options.settings)
        {
            auto* parameter = vexil::findParameter (*plugin, setting.id);
            require (parameter != nullptr, "unknown parameter: " + setting.id);
            const auto value = vexil::normalisedValueFor (*parameter, setting.value);
            if (setting.sample.has_value())
                automation.push_back ({ *setting.sample, parameter, value });
            else
                initialValues.emplace_back (parameter, value);
        }
        const auto program = options.program.has_value() ? std::optional<int> (findProgram (*plugin, *options.program))
                                                         : std::nullopt;
        // Reading and checking both files here means that a bad one ends the run before the
        // plug-in's layout or state is changed.
        const auto state = options.stateIn.has_value() ? std::optional (readStateFile (*options.stateIn)) : std::nullopt;
        const auto preset = options.presetIn.has_value() ? std::optional (presetAsHostState (*options.presetIn))
                                                         : std::nullopt;

        if (options.monoInput)
        {
            // This is a copy of the layout, so the change to the first input bus counts only once
            // setBusesLayout accepts it. It has to come before prepareToPlay, which prepares for
            // the layout in force.
            auto layout = plugin->getBusesLayout();
            layout.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
            require (plugin->setBusesLayout (layout), "the plug-in refuses a mono input");
        }

        // From here the order is part of the command line's meaning: state, preset, program,
        // single parameters. Each step can overwrite what the earlier ones set, so the most
        // specific comes last.
        if (state.has_value())
            plugin->setStateInformation (state->getData(), (int) state->getSize());
        if (preset.has_value())
            plugin->setStateInformation (preset->getData(), (int) preset->getSize());
        if (program.has_value())
            plugin->setCurrentProgram (*program);
        for (auto [parameter, value] : initialValues)
        {
            // The gesture calls bracket the change as a host expects of a user's edit, so
            // listeners see a complete begin and end.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (value);
            parameter->endChangeGesture();
        }

        // Stores the rate and block size in the processor first, so that they agree with what
        // prepareToPlay is given.
        plugin->setRateAndBufferSizeDetails (sampleRate, options.blockSize);
        plugin->prepareToPlay (sampleRate, options.blockSize);

        // The renderer gets a plain pointer to this object, so it must live until renderOffline
        // returns.
        vexil::RenderPlayHead playHead (options.transport, sampleRate);
        const auto output = vexil::renderOffline (*plugin, input, options.blockSize,
                                                  options.noPlayHead ? nullptr : &playHead, automation);
        plugin->releaseResources();

        // Nothing is written before the render has finished, so an earlier failure leaves no
        // output file. A failure in saving the state below comes after this, and the audio file
        // stays.
        require (vexil::writeFloatWav (options.outputFile, output, sampleRate, error), error);

        if (options.stateOut.has_value())
        {
            juce::MemoryBlock chunk;
            // Taken after the render, so the saved state is the one the plug-in ends with, not the
            // one it started from.
            plugin->getStateInformation (chunk);
            require (options.stateOut->replaceWithData (chunk.getData(), chunk.getSize()),
                     "cannot write " + options.stateOut->getFullPathName());
        }

        // The peak is the largest magnitude over all channels: 384000 samples at 48000 Hz with a
        // peak of 0.5 print as "8.00 s at 48000 Hz, peak -6.0 dBFS".
        std::cout << "wrote " << options.outputFile.getFullPathName() << " ("
                  << juce::String (output.getNumSamples() / sampleRate, 2) << " s at "
                  << juce::String (sampleRate, 0) << " Hz, peak "
                  << juce::String (juce::Decibels::gainToDecibels (output.getMagnitude (0, output.getNumSamples())), 1)
                  << " dBFS)" << std::endl;
        return 0;
    }
}

// Exit codes: 0 for success or help, 2 for a command line that can't be parsed, 1 for a
// RenderError during the run.
int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = vexil::parseRenderOptions (arguments, juce::File (VEXIL_DEFAULT_VST3_PATH), error);
    if (! options.has_value())
    {
        std::cerr << "vexil-render: " << error << std::endl;
        return 2;
    }

    // Help is looked at only after the whole line has parsed, so a malformed option next to --help
    // still ends with code 2.
    if (options->help)
    {
        std::cout << vexil::renderHelpText();
        return 0;
    }

    // Hosting a plug-in needs JUCE's message manager. This object outlives everything run creates,
    // so the plug-in is destroyed before JUCE shuts down.
    juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        return run (*options);
    }
    catch (const RenderError& failure)
    {
        std::cerr << "vexil-render: " << failure.message << std::endl;
        return 1;
    }
}
