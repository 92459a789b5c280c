/*
 * Exercises the preset library against real files: where the folder lies, how a scan names and
 * sorts presets, stepping through programs and user presets as one list, loading, saving and
 * refusing bad input. The fixture redirects the documents folder to a temporary one before
 * anything asks for the preset folder. Tests then write files or save through the library, and
 * check the processor's values, preset name and program number.
 */
#include "SoundTestSupport.h"

#include "ambient/PresetLibrary.h"
#include "ambient/UserPresets.h"

namespace vexil::test
{
namespace
{

// Every test gets its own documents folder, so the user's real presets are never touched.
class PresetLibraryTest : public ::testing::Test
{
protected:
    // The order of these members matters. The redirect must be in place before
    // getUserPresetFolder() runs, and the library needs a constructed processor. Destruction goes
    // the other way round, so the redirect outlives both.
    juce::TemporaryFile documents;
    ambient::ScopedDocumentsFolder scopedDocuments { documents.getFile() };
    juce::File folder = ambient::getUserPresetFolder();
    SmallProcessor processor;
    ambient::PresetLibrary library { processor };

    void SetUp() override
    {
        // TemporaryFile only picks an unused name, so the directory has to be made here. If either
        // assertion fails, the test body is skipped and nothing is written elsewhere.
        ASSERT_TRUE (documents.getFile().createDirectory());
        ASSERT_TRUE (folder.isAChildOf (documents.getFile()));
    }

    // Runs before the members are destroyed, and empties the directory, which a plain file delete
    // would not do.
    void TearDown() override { documents.getFile().deleteRecursively(); }

    void writePreset (const juce::String& relativePath, float cutoff)
    {
        auto file = folder.getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\r\n<PARAMS><PARAM id=\"cutoff\" value=\""
                                           + juce::String (cutoff) + "\"/></PARAMS>\r\n"));
    }

    juce::StringArray listing()
    {
        juce::StringArray lines;
        for (const auto& preset : ambient::scanUserPresets())
            lines.add (preset.category + "/" + preset.name);
        return lines;
    }
};

TEST_F (PresetLibraryTest, FolderSitsBelowTheDocumentsFolder)
{
    EXPECT_EQ (folder, documents.getFile().getChildFile ("Ossentra/Presets/Corvane"));
    EXPECT_TRUE (ambient::scanUserPresets().empty()) << "a missing folder lists nothing";
    EXPECT_FALSE (folder.exists()) << "scanning creates nothing";
}

TEST_F (PresetLibraryTest, ScanFilesByFolderAndSortsNaturally)
{
    // The category is the name of the folder directly around the file, so "Pads/Old/Dark" is filed
    // under "Old", and files at the top level go under "User". Sorting ignores case and compares
    // digits as numbers, which puts "pad 9" before "Pad 10" and "Pads 9" before "Pads 10". Other
    // file extensions are skipped.
    writePreset ("Bass.qvpreset", 1.0f);
    writePreset ("Pads/Soft.qvpreset", 2.0f);
    writePreset ("Pads/Old/Dark.qvpreset", 3.0f);
    writePreset ("Pads 10/b.qvpreset", 4.0f);
    writePreset ("Pads 9/a.qvpreset", 5.0f);
    writePreset ("Pads/Pad 10.qvpreset", 6.0f);
    writePreset ("Pads/pad 9.qvpreset", 7.0f);
    writePreset ("Pads/notes.txt", 8.0f);

    EXPECT_EQ (listing().joinIntoString (", "),
               "Old/Dark, Pads/pad 9, Pads/Pad 10, Pads/Soft, Pads 9/a, Pads 10/b, User/Bass");
}

TEST_F (PresetLibraryTest, StepWrapsAroundProgramsAndUserPresets)
{
    writePreset ("Zed.qvpreset", 12.0f);
    const auto names = [this]
    {
        juce::StringArray list;
        for (const auto& entry : library.buildEntries())
            list.add (entry.name + ":" + juce::String (entry.programIndex));
        return list.joinIntoString (", ");
    };
    // Programs come first with their own index; a user preset carries -1.
    EXPECT_EQ (names(), "Init:0, Bright:1, Twice:2, Zed:-1");

    // One back from the first of four entries wraps to the last, index 3.
    library.step (-1);
    EXPECT_EQ (processor.getPresetName(), "Zed");
    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 12.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 0) << "a user preset leaves the program alone";

    // The program number is still 0, so stepping by it would reach "Bright". Arriving at "Init"
    // shows that the position is found by preset name.
    library.step (1);
    EXPECT_EQ (processor.getPresetName(), "Init");
    library.step (1);
    EXPECT_EQ (processor.getPresetName(), "Bright");

    processor.setPresetName ("Deleted since");
    library.step (1);
    EXPECT_EQ (processor.getPresetName(), "Bright") << "an unknown name steps from the first entry";
    processor.setPresetName ("Deleted since");
    library.step (-1);
    EXPECT_EQ (processor.getPresetName(), "Zed");
}

