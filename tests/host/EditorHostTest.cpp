#include "HostedPlugin.h"
#include "ScreenCapture.h"
#include "unit/RenderSupport.h"

#include "corvane/EditorSpec.h"

#include <atomic>
#include <thread>

namespace vexil::test
{
namespace
{

using EditorHost = HostedPluginTest;

// The plug-in's editor in a window on screen, as a DAW shows it.
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& plugin,
                                                        juce::Point<int> position = {})
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor != nullptr)
    {
        editor->setTopLeftPosition (position);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }
    return editor;
}

TEST_F (EditorHost, OpensAtItsDesignSizeAndResizesWithinItsLimitsAndAspect)
{
    ASSERT_TRUE (plugin->hasEditor());
    auto editor = openEditor (*plugin);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (872, 440));

    struct Case { int width, height, expectedWidth, expectedHeight; };
    const Case cases[] = {
        { 1744, 880, 1744, 880 },   // twice the size
        { 4000, 2020, 2180, 1100 }, // held to 2.5 times
        { 300, 150, 523, 264 },     // and to 0.6 times
        { 872, 440, 872, 440 },
    };
    // The constrainer keeps the aspect by whole pixels, so a limit may come out one pixel wider.
    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        EXPECT_NEAR (editor->getWidth(), c.expectedWidth, 1) << c.width;
        EXPECT_EQ (editor->getHeight(), c.expectedHeight) << c.width;
    }
}

// Read off the screen: the hosted editor paints into its own embedded window.
TEST_F (EditorHost, ShowsEveryControlAndFollowsSyncFromTheHost)
{
    // Away from the corner where other tests' windows open on a shared display.
    auto editor = openEditor (*plugin, { 400, 560 });
    ASSERT_NE (editor, nullptr);

    const auto layout = qv::layout::solve (corvane::makeEditorSpec());
    const auto brightestAt = [&] (const juce::Image& image, const juce::String& name)
    {
        return brightestIn (image, layout.boundsOf (name, 1.0f));
    };

    // The window as the screen shows it once `shows` holds, or as it stands after five seconds: a
    // sanitizer build on a busy machine may take several refreshes to put a change on the screen.
    const auto screenOnce = [&] (auto&& shows)
    {
        auto image = captureScreen (editor->getScreenBounds());
        for (int waited = 0; waited < 5000 && ! shows (image); waited += 100)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            image = captureScreen (editor->getScreenBounds());
        }
        return image;
    };

    const auto captionShows = [&] (const juce::Image& image)
    {
        for (const auto& label : layout.labels)
            if (label.text == "Division")
                return brightestIn (image, label.bounds().toNearestInt()) > 150;
        return false;
    };

    // A fresh instance: sync and shuffle are off, so time shows and division and rate do not.
    const auto before = screenOnce ([&] (const juce::Image& image) { return brightestAt (image, "time") > 150; });
    for (const auto& placement : layout.placements)
    {
        if (findParameter (*plugin, placement.name) == nullptr)
            continue;
        const auto hidden = placement.name == "division" || placement.name == "rate";
        if (hidden)
            EXPECT_LT (brightestAt (before, placement.name), 60) << placement.name;
        else
            EXPECT_GT (brightestAt (before, placement.name), 150) << placement.name;
    }
    EXPECT_FALSE (captionShows (before));

    parameter ("sync").setValueNotifyingHost (1.0f);
    const auto after = screenOnce ([&] (const juce::Image& image)
    {
        return brightestAt (image, "time") < 60 && brightestAt (image, "division") > 150 && captionShows (image);
    });
    EXPECT_LT (brightestAt (after, "time"), 60);
    EXPECT_GT (brightestAt (after, "division"), 150);
    EXPECT_TRUE (captionShows (after));
}

TEST_F (EditorHost, ClosesAndReopensWhileAudioRuns)
{
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (3);
        while (running)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);
            plugin->processBlock (buffer, midi);
            ++blocks;
        }
    });

    for (int round = 0; round < 10; ++round)
    {
        auto editor = openEditor (*plugin);
        ASSERT_NE (editor, nullptr) << round;
        editor->setSize (872 + 87 * round, 440 + 44 * round);

        // Long enough for the refresh and the tape display to take snapshots and repaint.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (60);

        editor.reset();
        EXPECT_EQ (plugin->getActiveEditor(), nullptr) << round;
    }

    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 10);

    // Still whole afterwards: its state reads back and it keeps processing.
    EXPECT_NE (savedTree(), nullptr);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
}

} // namespace
} // namespace vexil::test
