#pragma once

#include <juce_core/juce_core.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexil::test
{

// What a host offers an LV2 plug-in when it creates an instance: its sample rate, and its block
// lengths among the options, in the form the host writes them.
struct Lv2HostOffer
{
    const char* host;
    double sampleRate;
    int64_t maxBlockLength;
    const char* blockLengthType; // the atom type the options name
    uint32_t blockLengthSize;    // the size they give, in bytes
    std::vector<const char*> moreFeatures; // offered without data
};

// A host that sends its block lengths as 32-bit atom:Int values.
inline const Lv2HostOffer plainLv2Host { "plain LV2 host", 48000.0, 512, LV2_ATOM__Int, 4, {} };

// Audacity 3.2's plug-in validation: its size_t block lengths typed atom:Int with a 64-bit body,
// a million samples at most, and the features it lists for every plug-in (all without data, but
// for uri-map and log, which it also offers and no JUCE plug-in reads).
inline const Lv2HostOffer audacity32 {
    "Audacity 3.2", 44100.0, 1048576, LV2_ATOM__Int, 8,
    { LV2_UI__noUserResize, LV2_UI__fixedSize, LV2_UI__idleInterface, LV2_UI_PREFIX "makeResident",
      LV2_BUF_SIZE__fixedBlockLength, "http://kxstudio.sf.net/ns/lv2ext/external-ui#Widget" },
};

// A bare LV2 host that trusts only what the plug-in tells it: it creates an instance with the
// features and options of an offer, connects every port to a buffer of its own, and runs blocks.
class BareLv2Host
{
public:
    static constexpr int maxRunLength = 8192;

    BareLv2Host (const LilvPlugin& pluginIn, LilvWorld& worldIn, const Lv2HostOffer& offerIn = plainLv2Host)
        : plugin (pluginIn), world (worldIn), offer (offerIn)
    {
        const auto lengthType = map (offer.blockLengthType);
        options = {
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), offer.blockLengthSize, lengthType, &minBlockLength },
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), offer.blockLengthSize, lengthType, &maxBlockLength },
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__nominalBlockLength), offer.blockLengthSize, lengthType, &maxBlockLength },
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_PARAMETERS__sampleRate), sizeof (float), map (LV2_ATOM__Float), &sampleRateOption },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };

        features = { { LV2_URID__map, &uridMap }, { LV2_URID__unmap, &uridUnmap }, { LV2_OPTIONS__options, options.data() },
                     { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
        for (const auto* uri : offer.moreFeatures)
            features.push_back ({ uri, nullptr });
        for (auto& feature : features)
            featurePointers.push_back (&feature);
        featurePointers.push_back (nullptr);

        instance = lilv_plugin_instantiate (&plugin, offer.sampleRate, featurePointers.data());
        if (instance != nullptr)
            connectPorts();
    }

    ~BareLv2Host()
    {
        if (instance == nullptr)
            return;
        if (active)
            lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    BareLv2Host (const BareLv2Host&) = delete;
    BareLv2Host& operator= (const BareLv2Host&) = delete;

    // Whether the plug-in made an instance for this offer.
    bool hasInstance() const noexcept { return instance != nullptr; }

    void restorePreset (const juce::String& presetUri)
    {
        auto* preset = lilv_new_uri (&world, presetUri.toRawUTF8());
        lilv_world_load_resource (&world, preset);
        if (auto* state = lilv_state_new_from_world (&world, &uridMap, preset))
        {
            lilv_state_restore (state, instance, nullptr, nullptr, 0, featurePointers.data());
            lilv_state_free (state);
        }
        lilv_node_free (preset);
    }

    // The audio buffers by port symbol ("audio_in_1", "audio_out_2", ...), maxRunLength long.
    std::vector<float>& audio (const std::string& symbol) { return audioBuffers.at (symbol); }

    void run (int numSamples)
    {
        jassert (numSamples <= maxRunLength);
        if (! std::exchange (active, true))
            lilv_instance_activate (instance);
        input.atom.size = sizeof (LV2_Atom_Sequence_Body);
        output().atom = { (uint32_t) (outputStorage.size() * sizeof (uint64_t) - sizeof (LV2_Atom)), map (LV2_ATOM__Chunk) };
        lilv_instance_run (instance, (uint32_t) numSamples);
    }

    // The parameter values the plug-in sent in the last block, by parameter id.
    std::map<juce::String, float> parameterValuesSent()
    {
        std::map<juce::String, float> values;
        const auto set = map (LV2_PATCH__Set), property = map (LV2_PATCH__property), value = map (LV2_PATCH__value);
        LV2_ATOM_SEQUENCE_FOREACH (&output(), event)
        {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (event->body.type != map (LV2_ATOM__Object) || object->body.otype != set)
                continue;
            const LV2_Atom* key = nullptr;
            const LV2_Atom* number = nullptr;
            lv2_atom_object_get (object, property, &key, value, &number, 0);
            if (key != nullptr && number != nullptr && number->type == map (LV2_ATOM__Float))
                values[juce::String (unmap (reinterpret_cast<const LV2_Atom_URID*> (key)->body)).fromLastOccurrenceOf (":", false, false)]
                    = reinterpret_cast<const LV2_Atom_Float*> (number)->body;
        }
        return values;
    }

private:
    void connectPorts()
    {
        for (uint32_t i = 0; i < lilv_plugin_get_num_ports (&plugin); ++i)
        {
            const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (&plugin, lilv_plugin_get_port_by_index (&plugin, i)));
            void* data = nullptr;
            if (symbol.rfind ("audio_", 0) == 0)
                data = audioBuffers.emplace (symbol, std::vector<float> (maxRunLength, 0.0f)).first->second.data();
            else if (symbol == "in")
                data = &input;
            else if (symbol == "out")
                data = &output();
            else if (symbol == "latency")
                data = &latency;
            else if (symbol == "freeWheeling")
                data = &freeWheeling;
            else if (symbol == "enabled")
                data = &enabled;
            lilv_instance_connect_port (instance, i, data);
        }
    }

    LV2_Atom_Sequence& output() { return *reinterpret_cast<LV2_Atom_Sequence*> (outputStorage.data()); }

    LV2_URID map (const char* uri)
    {
        const auto [it, added] = urids.emplace (uri, (LV2_URID) urids.size() + 1);
        return it->second;
    }

    const char* unmap (LV2_URID urid) const
    {
        for (const auto& [uri, id] : urids)
            if (id == urid)
                return uri.c_str();
        return nullptr;
    }

    const LilvPlugin& plugin;
    LilvWorld& world;
    const Lv2HostOffer offer;

    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map uridMap { this, [] (LV2_URID_Map_Handle self, const char* uri) { return static_cast<BareLv2Host*> (self)->map (uri); } };
    LV2_URID_Unmap uridUnmap { this, [] (LV2_URID_Unmap_Handle self, LV2_URID urid) { return static_cast<BareLv2Host*> (self)->unmap (urid); } };

    // Wide enough for either size of option; a 32-bit reading takes the low half, as the
    // plug-ins of a little-endian machine read it.
    int64_t minBlockLength = 1, maxBlockLength = offer.maxBlockLength;
    float sampleRateOption = (float) offer.sampleRate;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> featurePointers;

    LilvInstance* instance = nullptr;
    bool active = false;
    std::map<std::string, std::vector<float>> audioBuffers;
    LV2_Atom_Sequence input { { sizeof (LV2_Atom_Sequence_Body), map (LV2_ATOM__Sequence) }, { 0, 0 } };
    std::vector<uint64_t> outputStorage = std::vector<uint64_t> (8192);
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
};

} // namespace vexil::test
