#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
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
    bool offersFeatures = true;            // false: no features at all, not even the URID map
    bool connectsSequences = true;         // false: only the audio and control ports
};

// A host that sends its block lengths as 32-bit atom:Int values.
inline const Lv2HostOffer plainLv2Host { "plain LV2 host", 48000.0, 512, LV2_ATOM__Int, 4, {} };

// A command-line host as ecasound and lilv's own tools are: no features, only the audio and control
// ports connected, and blocks as long as it reads at a time (here 8192 frames, which it states
// nowhere).
inline const Lv2HostOffer commandLineHost { "command-line host", 44100.0, 8192, LV2_ATOM__Int, 4, {}, false, false };

// Audacity 3.2's plug-in validation: its size_t block lengths typed atom:Int with a 64-bit body,
// a million samples at most, and the features it lists for every plug-in (all without data, but
// for uri-map and log, which it also offers and no JUCE plug-in reads).
inline const Lv2HostOffer audacity32 {
    "Audacity 3.2", 44100.0, 1048576, LV2_ATOM__Int, 8,
    { LV2_UI__noUserResize, LV2_UI__fixedSize, LV2_UI__idleInterface, LV2_UI_PREFIX "makeResident",
      LV2_BUF_SIZE__fixedBlockLength, "http://kxstudio.sf.net/ns/lv2ext/external-ui#Widget" },
};

