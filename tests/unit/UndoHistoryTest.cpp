/*
 * Exercises undo and redo on a SmallProcessor, from its public calls alone. Calling randomize
 * records the sound before and after itself, while changes made directly to a parameter stay
 * unrecorded until undo or pushHistory picks them up. Snapshots taken around these calls show that
 * the sound returns within the comparison's tolerance.
 */
#include "SoundTestSupport.h"

#include <thread>

namespace vexil::test
{
namespace
{

TEST (UndoHistory, KeepsTheLatestHundredSounds)
{
    SmallProcessor processor;
    processor.setRandomAmount (1.0f);
    for (int i = 0; i < 150; ++i)
        processor.randomize();

    EXPECT_EQ (processor.getHistory().size(), 100);
    // One of the 100 entries is the current sound, which leaves 99 steps back.
    int undos = 0;
    while (processor.canUndo())
    {
        processor.undo();
        ++undos;
    }
    EXPECT_EQ (undos, 99);
}

TEST (UndoHistory, RandomUndoRedoReturnsExactly)
{
    SmallProcessor processor;
    processor.setPresetName ("Kept");
    processor.setRandomAmount (0.6f);
    const auto before = processor.captureSnapshot();
    processor.randomize();
    const auto randomised = processor.captureSnapshot();

    processor.undo();
    EXPECT_TRUE (processor.isSameSnapshot (before, processor.captureSnapshot()));
    EXPECT_TRUE (processor.canRedo());
    // The random amount and the preset name are not part of the recorded sound, so undo leaves
    // them alone.
    EXPECT_FLOAT_EQ (processor.getRandomAmount(), 0.6f);
    EXPECT_EQ (processor.getPresetName(), "Kept");

    processor.redo();
    EXPECT_TRUE (processor.isSameSnapshot (randomised, processor.captureSnapshot()));
    EXPECT_FALSE (processor.canRedo());

    processor.undo();
    processor.randomize();
    EXPECT_FALSE (processor.canRedo()) << "a new edit drops the redo entries";
}

TEST (UndoHistory, UnrecordedChangesAreUndoneAndRedone)
{
    SmallProcessor processor;
    processor.setPlain ("cutoff", 30.0f);
    processor.undo();
    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 30.0f) << "an empty history only records";
    EXPECT_EQ (processor.getHistory().size(), 1);

    processor.setPlain ("cutoff", 70.0f);
    // There is one entry, but the live cutoff of 70 differs from its 30, so there is something to
    // undo. The undo records the 70 before going back, which is what lets redo return to it.
    EXPECT_TRUE (processor.canUndo());
    processor.undo();
    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 30.0f);
    processor.redo();
    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 70.0f);

    processor.undo();
    processor.setPlain ("cutoff", 90.0f);
    processor.redo();
    EXPECT_FLOAT_EQ (processor.plain ("cutoff"), 70.0f) << "redo overwrites the change made since the record";
}

TEST (UndoHistory, NothingIsRecordedForAnUnchangedSoundOrOffTheMessageThread)
{
    SmallProcessor processor;
    // With an amount of 0 the sound stays put, and a sound equal to the current entry is not added
    // again.
    processor.setRandomAmount (0.0f);
    processor.randomize();
    processor.randomize();
    EXPECT_EQ (processor.getHistory().size(), 1);
    EXPECT_FALSE (processor.canUndo());

    // The change gives pushHistory something new to record, so the unchanged size below shows that
    // the call was ignored because of its thread.
    processor.setPlain ("cutoff", 10.0f);
    std::thread other ([&processor] { processor.pushHistory(); });
    other.join();
    EXPECT_EQ (processor.getHistory().size(), 1);
}

} // namespace
} // namespace vexil::test
