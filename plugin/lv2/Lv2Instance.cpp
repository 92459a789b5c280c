#include "Lv2Instance.h"

#include <algorithm>

namespace corvane::lv2
{

namespace
{
    // As large as the client asks hosts to make it: room for a set of every parameter and more.
    constexpr size_t ownOutputBytes = 16384;
}

Instance::Instance (const LV2_Descriptor& clientToUse, LV2_Handle clientInstance, juce::AudioProcessor& processor,
                    const LV2_URID_Map& map, int64_t maxBlockLength)
    : client (clientToUse),
      handle (clientInstance),
      controls (std::make_unique<ControlPorts> (processor)),
      patchSets (map),
      maxBlock ((uint32_t) std::clamp<int64_t> (maxBlockLength, 1, 1 << 30)),
      ownOutput (ownOutputBytes / sizeof (uint64_t))
{
    connect (outputSequencePort, nullptr);
}

Instance::~Instance()
{
    controls.reset(); // it listens to the processor the client's cleanup deletes
    client.cleanup (handle);
}

void Instance::connect (uint32_t port, void* data)
{
    if (controls->connect (port, data))
        return;

    if (port < numAudioPorts)
        audio[port] = static_cast<float*> (data);

    if (port == outputSequencePort)
    {
        hostOutput = static_cast<LV2_Atom_Sequence*> (data);
        if (hostOutput == nullptr)
            data = ownOutput.data();
    }

    client.connect_port (handle, port, data);
}

void Instance::run (uint32_t numSamples)
{
    controls->takeHostValues();

    // The client reads the output's size as its room each time it writes the sequence anew.
    auto& output = hostOutput != nullptr ? hostOutput->atom : reinterpret_cast<LV2_Atom_Sequence*> (ownOutput.data())->atom;
    const auto room = hostOutput != nullptr ? hostOutput->atom.size : (uint32_t) (ownOutputBytes - sizeof (LV2_Atom));

    uint32_t done = 0;
    do
    {
        const auto length = std::min (numSamples - done, maxBlock);
        if (done > 0)
            connectAudio (done);
        output.size = room;
        client.run (handle, length);
        done += length;
    }
    while (done < numSamples);

    if (numSamples > maxBlock)
        connectAudio (0);
    if (hostOutput != nullptr)
        patchSets.removeFrom (*hostOutput);
}

void Instance::connectAudio (uint32_t offset)
{
    for (uint32_t port = 0; port < numAudioPorts; ++port)
        if (audio[port] != nullptr)
            client.connect_port (handle, port, audio[port] + offset);
}

} // namespace corvane::lv2
