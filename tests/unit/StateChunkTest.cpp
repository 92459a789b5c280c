/*
 * Pins down the binary state format and what loading does with good, damaged and incomplete
 * chunks. Chunks come from a real save, from XML text through chunkOf, or byte by byte through
 * rawChunk when the header has to be wrong. They go into setStateInformation, and the result is
 * read back through the parameters or by saving again with stateOf and parsing with treeOf.
 * Loading takes effect at once, except for the undo history, which restarts when the message loop
 * next runs.
 */
#include "SoundTestSupport.h"

#include "plugin/CorvaneProcessor.h"

namespace vexil::test
{
namespace
{

// The text must be well-formed XML, since the parse result is dereferenced. Use rawChunk for
// anything else.
juce::MemoryBlock chunkOf (const juce::String& xmlText)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), chunk);
    return chunk;
}

// Writes magic, length, text and a closing zero byte, so N bytes of text give N + 9 bytes. The
// length is written as given and may contradict the text. writeInt is little-endian, so 0x21324356
// comes out as the bytes "VC2!".
juce::MemoryBlock rawChunk (juce::uint32 magic, juce::int32 length, const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt (length);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::ValueTree treeOf (const juce::MemoryBlock& chunk)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    // A chunk that can't be read gives an invalid tree, not a crash.
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

// Same properties with the same values (numbers compared as numbers), same children by type and
// "id", recursively; attribute order is free.
void expectSameTree (const juce::ValueTree& a, const juce::ValueTree& b)
{
    // ASSERT leaves just the current call. After a mismatch in a child, the caller's loop still
    // goes on to the next child.
    ASSERT_EQ (a.getType(), b.getType());
    // Equal counts, together with the check below that b has each name found in a, mean that
    // neither tree has a property the other lacks.
    ASSERT_EQ (a.getNumProperties(), b.getNumProperties()) << a.getType().toString();
    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);
        ASSERT_TRUE (b.hasProperty (name)) << name.toString();
        const auto x = a[name].toString(), y = b[name].toString();
        // Text made of number characters is compared by value, so "20" and "20.0" count as equal.
        if (x.containsOnly ("-0123456789.e"))
            EXPECT_DOUBLE_EQ (x.getDoubleValue(), y.getDoubleValue()) << name.toString();
        else
            EXPECT_EQ (x, y) << name.toString();
    }

    ASSERT_EQ (a.getNumChildren(), b.getNumChildren());
    for (const auto& child : a)
    {
        // Parameters are matched by id and the other children by type, so the order of children
        // may differ.
        const auto other = child.hasProperty ("id") ? b.getChildWithProperty ("id", child["id"])
                                                    : b.getChildWithName (child.getType());
        ASSERT_TRUE (other.isValid()) << child.getType().toString() << " " << child["id"].toString();
        expectSameTree (child, other);
    }
}

TEST (StateChunk, FreshSaveHasTheChunkLayoutAndTheDefaultTree)
{
    corvane::CorvaneProcessor processor;
    const auto chunk = stateOf (processor);
    const auto* bytes = static_cast<const char*> (chunk.getData());

    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length field counts the text alone: the total size less the 8 header bytes and the
    // closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) chunk.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS ")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto tree = treeOf (chunk);
    // The comparison is fine enough to tell 0.3 from 0.3f widened to double, the value expected
    // when a load finds no randomAmount.
    EXPECT_DOUBLE_EQ ((double) tree["randomAmount"], 0.3);
    EXPECT_EQ (tree["preset"].toString(), "0");
    EXPECT_EQ (tree["presetName"].toString(), "Init");
    // Twenty children come first, at 0 to 19, followed by EXTRA at 20 and VARY at 21.
    EXPECT_EQ (tree.getNumChildren(), 22);
    EXPECT_EQ (tree.getChild (20).getType().toString(), "EXTRA");
    EXPECT_EQ (tree.getChild (21).getType().toString(), "VARY");
    // Neither count can be negative, so a sum of 0 means that EXTRA has no properties and no
    // children.
    EXPECT_EQ (tree.getChild (20).getNumProperties() + tree.getChild (20).getNumChildren(), 0);
    EXPECT_EQ (tree.getChild (21).getNumProperties(), 0);
}

