/*
 * Writes a signal into channel 0 of a cleared buffer and copies it to the other channels, so they
 * are all identical and the same arguments give the same samples.
 */
#include "TestSignals.h"

namespace vexil
{

// The match is exact and case-sensitive: "Sine" gives nullopt.
std::optional<SignalKind> signalKindFromName (const juce::String& name)
{
    if (name == "impulse") return SignalKind::impulse;
    if (name == "sine")    return SignalKind::sine;
    if (name == "noise")   return SignalKind::noise;
    if (name == "silence") return SignalKind::silence;
    if (name == "pluck")   return SignalKind::pluck;
    return std::nullopt;
}

juce::AudioBuffer<float> makeSignal (SignalKind kind, int numChannels, int numSamples, double sampleRate,
                                     double frequency)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    // Fetched for every kind, so numChannels must be at least 1.
    auto* first = buffer.getWritePointer (0);
    const auto omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;

    switch (kind)
    {
        case SignalKind::impulse:
            if (numSamples > 0)
                first[0] = 1.0f;
            break;

        case SignalKind::sine:
            for (int i = 0; i < numSamples; ++i)
                first[i] = 0.5f * (float) std::sin (omega * i);
            break;

        case SignalKind::noise:
        {
            juce::Random random (0x5eed);
            // nextFloat gives 0 up to but not including 1, which becomes -0.5 to 0.5.
            for (int i = 0; i < numSamples; ++i)
                first[i] = 0.5f * (2.0f * random.nextFloat() - 1.0f);
            break;
        }

        case SignalKind::pluck:
        {
            const auto beat = (int) (sampleRate * 0.5);
            // At 48 kHz a beat is 24000 samples and the end 96000, so four notes sound; a shorter
            // buffer cuts them off.
            const auto end = juce::jmin (numSamples, (int) (sampleRate * 2.0));
            for (int i = 0; i < end; ++i)
            {
                const auto t = (double) (i % beat) / sampleRate;
                // Odd beats sound a fifth higher, 440 Hz becoming 660. Phase and decay restart
                // with each beat.
                const auto pitch = omega * (1.0 + 0.5 * ((i / beat) % 2));
                first[i] = (float) (0.6 * std::exp (-t * 18.0) * std::sin (pitch * (i % beat)));
            }
            break;
        }

        case SignalKind::silence:
            break;
    }

    for (int channel = 1; channel < numChannels; ++channel)
        buffer.copyFrom (channel, 0, buffer, 0, 0, numSamples);
    return buffer;
}

} // namespace vexil
