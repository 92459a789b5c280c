/*
 * Derives the reported song position from a running sample count, which advance moves on after
 * each block.
 */
#include "RenderPlayHead.h"

namespace vexil
{

RenderPlayHead::RenderPlayHead (TransportSettings s, double rate)
    : settings (s), sampleRate (rate)
{
}

void RenderPlayHead::advance (int numSamples)
{
    if (settings.playing)
        samplePosition += numSamples;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    PositionInfo info;
    info.setIsPlaying (settings.playing);
    info.setTimeInSamples (samplePosition);
    info.setTimeInSeconds ((double) samplePosition / sampleRate);

    if (settings.bpm.has_value())
    {
        info.setBpm (*settings.bpm);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
        // At 48 kHz and 120 bpm, sample 24000 is 0.5 s and so one quarter note past startPpq.
        info.setPpqPosition (settings.startPpq + (double) samplePosition / sampleRate * *settings.bpm / 60.0);
    }
    else
    {
        // Without a tempo, samples cannot become beats, so this stays fixed while the time
        // advances.
        info.setPpqPosition (settings.startPpq);
    }
    return info;
}

} // namespace vexil