// A built bundle as a host's scan finds it: a lilv world that has loaded only that bundle, and the
// plug-in in it.
struct BuiltLv2Bundle
{
    BuiltLv2Bundle (const juce::File& folder, const char* pluginUri)
    {
        auto* bundle = lilv_new_file_uri (world.get(), nullptr, (folder.getFullPathName() + "/").toRawUTF8());
        lilv_world_load_bundle (world.get(), bundle);
        lilv_node_free (bundle);
        auto* uri = lilv_new_uri (world.get(), pluginUri);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), uri);
        lilv_node_free (uri);
    }

    struct FreeWorld { void operator() (LilvWorld* w) const { lilv_world_free (w); } };
    std::unique_ptr<LilvWorld, FreeWorld> world { lilv_world_new() };
    const LilvPlugin* plugin = nullptr;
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

        instance = lilv_plugin_instantiate (&plugin, offer.sampleRate, offer.offersFeatures ? featurePointers.data() : nullptr);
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

    struct FreeState { void operator() (LilvState* state) const { lilv_state_free (state); } };
    using State = std::unique_ptr<LilvState, FreeState>;

    // The instance's state as a host saves it: the plug-in's own, and the value of every control port.
    State saveState()
    {
        return State (lilv_state_new_from_instance (&plugin, instance, &uridMap, nullptr, nullptr, nullptr, nullptr,
            [] (const char* symbol, void* self, uint32_t* size, uint32_t* type) -> const void*
            {
                auto& host = *static_cast<BareLv2Host*> (self);
                *size = sizeof (float);
                *type = host.map (LV2_ATOM__Float);
                return &host.control (symbol);
            },
            this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, featurePointers.data()));
    }

    // A saved state, or a preset's, read back as a host reads it.
    State stateFromWorld (const juce::String& uri)
    {
        auto* node = lilv_new_uri (&world, uri.toRawUTF8());
        lilv_world_load_resource (&world, node);
        State state (lilv_state_new_from_world (&world, &uridMap, node));
        lilv_node_free (node);
        return state;
    }

    // A state from the Turtle text a host saved it as.
    State stateFromString (const juce::String& text)
    {
        return State (lilv_state_new_from_string (&world, &uridMap, text.toRawUTF8()));
    }

    // Restores the plug-in's part of a state; with its ports, lilv sets them after it.
    void restoreState (const LilvState& state, bool thenPorts)
    {
        lilv_state_restore (&state, instance, thenPorts ? setControl : nullptr, this, 0, featurePointers.data());
    }

    // Sets the ports to a state's port values and nothing else, as hosts apply a preset by them.
    void setPortsFrom (const LilvState& state)
    {
        lilv_state_emit_port_values (&state, setControl, this);
    }

    // The plug-in's own parameter values, by id, as its saved state holds them.
    std::map<juce::String, double> pluginValues()
    {
        const auto* stateInterface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
        if (stateInterface == nullptr)
            return {};

        struct Capture { BareLv2Host& host; std::string text; } capture { *this, {} };
        stateInterface->save (lilv_instance_get_handle (instance),
            [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t, uint32_t)
            {
                auto& saved = *static_cast<Capture*> (handle);
                if (juce::String (saved.host.unmap (key)).endsWith (":StateString"))
                    saved.text.assign (static_cast<const char*> (value), strnlen (static_cast<const char*> (value), size));
                return LV2_STATE_SUCCESS;
            },
            &capture, LV2_STATE_IS_POD, featurePointers.data());

        return valuesInChunk (capture.text);
    }

    // The parameter values, by id, of the plug-in's chunk in the text JUCE's client stores it as.
    static std::map<juce::String, double> valuesInChunk (const juce::String& storedText)
    {
        std::map<juce::String, double> values;
        juce::MemoryBlock chunk;
        chunk.fromBase64Encoding (storedText);
        if (const auto tree = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()))
            for (auto* param : tree->getChildWithTagNameIterator ("PARAM"))
                values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
        return values;
    }

    // Leaves a control port unconnected, as a host may where the port says it is optional.
    void disconnect (const std::string& symbol)
    {
        auto* node = lilv_new_string (&world, symbol.c_str());
        if (const auto* port = lilv_plugin_get_port_by_symbol (&plugin, node))
            lilv_instance_connect_port (instance, lilv_port_get_index (&plugin, port), nullptr);
        lilv_node_free (node);
    }

    // A control input port's value, as the host holds it; every one starts at the default the
    // plug-in's description gives.
    float& control (const std::string& symbol) { return controls.at (symbol); }
    std::vector<std::string> controlSymbols() const
    {
        std::vector<std::string> symbols;
        for (const auto& [symbol, value] : controls)
            symbols.push_back (symbol);
        return symbols;
    }

    const LilvPlugin& getPlugin() const noexcept { return plugin; }
    LilvInstance* getInstance() const noexcept { return instance; }
    LV2_URID_Map* getMap() noexcept { return &uridMap; }

    // How many patch:Set messages the plug-in wrote in the last block.
    int patchSetsSent()
    {
        int sets = 0;
        LV2_ATOM_SEQUENCE_FOREACH (&output(), event)
            if (event->body.type == map (LV2_ATOM__Object)
                && reinterpret_cast<const LV2_Atom_Object*> (&event->body)->body.otype == map (LV2_PATCH__Set))
                ++sets;
        return sets;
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
                data = offer.connectsSequences ? &input : nullptr;
            else if (symbol == "out")
                data = offer.connectsSequences ? &output() : nullptr;
            else if (symbol == "latency")
                data = &latency;
            else
                data = &controls.emplace (symbol, defaultOf (*lilv_plugin_get_port_by_index (&plugin, i))).first->second;
            lilv_instance_connect_port (instance, i, data);
        }
    }

    LV2_Atom_Sequence& output() { return *reinterpret_cast<LV2_Atom_Sequence*> (outputStorage.data()); }

    float defaultOf (const LilvPort& port) const
    {
        LilvNode* value = nullptr;
        lilv_port_get_range (&plugin, &port, &value, nullptr, nullptr);
        const auto result = value != nullptr ? lilv_node_as_float (value) : 0.0f;
        lilv_node_free (value);
        return result;
    }

    static void setControl (const char* symbol, void* self, const void* value, uint32_t size, uint32_t type)
    {
        auto& host = *static_cast<BareLv2Host*> (self);
        if (type == host.map (LV2_ATOM__Float) && size == sizeof (float))
            host.control (symbol) = *static_cast<const float*> (value);
        else if (type == host.map (LV2_ATOM__Double) && size == sizeof (double))
            host.control (symbol) = (float) *static_cast<const double*> (value);
        else if (type == host.map (LV2_ATOM__Int) && size == sizeof (int32_t))
            host.control (symbol) = (float) *static_cast<const int32_t*> (value);
    }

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
    float latency = 0.0f;
    std::map<std::string, float> controls;
};

// Where an impulse on both inputs comes back through the host's instance, and how loud: the loudest
// sample of the left output after the dry impulse, over `length` samples in blocks of `blockLength`.
inline std::pair<int, float> echoOfAnImpulse (BareLv2Host& host, int length, int blockLength)
{
    int loudest = 0;
    float level = 0.0f;
    for (int start = 0; start < length; start += blockLength)
    {
        const auto numSamples = std::min (blockLength, length - start);
        for (const auto* port : { "audio_in_1", "audio_in_2" })
        {
            auto& in = host.audio (port);
            std::fill (in.begin(), in.end(), 0.0f);
            in[0] = start == 0 ? 1.0f : 0.0f;
        }
        host.run (numSamples);

        const auto& out = host.audio ("audio_out_1");
        for (int i = 0; i < numSamples; ++i)
            if (start + i > 100 && std::abs (out[(size_t) i]) > level)
                std::tie (loudest, level) = std::pair (start + i, std::abs (out[(size_t) i]));
    }
    return { loudest, level };
}

} // namespace vexil::test
