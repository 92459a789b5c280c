// Built only where the tests know the LV2 bundle (not in the sanitizer builds).
#ifdef VEXIL_TEST_LV2_PATH

#include "Lv2HostedPlugin.h"

namespace vexil::test
{
namespace
{

using Lv2Host = Lv2HostedPluginTest;

// The LV2 UI embedded in JUCE's hosting window, as a Linux host opens it.
TEST_F (Lv2Host, ItsUiOpensAtDesignSize)
{
    ASSERT_TRUE (lv2->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (lv2->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // In the corner where the tests that do not read the screen open their windows.
    editor->addToDesktop (0);
    editor->setVisible (true);
    EXPECT_EQ (editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (872, 440));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    editor.reset();
    EXPECT_EQ (lv2->getActiveEditor(), nullptr);
}

} // namespace
} // namespace vexil::test

#endif
