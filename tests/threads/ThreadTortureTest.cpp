/*
 * Works one processor from an audio thread, host threads and the message thread at once, and
 * checks that the sound stays finite and that saved states come out whole. The fixture owns the
 * processor, its buffers and the `running` flag; each test makes its saved states first, while no
 * other thread touches the processor, and then starts its threads. runMessageThread keeps the
 * test's own thread busy for a set time, as the message thread. After that the test clears
 * `running`, joins, and only then prints and checks its counters, so the message thread's own can
 * be plain numbers.
 */
#include "ambient/StateChunk.h"
#include "host/RenderPlayHead.h"
#include "plugin/CorvaneProcessor.h"
#include "plugin/lv2/ControlPorts.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // A single parameter's change is ignored whatever its thread; only the processor-wide
    // notification below is held to the message thread.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override
    {
        ++changes;
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++offMessageThread;
    }

    std::atomic<int> changes { 0 }, offMessageThread { 0 };
};

// What one host thread did.
struct HostCalls
{
    std::atomic<long> saves { 0 }, loads { 0 }, programs { 0 };
};

std::ostream& operator<< (std::ostream& out, const HostCalls& calls)
{
    return out << calls.saves << " saves, " << calls.loads << " loads, " << calls.programs << " program changes";
}

double tortureSeconds()
{
    // Text without a number reads as 0 and is raised to 0.1 s, so a run still has some length.
    // Unset gives 4 s, of which two of the tests take half, 2 s.
    const auto* text = std::getenv ("VEXIL_TORTURE_SECONDS");
    return text != nullptr ? juce::jmax (0.1, juce::String (text).getDoubleValue()) : 4.0;
}

// Runs the message loop, doing `step` between its turns, for `seconds`.
void runMessageThread (double seconds, const std::function<void()>& step)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        step();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
}

juce::ValueTree decode (const juce::MemoryBlock& chunk)
{
    const auto xml = ambient::decodeStateChunk (chunk.getData(), (int) chunk.getSize());
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// The whole of one saved state: its sound, program number, preset name and Random amount.
bool isWholeStateOf (const juce::ValueTree& saved, const juce::ValueTree& reference)
{
    // Both trees were read from XML, where attributes are text, so these three are compared
    // exactly, as strings, without a rounding tolerance.
    for (const auto* property : { "preset", "presetName", "randomAmount" })
        if (saved[property].toString() != reference[property].toString())
            return false;
    return ambient::BaseProcessor::isSameSnapshot (saved, reference);
}

class ThreadTorture : public ::testing::Test
{
protected:
    static constexpr int blockSize = 256;

    ThreadTorture()
    {
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        processor.setPlayHead (&playHead);
        processor.addListener (&watch);
    }

    ~ThreadTorture() override
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // The play head and the watch are declared after the processor and so destroyed before it;
        // it has to let go of both here.
        processor.removeListener (&watch);
        processor.setPlayHead (nullptr);
    }

    // Saved states that differ in every part: parameters, program, name, Random amount, vary
    // depths and vary rate, so that a mix of two is none of them.
    std::vector<juce::MemoryBlock> distinctStates()
    {
        std::vector<juce::MemoryBlock> states;
        const std::pair<int, const char*> programAndVaried[] { { 2, "time" }, { 5, "feedback" }, { 9, "wow" } };
        for (const auto& [program, varied] : programAndVaried)
        {
            // 0, 1, 2 in turn, read before this round's block is added: vary depths 0.10, 0.25,
            // 0.40, rate indices 4, 9, 14 and Random amounts 0.2, 0.5, 0.8.
            const auto n = (int) states.size();
            processor.setCurrentProgram (program);
            processor.setVaryRange (processor.getVaryModulator().indexOf (varied), 0.1f + 0.15f * (float) n);
            processor.getVaryModulator().setRateIndex (4 + 5 * n);
            processor.setRandomAmount (0.2f + 0.3f * (float) n);
            states.emplace_back();
            processor.getStateInformation (states.back());
        }
        return states;
    }

    // One block of noise through the processor on the calling (audio) thread, counting what
    // comes out that is not a number.
    void playNoise (juce::Random& random, std::atomic<long>& nonFinite)
    {
        // The processor works in place, so each block is filled with new noise first, from -0.5 up
        // to but not including 0.5.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                audioBuffer.setSample (channel, i, random.nextFloat() - 0.5f);

        processor.processBlock (audioBuffer, midi);
        playHead.advance (blockSize);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (audioBuffer.getSample (channel, i)))
                    ++nonFinite;
    }

    corvane::CorvaneProcessor processor;
    RenderPlayHead playHead { { 120.0, true, 0.0 }, 48000.0 };
    juce::AudioBuffer<float> audioBuffer { 2, blockSize };
    juce::MidiBuffer midi;
    NotificationWatch watch;
    std::atomic<bool> running { true };
};

