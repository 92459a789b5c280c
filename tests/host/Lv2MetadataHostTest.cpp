// Built only where the tests know the LV2 bundle (not in the sanitizer builds).
#ifdef VEXIL_TEST_LV2_PATH

#include "BareLv2Host.h"
#include "Lv2HostedPlugin.h"

#include "NamedValueOrder.h"
#include "plugin/ParameterIds.h"

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/port-props/port-props.h>
#include <lv2/units/units.h>

namespace vexil::test
{
namespace
{

// The bundle's metadata as an LV2 host reads it: a lilv world that has loaded only the built bundle.
class Lv2Metadata
{
public:

    struct ScalePoint
    {
        float value;
        juce::String label;
    };

    struct Port
    {
        int index = -1;
        juce::String symbol, name, unit;
        std::optional<float> minimum, maximum, defaultValue;
        juce::StringArray types, portProperties;
        std::vector<ScalePoint> scalePoints; // in the order of their values
    };

    const BuiltLv2Bundle bundle { juce::File (VEXIL_TEST_LV2_PATH), lv2PluginUri };
    const LilvPlugin* const plugin = bundle.plugin;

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
            lilv_world_load_resource (world(), ui);
            result.addArray (uris (lilv_world_find_nodes (world(), ui, node (predicate).get(), nullptr)));
        }
        lilv_uis_free (uis);
        return result;
    }

    // The properties a host lists as the plug-in's controls besides its ports.
    juce::StringArray writableProperties() const
    {
        return uris (lilv_plugin_get_value (plugin, node (LV2_PATCH__writable).get()));
    }

    Port port (const juce::String& symbol) const
    {
        Port result;
        auto* symbolNode = lilv_new_string (world(), symbol.toRawUTF8());
        const auto* port = lilv_plugin_get_port_by_symbol (plugin, symbolNode);
        lilv_node_free (symbolNode);
        if (port == nullptr)
            return result;

        result.index = (int) lilv_port_get_index (plugin, port);
        result.symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
        const Node name (lilv_port_get_name (plugin, port));
        result.name = juce::String::fromUTF8 (lilv_node_as_string (name.get()));

        LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
        lilv_port_get_range (plugin, port, &defaultValue, &minimum, &maximum);
        for (auto [value, into] : { std::pair (defaultValue, &result.defaultValue), std::pair (minimum, &result.minimum),
                                    std::pair (maximum, &result.maximum) })
        {
            if (value != nullptr && (lilv_node_is_float (value) || lilv_node_is_int (value)))
                *into = lilv_node_as_float (value);
            lilv_node_free (value);
        }

        auto* units = lilv_port_get_value (plugin, port, node (LV2_UNITS__unit).get());
        result.unit = juce::StringArray (uris (units)).joinIntoString (" ");
        result.types = urisIn (lilv_port_get_classes (plugin, port));
        result.portProperties = uris (lilv_port_get_properties (plugin, port));

        auto* points = lilv_port_get_scale_points (plugin, port);
        LILV_FOREACH (scale_points, i, points)
        {
            const auto* point = lilv_scale_points_get (points, i);
            result.scalePoints.push_back ({ lilv_node_as_float (lilv_scale_point_get_value (point)),
                                            juce::String::fromUTF8 (lilv_node_as_string (lilv_scale_point_get_label (point))) });
        }
        lilv_scale_points_free (points);
        std::sort (result.scalePoints.begin(), result.scalePoints.end(),
                   [] (const auto& a, const auto& b) { return a.value < b.value; });
        return result;
    }

private:
    LilvWorld* world() const noexcept { return bundle.world.get(); }

    struct FreeNode { void operator() (LilvNode* n) const { lilv_node_free (n); } };
    using Node = std::unique_ptr<LilvNode, FreeNode>;

    Node node (const juce::String& uri) const { return Node (lilv_new_uri (world(), uri.toRawUTF8())); }

    static juce::StringArray urisIn (const LilvNodes* nodes)
    {
        juce::StringArray result;
        LILV_FOREACH (nodes, i, nodes)
            if (lilv_node_is_uri (lilv_nodes_get (nodes, i)))
                result.add (lilv_node_as_uri (lilv_nodes_get (nodes, i)));
        return result;
    }

