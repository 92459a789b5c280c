#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vexil
{

// The song position a render reports: a tempo, playing or stopped, and a start position that
// advances with the audio while playing.
struct TransportSettings
{
    std::optional<double> bpm { 120.0 };
    bool playing = true;
    double startPpq = 0.0;
};

class RenderPlayHead : public juce::AudioPlayHead
{
public:
    RenderPlayHead (TransportSettings settings, double sampleRate);

    // Moves the position to the first sample of the next block.
    void advance (int numSamples);

    juce::Optional<PositionInfo> getPosition() const override;

private:
    TransportSettings settings;
    double sampleRate;
    juce::int64 samplePosition = 0;
};

} // namespace vexil
