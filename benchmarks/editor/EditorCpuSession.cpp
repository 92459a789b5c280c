/*
 * Runs a plug-in editor in a real window beside a paced audio thread and works out how much CPU
 * time the message thread and the X server use meanwhile. A measurement opens the editor,
 * optionally starts audio and forced repaints, lets things settle, then reads the CPU and wall
 * clocks before and after a stretch of message loop. The long session instead watches resident
 * memory while the editor is closed and reopened. Sessions must be driven from the message thread,
 * since its clock is the one read.
 */
#include "EditorCpuSession.h"

#include "host/TestSignals.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace juce
{
    // JUCE's own message loop step (juce_events), as MessageManager::runDispatchLoop calls it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vexil::bench
{

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int automationSamples = 1600; // 30 times a second at 48 kHz

    // Counts the calling thread only, so both readings of a pair must come from the message
    // thread; the audio thread's work stays out.
    double threadSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    double wallSeconds()
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // The X server this process draws on: the Xvfb serving $DISPLAY, by its command line.
    juce::String xServerProcess()
    {
        // Drops the screen number: ":99.0" becomes ":99", the form compared with the server's
        // arguments.
        const auto display = juce::String (std::getenv ("DISPLAY")).upToFirstOccurrenceOf (".", false, false);
        for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
        {
            if (! entry.getFileName().containsOnly ("0123456789"))
                continue;
            juce::MemoryBlock data;
            entry.getChildFile ("cmdline").loadFileAsData (data);
            // Arguments in cmdline are separated by zero bytes; as spaces they can be split into
            // tokens.
            for (size_t i = 0; i < data.getSize(); ++i)
                if (data[i] == 0)
                    data[i] = ' ';
            const auto arguments = juce::StringArray::fromTokens (data.toString(), true);
            if (arguments.size() > 1 && arguments[0].contains ("Xvfb") && arguments.contains (display))
                return entry.getFileName();
        }
        return {};
    }

    // User and system CPU time of a process, in seconds; 0 when it cannot be read.
    double processSeconds (const juce::String& pid)
    {
        if (pid.isEmpty())
            return 0.0;
        std::ifstream stat (("/proc/" + pid + "/stat").toStdString());
        std::string text ((std::istreambuf_iterator<char> (stat)), std::istreambuf_iterator<char>());
        // The process name stands in parentheses and may itself hold spaces or parentheses, so
        // fields are counted from the last ')'. Skipping ") " makes the first one read field 3,
        // the state.
        const auto afterName = text.rfind (')');
        if (afterName == std::string::npos)
            return 0.0;
        std::istringstream fields (text.substr (afterName + 2));
        std::string field;
        double utime = 0.0, stime = 0.0;
        for (int index = 3; fields >> field; ++index)
        {
            // Fields 14 and 15 are user and system time in clock ticks; at 100 ticks a second, 250
            // ticks are 2.5 s.
            if (index == 14) utime = std::atof (field.c_str());
            if (index == 15) { stime = std::atof (field.c_str()); break; }
        }
        return (utime + stime) / (double) sysconf (_SC_CLK_TCK);
    }

    // The message loop as a host runs it, waiting for events between them, for `seconds`.
    // (runDispatchLoopUntil instead polls every millisecond, which would cost more than the
    // editor itself.)
    void runMessageLoop (double seconds)
    {
        // The dispatch call may wait for an event beyond `end`, so callers divide by the wall time
        // they measured, not by `seconds`.
        const auto end = wallSeconds() + seconds;
        while (wallSeconds() < end)
            juce::dispatchNextMessageOnSystemQueue (false);
    }

    double residentMegabytes()
    {
        // The second field of statm is the resident size in pages, hence the page size below.
        std::ifstream statm ("/proc/self/statm");
        long size = 0, resident = 0;
        statm >> size >> resident;
        return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    // What the editor did every 33 ms before repaints followed changes: the whole window and
    // every control. Only this benchmark uses it, as the reference.
    class WholeWindowRepaint : public juce::Timer
    {
    public:
        // The timer fires on the message thread, so the repaints it asks for count in that
        // thread's figure. The window must outlive this object.
        explicit WholeWindowRepaint (juce::Component& window) : editor (window) { startTimer (33); }
        ~WholeWindowRepaint() override { stopTimer(); }

        void timerCallback() override
        {
            editor.repaint();
            for (auto* child : editor.getChildren())
                child->repaint();
        }

    private:
        juce::Component& editor;
    };
}

EditorCpuSession::EditorCpuSession()
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

EditorCpuSession::~EditorCpuSession()
{
    // The audio thread uses the processor and must be joined before members are destroyed.
    stopAudio();
    closeEditor();
}

void EditorCpuSession::openEditor (float scale)
{
    // createEditorIfNeeded returns the active editor if there is one, so an earlier editor has to
    // be closed before this call.
    editor.reset (processor.createEditorIfNeeded());
    editor->setTopLeftPosition ({ 0, 0 });
    editor->addToDesktop (0);
    editor->setVisible (true);
    if (auto* base = dynamic_cast<ambient::EditorBase*> (editor.get()))
        editor->setSize (juce::roundToInt ((float) base->designWidth * scale), juce::roundToInt ((float) base->designHeight * scale));
}

void EditorCpuSession::closeEditor()
{
    editor.reset();
}

void EditorCpuSession::startAudio (bool automate)
{
    // Assigning to a std::thread that is still joinable ends the process, so an earlier run is
    // joined first. The flag is raised before the thread starts, or its loop could end at once.
    stopAudio();
    running = true;
    audio = std::thread ([this, automate] { audioLoop (automate); });
}

void EditorCpuSession::stopAudio()
{
    // Harmless without a running thread, which lets both measure and the destructor call it.
    running = false;
    if (audio.joinable())
        audio.join();
}

void EditorCpuSession::audioLoop (bool automate)
{
    // Two seconds of plucks on every beat of 120 bpm, looped.
    const auto pattern = makeSignal (SignalKind::pluck, 2, (int) (2.0 * sampleRate), sampleRate, 440.0);
    auto* feedback = processor.getParameterState().getParameter ("feedback");
    auto* mix = processor.getParameterState().getParameter ("mix");

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    const auto start = std::chrono::steady_clock::now();
    int64_t played = 0;
    int64_t nextAutomation = 0;
    while (running)
    {
        // Two seconds are 96000 samples, exactly 375 blocks of 256, so a copy does not cross the
        // pattern's end. A block size that does not divide the length would.
        const auto at = (int) (played % pattern.getNumSamples());
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, pattern, 0, at, blockSize);

        // The due time advances by a fixed 1600 samples rather than from `played`, so rounding up
        // to whole blocks does not lower the rate: changes fall at samples 0, 1792, 3328 and 4864.
        if (automate && played >= nextAutomation && feedback != nullptr && mix != nullptr)
        {
            // Slow sweeps, as a drawn automation curve sends them.
            const auto t = (double) played / sampleRate;
            // Both sweeps stay between 0.2 and 0.8, inside the normalised 0 to 1 range.
            feedback->setValueNotifyingHost ((float) (0.5 + 0.3 * std::sin (t * 1.3)));
            mix->setValueNotifyingHost ((float) (0.5 + 0.3 * std::sin (t * 0.7)));
            nextAutomation += automationSamples;
        }

        processor.processBlock (block, midi);
        played += blockSize;
        // Deadlines are counted from the start, not from the last wake-up, so oversleeping does
        // not add up; a late block is followed by shorter waits.
        std::this_thread::sleep_until (start + std::chrono::duration<double> ((double) played / sampleRate));
    }
}

CpuFigures EditorCpuSession::measure (Activity activity, float scale, bool reference, double seconds)
{
    openEditor (scale);
    if (activity != Activity::idle)
        startAudio (activity == Activity::automating);

    std::unique_ptr<WholeWindowRepaint> wholeWindow;
    if (reference)
        wholeWindow = std::make_unique<WholeWindowRepaint> (*editor);

    // One unmeasured second keeps the cost of opening the window out of the figures.
    runMessageLoop (1.0);

    // Looked up once, before the clocks are read, so that scanning /proc is not measured. If no
    // server is found, its figure is 0.
    const auto xServer = xServerProcess();
    const auto thread0 = threadSeconds(), x0 = processSeconds (xServer), wall0 = wallSeconds();
    runMessageLoop (seconds);
    const auto thread1 = threadSeconds(), x1 = processSeconds (xServer), wall1 = wallSeconds();

    // The repaint timer refers to the editor and has to go before it.
    wholeWindow.reset();
    stopAudio();
    closeEditor();

    // The lower bound prevents a division by zero. With 0.5 s of CPU time over 10 s of wall time
    // the result is 5 percent of one core.
    const auto wall = juce::jmax (wall1 - wall0, 1.0e-6);
    return { 100.0 * (thread1 - thread0) / wall, 100.0 * (x1 - x0) / wall };
}

CpuFigures EditorCpuSession::measureEmptyWindow (float scale, double seconds)
{
    struct Plain : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };

    Plain window;
    // An opaque component must cover its whole area, which paint does with fillAll; JUCE then need
    // not draw anything behind it.
    window.setOpaque (true);
    window.setBounds (0, 0, juce::roundToInt (872.0f * scale), juce::roundToInt (440.0f * scale));
    window.addToDesktop (0);
    window.setVisible (true);
    runMessageLoop (1.0);

    const auto xServer = xServerProcess();
    const auto thread0 = threadSeconds(), x0 = processSeconds (xServer), wall0 = wallSeconds();
    runMessageLoop (seconds);
    const auto thread1 = threadSeconds(), x1 = processSeconds (xServer), wall1 = wallSeconds();

    const auto wall = juce::jmax (wall1 - wall0, 1.0e-6);
    return { 100.0 * (thread1 - thread0) / wall, 100.0 * (x1 - x0) / wall };
}

