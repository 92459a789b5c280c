#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

#ifdef VEXIL_TEST_LV2_PATH
 #include "support/ScratchLv2Home.h"
#endif

namespace
{
    // Xlib's default error handler ends the process at the first error, and a bare virtual display
    // without a window manager lacks atoms that JUCE's windows set. JUCE's own applications and
    // every host install a forgiving handler; the tests do as a host does.
    void ignoreXErrors()
    {
       #if JUCE_LINUX
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
            if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
       #endif
    }
}

// JUCE's message manager and singletons live for the whole test run, as they do in a host.
int main (int argc, char** argv)
{
   #ifdef VEXIL_TEST_LV2_PATH
    // Before JUCE starts, so that its LV2 hosting finds the build's bundle first.
    const vexil::test::ScratchLv2Home lv2Home (VEXIL_TEST_LV2_PATH);
   #endif
    ::testing::InitGoogleTest (&argc, argv);
    ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
