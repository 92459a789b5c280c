#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexil::test
{
    // Puts a component in a window of its own and feeds mouse events to the window as the
    // operating system would, so JUCE's own mouse handling (hover, drags, click counting)
    // delivers them. Each event is 20 ms after the one before.
    class DesktopMouse
    {
    public:
        explicit DesktopMouse (juce::Component& target) : component (target)
        {
            component.addToDesktop (0);
            component.setVisible (true);
        }

        ~DesktopMouse()
        {
            send ({ -50.0f, -50.0f }, {});
            component.removeFromDesktop();
            juce::ModifierKeys::currentModifiers = {};
        }

        void move (juce::Point<float> at, juce::ModifierKeys keys = {}) { send (at, keys); }
        void press (juce::Point<float> at, juce::ModifierKeys keys = {}) { send (at, withLeftButton (keys)); }
        void dragTo (juce::Point<float> at, juce::ModifierKeys keys = {}) { send (at, withLeftButton (keys)); }
        void release (juce::Point<float> at, juce::ModifierKeys keys = {}) { send (at, keys); }

        void click (juce::Point<float> at, juce::ModifierKeys keys = {})
        {
            press (at, keys);
            release (at, keys);
        }

        // Press at `from`, move to `to` in a few steps, release there.
        void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys keys = {})
        {
            press (from, keys);
            for (int step = 1; step <= 4; ++step)
                dragTo (from + (to - from) * ((float) step / 4.0f), keys);
            release (to, keys);
        }

    private:
        static juce::ModifierKeys withLeftButton (juce::ModifierKeys keys)
        {
            return keys.withFlags (juce::ModifierKeys::leftButtonModifier);
        }

        void send (juce::Point<float> at, juce::ModifierKeys keys)
        {
            time += 20;
            juce::ModifierKeys::currentModifiers = keys;
            if (auto* peer = component.getPeer())
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, keys,
                                        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        }

        juce::Component& component;
        juce::int64 time = juce::Time::currentTimeMillis();
    };
}
