// Built only where the tests know the LV2 bundle (not in the sanitizer builds).
#ifdef VEXIL_TEST_LV2_PATH

#include "Lv2HostedPlugin.h"

#include "plugin/ParameterIds.h"

#include <lilv/lilv.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/units/units.h>
#include <lv2/urid/urid.h>

namespace vexil::test
{
namespace
{

// The bundle's metadata as an LV2 host reads it: a lilv world that has loaded only the built bundle.
class Lv2Metadata
{
public:
    Lv2Metadata()
    {
        const auto folder = juce::File (VEXIL_TEST_LV2_PATH).getFullPathName() + "/";
        auto* bundle = lilv_new_file_uri (world.get(), nullptr, folder.toRawUTF8());
        lilv_world_load_bundle (world.get(), bundle);
        lilv_node_free (bundle);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), node (lv2PluginUri).get());
    }

    struct ScalePoint
    {
        float value;
        juce::String label;
    };

    struct Property
    {
        juce::String label, unit;
        std::optional<float> minimum, maximum, defaultValue;
        juce::StringArray portProperties;
        std::vector<ScalePoint> scalePoints; // in the order of their values
    };

    const LilvPlugin* plugin = nullptr;
    LilvWorld* getWorld() const noexcept { return world.get(); }

    // The plug-in's classes, as a host that reads its types finds them.
    juce::StringArray types() const
    {
        return uris (lilv_plugin_get_value (plugin, node (LILV_NS_RDF "type").get()));
    }

    // What the description of the plug-in's UI lists for a predicate.
    juce::StringArray ofUi (const char* predicate) const
    {
        auto* uis = lilv_plugin_get_uis (plugin);
        juce::StringArray result;
        LILV_FOREACH (uis, i, uis)
        {
            const auto* ui = lilv_ui_get_uri (lilv_uis_get (uis, i));
            lilv_world_load_resource (world.get(), ui);
            result.addArray (uris (lilv_world_find_nodes (world.get(), ui, node (predicate).get(), nullptr)));
        }
        lilv_uis_free (uis);
        return result;
    }

    std::vector<juce::String> writableProperties() const
    {
        std::vector<juce::String> uris;
        auto* values = lilv_plugin_get_value (plugin, node (LV2_PATCH__writable).get());
        LILV_FOREACH (nodes, i, values)
            uris.push_back (lilv_node_as_uri (lilv_nodes_get (values, i)));
        lilv_nodes_free (values);
        return uris;
    }

    Property property (const juce::String& id) const
    {
        // The plug-in's data is loaded into the world on first use.
        lilv_plugin_get_num_ports (plugin);
        const auto subject = node (juce::String (lv2PluginUri) + ":" + id);

        Property result;
        result.label = text (subject.get(), LILV_NS_RDFS "label");
        result.minimum = number (subject.get(), LV2_CORE__minimum);
        result.maximum = number (subject.get(), LV2_CORE__maximum);
        result.defaultValue = number (subject.get(), LV2_CORE__default);
        if (const auto unit = get (subject.get(), LV2_UNITS__unit))
            result.unit = lilv_node_as_uri (unit.get());
        result.portProperties = uris (lilv_world_find_nodes (world.get(), subject.get(), node (LV2_CORE__portProperty).get(), nullptr));

        auto* points = lilv_world_find_nodes (world.get(), subject.get(), node (LV2_CORE__scalePoint).get(), nullptr);
        LILV_FOREACH (nodes, i, points)
        {
            const auto* point = lilv_nodes_get (points, i);
            result.scalePoints.push_back ({ number (point, LILV_NS_RDF "value").value_or (-1.0f),
                                            text (point, LILV_NS_RDFS "label") });
        }
        lilv_nodes_free (points);
        std::sort (result.scalePoints.begin(), result.scalePoints.end(),
                   [] (const auto& a, const auto& b) { return a.value < b.value; });
        return result;
    }

private:
    struct FreeWorld { void operator() (LilvWorld* w) const { lilv_world_free (w); } };
    struct FreeNode { void operator() (LilvNode* n) const { lilv_node_free (n); } };
    using Node = std::unique_ptr<LilvNode, FreeNode>;

    Node node (const juce::String& uri) const { return Node (lilv_new_uri (world.get(), uri.toRawUTF8())); }

    static juce::StringArray uris (LilvNodes* nodes)
    {
        juce::StringArray result;
        LILV_FOREACH (nodes, i, nodes)
            if (lilv_node_is_uri (lilv_nodes_get (nodes, i)))
                result.add (lilv_node_as_uri (lilv_nodes_get (nodes, i)));
        lilv_nodes_free (nodes);
        return result;
    }

