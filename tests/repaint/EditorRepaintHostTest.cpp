// The hosted editor repaints only what changes. After every step of a session (automation,
// programs, Random, undo, dice, mouse, resize, audio, freeze) the window on screen must equal a
// full repaint of the same window, which an expose of the whole window tree forces: a control
// that changed without repainting shows up as pixels that differ.

#include "DisplayInput.h"
#include "host/HostedPlugin.h"
#include "host/ScreenCapture.h"

#include "ambient/Knob.h"
#include "corvane/CorvaneEditor.h"
#include "host/TestSignals.h"
#include "plugin/CorvaneProcessor.h"
#include "qv/IconButton.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace vexil::test
{
namespace
{

// Largest difference in a colour channel, out of 255, that still counts as equal: 100 against 102
// passes, 100 against 103 does not.
constexpr int tolerance = 2;

struct Difference
{
    int count = 0;
    juce::Point<int> first;
};

// Counts the pixels that differ in red, green or blue and keeps the first in reading order; alpha
// is ignored. Images of different sizes count as different in every pixel of `a`, so they can't
// pass as equal.
Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    if (a.getBounds() != b.getBounds())
        return { a.getWidth() * a.getHeight(), {} };

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
                || std::abs (p.getBlue() - q.getBlue()) > tolerance)
            {
                if (d.count++ == 0)
                    d.first = { x, y };
            }
        }
    return d;
}

// Shows the hosted plugin's editor on the X display and drives it with real input. The test runs
// on the message thread, so the editor handles input, timers and repaints only while pump() runs.
// Each step of the session ends in expectNoStalePixels().
class EditorRepaint : public HostedPluginTest
{
protected:
    void SetUp() override
    {
        HostedPluginTest::SetUp();
        // A fatal failure here skips the test body but still runs TearDown, which therefore copes
        // with an editor that was not made.
        ASSERT_TRUE (input.isAvailable()) << "the display has no XTest extension";
        plugin->prepareToPlay (sampleRate, blockSize);

        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition ({ 0, 0 });
        editor->addToDesktop (0);
        editor->setVisible (true);
        pump (500);
    }

    void TearDown() override
    {
        // Lets go of Alt and the button in case the body ended with either held, since that state
        // belongs to the display and not to this test.
        input.holdAlt (false);
        input.release();
        // A JUCE editor has to be deleted before its processor, so it goes before the base class
        // tears down.
        editor.reset();
        HostedPluginTest::TearDown();
    }

