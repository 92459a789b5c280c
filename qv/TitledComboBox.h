#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // A combo box that reads to a screen reader by its title (JUCE's own reads its current text
    // as the title) and takes a new value as the text of one of its items. Space, Enter and
    // Alt+Down open its menu.
    class TitledComboBox : public juce::ComboBox
    {
    public:
        TitledComboBox() = default;

        bool keyPressed (const juce::KeyPress& key) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        // Selects the item whose text is `text` (ignoring case), as a user's choice; false when none has it.
        bool selectItemWithText (const juce::String& text);
    };
}
