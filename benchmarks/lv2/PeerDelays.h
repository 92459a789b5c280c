/*
 * Runs other makers' LV2 delays through lilv so that the benchmark can time them on stereo input.
 * An entry in the peer table becomes one or two plug-in instances, and the stereo wrapper routes
 * each channel to the right buffer. After construction a caller checks that the instances exist,
 * fills the inputs, runs a block no longer than the length given at construction, then reads the
 * outputs. The plug-in holds raw pointers into its instance object, which therefore has to stay in
 * place. Work it schedules is done on the calling thread inside the same run, so it counts in the
 * block's time.
 */
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvane::benchmarks
{

// The delays Debian ships that a musician might pick instead, each as a host runs it, set to one
// echo at 375 ms, 45 % feedback and 35 % wet where it has such controls. Mono ones run twice,
// once for each channel.
struct PeerDelay
{
    const char* name;
    const char* uri;
    // 1 for a stereo plug-in, 2 for a mono one; with 0, hasInstances() reports false.
    int instances;
    // Keyed by port symbol, in each plug-in's own units: 45 % feedback is 0.45 for one and 45 for
    // another. A symbol that matches no input control port is ignored without a message.
    std::map<std::string, float> controls;
    // Seconds of audio, not wall time. The benchmark rounds down to whole blocks: 10 s at 48 kHz
    // is 480000 / 512, so 937 blocks.
    double warmUpSeconds;
};

inline const std::vector<PeerDelay>& peerDelays()
{
    // Static because the registered benchmarks keep references to the entries until they run.
    static const std::vector<PeerDelay> peers {
        // No plain time control: 375 ms is ms 375 times time 4 over subdivide 4; mix mode 0 turns
        // off its ping-pong.
        { "CalfVintageDelay", "http://calf.sourceforge.net/plugins/VintageDelay", 1,
          { { "timing", 1.0f }, { "ms", 375.0f }, { "subdiv", 4.0f }, { "time_l", 4.0f }, { "time_r", 4.0f },
            { "feedback", 0.45f }, { "amount", 0.35f }, { "dry", 1.0f }, { "mix_mode", 0.0f } }, 0.0 },
        { "ZamDelayTwoMono", "urn:zamaudio:ZamDelay", 2, { { "time", 375.0f }, { "feedb", 0.45f }, { "drywet", 0.35f } }, 0.0 },
        { "AceDelayTwoMono", "urn:ardour:a-delay", 2, { { "time", 375.0f }, { "feedback", 45.0f }, { "drywet", 35.0f } }, 0.0 },
        // One delay line of 375 ms feeding back into itself after 375 ms; it costs more until it
        // has written once through its 8 s of memory.
        { "LspArtisticDelayStereo", "http://lsp-plug.in/plugins/lv2/art_delay_stereo", 1,
          { { "on0", 1.0f }, { "dadd0", 0.375f }, { "fbe0", 1.0f }, { "fbg0", 0.45f }, { "fbadd0", 0.375f },
            { "dry", 1.0f }, { "wet", 0.35f } }, 10.0 },
    };
    return peers;
}

// A host for another maker's LV2 plug-in: the URID map, the host's block lengths and a worker
// that does its work between blocks; every port connected, the controls at their defaults but
// for those named.
class PeerInstance
{
public:
    PeerInstance (LilvWorld& world, const LilvPlugin& pluginIn, double sampleRate, int maxBlock,
                  const std::map<std::string, float>& settings)
        : plugin (pluginIn), maxBlockLength (maxBlock), sampleRateOption ((float) sampleRate)
    {
        // The entries point at members, so these values have to outlive the instance. The zeroed
        // entry ends the array.
        options = {
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), map (LV2_ATOM__Int), &minBlockLength },
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map (LV2_ATOM__Int), &maxBlockLength },
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), map (LV2_ATOM__Int), &maxBlockLength },
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_PARAMETERS__sampleRate), sizeof (float), map (LV2_ATOM__Float), &sampleRateOption },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        // Needs `options` filled first, since its data pointer is stored here.
        features = { { LV2_URID__map, &uridMap }, { LV2_OPTIONS__options, options.data() },
                     { LV2_BUF_SIZE__boundedBlockLength, nullptr }, { LV2_WORKER__schedule, &schedule } };
        // Taken only once `features` has its final size; adding a feature afterwards could move
        // the elements and leave these pointers dangling.
        for (auto& feature : features)
            featurePointers.push_back (&feature);
        featurePointers.push_back (nullptr);

        instance = lilv_plugin_instantiate (&plugin, sampleRate, featurePointers.data());
        if (instance == nullptr)
            return;
        // Null when the plug-in has no worker interface, and run() then skips the work step.
        worker = static_cast<const LV2_Worker_Interface*> (lilv_instance_get_extension_data (instance, LV2_WORKER__interface));

        auto* audioClass = lilv_new_uri (&world, LV2_CORE__AudioPort);
        auto* inputClass = lilv_new_uri (&world, LV2_CORE__InputPort);
        auto* controlClass = lilv_new_uri (&world, LV2_CORE__ControlPort);
        const auto numPorts = lilv_plugin_get_num_ports (&plugin);
        // Sized once before any port is connected, because the ports keep the addresses of the
        // elements.
        controls.resize (numPorts);
        sequences.resize (numPorts);
        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (&plugin, i);
            const bool input = lilv_port_is_a (&plugin, port, inputClass);
            void* data = nullptr;
            if (lilv_port_is_a (&plugin, port, audioClass))
            {
                // Growing the outer vector moves the inner ones but not their heap storage, so
                // addresses already connected stay valid. Buffers follow port order: the first
                // audio input is channel 0.
                auto& buffers = input ? inputs : outputs;
                buffers.emplace_back (std::vector<float> ((size_t) maxBlock, 0.0f));
                data = buffers.back().data();
            }
            else if (lilv_port_is_a (&plugin, port, controlClass))
            {
                const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (&plugin, port));
                LilvNode* value = nullptr;
                // Only the default is asked for. A port without one starts at 0.
                lilv_port_get_range (&plugin, port, &value, nullptr, nullptr);
                controls[i] = value != nullptr ? lilv_node_as_float (value) : 0.0f;
                lilv_node_free (value);
                if (input && settings.count (symbol) > 0)
                    controls[i] = settings.at (symbol);
                data = &controls[i];
            }
            else // an atom port: an empty sequence in, room for one out
            {
                // 64-bit elements give the 8-byte alignment atoms need; 8192 of them make 65536
                // bytes.
                sequences[i].assign (8192, 0);
                auto* atom = reinterpret_cast<LV2_Atom_Sequence*> (sequences[i].data());
                atom->atom.type = input ? map (LV2_ATOM__Sequence) : map (LV2_ATOM__Chunk);
                // An atom's size leaves out its own 8-byte header: an empty input sequence is just
                // its 8-byte body, and an output offers 65536 - 8 = 65528 bytes of room.
                atom->atom.size = input ? (uint32_t) sizeof (LV2_Atom_Sequence_Body)
                                        : (uint32_t) (sequences[i].size() * sizeof (uint64_t) - sizeof (LV2_Atom));
                if (! input)
                    outputSequences.push_back (i);
                data = atom;
            }
            lilv_instance_connect_port (instance, i, data);
        }
        lilv_node_free (audioClass);
        lilv_node_free (inputClass);
        lilv_node_free (controlClass);
        lilv_instance_activate (instance);
    }

    ~PeerInstance()
    {
        if (instance == nullptr)
            return;
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    // A copy would leave the plug-in's pointers, and the `this` in the callback handles, aimed at
    // the original.
    PeerInstance (const PeerInstance&) = delete;
    PeerInstance& operator= (const PeerInstance&) = delete;

    bool hasInstance() const noexcept { return instance != nullptr; }
    // Valid only with an instance that has an audio input. A channel past the last gets the last
    // buffer, so both channels share it on a plug-in with one input.
    std::vector<float>& input (size_t channel) { return inputs[std::min (channel, inputs.size() - 1)]; }
    const std::vector<float>& output (size_t channel) const { return outputs[std::min (channel, outputs.size() - 1)]; }
    size_t numInputs() const noexcept { return inputs.size(); }

    void run (int numSamples)
    {
        // The plug-in replaces the size with the length of what it wrote, so the full room is
        // offered again before each block.
        for (const auto i : outputSequences)
            reinterpret_cast<LV2_Atom*> (sequences[i].data())->size
                = (uint32_t) (sequences[i].size() * sizeof (uint64_t) - sizeof (LV2_Atom));
        lilv_instance_run (instance, (uint32_t) numSamples);

        // The work asked for during the block, done before the next one, as a host's worker
        // thread would have by then.
        if (worker == nullptr || requests.empty())
            return;
        // Taken out first so that a request made while these are handled goes into the emptied
        // list and waits for the next run, instead of growing the vector under the loop.
        auto pending = std::move (requests);
        requests.clear();
        for (const auto& request : pending)
            worker->work (lilv_instance_get_handle (instance), &PeerInstance::respond, this,
                          (uint32_t) request.size(), request.data());
        // Responses are delivered after all the work is done: two requests with one response each
        // go work, work, response, response, then end_run.
        for (const auto& response : std::exchange (responses, {}))
            worker->work_response (lilv_instance_get_handle (instance), (uint32_t) response.size(), response.data());
        if (worker->end_run != nullptr)
            worker->end_run (lilv_instance_get_handle (instance));
    }

private:
    static LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle self, uint32_t size, const void* data)
    {
        // Copied because the plug-in's data is only good for the length of this call.
        const auto* bytes = static_cast<const uint8_t*> (data);
        static_cast<PeerInstance*> (self)->requests.emplace_back (bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }

    static LV2_Worker_Status respond (LV2_Worker_Respond_Handle self, uint32_t size, const void* data)
    {
        const auto* bytes = static_cast<const uint8_t*> (data);
        static_cast<PeerInstance*> (self)->responses.emplace_back (bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }

    LV2_URID map (const char* uri)
    {
        // The size is read before the insertion, so the first URI gets 1, the next new one 2, and
        // a repeated one keeps its number. 0 is never given out, as LV2 reserves it.
        const auto [it, added] = urids.emplace (uri, (LV2_URID) urids.size() + 1);
        return it->second;
    }

    // Belongs to the LilvWorld, which has to outlive this object.
    const LilvPlugin& plugin;
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map uridMap { this, [] (LV2_URID_Map_Handle self, const char* uri) { return static_cast<PeerInstance*> (self)->map (uri); } };
    LV2_Worker_Schedule schedule { this, &PeerInstance::scheduleWork };
    int32_t minBlockLength = 1, maxBlockLength;
    float sampleRateOption;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> featurePointers;

    LilvInstance* instance = nullptr;
    const LV2_Worker_Interface* worker = nullptr;
    std::vector<std::vector<uint8_t>> requests, responses;
    std::vector<std::vector<float>> inputs, outputs;
    // One element per port, unused for ports that aren't controls; the plug-in reads and writes
    // them in place.
    std::vector<float> controls;
    std::vector<std::vector<uint64_t>> sequences;
    std::vector<uint32_t> outputSequences;
};

// One peer delay on a stereo signal: a stereo instance, or a mono one for each channel.
class PeerStereo
{
public:
    PeerStereo (LilvWorld& world, const LilvPlugin& plugin, const PeerDelay& peer, double sampleRate, int blockSize)
    {
        // Held by pointer because an instance can be neither copied nor moved.
        for (int i = 0; i < peer.instances; ++i)
            instances.push_back (std::make_unique<PeerInstance> (world, plugin, sampleRate, blockSize, peer.controls));
    }

    bool hasInstances() const
    {
        // One failed instance rules out the whole peer, since a channel would have nothing to run
        // it.
        for (const auto& instance : instances)
            if (! instance->hasInstance())
                return false;
        return ! instances.empty();
    }

    // The channel's input buffer and output buffer.
    std::vector<float>& input (size_t channel) { return instanceFor (channel).input (instances.size() > 1 ? 0 : channel); }
    const std::vector<float>& output (size_t channel) { return instanceFor (channel).output (instances.size() > 1 ? 0 : channel); }

    void run (int numSamples)
    {
        for (auto& instance : instances)
            instance->run (numSamples);
    }

private:
    // With two mono instances, channel 1 is the second instance's buffer 0; with one stereo
    // instance it is that instance's buffer 1.
    PeerInstance& instanceFor (size_t channel) { return *instances[std::min (channel, instances.size() - 1)]; }

    std::vector<std::unique_ptr<PeerInstance>> instances;
};

} // namespace corvane::benchmarks
