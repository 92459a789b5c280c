/*
 * Checks the tape display: its window length and labels, what it paints, and when it asks for a
 * repaint. The static calculations are tested with plain snapshots. The painting tests use a
 * fixture that records noise through a real processor, renders the component into an image and
 * measures brightness where a head or marker should lie. Most of these call prepare first, because
 * before that the display shows only a placeholder. The last part covers the frame timing of the
 * animated base component.
 */
#include "corvane/TapeMemory.h"
#include "plugin/CorvaneProcessor.h"
#include "RenderSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    using corvane::TapeMemory;
    using corvane::TapeSnapshot;

    using vexil::test::brightestIn;

    // A single playing head 20 000 samples behind the write head of a 48 kHz tape.
    TapeSnapshot oneHead (bool flipped = false, bool frozen = false)
    {
        TapeSnapshot s;
        // Lies beyond the 51200 samples that prepare records. Tests that need noise right behind
        // the write head set writePos to 100 * 512 instead.
        s.writePos = 200000;
        s.delaySamples = 20000.0f;
        s.headDelay[0] = 20000.0f;
        s.headGain[0] = 1.0f;
        s.primary = 0;
        s.flipped = flipped;
        s.frozen = frozen;
        return s;
    }

    class TapeMemoryTest : public ::testing::Test
    {
    protected:
        // Prepares the processor and records 100 blocks of noise.
        void prepare()
        {
            processor.prepareToPlay (48000.0, 512);
            runBlocks (100);
        }

        void runBlocks (int count)
        {
            for (int block = 0; block < count; ++block)
            {
                // The buffer is refilled for each block because processBlock overwrites it with
                // its output. The noise lies between -0.5 and 0.5.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (c, i, random.nextFloat() - 0.5f);
                processor.processBlock (buffer, midi);
            }
        }

        juce::Image render (const TapeSnapshot& snapshot, float scale = 1.0f, int width = 456, int height = 60)
        {
            // Scale and bounds have to be set before painting. They also stay in force afterwards,
            // so plotArea, getBars and pictureChanged refer to the last render.
            display.scale = scale;
            display.setBounds (0, 0, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale));
            display.showSnapshot (snapshot);
            juce::Image image (juce::Image::RGB, display.getWidth(), display.getHeight(), true);
            {
                // The inner scope ends the Graphics object before the image is returned.
                juce::Graphics g (image);
                display.paintEntireComponent (g, true);
            }
            return image;
        }

        // Where a head `delay` samples back lies, at scale k.
        float xOf (double delay, const TapeSnapshot& s, float k) const
        {
            const auto plot = display.plotArea (k);
            const auto window = TapeMemory::windowLength (s, processor.getEngine().overviewShift());
            // The write head is at the right edge and older tape lies to the left. With oneHead at
            // shift 0 the window is 3.25 * 20000 = 65000 samples, so the head sits 20000 / 65000,
            // about 31 % of the width, from the right.
            return plot.getRight() - plot.getWidth() * (float) (delay / window);
        }

        corvane::CorvaneProcessor processor;
        // Holds on to the processor, so it must be declared after it: members are built in order
        // and destroyed in reverse.
        TapeMemory display { processor };
        juce::AudioBuffer<float> buffer { 2, 512 };
        juce::MidiBuffer midi;
        // A fixed seed gives each run the same noise.
        juce::Random random { 7 };
    };
}

TEST (TapeMemoryWindow, LengthAndLabelFollowDelaySpanAndTape)
{
    struct Case { float delay, span, sampleRate; int shift; double window; const char* label; };
    // The first window is 3.25 * 30000 = 97500 samples, or 2.03 s at 48 kHz. The cap is 262144
    // samples at shift 0 and doubles with each step of shift, so shift 4 allows 4194304. In the
    // last case both the window and the sample rate are taken as at least 1.
    const Case cases[] = {
        { 30000.0f, 0.0f, 48000.0f, 0, 97500.0, "-2.03 s" },
        { 1000.0f, 100000.0f, 48000.0f, 0, 108000.0, "-2.25 s" },     // a wide span outgrows 3.25 delays
        { 2.0e6f, 0.0f, 44100.0f, 0, 262144.0, "-5.94 s" },            // held to the tape
        { 2.0e6f, 0.0f, 96000.0f, 4, 4194304.0, "-43.7 s" },           // a longer tape, one decimal
        { 0.0f, 0.0f, 0.0f, 0, 1.0, "-1.00 s" },                       // never empty, no division by zero
    };
    for (const auto& c : cases)
    {
        TapeSnapshot s;
        s.delaySamples = c.delay;
        s.span = c.span;
        const auto window = TapeMemory::windowLength (s, c.shift);
        EXPECT_DOUBLE_EQ (window, c.window) << c.delay;
        EXPECT_EQ (TapeMemory::windowText (window, c.sampleRate), c.label) << c.delay;
    }
}

