#pragma once

#include "host/RenderPlayHead.h"
#include "host/TestSignals.h"

#include <juce_core/juce_core.h>

namespace vexil
{

// A parameter setting as typed: an id and a plain value or a text, optionally at a sample.
struct ParameterSetting
{
    juce::String id;
    juce::String value;
    std::optional<juce::int64> sample;
};

struct RenderOptions
{
    juce::File pluginFile;
    bool list = false;
    bool help = false;

    std::optional<juce::File> inputFile;
    SignalKind signal = SignalKind::pluck;
    double frequency = 440.0;
    double seconds = 8.0;
    bool secondsGiven = false;
    std::optional<double> sampleRate;
    int blockSize = 512;
    bool monoInput = false;

    TransportSettings transport;
    bool noPlayHead = false;

    std::optional<juce::String> program;
    std::vector<ParameterSetting> settings;

    std::optional<juce::File> stateIn, stateOut, presetIn;
    juce::File outputFile;
};

// Files larger than these are refused before they are read.
inline constexpr juce::int64 maximumStateFileBytes = 16 << 20;
inline constexpr juce::int64 maximumAutomationFileBytes = 64 << 20;
inline constexpr juce::int64 maximumInputFileBytes = (juce::int64) 4 << 30;

// Reads the command line, and the automation files it names; on a malformed option or line fills
// `error` and returns nothing.
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& arguments, const juce::File& defaultPlugin,
                                                 juce::String& error);

juce::String renderHelpText();

} // namespace vexil