TEST (StateChunk, BadChunksChangeNothingNotEvenTheHistory)
{
    SmallProcessor processor;
    processor.setPlain ("cutoff", 80.0f);
    processor.randomize();
    // One randomize on an empty history records two sounds, the one before and the one after.
    ASSERT_EQ (processor.getHistory().size(), 2);
    const auto before = stateOf (processor);

    const juce::String good = "<PARAMS><PARAM id=\"cutoff\" value=\"3\"/></PARAMS>";
    // Each chunk breaks one rule. The first is a bare header: 9 bytes cut to 8. The "truncated"
    // one claims more text than it carries. The nested one has a correct length, 8 + 200000 * 3 =
    // 600008, so it is its depth that must be refused. The last is a well-formed chunk, rejected
    // for its root name alone.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "eight bytes",     juce::MemoryBlock (rawChunk (0x21324356, 0, {}).getData(), 8) },
        { "wrong magic",     rawChunk (0x21324357, good.length(), good) },
        { "zero length",     rawChunk (0x21324356, 0, good) },
        { "negative length", rawChunk (0x21324356, -5, good) },
        { "not xml",         rawChunk (0x21324356, 9, "<PARAMS x") },
        { "truncated",       juce::MemoryBlock (before.getData(), before.getSize() / 2) },
        { "nested too deep", rawChunk (0x21324356, 600008, "<PARAMS>" + juce::String::repeatedString ("<a>", 200000)) },
        { "other root",      chunkOf ("<STATE><PARAM id=\"cutoff\" value=\"3\"/></STATE>") },
    };

    for (const auto& [name, chunk] : cases)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        // A history restart would be posted, so the loop has to run before the history size means
        // anything.
        runMessageLoop();
        EXPECT_EQ (stateOf (processor), before) << name;
        EXPECT_EQ (processor.getHistory().size(), 2) << name;
    }

    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (stateOf (processor), before);
}

TEST (StateChunk, LoadAcceptsAnyCaseOfTheRootAndFillsWhatIsMissing)
{
    SmallProcessor processor;
    // Neither value is in the chunk. Steps must fall back from 9 to 5 and the random amount from
    // 0.8 to 0.3, so nothing of the old sound leaks into the loaded one.
    processor.setPlain ("steps", 9.0f);
    processor.setRandomAmount (0.8f);

    const auto chunk = chunkOf ("<params preset=\"2\" presetName=\"Mine\"><PARAM id=\"cutoff\" value=\"12.5\"/>"
                                "<PARAM id=\"ghost\" value=\"1\"/></params>");
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 12.5f);
    EXPECT_FLOAT_EQ (processor.plain ("steps"), 5.0f) << "a parameter the chunk lacks returns to its default";
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_EQ (processor.getPresetName(), "Mine");
    EXPECT_DOUBLE_EQ ((double) processor.getParameterState().state["randomAmount"], (double) 0.3f);
    // The chunk's root was "params"; the live tree keeps the upper-case type.
    EXPECT_EQ (processor.getParameterState().state.getType().toString(), "PARAMS");

    const auto saved = treeOf (stateOf (processor));
    EXPECT_TRUE (saved.getChildWithProperty ("id", "ghost").isValid()) << "unknown children are kept";
}

TEST (StateChunk, BadValuesAreRepairedOnLoad)
{
    SmallProcessor processor;
    // Values that are not numbers and values out of range are repaired differently. The nan gives
    // the default 50, while 1e300 is held to the maximum 10 and not reset to 5. Preset 57 does not
    // exist and becomes 0, and a random amount of 7 is held to 1.
    const auto chunk = chunkOf ("<PARAMS preset=\"57\" randomAmount=\"7\"><PARAM id=\"cutoff\" value=\"nan\"/>"
                                "<PARAM id=\"steps\" value=\"1e300\"/></PARAMS>");
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 50.0f);
    EXPECT_FLOAT_EQ (processor.plain ("steps"), 10.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FLOAT_EQ (processor.getRandomAmount(), 1.0f);
}

