#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // A label that shows a value the user may type: edited by double-click, or by Enter or Space
    // while it has the keyboard focus. A screen reader sees an editable text titled by the
    // label's title (JUCE's own label reads its text as its title) whose value it may set.
    class ValueLabel : public juce::Label
    {
    public:
        ValueLabel() = default;

        bool keyPressed (const juce::KeyPress& key) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    };
}
