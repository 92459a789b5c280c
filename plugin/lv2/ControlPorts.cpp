#include "ControlPorts.h"

#include "PlainestValue.h"

#include <algorithm>
#include <cmath>

namespace corvane::lv2
{

ControlPorts::ControlPorts (juce::AudioProcessor& processorToUse)
    : processor (processorToUse),
      count ((uint32_t) processor.getParameters().size()),
      ports (std::make_unique<Port[]> (count))
{
    const auto& parameters = processor.getParameters();
    for (uint32_t i = 0; i < count; ++i)
    {
        auto& port = ports[i];
        port.parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        jassert (port.parameter != nullptr);

        // A host sets each port to the default its description gives before the first block.
        if (port.parameter != nullptr)
            port.seen = (float) plainestValue (*port.parameter, port.parameter->getDefaultValue());

        parameters[(int) i]->addListener (this);
    }
}

ControlPorts::~ControlPorts()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

bool ControlPorts::connect (uint32_t portIndex, void* data) noexcept
{
    if (portIndex < firstIndex || portIndex - firstIndex >= count)
        return false;

    ports[portIndex - firstIndex].hostValue = static_cast<const float*> (data);
    return true;
}

void ControlPorts::takeHostValues() noexcept
{
    for (uint32_t i = 0; i < count; ++i)
    {
        auto& port = ports[i];
        if (port.hostValue == nullptr)
            continue;

        const auto value = *port.hostValue;
        if (value == port.seen.load (std::memory_order_relaxed))
            continue;

        port.seen.store (value, std::memory_order_relaxed);
        if (port.parameter == nullptr || ! std::isfinite (value) || isEcho (port, value))
            continue;

        auto& parameter = *port.parameter;
        const auto normalised = parameter.convertTo0to1 (parameter.getNormalisableRange().snapToLegalValue (value));
        if (normalised != parameter.getValue())
            parameter.setValueNotifyingHost (normalised);
    }
}

void ControlPorts::tellHost (const Write& write, const Touch& touch)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        auto& port = ports[i];
        const auto news = port.news.exchange (0, std::memory_order_acq_rel);
        if (news == 0 || port.parameter == nullptr)
            continue;

        const auto portIndex = firstIndex + i;
        if ((news & began) != 0 && touch)
            touch (portIndex, true);

        if ((news & changed) != 0)
        {
            auto& parameter = *port.parameter;
            const auto normalised = parameter.getValue();
            const auto value = (float) plainestValue (parameter, normalised);
            const auto held = hostHolds (port);

            if (held != value && ! (std::isfinite (held) && parameter.convertTo0to1 (held) == normalised))
            {
                // Noted before it is written: a host may hand it to the audio thread at once.
                const auto numSent = port.numSent.load (std::memory_order_relaxed);
                port.sent[numSent % echoSlots].store (value, std::memory_order_relaxed);
                port.numSent.store (numSent + 1, std::memory_order_release);
                write (portIndex, value);
            }
        }

        if ((news & ended) != 0 && touch)
            touch (portIndex, false);
    }
}

void ControlPorts::checkEveryValue() noexcept
{
    for (uint32_t i = 0; i < count; ++i)
        ports[i].news.fetch_or (changed, std::memory_order_release);
}

// A host applies the values its UI writes in the order they were written, each a block or so
// late, so a value sent back is one of the last few sent. Finding it, every older one is done.
bool ControlPorts::isEcho (Port& port, float value) noexcept
{
    const auto numSent = port.numSent.load (std::memory_order_acquire);
    const auto oldest = std::max (port.numEchoed.load (std::memory_order_relaxed), numSent > echoSlots ? numSent - echoSlots : 0u);

    for (auto n = numSent; n > oldest; --n)
        if (port.sent[(n - 1) % echoSlots].load (std::memory_order_relaxed) == value)
        {
            port.numEchoed.store (n, std::memory_order_relaxed);
            return true;
        }
    return false;
}

// What the host's port holds, or soon will: the last value sent while the host has not yet
// given it back, else the last value read.
float ControlPorts::hostHolds (const Port& port) noexcept
{
    const auto numSent = port.numSent.load (std::memory_order_relaxed);
    if (numSent > port.numEchoed.load (std::memory_order_relaxed))
        return port.sent[(numSent - 1) % echoSlots].load (std::memory_order_relaxed);
    return port.seen.load (std::memory_order_relaxed);
}

void ControlPorts::parameterValueChanged (int parameterIndex, float)
{
    if (juce::isPositiveAndBelow (parameterIndex, (int) count))
        ports[(size_t) parameterIndex].news.fetch_or (changed, std::memory_order_release);
}

void ControlPorts::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (juce::isPositiveAndBelow (parameterIndex, (int) count))
        ports[(size_t) parameterIndex].news.fetch_or (gestureIsStarting ? began : ended, std::memory_order_release);
}

} // namespace corvane::lv2