// The audio thread processes without pause while two host threads save, load and change programs
// and the message thread edits, randomises, undoes and runs its messages, as in a busy session.
TEST_F (ThreadTorture, AudioHostAndMessageThreadsAtOnce)
{
    const auto savedStates = distinctStates();
    std::atomic<long> blocks { 0 }, nonFinite { 0 };

    std::thread audio ([&]
    {
        // Each thread has a generator and seed of its own, since juce::Random is not made for
        // sharing between threads.
        juce::Random random (1);
        while (running)
        {
            playNoise (random, nonFinite);
            ++blocks;
        }
    });

    HostCalls hostCalls[2];
    const auto host = [&] (int seed, HostCalls& calls)
    {
        // The seed is copied because host's parameter is gone once it returns; `calls` refers to
        // an element of hostCalls, which lives until after the join.
        return std::thread ([&, seed]
        {
            juce::Random random (seed);
            while (running)
            {
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                ++calls.saves;

                // About half the rounds load back the state just saved, which the other threads
                // may have changed since; the rest load one of the three prepared ones.
                const auto& chunk = random.nextBool() ? state : savedStates[(size_t) random.nextInt ((int) savedStates.size())];
                processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
                ++calls.loads;

                if (random.nextInt (8) == 0)
                {
                    processor.setCurrentProgram (random.nextInt (processor.getNumPrograms()));
                    ++calls.programs;
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
    };
    std::thread hosts[] { host (2, hostCalls[0]), host (4, hostCalls[1]) };

    juce::Random random (3);
    const auto& parameters = processor.getParameters();
    long edits = 0;
    runMessageThread (tortureSeconds(), [&]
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
    });

    // No messages are dispatched from here on, so a host call that waited for the message thread
    // would hang in these joins.
    running = false;
    audio.join();
    for (auto& thread : hosts)
        thread.join();

    std::cout << "torture: " << tortureSeconds() << " s, " << blocks << " blocks; host thread 1: " << hostCalls[0]
              << "; host thread 2: " << hostCalls[1] << "; " << edits << " message-thread edits, "
              << watch.changes << " host notifications" << std::endl;

    EXPECT_EQ (nonFinite, 0);
    EXPECT_EQ (watch.offMessageThread, 0);
    // The counts above zero show that the threads really ran; without blocks or loads the two
    // checks above would pass with nothing tested.
    EXPECT_GT (blocks, 0);
    EXPECT_GT (hostCalls[0].loads, 0);
    EXPECT_GT (hostCalls[1].loads, 0);
    EXPECT_GT (edits, 0);
}

// The LV2 module's threads: the audio thread takes the host's ports before each block, writing
// into them first what the UI told the host (as hosts hand UI writes to their audio thread), and
// now and then automating them itself; a host thread loads states and programs; the message
// thread edits and, as the UI's idle call, tells the host what changed.
TEST_F (ThreadTorture, Lv2ControlPortsBetweenAudioHostAndUiThreads)
{
    const auto savedStates = distinctStates();
    corvane::lv2::ControlPorts ports (processor);
    // The memory the ports are connected to. Once the audio thread runs, this test writes it on
    // that thread alone; what the UI tells the host goes through the two arrays below.
    std::array<float, corvane::numParameters> hostValues {};
    std::array<std::atomic<float>, corvane::numParameters> toldValues {};
    std::array<std::atomic<bool>, corvane::numParameters> told {};
    for (uint32_t i = 0; i < ports.size(); ++i)
    {
        // Ports and parameters share one order, and each parameter has to be a
        // RangedAudioParameter. The host starts with their present plain values, not with zeros.
        const auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[(int) i]);
        hostValues[i] = parameter.convertFrom0to1 (parameter.getValue());
        ports.connect (corvane::lv2::ControlPorts::firstIndex + i, &hostValues[i]);
    }

    std::atomic<long> blocks { 0 }, nonFinite { 0 }, hostLoads { 0 };
    std::thread audio ([&]
    {
        juce::Random random (7);
        while (running)
        {
            // Takes the flag down before reading the value. If the UI writes again in between, the
            // newer value is read now and once more for the next block. Of several writes before
            // one block, only the last is seen.
            for (size_t i = 0; i < told.size(); ++i)
                if (told[i].exchange (false))
                    hostValues[i] = toldValues[i];
            // After the UI's writes, so automation wins when both touch the same parameter.
            if (random.nextInt (16) == 0)
            {
                const auto i = random.nextInt ((int) hostValues.size());
                const auto& range = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[i])->getNormalisableRange();
                // Straight from the range, the value is not snapped to the parameter's steps, so a
                // stepped parameter can be given something between two of them.
                hostValues[(size_t) i] = range.convertFrom0to1 (random.nextFloat());
            }
            ports.takeHostValues();
            playNoise (random, nonFinite);
            ++blocks;
        }
    });

    std::thread host ([&]
    {
        juce::Random random (8);
        while (running)
        {
            const auto& chunk = savedStates[(size_t) random.nextInt ((int) savedStates.size())];
            if (random.nextBool())
                processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
            else
                processor.setCurrentProgram (random.nextInt (processor.getNumPrograms()));
            ++hostLoads;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    juce::Random random (9);
    const auto& parameters = processor.getParameters();
    long writes = 0, touches = 0;
    runMessageThread (tortureSeconds() / 2.0, [&]
    {
        auto* parameter = parameters[random.nextInt (parameters.size())];
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (random.nextFloat());
        parameter->endChangeGesture();

        ports.tellHost ([&] (uint32_t port, float value)
                        {
                            const auto i = port - corvane::lv2::ControlPorts::firstIndex;
                            // Value before flag: the audio thread reads the value once it sees the
                            // flag, so in the other order it could take the old one and drop the
                            // new.
                            toldValues[i] = value;
                            told[i] = true;
                            // A plain count: both callbacks have to run on this thread, inside
                            // tellHost.
                            ++writes;
                        },
                        [&] (uint32_t, bool) { ++touches; });
    });

    running = false;
    audio.join();
    host.join();

    std::cout << "LV2 ports: " << blocks << " blocks, " << hostLoads << " host loads, " << writes << " values told the host, "
              << touches << " touches" << std::endl;
    EXPECT_EQ (nonFinite, 0);
    EXPECT_GT (blocks, 0);
    EXPECT_GT (hostLoads, 0);
    EXPECT_GT (writes, 0);
}

// Two host threads load and save at once, the message thread only delivering what they post:
// every save is one loaded state whole, never the parameters of one with the rest of another.
TEST_F (ThreadTorture, TwoHostThreadsNeverMixStates)
{
    const auto chunks = distinctStates();
    std::vector<juce::ValueTree> loaded;
    // The references are what the processor saves after a load, not the chunks themselves, so
    // anything a load settles differently is already in them.
    for (const auto& chunk : chunks)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        loaded.push_back (decode (saved));
    }
    // Were two references alike, a mix of them would go unnoticed. Checked before the threads
    // start, because an ASSERT that returned with a thread not joined would end the process.
    ASSERT_FALSE (isWholeStateOf (loaded[0], loaded[1]));

    HostCalls hostCalls[2];
    std::atomic<long> mixed { 0 };
    const auto host = [&] (int seed, HostCalls& calls)
    {
        return std::thread ([&, seed]
        {
            juce::Random random (seed);
            while (running)
            {
                const auto& chunk = chunks[(size_t) random.nextInt ((int) chunks.size())];
                processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
                ++calls.loads;

                juce::MemoryBlock state;
                processor.getStateInformation (state);
                ++calls.saves;

                const auto saved = decode (state);
                // Compared with all three references, since the other host may load between this
                // thread's load and its save. Thread 1 loads state 0, thread 2 loads state 2,
                // thread 1 saves: a whole state 2 is right, the parameters of 0 with the name of 2
                // are a mix.
                if (std::none_of (loaded.begin(), loaded.end(), [&] (const auto& whole) { return isWholeStateOf (saved, whole); }))
                    ++mixed;
            }
        });
    };
    std::thread hosts[] { host (5, hostCalls[0]), host (6, hostCalls[1]) };

    const auto seconds = tortureSeconds() / 2.0;
    // No edits here: an edited state would match none of the references and count as mixed.
    runMessageThread (seconds, [] {});
    running = false;
    for (auto& thread : hosts)
        thread.join();

    std::cout << "two host threads: " << seconds << " s; host thread 1: " << hostCalls[0] << "; host thread 2: "
              << hostCalls[1] << "; " << mixed << " mixed saves" << std::endl;

    EXPECT_EQ (mixed, 0);
    EXPECT_GT (hostCalls[0].loads, 0);
    EXPECT_GT (hostCalls[1].loads, 0);
}

} // namespace
} // namespace vexil::test