    static void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // The editor as the screen shows it, once it stopped changing: polls and refreshes have run.
    juce::Image settledScreen()
    {
        // Only what lies on the screen can be captured, and the editor may reach past its edge
        // once it is doubled in size.
        const auto area = editor->getScreenBounds().getIntersection (input.screenBounds());
        // A change may take a while to show. Without this wait, two equal captures could both come
        // from before the repaint.
        pump (350);
        auto previous = captureScreen (area);
        // Settled means two captures 100 ms apart that match within the tolerance. After 20 tries,
        // about 2 s, the last capture is returned even if the picture still moves.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            pump (100);
            auto next = captureScreen (area);
            if (compare (previous, next).count == 0)
                return next;
            previous = next;
        }
        return previous;
    }

    // The window as it stands after the step, against the same window painted whole.
    void expectNoStalePixels (const juce::String& step)
    {
        // Has to be captured before the expose, which would paint over any stale pixels.
        const auto shown = settledScreen();
        input.exposeBelow ((unsigned long) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle());
        const auto repainted = settledScreen();

        const auto d = compare (shown, repainted);
        EXPECT_EQ (d.count, 0) << step << ": " << d.count << " pixels differ from a full repaint, the first at "
                               << d.first.toString() << " of the window";
        if (d.count > 0)
        {
            // Both pictures are kept for a failed step, to be compared by eye.
            const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
            for (const auto& [suffix, image] : { std::pair { "shown", shown }, std::pair { "repainted", repainted } })
            {
                // Only lower-case letters and digits of the step are kept for the name: "Tab 2"
                // gives "stale-ab2-shown.png".
                juce::FileOutputStream out (folder.getChildFile ("stale-" + step.retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789")
                                                                 + "-" + suffix + ".png"));
                // A JUCE output stream starts at the end of an existing file, so the picture of an
                // earlier run is cut off first.
                out.setPosition (0);
                out.truncate();
                juce::PNGImageFormat().writeImageToStream (image, out);
            }
        }
    }

    void automate (const juce::String& id, float normalised)
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalised);
        p.endChangeGesture();
    }

    // Audio through the delay at real-time pace, as a playing host sends it.
    void play (double seconds)
    {
        // Tells the audio thread to stop; it is atomic because this thread clears it while the
        // other reads it.
        std::atomic<bool> running { true };
        std::thread audio ([&]
        {
            const auto length = (int) (seconds * sampleRate);
            const auto signal = makeSignal (SignalKind::pluck, 2, length, sampleRate, 440.0);
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            // Taken after the signal is made, so that the time spent making it does not count as
            // playing time.
            const auto start = std::chrono::steady_clock::now();
            // Plays whole blocks only; a remainder shorter than a block is left out.
            for (int at = 0; at + blockSize <= length && running; at += blockSize)
            {
                for (int channel = 0; channel < 2; ++channel)
                    block.copyFrom (channel, 0, signal, 0, at, blockSize);
                plugin->processBlock (block, midi);
                // Each deadline is reckoned from the start and not from the last block, so late
                // wake-ups do not add up.
                std::this_thread::sleep_until (start + std::chrono::duration<double> ((at + blockSize) / sampleRate));
            }
        });
        // The message thread keeps serving the editor while the audio runs beside it.
        pump ((int) (seconds * 1000.0));
        // The audio thread started its clock a little later and may still be playing; it leaves
        // its loop after the current block. The join must come before returning, as the thread
        // uses this function's locals by reference.
        running = false;
        audio.join();
    }

    // Where a control of the editor sits on screen, found in an editor made in this process from
    // the same code at the design size.
    juce::Point<int> onScreen (const std::function<juce::Component&(corvane::CorvaneEditor&)>& find,
                               juce::Point<float> within = { 0.5f, 0.5f })
    {
        // The twin is laid out at the design size, so its positions fit the hosted editor only
        // while that has the same size. `within` is a fraction of the control: one at x 100 and 40
        // wide gives 120 for 0.5.
        auto& c = find (twin);
        const auto area = twin.getLocalArea (&c, c.getLocalBounds()).toFloat();
        return editor->getScreenPosition()
               + juce::Point<float> (area.getX() + within.x * area.getWidth(), area.getY() + within.y * area.getHeight())
                     .roundToInt();
    }

    DisplayInput input;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    // Declared before the twin editor, which refers to it and so has to be destroyed first.
    corvane::CorvaneProcessor twinProcessor;
    corvane::CorvaneEditor twin { twinProcessor };
};

