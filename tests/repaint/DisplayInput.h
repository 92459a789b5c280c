#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vexil::test
{

// The X display driven as a user drives it, through the XTest extension: the pointer, the left
// button, the Alt key and Tab. Events go to whatever window is under the pointer, as real input does.
class DisplayInput
{
public:
    DisplayInput();
    ~DisplayInput();

    bool isAvailable() const noexcept { return display != nullptr; }

    void moveTo (juce::Point<int> screenPosition);
    void press();
    void release();
    void click (juce::Point<int> screenPosition);
    void holdAlt (bool down);

    // Presses and releases Tab, which goes to the window that has the keyboard focus.
    void pressTab();

    // Tells every window below `window` (an X window id) that all of it was uncovered, so each
    // repaints itself whole from its current state, as after a covering window went away.
    void exposeBelow (unsigned long window);

    // The size of the display's screen.
    juce::Rectangle<int> screenBounds() const;

private:
    void flush();

    void* display = nullptr;
};

} // namespace vexil::test