TEST (StateChunk, VaryIsClampedOnLoad)
{
    struct Case { const char* vary; float depth; int rate; };
    // Depths are held to 0 to 0.5 and rates to 0 to 16, so 0.9 becomes 0.5 and 40 becomes 16. A
    // nan depth counts as none, and a missing rate becomes 13.
    const Case cases[] {
        { "<VARY cutoff=\"0.25\" qv_rate=\"4\"/>", 0.25f, 4 },
        { "<VARY cutoff=\"0.9\" qv_rate=\"40\"/>", 0.5f, 16 },
        { "<VARY cutoff=\"-1\" qv_rate=\"-3\"/>", 0.0f, 0 },
        { "<VARY cutoff=\"nan\"/>", 0.0f, 13 },
        { "", 0.0f, 13 },
    };

    for (const auto& c : cases)
    {
        SmallProcessor processor;
        // No case mentions entry 1, so its depth of 0.3 must be cleared by the load, even when the
        // chunk has no VARY child.
        processor.setVaryRange (1, 0.3f);
        const auto chunk = chunkOf (juce::String ("<PARAMS>") + c.vary + "</PARAMS>");
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

        EXPECT_FLOAT_EQ (processor.getVaryRange (0), c.depth) << c.vary;
        EXPECT_FLOAT_EQ (processor.getVaryRange (1), 0.0f) << c.vary;
        EXPECT_EQ (processor.getVaryModulator().getRateIndex(), c.rate) << c.vary;
    }
}

TEST (StateChunk, SaveLoadSaveReproducesTheTree)
{
    corvane::CorvaneProcessor original;
    original.setCurrentProgram (3);
    auto* feedback = original.getParameterState().getParameter ("feedback");
    feedback->setValueNotifyingHost (0.123f);
    original.setVaryRange (original.getVaryModulator().indexOf ("time"), 0.2f);
    original.setVaryRange (original.getVaryModulator().indexOf ("wow"), 0.5f);
    original.getVaryModulator().setRateIndex (4);
    original.setRandomAmount (0.65f);

    const auto first = stateOf (original);
    corvane::CorvaneProcessor restored;
    restored.setStateInformation (first.getData(), (int) first.getSize());
    const auto second = stateOf (restored);

    // Trees are compared and not bytes, because attribute order may change between saves.
    expectSameTree (treeOf (first), treeOf (second));
    EXPECT_EQ (treeOf (second).getChildWithName ("VARY")["qv_rate"].toString(), "4");
    EXPECT_EQ (restored.getPresetName(), "Memory Shuffle");
    // Compared with what the original parameter reports, not with the 0.123 sent to it, so any
    // rounding by the parameter doesn't matter.
    EXPECT_FLOAT_EQ (restored.getParameterState().getParameter ("feedback")->getValue(), feedback->getValue());
}

TEST (StateChunk, LoadRestartsTheHistoryOnTheMessageThreadOnlyWhileTheProcessorLives)
{
    const auto chunk = chunkOf ("<PARAMS><PARAM id=\"cutoff\" value=\"20\"/></PARAMS>");
    {
        SmallProcessor processor;
        processor.randomize();
        processor.randomize();
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        // Two calls to randomize leave three entries: the starting sound and two results.
        EXPECT_EQ (processor.getHistory().size(), 3) << "nothing happens before the message loop runs";

        runMessageLoop();
        // The loaded sound becomes the single entry, so there is nothing to go back to.
        ASSERT_EQ (processor.getHistory().size(), 1);
        EXPECT_FLOAT_EQ ((float) processor.getHistory().getEntry (0).getChildWithProperty ("id", "cutoff")["value"], 20.0f);
        EXPECT_FALSE (processor.canUndo());
    }
    {
        auto processor = std::make_unique<SmallProcessor>();
        processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
        // The processor is destroyed while its message may still be waiting. Running the loop
        // afterwards must not touch the dead object; the check is that nothing crashes.
        processor.reset();
        runMessageLoop();
    }
}

} // namespace
} // namespace vexil::test
