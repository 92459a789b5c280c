#include "host/RenderPlayHead.h"
#include "plugin/CorvaneProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace vexil::test
{
namespace
{

// Notes host notifications that arrive anywhere but on the message thread.
struct NotificationWatch : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override
    {
        ++changes;
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++offMessageThread;
    }

    std::atomic<int> changes { 0 }, offMessageThread { 0 };
};

double tortureSeconds()
{
    const auto* text = std::getenv ("VEXIL_TORTURE_SECONDS");
    return text != nullptr ? juce::jmax (0.1, juce::String (text).getDoubleValue()) : 4.0;
}

// The audio thread processes without pause while a host thread saves, loads and changes programs
// and the message thread edits, randomises, undoes and runs its messages, as in a busy session.
TEST (ThreadTorture, AudioHostAndMessageThreadsAtOnce)
{
    constexpr int blockSize = 256;
    corvane::CorvaneProcessor processor;
    RenderPlayHead playHead ({ 120.0, true, 0.0 }, 48000.0);
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
    processor.setPlayHead (&playHead);
    NotificationWatch watch;
    processor.addListener (&watch);

    std::vector<juce::MemoryBlock> savedStates;
    for (const auto program : { 2, 5, 9 })
    {
        processor.setCurrentProgram (program);
        processor.setVaryRange (program, 0.3f);
        savedStates.emplace_back();
        processor.getStateInformation (savedStates.back());
    }

    std::atomic<bool> running { true };
    std::atomic<long> blocks { 0 }, nonFinite { 0 }, saves { 0 }, loads { 0 }, hostPrograms { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);
        while (running)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);
            playHead.advance (blockSize);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        ++nonFinite;
            ++blocks;
        }
    });

    std::thread host ([&]
    {
        juce::Random random (2);
        while (running)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            ++saves;

            const auto& chunk = random.nextBool() ? state : savedStates[(size_t) random.nextInt ((int) savedStates.size())];
            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
            ++loads;

            if (random.nextInt (8) == 0)
            {
                processor.setCurrentProgram (random.nextInt (processor.getNumPrograms()));
                ++hostPrograms;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    juce::Random random (3);
    const auto& parameters = processor.getParameters();
    long edits = 0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + tortureSeconds() * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        switch (random.nextInt (9))
        {
            case 0: processor.setCurrentProgram (random.nextInt (processor.getNumPrograms())); break;
            case 1:
            {
                auto* parameter = parameters[random.nextInt (parameters.size())];
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (random.nextFloat());
                parameter->endChangeGesture();
                break;
            }
            case 2: processor.setRandomAmount (random.nextFloat()); break;
            case 3: processor.randomize(); break;
            case 4: processor.randomizeSection ({ "time", "wow", "flip", "division" }); break;
            case 5: processor.undo(); break;
            case 6: processor.redo(); break;
            case 7: processor.setVaryRange (random.nextInt (20), random.nextFloat() * 0.5f); break;
            default: (void) processor.canUndo(); (void) processor.getRandomAmount(); break;
        }
        ++edits;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    running = false;
    audio.join();
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    processor.removeListener (&watch);
    processor.setPlayHead (nullptr);

    std::cout << "torture: " << tortureSeconds() << " s, " << blocks << " blocks, " << saves << " saves, " << loads
              << " loads, " << hostPrograms << " host program changes, " << edits << " message-thread edits, "
              << watch.changes << " host notifications" << std::endl;

    EXPECT_EQ (nonFinite, 0);
    EXPECT_EQ (watch.offMessageThread, 0);
    EXPECT_GT (blocks, 0);
    EXPECT_GT (loads, 0);
    EXPECT_GT (edits, 0);
}

} // namespace
} // namespace vexil::test
