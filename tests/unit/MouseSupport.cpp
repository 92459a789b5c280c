#include <dlfcn.h>
#include <initializer_list>

namespace
{
    // JUCE asks the X server for the window-manager atoms without creating them and then uses
    // them unchecked; on a bare virtual display with no window manager they do not exist yet and
    // the first window fails with BadAtom. Creating them before JUCE connects lets the mouse tests
    // open their windows. The connection stays open: a virtual server resets, forgetting its
    // atoms, when its last client leaves.
    struct WindowManagerAtoms
    {
        WindowManagerAtoms()
        {
            auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
            if (x11 == nullptr)
                return;

            using OpenDisplay = void* (*) (const char*);
            using InternAtom = unsigned long (*) (void*, const char*, int);
            const auto open = (OpenDisplay) dlsym (x11, "XOpenDisplay");
            const auto intern = (InternAtom) dlsym (x11, "XInternAtom");

            if (open != nullptr && intern != nullptr)
                if ((display = open (nullptr)) != nullptr)
                    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                              "WM_CHANGE_STATE", "WM_STATE" })
                        intern (display, name, 0);
        }

        // Held for the whole run, so the leak checker sees the connection as reachable.
        void* display = nullptr;
    } windowManagerAtoms;
}