    Node get (const LilvNode* subject, const char* predicate) const
    {
        return Node (lilv_world_get (world.get(), subject, node (predicate).get(), nullptr));
    }

    juce::String text (const LilvNode* subject, const char* predicate) const
    {
        const auto value = get (subject, predicate);
        return value != nullptr ? juce::String::fromUTF8 (lilv_node_as_string (value.get())) : juce::String();
    }

    std::optional<float> number (const LilvNode* subject, const char* predicate) const
    {
        const auto value = get (subject, predicate);
        if (value == nullptr || ! (lilv_node_is_float (value.get()) || lilv_node_is_int (value.get())))
            return std::nullopt;
        return lilv_node_as_float (value.get());
    }

    std::unique_ptr<LilvWorld, FreeWorld> world { lilv_world_new() };
};

using Lv2Host = Lv2HostedPluginTest;

// The VST3's text for a plain value the LV2 metadata gives: the same number means the same setting.
juce::String vst3TextFor (const juce::AudioProcessorParameter& p, std::optional<float> plain)
{
    return plain.has_value() ? p.getText (normalisedValueFor (p, juce::String (*plain)), 256) : "(none)";
}

// The plain value a VST3 text names exactly: its number in the unit of the plain values, which are
// milliseconds and hertz where the text shows seconds or kilohertz.
float plainValueShown (const juce::String& text)
{
    const auto word = text.fromLastOccurrenceOf (" ", false, false);
    return (float) (text.getDoubleValue() * (word == "s" || word == "kHz" ? 1000.0 : 1.0));
}

// The unit word of the VST3's texts that an LV2 unit stands for.
juce::String wordFor (const juce::String& lv2Unit)
{
    const std::map<juce::String, juce::String> words {
        { LV2_UNITS__ms, "ms" }, { LV2_UNITS__hz, "Hz" }, { LV2_UNITS__pc, "%" }, { LV2_UNITS__db, "dB" },
    };
    const auto it = words.find (lv2Unit);
    return it != words.end() ? it->second : "(" + lv2Unit + ")";
}

// Everything a host shows of a parameter, read through lilv from the bundle's metadata and held
// against what the VST3 shows: name, exact range and default, unit, and for a stepped parameter a
// menu of the VST3's names for its steps, by the plain values the plug-in reads.
TEST_F (Lv2Host, MetadataShowsTheParametersTheVst3Shows)
{
    Lv2Metadata metadata;
    ASSERT_NE (metadata.plugin, nullptr) << "no " << lv2PluginUri << " in the bundle";
    EXPECT_EQ (metadata.writableProperties().size(), (size_t) corvane::numParameters);
    const juce::StringArray switches { "sync", "shuffle", "flip", "freeze" }; // the VST3 has no such flag

    for (const auto* id : corvane::parameterIds)
    {
        SCOPED_TRACE (id);
        const auto& vst3 = parameter (id);
        const auto lv2 = metadata.property (id);
        const auto defaultText = vst3.getText (vst3.getDefaultValue(), 256);

        EXPECT_EQ (lv2.label, vst3.getName (256));
        EXPECT_EQ (vst3TextFor (vst3, lv2.defaultValue), defaultText);
        EXPECT_EQ (vst3TextFor (vst3, lv2.minimum), vst3.getText (0.0f, 256));
        EXPECT_EQ (vst3TextFor (vst3, lv2.maximum), vst3.getText (1.0f, 256));

        if (! vst3.isDiscrete())
        {
            // Exactly the numbers the texts show: 0 for 0.00 dB, not a float's round trip of it.
            EXPECT_EQ (lv2.defaultValue, plainValueShown (defaultText)) << defaultText;
            EXPECT_EQ (lv2.minimum, plainValueShown (vst3.getText (0.0f, 256)));
            EXPECT_EQ (lv2.maximum, plainValueShown (vst3.getText (1.0f, 256)));
            EXPECT_EQ (wordFor (lv2.unit), vst3.getText (0.0f, 256).fromLastOccurrenceOf (" ", false, false));
            EXPECT_TRUE (lv2.scalePoints.empty());
            continue;
        }

        // A menu of every step, by its plain value, with the VST3's name for it.
        const auto steps = vst3.getNumSteps();
        EXPECT_TRUE (lv2.unit.isEmpty()) << lv2.unit;
        EXPECT_TRUE (lv2.portProperties.contains (LV2_CORE__enumeration));
        EXPECT_TRUE (lv2.portProperties.contains (LV2_CORE__integer));
        EXPECT_EQ (lv2.portProperties.contains (LV2_CORE__toggled), switches.contains (id));
        EXPECT_EQ (lv2.minimum, 0.0f);
        EXPECT_EQ (lv2.maximum, (float) (steps - 1));
        ASSERT_EQ ((int) lv2.scalePoints.size(), steps);
        for (int i = 0; i < steps; ++i)
        {
            EXPECT_EQ (lv2.scalePoints[(size_t) i].value, (float) i);
            EXPECT_EQ (lv2.scalePoints[(size_t) i].label, vst3.getText ((float) i / (float) (steps - 1), 256));
            if (lv2.scalePoints[(size_t) i].label == defaultText)
            {
                EXPECT_EQ (lv2.defaultValue, (float) i) << defaultText;
            }
        }
    }
}

