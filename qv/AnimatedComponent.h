#pragma once

#include "TimedCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // A component that animates in step with the refresh of the display it is on. When refreshes
    // stop (a hidden or minimised window), a 33 ms tick calls catchUp 30 times a second.
    class AnimatedComponent : public juce::Component
    {
    public:
        AnimatedComponent();
        ~AnimatedComponent() override;

        // One frame, dt seconds after the previous one. The default repaints the whole component.
        virtual void animate (double dt);

        // What the fallback tick does while no display refreshes come (a hidden or minimised
        // window). The default draws a frame as a refresh would; a component that need not draw
        // unseen keeps only its inputs current here.
        virtual void catchUp (double dt);

        // The drawing scale: `scale` when the owner set one, else height ÷ 48.
        float getEffectiveScale() const noexcept;

        // A display refresh at `timeStamp` seconds; the refresh callback passes the high-resolution
        // clock, as JUCE's gives no time stamp.
        void displayRefreshed (double timeStamp);

        // The fallback tick: catchUp only when no refresh came for 0.2 s.
        void fallbackTick();

        // (Re)starts the fallback tick; an editor starts its timers together so they share wake-ups.
        void restartFallbackTick() { tick.startTimer (fallbackMilliseconds); }
        static constexpr int fallbackMilliseconds = 33;

        static double now() noexcept { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

        float scale = 0.0f;

    protected:
        // isShowing, asked again at most four times a second: on Linux it asks the X server
        // whether the window is minimised, a round trip too dear for every frame.
        bool isShowingOnScreen();

    private:
        double showingCheckedAt = -1.0;
        bool showing = false;
        double lastVBlank = 0.0;
        double lastFrameTime = 0.0;
        TimedCallback tick;
        juce::VBlankAttachment vblank;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedComponent)
    };
}