bool runLongSession (double seconds)
{
    EditorCpuSession session;

    session.openEditor (1.0f);
    session.startAudio (false);
    runMessageLoop (1.0);
    const auto atStart = residentMegabytes();
    std::printf ("resident memory at the start: %.2f MB\n", atStart);
    std::fflush (stdout);

    double afterFirstMinute = 0.0, elapsed = 0.0;
    constexpr double reopenEvery = 30.0;
    while (elapsed < seconds)
    {
        // The last stretch is cut to what remains: 70 s run as 30, 30 and 10. The 0.1 s pauses
        // between editors are not counted.
        const auto stretch = juce::jmin (reopenEvery, seconds - elapsed);
        runMessageLoop (stretch);
        elapsed += stretch;

        // Audio keeps playing while the editor is replaced; the short loop lets messages left by
        // the closed window be handled before a new one opens.
        session.closeEditor();
        runMessageLoop (0.1);
        session.openEditor (1.0f);

        // Zero means not yet taken, so this is recorded once, at the first reopening at or after
        // 60 s.
        if (afterFirstMinute == 0.0 && elapsed >= 60.0)
        {
            afterFirstMinute = residentMegabytes();
            std::printf ("resident memory after the first minute: %.2f MB\n", afterFirstMinute);
            std::fflush (stdout);
        }
    }

    session.stopAudio();
    const auto atEnd = residentMegabytes();
    // Sessions under a minute have no such reading and are compared with the start. Growth of up
    // to 1 MB passes.
    const auto reference = afterFirstMinute > 0.0 ? afterFirstMinute : atStart;
    std::printf ("resident memory at the end (%.0f s): %.2f MB; growth beyond the first minute: %.2f MB\n", seconds,
                 atEnd, atEnd - reference);
    return atEnd - reference <= 1.0;
}

} // namespace vexil::bench