// Hosts that sort their browsers by kind read the plug-in's class: JUCE's hosting names it by the
// label of the class lilv finds, Carla and others look for lv2:DelayPlugin among its types.
TEST_F (Lv2Host, HostsFileItAsADelay)
{
    EXPECT_EQ (lv2->getPluginDescription().category, "Delay Plugin");

    Lv2Metadata metadata;
    ASSERT_NE (metadata.plugin, nullptr);
    const auto types = metadata.types();
    EXPECT_TRUE (types.contains (LV2_CORE__DelayPlugin)) << types.joinIntoString (" ");
    EXPECT_TRUE (types.contains (LV2_CORE__Plugin)) << types.joinIntoString (" ");
}

// The LV2 options extension defines opts:interface as extension data; a UI that lists it as a
// feature makes hosts warn (or refuse it, where they take it for a feature they lack).
TEST_F (Lv2Host, UiListsTheOptionsInterfaceAsExtensionData)
{
    Lv2Metadata metadata;
    ASSERT_NE (metadata.plugin, nullptr);
    EXPECT_TRUE (metadata.ofUi (LV2_CORE__extensionData).contains (LV2_OPTIONS__interface));
    EXPECT_FALSE (metadata.ofUi (LV2_CORE__optionalFeature).contains (LV2_OPTIONS__interface));
    EXPECT_FALSE (metadata.ofUi (LV2_CORE__requiredFeature).contains (LV2_OPTIONS__interface));
    EXPECT_TRUE (metadata.ofUi (LV2_CORE__optionalFeature).contains (LV2_OPTIONS__options));
}

// A host that offers the named values sends the chosen scale point's value; the plug-in must read
// it as that entry.
TEST_F (Lv2Host, ChoosingANamedValueSetsThatEntry)
{
    struct Case { const char* id; const char* name; double index; };
    const Case cases[] = {
        { "division", "1/64 T", 0 }, { "division", "1/8", 10 }, { "division", "1/4 D", 14 }, { "division", "16 bar", 24 },
        { "rate", "1/4 D", 14 },     { "rate", "1/64 T", 0 },
        { "pingSide", "Right", 1 },  { "pingSide", "Left", 0 },
        { "sync", "On", 1 },         { "shuffle", "On", 1 },       { "flip", "On", 1 },          { "freeze", "On", 1 },
    };

    for (const auto& c : cases)
    {
        choose (*lv2, c.id, c.name);
        runOneBlock (*lv2);
        const auto tree = lv2SavedTree (*lv2);
        ASSERT_NE (tree, nullptr);
        EXPECT_EQ (savedValue (*tree, c.id).value_or (-1.0), c.index) << c.id << " \"" << c.name << "\"";
        EXPECT_EQ (lv2Parameter (*lv2, c.id).getCurrentValueAsText(), c.name) << c.id;
    }
}

// A bare LV2 host that trusts only what the plug-in tells it: it creates an instance, restores a
// preset if asked, runs one block and collects the parameter values the plug-in sends.
class BareLv2Host
{
public:
    explicit BareLv2Host (const Lv2Metadata& metadataIn) : metadata (metadataIn) {}

