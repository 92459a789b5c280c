/*
 * Drives a real processor through its programs, twice each, and stores every result in two forms:
 * the state chunk a host would save and the preset file the library writes. Hand-written XML texts
 * then go to the same two folders. The helpers throw when a file cannot be written, so one failure
 * ends the run with a message and exit code 1.
 */
#include "ambient/PresetLibrary.h"
#include "ambient/UserPresets.h"
#include "plugin/CorvaneProcessor.h"

#include <iostream>

// Writes the fuzzers' seed inputs: saved states and preset files of every factory program, with
// and without vary and edits, and the inputs that once crashed or hung the loaders.
namespace
{
    void write (const juce::File& file, const void* data, size_t size)
    {
        if (! file.replaceWithData (data, size))
            throw std::runtime_error (("cannot write " + file.getFullPathName()).toStdString());
    }

    void write (const juce::File& file, const std::string& text) { write (file, text.data(), text.size()); }

    // Wraps the text the way JUCE frames XML in a binary state: four magic bytes, a little-endian
    // 32-bit length, the text and a zero byte. The length leaves out that last zero, so a 3-byte
    // text gives a length of 3 and a chunk of 12 bytes.
    std::string chunkOf (const std::string& text)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        return { static_cast<const char*> (out.getData()), out.getDataSize() };
    }

    // Neither the root nor the repeated tags are closed, so 2000 copies of a plain opening tag ask
    // the parser to nest 2000 levels deep.
    std::string repeated (const std::string& tag, int count)
    {
        std::string text = "<PARAMS>";
        for (int i = 0; i < count; ++i)
            text += tag;
        return text;
    }
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: vexil-fuzz-corpus STATE_FOLDER PRESET_FOLDER" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto states = cwd.getChildFile (argv[1]), presets = cwd.getChildFile (argv[2]);
    juce::TemporaryFile documents;
    try
    {
        // TemporaryFile only picks a path. Creating a directory there turns it into the
        // stand-alone documents folder that the next scope points the library at.
        if (! states.createDirectory() || ! presets.createDirectory() || ! documents.getFile().createDirectory())
            throw std::runtime_error ("cannot create the corpus folders");

        const ambient::ScopedDocumentsFolder scopedDocuments (documents.getFile());
        corvane::CorvaneProcessor processor;
        ambient::PresetLibrary library (processor);

        for (int program = 0; program < processor.getNumPrograms(); ++program)
        {
            for (const auto varied : { false, true })
            {
                processor.setCurrentProgram (program);
                if (varied)
                {
                    processor.setVaryRange (processor.getVaryModulator().indexOf ("time"), 0.2f);
                    processor.setVaryRange (processor.getVaryModulator().indexOf ("wow"), 0.5f);
                    // The remainder keeps the index within 0 to 16 however many programs there
                    // are, while the random amount below grows by 0.05 per program, so program 4
                    // gets 0.2.
                    processor.getVaryModulator().setRateIndex (program % 17);
                    processor.setRandomAmount (0.05f * (float) program);
                    processor.randomize();
                }

                const auto name = "program-" + juce::String (program) + (varied ? "-varied" : "");
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                write (states.getChildFile (name), state.getData(), state.getSize());

                library.save (name, "Seeds");
                const auto preset = ambient::getUserPresetFolder().getChildFile ("Seeds").getChildFile (name + ambient::userPresetExtension);
                // The library saves under its own Seeds folder, so the file is copied out, without
                // its extension, to sit among the fuzzer's inputs.
                if (! preset.copyFileTo (presets.getChildFile (name)))
                    throw std::runtime_error ("cannot copy a saved preset");
            }
        }

        const std::pair<const char*, std::string> regressions[] {
            { "nested", repeated ("<a>", 2000) },
            { "comment-in-tag", repeated ("<a<!--/>-->>", 2000) },
            { "instruction-in-tag", repeated ("<a<?/>?>>", 2000) },
            { "instruction-before-text", "<PARAMS><?a?>b</PARAMS>" },
            { "huge-numbers", "<PARAMS preset=\"1e99999999999\"><PARAM id=\"time\" value=\"1e99999999999\"/>"
                              "<VARY time=\"1e99999999999\" qv_rate=\"99999999999999999999\"/></PARAMS>" },
            { "not-utf8", "<PARAMS x=\"\xff\"/>" },
            { "repeated-attribute", "<PARAMS><PARAM id=\"mix\" value=\"x\" value=\"1e2222222222\"/></PARAMS>" },
        };
        for (const auto& [name, text] : regressions)
        {
            write (states.getChildFile (juce::String ("regression-") + name), chunkOf (text));
            write (presets.getChildFile (juce::String ("regression-") + name), text);
        }
        // The explicit size of 9 matters because the literal holds zero bytes, which would
        // otherwise end the string early. It declares one byte of text and stops right after it,
        // without the closing zero that chunkOf adds.
        write (states.getChildFile ("regression-one-byte"), std::string ("VC2!\x01\0\0\0\xff", 9));
    }
    catch (const std::exception& failure)
    {
        std::cerr << "vexil-fuzz-corpus: " << failure.what() << std::endl;
        return 1;
    }
    return 0;
}
