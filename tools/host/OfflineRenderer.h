#pragma once

#include "RenderPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vexil
{

// A parameter change that lands on a given sample of the render.
struct AutomationPoint
{
    juce::int64 sample = 0;
    juce::AudioProcessorParameter* parameter = nullptr;
    float normalisedValue = 0.0f;
};

// Runs a prepared plug-in over `input` block by block, as a host's audio thread would, and returns
// the output (stereo, the input's length). Blocks are split at automation points so that each
// change takes effect on its own sample.
juce::AudioBuffer<float> renderOffline (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                        int blockSize, RenderPlayHead* playHead,
                                        std::vector<AutomationPoint> automation);

} // namespace vexil
