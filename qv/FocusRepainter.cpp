/*
 * Watches the desktop-wide focus, maps the newly focused component to the window's direct child
 * that holds it, and repaints that child and the one remembered from the last change.
 */
#include "FocusRepainter.h"

namespace qv
{
    FocusRepainter::FocusRepainter (juce::Component& windowToWatch) : window (windowToWatch)
    {
        juce::Desktop::getInstance().addFocusChangeListener (this);
    }

    FocusRepainter::~FocusRepainter()
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
    }

    juce::Component* FocusRepainter::controlHolding (juce::Component& root, juce::Component* component)
    {
        // The walk starts at the component itself, so a focused direct child is its own answer;
        // the root, or a component outside it, gives null.
        for (auto* c = component; c != nullptr; c = c->getParentComponent())
            if (c->getParentComponent() == &root)
                return c;
        return nullptr;
    }

    void FocusRepainter::globalFocusChanged (juce::Component* focused)
    {
        auto* control = controlHolding (window, focused);
        if (control == lastControl.getComponent())
        {
            // Focus moved inside one control (a segment to the next): the control shows both.
            if (control != nullptr)
                control->repaint();
            return;
        }

        if (auto* previous = lastControl.getComponent())
            previous->repaint();
        if (control != nullptr)
            control->repaint();
        lastControl = control;
    }
}