    static juce::StringArray uris (LilvNodes* nodes)
    {
        const auto result = urisIn (nodes);
        lilv_nodes_free (nodes);
        return result;
    }

    Node get (const LilvNode* subject, const char* predicate) const
    {
        return Node (lilv_world_get (world(), subject, node (predicate).get(), nullptr));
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
// against what the VST3 shows: an input control port after JUCE's own, in the parameters' order,
// whose symbol is the id, with the name, exact range and default, unit, scale, and for a stepped
// parameter a menu of the VST3's names for its steps, by the plain values the plug-in reads.
TEST_F (Lv2Host, MetadataShowsTheParametersTheVst3Shows)
{
    Lv2Metadata metadata;
    ASSERT_NE (metadata.plugin, nullptr) << "no " << lv2PluginUri << " in the bundle";
    EXPECT_TRUE (metadata.writableProperties().isEmpty()) << "a host would list each control twice";
    const juce::StringArray switches { "sync", "shuffle", "flip", "freeze" }; // the VST3 has no such flag
    const juce::StringArray logarithmic { "time", "lowCut", "highCut" };      // as the knobs turn

    for (int i = 0; i < corvane::numParameters; ++i)
    {
        const auto* id = corvane::parameterIds[(size_t) i];
        SCOPED_TRACE (id);
        const auto& vst3 = parameter (id);
        const auto lv2 = metadata.port (id);
        const auto defaultText = vst3.getText (vst3.getDefaultValue(), 256);

        EXPECT_EQ (lv2.index, 9 + i);
        EXPECT_TRUE (lv2.types.contains (LV2_CORE__InputPort) && lv2.types.contains (LV2_CORE__ControlPort))
            << lv2.types.joinIntoString (" ");
        EXPECT_EQ (lv2.name, vst3.getName (256));
        EXPECT_EQ (vst3TextFor (vst3, lv2.defaultValue), defaultText);
        EXPECT_EQ (vst3TextFor (vst3, lv2.minimum), vst3.getText (0.0f, 256));
        EXPECT_EQ (vst3TextFor (vst3, lv2.maximum), vst3.getText (1.0f, 256));
        EXPECT_EQ (lv2.portProperties.contains (LV2_PORT_PROPS__logarithmic), logarithmic.contains (id));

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

        // A menu of every step, by its plain value, with the VST3's name for it; where hosts that
        // sort the names as text would lose or shuffle them (the note values), after its value.
        const auto steps = vst3.getNumSteps();
        EXPECT_TRUE (lv2.unit.isEmpty()) << lv2.unit;
        EXPECT_TRUE (lv2.portProperties.contains (LV2_CORE__enumeration));
        EXPECT_TRUE (lv2.portProperties.contains (LV2_CORE__integer));
        EXPECT_EQ (lv2.portProperties.contains (LV2_CORE__toggled), switches.contains (id));
        EXPECT_EQ (lv2.minimum, 0.0f);
        EXPECT_EQ (lv2.maximum, (float) (steps - 1));
        ASSERT_EQ ((int) lv2.scalePoints.size(), steps);
        const auto numbered = juce::StringArray { "division", "rate" }.contains (id);
        std::vector<std::string> labels;
        for (int i = 0; i < steps; ++i)
        {
            const auto name = vst3.getText ((float) i / (float) (steps - 1), 256);
            const auto& point = lv2.scalePoints[(size_t) i];
            EXPECT_EQ (point.value, (float) i);
            EXPECT_EQ (point.label, numbered ? juce::String (i).paddedLeft ('0', 2) + ": " + name : name);
            if (name == defaultText)
            {
                EXPECT_EQ (lv2.defaultValue, (float) i) << defaultText;
            }
            labels.push_back (point.label.toStdString());
        }
        EXPECT_TRUE (lv2meta::listedInOrder (labels)) << "a host that sorts them as text loses or shuffles them";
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
        { "division", "00: 1/64 T", 0 }, { "division", "10: 1/8", 10 }, { "division", "14: 1/4 D", 14 },
        { "division", "24: 16 bar", 24 }, { "rate", "14: 1/4 D", 14 },  { "rate", "00: 1/64 T", 0 },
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

} // namespace
} // namespace vexil::test

#endif