    std::map<juce::String, float> valuesAfterFirstBlock (std::optional<juce::String> presetUri)
    {
        static constexpr int numSamples = 512;
        int32_t maxBlockLength = numSamples;
        const LV2_Options_Option options[] {
            { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map (LV2_ATOM__Int), &maxBlockLength },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        const LV2_Feature mapFeature { LV2_URID__map, &uridMap }, optionsFeature { LV2_OPTIONS__options, (void*) options },
                          boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* features[] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

        auto* instance = lilv_plugin_instantiate (metadata.plugin, 48000.0, features);
        if (instance == nullptr)
            return {};

        std::vector<std::vector<float>> audio;
        float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
        LV2_Atom_Sequence input { { sizeof (LV2_Atom_Sequence_Body), map (LV2_ATOM__Sequence) }, { 0, 0 } };
        std::vector<uint64_t> outputStorage (8192);
        auto* output = reinterpret_cast<LV2_Atom_Sequence*> (outputStorage.data());
        output->atom = { (uint32_t) (outputStorage.size() * sizeof (uint64_t) - sizeof (LV2_Atom)), map (LV2_ATOM__Chunk) };

        for (uint32_t i = 0; i < lilv_plugin_get_num_ports (metadata.plugin); ++i)
        {
            const juce::String symbol = lilv_node_as_string (lilv_port_get_symbol (metadata.plugin, lilv_plugin_get_port_by_index (metadata.plugin, i)));
            void* data = nullptr;
            if (symbol.startsWith ("audio_"))
                data = audio.emplace_back (numSamples, 0.0f).data();
            else if (symbol == "in")
                data = &input;
            else if (symbol == "out")
                data = output;
            else if (symbol == "latency")
                data = &latency;
            else if (symbol == "freeWheeling")
                data = &freeWheeling;
            else if (symbol == "enabled")
                data = &enabled;
            lilv_instance_connect_port (instance, i, data);
        }

        if (presetUri.has_value())
        {
            auto* world = metadata.getWorld();
            auto* preset = lilv_new_uri (world, presetUri->toRawUTF8());
            lilv_world_load_resource (world, preset);
            if (auto* state = lilv_state_new_from_world (world, &uridMap, preset))
            {
                lilv_state_restore (state, instance, nullptr, nullptr, 0, features);
                lilv_state_free (state);
            }
            lilv_node_free (preset);
        }

        lilv_instance_activate (instance);
        lilv_instance_run (instance, numSamples);

        std::map<juce::String, float> values;
        const auto set = map (LV2_PATCH__Set), property = map (LV2_PATCH__property), value = map (LV2_PATCH__value);
        LV2_ATOM_SEQUENCE_FOREACH (output, event)
        {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (event->body.type != map (LV2_ATOM__Object) || object->body.otype != set)
                continue;
            const LV2_Atom* key = nullptr;
            const LV2_Atom* number = nullptr;
            lv2_atom_object_get (object, property, &key, value, &number, 0);
            if (key != nullptr && number != nullptr && number->type == map (LV2_ATOM__Float))
                values[unmap (reinterpret_cast<const LV2_Atom_URID*> (key)->body).fromLastOccurrenceOf (":", false, false)]
                    = reinterpret_cast<const LV2_Atom_Float*> (number)->body;
        }

        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
        return values;
    }

private:
    LV2_URID map (const char* uri)
    {
        const auto [it, added] = urids.emplace (uri, (LV2_URID) urids.size() + 1);
        return it->second;
    }

    juce::String unmap (LV2_URID urid) const
    {
        for (const auto& [uri, id] : urids)
            if (id == urid)
                return uri;
        return {};
    }

    const Lv2Metadata& metadata;
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map uridMap { this, [] (LV2_URID_Map_Handle self, const char* uri) { return static_cast<BareLv2Host*> (self)->map (uri); } };
};

// Hosts such as jalv keep a parameter at zero until the plug-in sends its value; the plug-in sends
// them all with its first block, including those of a preset the host restored before it.
TEST_F (Lv2Host, TheFirstBlockTellsTheHostEveryValue)
{
    Lv2Metadata metadata;
    ASSERT_NE (metadata.plugin, nullptr);
    BareLv2Host host (metadata);

    // JUCE's client sends the plain value of the normalised one, a little off for the skewed ranges.
    const auto near = [] (float value) { return 1.0e-5f * juce::jmax (1.0f, std::abs (value)); };

    const auto atLoad = host.valuesAfterFirstBlock (std::nullopt);
    ASSERT_EQ (atLoad.size(), (size_t) corvane::numParameters);
    for (const auto* id : corvane::parameterIds)
    {
        const auto expected = metadata.property (id).defaultValue.value_or (-1.0f);
        EXPECT_NEAR (atLoad.at (id), expected, near (expected)) << id;
    }

    // JUCE's client names the manifest's presets after the program numbers, counted from 1.
    const auto program = programIndexFor (*plugin, "Long Hallway").value_or (0);
    plugin->setCurrentProgram (program);
    const auto vst3Program = savedTree();
    ASSERT_NE (vst3Program, nullptr);
    const auto withPreset = host.valuesAfterFirstBlock (juce::String (lv2PluginUri) + ":preset" + juce::String (program + 1));
    ASSERT_EQ (withPreset.size(), (size_t) corvane::numParameters);
    EXPECT_NEAR (withPreset.at ("time"), 8000.0f, near (8000.0f)) << "Long Hallway";
    for (const auto* id : corvane::parameterIds)
    {
        const auto expected = (float) savedValue (*vst3Program, id).value_or (-1.0);
        EXPECT_NEAR (withPreset.at (id), expected, near (expected)) << id;
    }
}

} // namespace
} // namespace vexil::test

#endif
