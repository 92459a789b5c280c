#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // The order in which a screen reader finds a container's controls: JUCE's focus order, but
    // with disabled controls kept in it, so an undo button with nothing to undo reads as dimmed
    // instead of vanishing. The keyboard's Tab order still skips them.
    class ScreenReaderTraverser : public juce::FocusTraverser
    {
    public:
        std::vector<juce::Component*> getAllComponents (juce::Component* parentComponent) override;
    };
}