TEST_F (EditorRepaint, LeavesNoStalePixelsThroughASession)
{
    expectNoStalePixels ("opened");

    // Every parameter from the host, sync and shuffle both ways (time and division, the rate box).
    for (auto* p : plugin->getParameters())
    {
        const auto id = parameterIdOf (*p);
        // The hosted plugin may list parameters that the processor's own state does not have;
        // those are passed over.
        if (twinProcessor.getParameterState().getParameter (id) == nullptr)
            continue;
        // Jumps to the far side of the middle, by at least 0.3 of the range: 0.5 goes to 0.8, and
        // 0.6 to 0.2.
        automate (id, p->getValue() > 0.5f ? 0.2f : 0.8f);
        expectNoStalePixels ("automating " + id);
    }
    // The loop above left both switches on one side; this shows the controls of the other.
    for (const auto* id : { "sync", "shuffle" })
    {
        automate (id, parameter (id).getValue() > 0.5f ? 0.0f : 1.0f);
        expectNoStalePixels (juce::String ("switching back ") + id);
    }

    plugin->setCurrentProgram (3);
    expectNoStalePixels ("program load");

    // The positions are found here, before any resizing, while the twin's layout still matches the
    // window.
    const auto random = onScreen ([] (auto& e) -> juce::Component& { return e.randomBar.randomButton; });
    const auto undo = onScreen ([] (auto& e) -> juce::Component& { return e.randomBar.undoButton; });
    const auto redo = onScreen ([] (auto& e) -> juce::Component& { return e.randomBar.redoButton; });
    const auto dice = onScreen ([] (auto& e) -> juce::Component& { return *e.sectionDice.findButton ("tape$dice"); });
    const auto mix = onScreen ([] (auto& e) -> juce::Component& { return dynamic_cast<ambient::Knob&> (*e.findControl ("mix")).slider; });
    const auto feedback = onScreen ([] (auto& e) -> juce::Component& { return dynamic_cast<ambient::Knob&> (*e.findControl ("feedback")).slider; });
    // A spot near the left edge, used below to take the pointer off the controls and to click
    // beside them.
    const auto empty = onScreen ([] (auto& e) -> juce::Component& { return e; }, { 0.003f, 0.6f });

    input.click (random);
    expectNoStalePixels ("Random");
    input.click (undo);
    expectNoStalePixels ("undo");
    input.click (redo);
    expectNoStalePixels ("redo");
    input.click (dice);
    expectNoStalePixels ("section dice");

    input.moveTo (mix);
    // Alt goes down before the button, so that the press already finds it held.
    input.holdAlt (true);
    input.press();
    for (int step = 1; step <= 8; ++step)
    {
        // Each move is measured from the knob's centre, 6 to 48 pixels above it, and pumped on its
        // own so that the editor sees a drag and not one jump.
        input.moveTo (mix - juce::Point<int> (0, 6 * step));
        pump (20);
    }
    // The button goes up first, so that the state with Alt still held is checked apart from the
    // one after it.
    input.release();
    expectNoStalePixels ("Alt-drag on a vary knob, Alt held");
    input.holdAlt (false);
    expectNoStalePixels ("Alt released over the knob");

    input.moveTo (feedback);
    expectNoStalePixels ("hovering a knob");
    input.moveTo (empty);
    expectNoStalePixels ("leaving it");

    // The keyboard's focus ring moves from control to control and goes with the next click.
    auto before = settledScreen();
    for (int tab = 1; tab <= 3; ++tab)
    {
        input.pressTab();
        auto after = settledScreen();
        // Shows that Tab changed the picture at all; without a visible ring the stale-pixel check
        // would pass with nothing to test.
        EXPECT_GT (compare (before, after).count, 0) << "Tab " << tab << " moves the ring";
        before = after;
        expectNoStalePixels ("Tab " + juce::String (tab));
    }
    input.click (empty);
    expectNoStalePixels ("a click after Tab");

    // Taken before the first resize, so that the second one can return to it.
    const auto designSize = editor->getBounds().withZeroOrigin();
    editor->setSize (designSize.getWidth() * 2, designSize.getHeight() * 2);
    expectNoStalePixels ("twice the size");
    editor->setSize (designSize.getWidth(), designSize.getHeight());
    expectNoStalePixels ("back to the design size");

    play (3.0);
    expectNoStalePixels ("after 3 s of audio");

    automate ("freeze", 1.0f);
    // Audio runs after each switch of freeze, so that the processor has run blocks with the new
    // value before the window is checked.
    play (0.5);
    expectNoStalePixels ("freeze on");
    automate ("freeze", 0.0f);
    play (0.5);
    expectNoStalePixels ("freeze off");
}

} // namespace
} // namespace vexil::test
