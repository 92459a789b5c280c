#pragma once

#include "BaseProcessor.h"
#include "PresetLibrary.h"
#include "qv/IconButton.h"

#include <vector>

namespace ambient
{

// The header strip that shows the current preset's name and lets the user browse, step through
// and save presets. It mirrors the processor at every change message and keeps no preset state.
class PresetBar : public juce::Component, private juce::ChangeListener
{
public:
    // The preset name as a button: only its text is drawn.
    class NameButton : public qv::IconButton
    {
    public:
        NameButton();
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        // The font the name is drawn in at a bar height.
        static juce::Font fontFor (float height);

        bool headerStyle = false;
    };

    explicit PresetBar (BaseProcessor& processor);
    ~PresetBar() override;

    void refresh();
    void resized() override;

    void showMenu();
    void showSaveDialog();

    // The browse menu over `entries` (the library's combined list), as showMenu opens it.
    juce::PopupMenu buildMenu (const std::vector<PresetLibrary::Entry>& entries) const;

    // Acts on a menu choice: an entry's position + 1, saveAsItem or openFolderItem; 0 and
    // anything else do nothing.
    void handleMenuResult (int result, const std::vector<PresetLibrary::Entry>& entries);

    static constexpr int saveAsItem = 10000;
    static constexpr int openFolderItem = 10001;

    // The save dialog while it is open, for callers that close it with the bar.
    juce::AlertWindow* getSaveDialog() const noexcept { return saveDialog.getComponent(); }

    // The bar only holds its buttons; a screen reader sees them, not the bar.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return createIgnoredAccessibilityHandler (*this);
    }

    BaseProcessor& processor;
    bool centred = false;
    qv::IconButton previousButton { "prev", 2 };
    qv::IconButton nextButton { "next", 3 };
    qv::IconButton saveButton { "save", 6 };
    NameButton nameButton;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { refresh(); }

    juce::Component::SafePointer<juce::AlertWindow> saveDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};

} // namespace ambient
