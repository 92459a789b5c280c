#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace qv
{
    // A message-thread timer that calls a function object, for classes that own several timers
    // or should not expose a timerCallback of their own.
    class TimedCallback : public juce::Timer
    {
    public:
        explicit TimedCallback (std::function<void()> callbackToUse) : callback (std::move (callbackToUse)) {}
        ~TimedCallback() override { stopTimer(); }

        void timerCallback() override
        {
            if (callback)
                callback();
        }

    private:
        std::function<void()> callback;
    };
}
