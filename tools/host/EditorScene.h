#pragma once

#include "TestSignals.h"
#include "corvane/CorvaneEditor.h"
#include "plugin/CorvaneProcessor.h"

#include <memory>

namespace vexil
{

// What the editor shows: a program, parameter settings ("id=value", plain values or texts as
// typed) and the signal played through the delay before the picture is taken.
struct EditorSceneOptions
{
    juce::String program;
    juce::StringArray settings;
    SignalKind signal = SignalKind::pluck;
    double seconds = 2.5;

    // Vary ranges as a knob's Alt-drag sets them ("id=percent", e.g. feedback=25), set once the
    // signal has played, so that no random offset of the vary generator (seeded from the clock)
    // shows in the picture; and the vary rate by its label (e.g. 1/8).
    juce::StringArray varyRanges;
    juce::String varyRate;

    // Settings made once `laterSeconds` of the signal have played, as a musician switches
    // something (freeze, say) on a tape that has recorded already.
    juce::StringArray laterSettings;
    double laterSeconds = 0.0;
};

// The delay with its editor open after a signal went through it, as a musician sees it after
// playing: the tape display holds the recorded signal, its heads and repeats.
class EditorScene
{
public:
    // Null, with `error` saying why, for an unknown program or parameter or a malformed value.
    static std::unique_ptr<EditorScene> create (const EditorSceneOptions& options, juce::String& error);

    ~EditorScene();

    // Sizes the editor to `scale` times its design size.
    void setScale (float scale);

    // Paints the whole editor, children included, into `g` at its current size.
    void paint (juce::Graphics& g);

    // A new picture of the editor at its current size.
    juce::Image picture();

    corvane::CorvaneProcessor processor;
    std::unique_ptr<corvane::CorvaneEditor> editor;

private:
    EditorScene() = default;
};

} // namespace vexil
