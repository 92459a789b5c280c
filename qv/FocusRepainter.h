#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // Repaints the control that loses and the control that gains keyboard focus inside a window,
    // so a focus ring drawn by a control (or by the component around it) appears and goes away
    // without each control having to listen for its own focus changes. The control is the
    // window's direct child that holds the focused component.
    class FocusRepainter : private juce::FocusChangeListener
    {
    public:
        explicit FocusRepainter (juce::Component& window);
        ~FocusRepainter() override;

        // The direct child of `window` that is or contains `component`, or null.
        static juce::Component* controlHolding (juce::Component& window, juce::Component* component);

    private:
        void globalFocusChanged (juce::Component* focused) override;

        juce::Component& window;
        juce::Component::SafePointer<juce::Component> lastControl;

        JUCE_DECLARE_NON_COPYABLE (FocusRepainter)
    };
}
