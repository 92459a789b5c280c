#pragma once

#include "corvane/CorvaneEditor.h"
#include "plugin/CorvaneProcessor.h"

#include <atomic>
#include <memory>
#include <thread>

namespace vexil::bench
{

enum class Activity
{
    idle,       // the editor open, no audio
    playing,    // audio at real-time pace
    automating  // audio, and the host moving "feedback" and "mix" 30 times a second
};

struct CpuFigures
{
    double messageThreadPercent = 0.0; // of one core
    double xServerPercent = 0.0;
};

// The delay with its editor open in a window on the X display, as a host shows it, and an audio
// thread that plays into it at real-time pace while the message thread runs.
class EditorCpuSession
{
public:
    EditorCpuSession();
    ~EditorCpuSession();

    void openEditor (float scale);
    void closeEditor();

    void startAudio (bool automate);
    void stopAudio();

    // Runs the message loop for `seconds` of wall time after a second to settle, with the
    // whole-window reference repaint when `reference` is set, and returns the CPU it took.
    CpuFigures measure (Activity activity, float scale, bool reference, double seconds);

    // The floor: a plain JUCE window of the editor's size that paints once and then waits, as
    // measured by `measure`. What any JUCE window costs on this display (JUCE's own refresh
    // timer, the X connection) shows here.
    static CpuFigures measureEmptyWindow (float scale, double seconds);

    corvane::CorvaneProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

private:
    void audioLoop (bool automate);

    std::atomic<bool> running { false };
    std::thread audio;
};

// Plays for `seconds` with the editor open, closing and reopening it every 30 s, and prints the
// resident memory at the start, after the first minute and at the end. False when the end figure
// exceeds the first minute's by more than 1 MB.
bool runLongSession (double seconds);

} // namespace vexil::bench
