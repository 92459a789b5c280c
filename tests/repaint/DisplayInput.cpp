/*
 * Sends fake pointer, button and key events over an X connection of its own, separate from the one
 * the windows under test use. The constructor leaves the connection null if there is no display or
 * no XTest, and the methods then do nothing. Each input method ends in flush(), so the server has
 * handled the event before the caller goes on. The windows' owner still has to run its event loop
 * before it reacts.
 */
#include "DisplayInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace vexil::test
{

namespace
{
    Display* x (void* display) { return static_cast<Display*> (display); }
}

DisplayInput::DisplayInput()
{
    auto* opened = XOpenDisplay (nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (opened != nullptr && ! XTestQueryExtension (opened, &event, &error, &major, &minor))
    {
        XCloseDisplay (opened);
        opened = nullptr;
    }
    display = opened;
}

DisplayInput::~DisplayInput()
{
    if (display != nullptr)
        XCloseDisplay (x (display));
}

void DisplayInput::flush()
{
    // XSync waits until the server has processed what was sent, where XFlush would only send it;
    // False keeps events already queued.
    if (display != nullptr)
        XSync (x (display), False);
}

void DisplayInput::moveTo (juce::Point<int> p)
{
    if (display == nullptr)
        return;
    // Screen -1 means the one the pointer is on, and the coordinates are absolute there.
    XTestFakeMotionEvent (x (display), -1, p.x, p.y, CurrentTime);
    flush();
}

void DisplayInput::press()
{
    if (display == nullptr)
        return;
    XTestFakeButtonEvent (x (display), 1, True, CurrentTime);
    flush();
}

void DisplayInput::release()
{
    if (display == nullptr)
        return;
    XTestFakeButtonEvent (x (display), 1, False, CurrentTime);
    flush();
}

void DisplayInput::click (juce::Point<int> p)
{
    moveTo (p);
    press();
    release();
}

void DisplayInput::holdAlt (bool down)
{
    if (display == nullptr)
        return;
    // XTest takes keycodes, which depend on the keyboard mapping, so the keysym is looked up at
    // each call.
    XTestFakeKeyEvent (x (display), XKeysymToKeycode (x (display), XK_Alt_L), down ? True : False, CurrentTime);
    flush();
}

void DisplayInput::pressTab()
{
    if (display == nullptr)
        return;
    const auto tab = XKeysymToKeycode (x (display), XK_Tab);
    XTestFakeKeyEvent (x (display), tab, True, CurrentTime);
    XTestFakeKeyEvent (x (display), tab, False, CurrentTime);
    flush();
}

void DisplayInput::exposeBelow (unsigned long window)
{
    if (display == nullptr || window == 0)
        return;

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Zero means the query failed, for instance because the window has gone, and then there is no
    // list to free.
    if (XQueryTree (x (display), window, &root, &parent, &children, &count) == 0)
        return;

    for (unsigned int i = 0; i < count; ++i)
    {
        // A clear with exposures of a whole window generates an Expose for all of it; a window
        // without a background keeps its pixels until its client paints them again.
        XClearArea (x (display), children[i], 0, 0, 0, 0, True);
        // Goes down the tree depth first; the window first passed in is not cleared itself, only
        // those below it.
        exposeBelow (children[i]);
    }
    // Xlib allocates the list and the caller frees it; it is null for a window without children.
    if (children != nullptr)
        XFree (children);
    flush();
}

juce::Rectangle<int> DisplayInput::screenBounds() const
{
    if (display == nullptr)
        return {};
    const auto screen = DefaultScreen (x (display));
    return { DisplayWidth (x (display), screen), DisplayHeight (x (display), screen) };
}

} // namespace vexil::test
