#pragma once

#include "ControlPorts.h"
#include "OutputSequence.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <array>
#include <memory>
#include <vector>

namespace corvane::lv2
{

// What the module hands a host as its plug-in instance: JUCE's client instance with the control
// ports around it (the UI is given the client's instance where the host offers it this one).
// A host's block longer than the client was prepared for runs as pieces of that length; an
// output sequence the host leaves unconnected is written to a buffer of its own; and the client's
// patch:Set events are taken out of the output, since the parameters are ports.
class Instance
{
public:
    // JUCE's client numbers its ports: the audio inputs and outputs, then its input and output
    // sequences, latency, free-wheeling and enabled; the control ports follow.
    static constexpr uint32_t numAudioPorts = 4, inputSequencePort = 4, outputSequencePort = 5;
    static_assert (ControlPorts::firstIndex == numAudioPorts + 5);

    Instance (const LV2_Descriptor& client, LV2_Handle clientInstance, juce::AudioProcessor&,
              const LV2_URID_Map&, int64_t maxBlockLength);
    ~Instance();

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    void connect (uint32_t port, void* data);
    void run (uint32_t numSamples);

    LV2_Handle getClientInstance() const noexcept { return handle; }
    ControlPorts& getControlPorts() noexcept { return *controls; }

private:
    void connectAudio (uint32_t offset);

    const LV2_Descriptor& client;
    const LV2_Handle handle;
    std::unique_ptr<ControlPorts> controls;
    const PatchSetRemover patchSets;
    const uint32_t maxBlock;

    std::array<float*, numAudioPorts> audio {};
    LV2_Atom_Sequence* hostOutput = nullptr;
    std::vector<uint64_t> ownOutput;
};

} // namespace corvane::lv2