TEST (TapeMemoryWindow, RepeatMarksStopWhenFaintOrOutsideTheWindow)
{
    struct Case { float delay; double window; float feedback; int marks; };
    // The level of mark n is feedback to the power n - 1, which is why the first one shows even
    // without feedback. At 0.5 the sixth mark is at 0.031 and a seventh would be at 0.016. The
    // count also ends at the window's edge or at 64.
    const Case cases[] = {
        { 1000.0f, 1.0e6, 0.5f, 6 },    // 0.5^5 ≈ 0.031 still shows, 0.5^6 does not
        { 1000.0f, 3250.0, 1.0f, 3 },   // a window of 3.25 delays holds three
        { 1000.0f, 1.0e6, 1.0f, 64 },   // endless feedback still stops
        { 1000.0f, 1.0e6, 0.0f, 1 },    // the first repeat always shows
        { 1.0f, 1.0e6, 1.0f, 0 },       // no delay, no marks
    };
    for (const auto& c : cases)
    {
        TapeSnapshot s;
        s.delaySamples = c.delay;
        EXPECT_EQ (TapeMemory::countRepeatMarks (s, c.window, c.feedback), c.marks) << c.window << " " << c.feedback;
    }
}

TEST_F (TapeMemoryTest, ChevronsPointTheWayTheHeadsPlay)
{
    prepare();
    // Both scales and both directions are covered. At k = 2 the tip is 3 pixels right of the head
    // and the open end 4 pixels left; flipping swaps the sides.
    for (const auto k : { 1.0f, 2.0f })
        for (const auto flipped : { false, true })
        {
            const auto s = oneHead (flipped);
            const auto image = render (s, k);
            const auto a = xOf (20000.0, s, k);
            const auto chevronY = TapeMemory::lowerBand (display.plotArea (k)).getY() - 8.5f * k;

            // The tip lies 1.5 k ahead of the head and the open ends 2 k behind it.
            const auto ahead = juce::roundToInt (a + (flipped ? -1.5f : 1.5f) * k);
            const auto behind = juce::roundToInt (a + (flipped ? 2.0f : -2.0f) * k);
            const auto row = juce::roundToInt (chevronY);
            // Patches of 2 by 2 pixels, starting one pixel up and left of the rounded point,
            // absorb rounding and antialiasing.
            const auto tip = brightestIn (image, { ahead - 1, row - 1, 2, 2 });
            const auto open = brightestIn (image, { behind - 1, row - 1, 2, 2 });
            EXPECT_GT (tip, open + 60) << "k " << k << " flipped " << flipped;
        }
}

TEST_F (TapeMemoryTest, FreezeNamesItselfAndDimsTheWriteHead)
{
    prepare();
    EXPECT_EQ (TapeMemory::stateText (oneHead()), "now");
    EXPECT_EQ (TapeMemory::stateText (oneHead (false, true)), "freeze");

    // Looks at a small patch just inside the bottom right corner of the plot, where the write head
    // stands. It uses the display's current bounds, so the image must come from the latest render.
    const auto writeHead = [&] (const juce::Image& image)
    {
        const auto plot = display.plotArea (1.0f);
        return brightestIn (image, { juce::roundToInt (plot.getRight() - 1.0f) - 1, juce::roundToInt (plot.getBottom()) - 8, 2, 4 });
    };
    const auto running = writeHead (render (oneHead()));
    const auto frozen = writeHead (render (oneHead (false, true)));
    EXPECT_GT (running, 100);
    // Dimmed means below two thirds: if running measures 150, frozen must stay under 100.
    EXPECT_LT (frozen, running * 2 / 3);
}

TEST_F (TapeMemoryTest, BarsFollowTheTapeEvenInATinyWindow)
{
    prepare();
    auto s = oneHead();
    s.writePos = 100 * 512;
    // Even at 14 pixels wide the display still produces eight bars.
    render (s, 1.0f, 14, 48);
    EXPECT_EQ (display.getBars().size(), 8u);

    // The window of 65000 samples reaches back further than the 51200 recorded, so about the first
    // fifth of the bars precedes the tape's start.
    render (s);
    const auto& bars = display.getBars();
    ASSERT_GT (bars.size(), 100u);
    EXPECT_GT (bars.back(), 0.3f);      // noise was recorded just behind the write head
    EXPECT_EQ (bars.front(), 0.0f);     // and nothing before the tape's start
}

