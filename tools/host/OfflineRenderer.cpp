/*
 * Pushes a whole input buffer through a processor and collects the output. Each pass of the loop
 * first applies the parameter changes that are due, then picks a length that stops short of the
 * next change, processes that stretch and advances the play head by it.
 */
#include "OfflineRenderer.h"

namespace vexil
{

juce::AudioBuffer<float> renderOffline (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                        int blockSize, RenderPlayHead* playHead,
                                        std::vector<AutomationPoint> automation)
{
    // A stable sort keeps the given order for points on the same sample, so the last one listed
    // wins.
    std::stable_sort (automation.begin(), automation.end(),
                      [] (const auto& a, const auto& b) { return a.sample < b.sample; });

    const auto numSamples = input.getNumSamples();
    const auto numInputs = processor.getTotalNumInputChannels();
    const auto numOutputs = processor.getTotalNumOutputChannels();
    const auto numChannels = juce::jmax (numInputs, numOutputs);

    juce::AudioBuffer<float> output (numOutputs, numSamples);
    // `processBlock` works in place, so the block needs room for the larger of the two channel
    // counts.
    juce::AudioBuffer<float> block (numChannels, juce::jmax (1, blockSize));
    juce::MidiBuffer midi;
    processor.setPlayHead (playHead);

    auto nextPoint = automation.begin();
    for (int start = 0; start < numSamples;)
    {
        // Consuming every point up to `start` leaves the next one strictly later, so the cut below
        // never yields an empty block.
        while (nextPoint != automation.end() && nextPoint->sample <= start)
        {
            nextPoint->parameter->setValueNotifyingHost (nextPoint->normalisedValue);
            ++nextPoint;
        }

        auto length = juce::jmin (blockSize, numSamples - start);
        // With blocks of 512 and a point at 700, the lengths run 512, 188, then 512 again from
        // 700.
        if (nextPoint != automation.end())
            length = (int) juce::jmin ((juce::int64) length, nextPoint->sample - start);

        block.setSize (numChannels, length, false, false, true);
        block.clear();
        // When the input has fewer channels than the processor, its last channel feeds the rest; a
        // mono input reaches them all.
        for (int channel = 0; channel < numInputs; ++channel)
            block.copyFrom (channel, 0, input, juce::jmin (channel, input.getNumChannels() - 1), start, length);

        processor.processBlock (block, midi);
        // Drops events the processor may have left, which would otherwise come back as input to
        // the next block.
        midi.clear();

        for (int channel = 0; channel < numOutputs; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);

        if (playHead != nullptr)
            playHead->advance (length);
        start += length;
    }

    processor.setPlayHead (nullptr);
    return output;
}

} // namespace vexil
