/*
 * Feeds malformed, oversized and out-of-range saved data to a processor, both as a host's state
 * chunk and as a preset file. The fixture captures the processor's state once in set-up, and a
 * refused load must leave the state equal to that capture. Because one processor serves all the
 * cases of a test, a single check at the end also covers the loads before it. Oversized numbers
 * are the exception: their document still loads.
 */
#include "SoundTestSupport.h"

#include "ambient/UserPresets.h"

namespace vexil::test
{
namespace
{

// Lays out JUCE's binary form of XML state: four magic bytes, a little-endian 32-bit length, then
// the text. The length is a separate argument so that a test can declare fewer bytes than follow.
juce::MemoryBlock chunkOfBytes (const std::string& text, juce::int32 length)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt (length);
    out.write (text.data(), text.size());
    return out.getMemoryBlock();
}

juce::MemoryBlock chunkOfText (const std::string& text)
{
    auto chunk = chunkOfBytes (text, (juce::int32) text.size());
    chunk.append ("", 1);
    return chunk;
}

// Documents that once crashed or hung the loader: nesting past the parser's stack, markup inside
// a start tag that a simpler scan takes for a self-closing tag, a processing instruction
// followed by text, on which the framework's parser loops forever, and a repeated attribute whose
// second value only the framework's own number reading would see.
std::vector<std::pair<const char*, std::string>> hostileDocuments()
{
    const auto repeated = [] (const std::string& tag)
    {
        std::string text = "<PARAMS>";
        for (int i = 0; i < 100000; ++i)
            text += tag;
        return text;
    };
    return { { "plain nesting", repeated ("<a>") },
             { "comment in a tag", repeated ("<a<!--/>-->>") },
             { "instruction in a tag", repeated ("<a<?/>?>>") },
             { "instruction before text", "<PARAMS><?a?>b</PARAMS>" },
             { "repeated attribute", "<PARAMS><PARAM id=\"mix\" value=\"x\" value=\"1e2222222222\"/></PARAMS>" } };
}

// A processor with a recorded history, in a documents folder of its own.
class HostileInput : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so the folder override exists
    // before the processor does and outlives it.
    juce::TemporaryFile documents;
    ambient::ScopedDocumentsFolder scopedDocuments { documents.getFile() };
    SmallProcessor processor;
    juce::MemoryBlock before;

    void SetUp() override
    {
        ASSERT_TRUE (documents.getFile().createDirectory());
        processor.setPlain ("cutoff", 80.0f);
        processor.setPlain ("on", 1.0f);
        processor.randomize();
        before = state();
    }

    void TearDown() override { documents.getFile().deleteRecursively(); }

    juce::MemoryBlock state()
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return chunk;
    }

    // setStateInformation returns nothing, so acceptance is read from its effect: pending messages
    // run first, then the state is compared with the set-up capture, not with the state just
    // before the call.
    bool loadChunk (const juce::MemoryBlock& chunk)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        runMessageLoop();
        return state() != before;
    }

    bool loadPreset (const std::string& text)
    {
        const auto file = documents.getFile().getChildFile ("Hostile.qvpreset");
        file.replaceWithData (text.data(), text.size());
        return processor.loadUserPreset (file);
    }
};

TEST_F (HostileInput, DocumentsThatBreakTheParserAreRefusedAsChunksAndPresets)
{
    for (const auto& [name, text] : hostileDocuments())
    {
        EXPECT_FALSE (loadChunk (chunkOfText (text))) << name;
        EXPECT_FALSE (loadPreset (text)) << name;
        EXPECT_EQ (state(), before) << name;
        // The two history entries left by set-up must remain, so a refused document adds no undo
        // step.
        EXPECT_EQ (processor.getHistory().size(), 2) << name;
    }
}

TEST_F (HostileInput, TextThatIsNotUtf8IsRefusedWithinItsLength)
{
    // The second text is valid as a whole: eleven bytes precede a three-byte character, so a
    // length of 13 keeps two of its three bytes. In the third, C0 AF is an overlong slash, which
    // UTF-8 forbids.
    const std::pair<const char*, juce::MemoryBlock> cases[] {
        { "one 0xFF byte", chunkOfBytes ("\xff", 1) },
        { "sequence cut by the length", chunkOfBytes ("<PARAMS x=\"\xe2\x98\xba\"/>", 13) },
        { "invalid byte in the text", chunkOfText ("<PARAMS x=\"\xc0\xaf\"/>") },
    };
    for (const auto& [name, chunk] : cases)
        EXPECT_FALSE (loadChunk (chunk)) << name;

    EXPECT_FALSE (loadPreset ("<PARAMS x=\"\xff\"/>"));
    EXPECT_EQ (state(), before);
}

TEST_F (HostileInput, NumbersBeyondAnyRangeCountAsAbsent)
{
    const std::string text = "<PARAMS preset=\"1e99999999999\" randomAmount=\"-1e99999999999\">"
                             "<PARAM id=\"cutoff\" value=\"1e99999999999\"/><PARAM id=\"steps\" value=\"7\"/>"
                             "<PARAM id=\"mix\" value=\"99999999999999999999999\"/>"
                             "<VARY cutoff=\"1e99999999999\" mix=\"0.25e-99999999999\" qv_rate=\"99999999999999999999\"/>"
                             "</PARAMS>";

    ASSERT_TRUE (loadChunk (chunkOfText (text)));
    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 50.0f);
    EXPECT_FLOAT_EQ (processor.plain ("steps"), 7.0f);
    EXPECT_FLOAT_EQ (processor.plain ("mix"), 100.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FLOAT_EQ (processor.getRandomAmount(), 0.3f);
    EXPECT_FLOAT_EQ (processor.getVaryRange (0), 0.0f);
    EXPECT_EQ (processor.getVaryModulator().getRateIndex(), 16);

    // Moved off 7 so that the check below passes only if the preset file sets it again.
    processor.setPlain ("steps", 2.0f);
    ASSERT_TRUE (loadPreset (text));
    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 50.0f);
    EXPECT_FLOAT_EQ (processor.plain ("steps"), 7.0f);
}

TEST_F (HostileInput, PresetFilesThatAreNotRegularOrTooLargeAreRefused)
{
    const auto large = documents.getFile().getChildFile ("Large.qvpreset");
    std::string text = "<PARAMS>";
    // The two tags add 8 and 9 bytes, so the file is 17 bytes over the limit while still
    // well-formed XML.
    text.append ((size_t) ambient::BaseProcessor::maximumPresetFileBytes, ' ');
    text += "</PARAMS>";
    ASSERT_TRUE (large.replaceWithData (text.data(), text.size()));

    EXPECT_FALSE (processor.loadUserPreset (large));
    EXPECT_FALSE (processor.loadUserPreset (documents.getFile()));
   #if JUCE_LINUX
    // The device reports a size of zero yet never reaches an end, so a size check alone would not
    // stop a read.
    EXPECT_FALSE (processor.loadUserPreset (juce::File ("/dev/zero")));
   #endif
    EXPECT_EQ (state(), before);
}

} // namespace
} // namespace vexil::test