TEST_F (PresetLibraryTest, LoadingAProgramIsACompleteUndoableSound)
{
    // Values the program has to replace. The vary range and rate belong to the sound as well, so
    // loading must reset them and a single undo must bring the range back.
    processor.setPlain ("steps", 9.0f);
    processor.setVaryRange (0, 0.3f);
    processor.getVaryModulator().setRateIndex (3);

    ASSERT_TRUE (library.loadEntry (library.buildEntries()[2]));
    EXPECT_EQ (processor.getPresetName(), "Twice");
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 70.0f) << "the later value of a parameter listed twice wins";
    EXPECT_FLOAT_EQ (processor.plain ("mode"), 2.0f);
    EXPECT_FLOAT_EQ (processor.plain ("steps"), 5.0f);
    EXPECT_FLOAT_EQ (processor.getVaryRange (0), 0.0f);
    EXPECT_EQ (processor.getVaryModulator().getRateIndex(), 13);

    processor.undo();
    EXPECT_FLOAT_EQ (processor.plain ("steps"), 9.0f);
    EXPECT_FLOAT_EQ (processor.getVaryRange (0), 0.3f);
}

TEST_F (PresetLibraryTest, SaveWritesAReadablePresetFile)
{
    processor.setPlain ("cutoff", 33.0f);
    processor.setVaryRange (0, 0.25f);
    processor.setRandomAmount (0.9f);
    // Outer spaces are trimmed from both arguments. The slash stays in the displayed name but is
    // dropped from the file name, giving "ab".
    library.save ("  a/b  ", " Pads ");

    const auto file = folder.getChildFile ("Pads/ab.qvpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor.getPresetName(), "a/b");

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMS")) << text;
    EXPECT_TRUE (text.contains ("\r\n  <PARAM "));
    // The random amount and the name are not stored: after loading, the amount is still the 0.9
    // set above and the name comes from the file, "ab" instead of "a/b".
    EXPECT_FALSE (text.contains ("randomAmount"));
    EXPECT_FALSE (text.contains ("presetName"));

    // A different program is chosen first, to show that loading a user preset keeps the program
    // number.
    processor.setCurrentProgram (1);
    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_EQ (processor.getPresetName(), "ab");
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 33.0f);
    EXPECT_FLOAT_EQ (processor.getVaryRange (0), 0.25f);
    EXPECT_FLOAT_EQ (processor.getRandomAmount(), 0.9f);
}

TEST_F (PresetLibraryTest, SaveChoosesTheFolderFromTheCategory)
{
    struct Case { const char* name; const char* category; const char* file; };
    // "User" is what a scan calls the top level, so saving under it adds no subfolder. An empty
    // category and ".." end up there too.
    const Case cases[] {
        { "One", "User", "One.qvpreset" },
        { "Two", "", "Two.qvpreset" },
        { "Three", " Pads ", "Pads/Three.qvpreset" },
        { "Four", "..", "Four.qvpreset" },
    };
    for (const auto& c : cases)
    {
        library.save (c.name, c.category);
        EXPECT_TRUE (folder.getChildFile (c.file).existsAsFile()) << c.file;
    }
    EXPECT_EQ (listing().size(), 4) << "nothing was written outside the preset folder";
}

TEST_F (PresetLibraryTest, BlankNamesAndBadFilesChangeNothing)
{
    processor.setPresetName ("Before");
    library.save ("   ", "User");
    // Nothing is left of this name once the slashes are dropped, so it counts as blank.
    library.save ("///", "User");
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (processor.getPresetName(), "Before");

    // Written as a valid preset only to create the folder; the next line cuts its content short.
    writePreset ("Broken.qvpreset", 1.0f);
    folder.getChildFile ("Broken.qvpreset").replaceWithText ("<PARAMS><PARAM");
    // A marker value: a load that failed halfway would have changed it or the name.
    processor.setPlain ("cutoff", 44.0f);
    EXPECT_FALSE (library.loadEntry ({ "Broken", -1, folder.getChildFile ("Broken.qvpreset") }));
    EXPECT_FALSE (processor.loadUserPreset (folder.getChildFile ("Missing.qvpreset")));
    // 200000 nested tags would cost a recursive parser a stack frame each; the load has to fail
    // cleanly instead.
    folder.getChildFile ("Deep.qvpreset").replaceWithText ("<PARAMS>" + juce::String::repeatedString ("<a>", 200000));
    EXPECT_FALSE (processor.loadUserPreset (folder.getChildFile ("Deep.qvpreset")));
    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 44.0f);
    EXPECT_EQ (processor.getPresetName(), "Before");
}

} // namespace
} // namespace vexil::test
