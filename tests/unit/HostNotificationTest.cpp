/*
 * Checks when and on which thread the host is told about a program change. Changes made on the
 * message thread are reported at once; those from another thread are posted and delivered when the
 * message loop runs. The tests use real threads, join them, and run the loop by hand to control
 * when delivery happens.
 */
#include "SoundTestSupport.h"

#include <thread>

namespace vexil::test
{
namespace
{

struct ChangeRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Stores the thread as well as the change, since the listener runs on whichever thread
        // sends the notification.
        calls.push_back ({ details.programChanged, juce::MessageManager::existsAndIsCurrentThread() });
    }

    struct Call { bool programChanged, onMessageThread; };
    std::vector<Call> calls;
};

TEST (HostNotifications, ReachTheHostOnTheMessageThreadOnly)
{
    SmallProcessor processor;
    ChangeRecorder recorder;
    processor.addListener (&recorder);

    processor.setCurrentProgram (1);
    ASSERT_EQ (recorder.calls.size(), 1u) << "on the message thread the host hears at once";
    EXPECT_TRUE (recorder.calls[0].programChanged);

    // Program loads on a host thread: merged into one notification, sent from the message thread.
    std::thread host ([&processor]
    {
        for (const auto program : { 2, 1, 2 })
            processor.setCurrentProgram (program);
    });
    host.join();
    // Still one call after the thread has finished: the three loads have sent nothing from the
    // host thread itself.
    EXPECT_EQ (recorder.calls.size(), 1u);

    runMessageLoop();
    ASSERT_EQ (recorder.calls.size(), 2u);
    EXPECT_TRUE (recorder.calls[1].programChanged);
    EXPECT_TRUE (recorder.calls[1].onMessageThread);
    EXPECT_EQ (processor.getCurrentProgram(), 2);

    processor.removeListener (&recorder);
}

// JUCE's VST3 wrapper reads the current program twice while a program notification is delivered,
// and sets the first reading back when the two differ: a host thread's program change must not
// land between them.
TEST (HostNotifications, AProgramChangeWaitsUntilADeliveryHasReadTheProgram)
{
    struct TwoReadings : juce::AudioProcessorListener
    {
        explicit TwoReadings (juce::AudioProcessor& p) : processor (p) {}
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override
        {
            // Only the first delivery takes readings. The later one for program 2 would otherwise
            // overwrite both values.
            if (delivered.exchange (true))
                return;
            first = processor.getCurrentProgram();
            reading.signal();
            // Keeps the delivery open after the first reading, which gives the host thread time to
            // try its change before the second.
            juce::Thread::sleep (50);
            second = processor.getCurrentProgram();
        }

        juce::AudioProcessor& processor;
        juce::WaitableEvent reading;
        std::atomic<bool> delivered { false };
        int first = -1, second = -1;
    };

    SmallProcessor processor;
    TwoReadings readings (processor);
    processor.addListener (&readings);

    // Loaded on a thread of its own so that the notification is posted; on the message thread it
    // would be delivered here, before the other thread exists.
    std::thread ([&processor] { processor.setCurrentProgram (1); }).join();
    std::thread host ([&]
    {
        // The time limit lets the test go on and finish if no delivery ever arrives.
        readings.reading.wait (5000);
        processor.setCurrentProgram (2);
    });
    runMessageLoop();
    host.join();
    // The second change may post its notification after the first loop has ended, so the loop runs
    // again while the listener is still registered.
    runMessageLoop();

    EXPECT_EQ (readings.first, 1);
    EXPECT_EQ (readings.second, readings.first);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    processor.removeListener (&readings);
}

TEST (HostNotifications, APostedNotificationOutlivesNoProcessor)
{
    auto processor = std::make_unique<SmallProcessor>();
    std::thread host ([&processor] { processor->setCurrentProgram (1); });
    host.join();
    // The notification is still queued when its processor is destroyed. Running the loop
    // afterwards must not reach the deleted object, so the test passes by getting to its end.
    processor.reset();
    runMessageLoop();
}

} // namespace
} // namespace vexil::test