TEST_F (TapeMemoryTest, ShowsOnlyThePlaceholderBeforeThePluginIsPrepared)
{
    const auto s = oneHead();
    // Takes a column 3 pixels wide at the head, 2 pixels clear of the band's top and bottom, so
    // the band's edges don't count.
    const auto headColumn = [&] (const juce::Image& image)
    {
        const auto x = juce::roundToInt (xOf (20000.0, s, 1.0f));
        const auto band = TapeMemory::lowerBand (display.plotArea (1.0f)).toNearestInt();
        return brightestIn (image, { x - 1, band.getY() + 2, 3, band.getHeight() - 4 });
    };

    // The unprepared picture has to be taken first, because prepare below changes the processor
    // for the rest of the test.
    const auto unprepared = render (s);
    EXPECT_TRUE (display.getBars().empty());
    EXPECT_LT (headColumn (unprepared), 90);

    prepare();
    EXPECT_GT (headColumn (render (s)), 150);
}

TEST_F (TapeMemoryTest, AnimationTakesEveryWaitingSnapshotAndKeepsTheNewest)
{
    prepare();
    display.animate (0.0);
    // Nothing drained the queue during prepare, so it filled up and the snapshots of blocks 64 to
    // 100 were dropped.
    EXPECT_EQ (display.getLatest().writePos, 63 * 512);     // the queue held the first 63 blocks

    runBlocks (3);
    display.animate (0.0);
    EXPECT_EQ (processor.getNumQueuedSnapshots(), 0);
    // The write position counts blocks whose snapshots were dropped too: 100 + 3 blocks, not 63 +
    // 3.
    EXPECT_EQ (display.getLatest().writePos, 103 * 512);
    EXPECT_GT (display.getLatest().delaySamples, 0.0f);
}

namespace
{
    struct FrameRecorder : qv::AnimatedComponent
    {
        void animate (double dt) override { frames.push_back (dt); }
        std::vector<double> frames;
    };
}

TEST (AnimatedComponent, FramesFollowTheDisplayRefreshAndTheTickOnlyFillsIn)
{
    FrameRecorder recorder;
    recorder.fallbackTick();                       // no refresh yet: the tick drives
    recorder.displayRefreshed (100.0);             // first refresh: one 60th
    recorder.displayRefreshed (100.02);
    recorder.displayRefreshed (99.0);              // clock went back: no time passed
    recorder.displayRefreshed (105.0);             // long stall: held to 0.1 s
    recorder.fallbackTick();                       // refreshes are flowing: nothing

    // Six calls give five frames, as the last tick adds none. The first tick counts as 1/30 s, and
    // the jump to 105.0 is cut to 0.1 s.
    const std::vector<double> expected { 1.0 / 30.0, 1.0 / 60.0, 0.02, 0.0, 0.1 };
    ASSERT_EQ (recorder.frames.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (recorder.frames[i], expected[i], 1.0e-9) << i;

    // A scale of 0 is not used as it stands: at 100 by 96 the effective scale is 2. A positive
    // scale is taken directly.
    recorder.scale = 0.0f;
    recorder.setSize (100, 96);
    EXPECT_FLOAT_EQ (recorder.getEffectiveScale(), 2.0f);
    recorder.scale = 1.5f;
    EXPECT_FLOAT_EQ (recorder.getEffectiveScale(), 1.5f);
}

TEST_F (TapeMemoryTest, RepaintsOnlyWhenThePictureWouldChange)
{
    // Before the processor is prepared only the placeholder shows, whatever comes in.
    render (oneHead());
    // Differs from the painted snapshot in both flags, yet the placeholder looks the same, so no
    // repaint is due.
    display.showSnapshot (oneHead (true, true));
    EXPECT_FALSE (display.pictureChanged());

    prepare();
    auto painted = oneHead();
    painted.writePos = 100 * 512; // the end of the noise just recorded
    render (painted);
    EXPECT_FALSE (display.pictureChanged());

    struct Case { const char* change; std::function<void (TapeSnapshot&)> apply; bool changes; };
    const Case cases[] = {
        { "nothing", [] (TapeSnapshot&) {}, false },
        { "a head moved", [] (TapeSnapshot& s) { s.headDelay[0] += 500.0f; }, true },
        { "a fade ran", [] (TapeSnapshot& s) { s.headGain[0] = 0.5f; }, true },
        { "wow moved the heads", [] (TapeSnapshot& s) { s.modulation = 3.0f; }, true },
        { "freeze", [] (TapeSnapshot& s) { s.frozen = true; }, true },
        { "flip", [] (TapeSnapshot& s) { s.flipped = true; }, true },
        { "the tape moved under recorded noise", [] (TapeSnapshot& s) { s.writePos -= 10000; }, true },
    };
    for (const auto& c : cases)
    {
        // A fresh copy for each case keeps the changes from adding up. Nothing is painted inside
        // the loop, so pictureChanged keeps comparing with the picture rendered above.
        auto next = painted;
        c.apply (next);
        display.showSnapshot (next);
        EXPECT_EQ (display.pictureChanged(), c.changes) << c.change;
    }
}
