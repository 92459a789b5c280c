#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace corvane::lv2
{

// The processor's parameters as the LV2 input control ports that hosts drive and read: one port
// per parameter, in the parameters' order, numbered after the ports JUCE's client declares.
//
// A value the host writes to a port is taken before the block it comes with. A port the host
// leaves as it was changes nothing, so what the editor, Random, a program or a restored state set
// stays set, and a host that puts back its ports after a state (as lilv does) or before it gives
// the saved settings either way. The host learns of changes made inside the plug-in through its
// UI's write function: each change is noted here on whatever thread makes it, and the UI's idle
// call hands it on (tellHost). A value the host gives back is known among the values sent to it,
// so a knob being dragged is never pulled back to a value it has passed.
class ControlPorts : private juce::AudioProcessorParameter::Listener
{
public:
    // JUCE's client numbers its own ports first: two audio inputs, two audio outputs, its two atom
    // sequences, latency, free-wheeling and enabled.
    static constexpr uint32_t firstIndex = 9;

    explicit ControlPorts (juce::AudioProcessor&);
    ~ControlPorts() override;

    uint32_t size() const noexcept { return count; }

    // Connects one of these ports to the host's value; false when the index is none of them.
    bool connect (uint32_t portIndex, void* data) noexcept;

    // Audio thread, before each block: applies the values the host has changed.
    void takeHostValues() noexcept;

    // UI thread: tells the host each value changed inside the plug-in since the last call (write),
    // within the gestures around it (touch, which may be empty).
    using Write = std::function<void (uint32_t portIndex, float value)>;
    using Touch = std::function<void (uint32_t portIndex, bool grabbed)>;
    void tellHost (const Write&, const Touch&);

    // Has the next tellHost compare every value with the host's, as when a UI opens.
    void checkEveryValue() noexcept;

private:
    static constexpr uint32_t echoSlots = 8;
    enum News : uint32_t { changed = 1, began = 2, ended = 4 };

    struct Port
    {
        juce::RangedAudioParameter* parameter = nullptr;
        const float* hostValue = nullptr;                   // the host's buffer
        std::atomic<float> seen { 0.0f };                   // what the port held when last read
        std::array<std::atomic<float>, echoSlots> sent {};  // the last values written to the host
        std::atomic<uint32_t> numSent { 0 }, numEchoed { 0 };
        std::atomic<uint32_t> news { 0 };
    };

    static bool isEcho (Port&, float value) noexcept;
    static float hostHolds (const Port&) noexcept;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    juce::AudioProcessor& processor;
    const uint32_t count;
    const std::unique_ptr<Port[]> ports;

    JUCE_DECLARE_NON_COPYABLE (ControlPorts)
};

} // namespace corvane::lv2
