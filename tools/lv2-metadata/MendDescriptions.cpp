#include "MendDescriptions.h"

#include "TurtleDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vexil::lv2meta
{

namespace
{

using Statement = TurtleDocument::Statement;

bool sameEntries (const std::vector<TurtleDocument::Entry>& a, const std::vector<TurtleDocument::Entry>& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const auto& x, const auto& y)
    {
        return x.predicate == y.predicate && x.objects == y.objects;
    });
}

std::string quoted (const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        switch (c)
        {
            case '"':  out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:   out += c; break;
        }
    }
    return out + "\"";
}

void addUnique (std::vector<std::string>& list, const std::string& item)
{
    if (std::find (list.begin(), list.end(), item) == list.end())
        list.push_back (item);
}

void mendParameter (const TurtleDocument& document, Statement& statement, const ParameterFacts& facts)
{
    const auto before = statement.entries;
    const auto stepped = ! facts.steps.empty();
    const auto integer = stepped && std::all_of (facts.steps.begin(), facts.steps.end(),
                                                 [] (const ScalePoint& p) { return p.value == std::round (p.value); });

    // Port properties the exporter set stay; the ones the steps call for are added.
    auto properties = document.objectIris (statement, uri::lv2 + "portProperty");
    for (const auto* owned : { "default", "minimum", "maximum", "portProperty", "scalePoint" })
        document.removeEntries (statement, uri::lv2 + owned);
    document.removeEntries (statement, uri::units + "unit");

    const auto add = [&] (const std::string& predicate, std::vector<std::string> objects)
    {
        statement.entries.push_back ({ document.compact (predicate), std::move (objects), {} });
    };

    add (uri::lv2 + "default", { turtleNumber (facts.defaultValue, integer) });
    add (uri::lv2 + "minimum", { turtleNumber (facts.minimum, integer) });
    add (uri::lv2 + "maximum", { turtleNumber (facts.maximum, integer) });
    if (! facts.unit.empty())
        add (uri::units + "unit", { document.compact (facts.unit) });

    if (stepped)
        addUnique (properties, uri::lv2 + "enumeration");
    if (integer)
        addUnique (properties, uri::lv2 + "integer");
    if (facts.toggle)
        addUnique (properties, uri::lv2 + "toggled");
    if (! properties.empty())
    {
        std::vector<std::string> written;
        for (const auto& property : properties)
            written.push_back (document.compact (property));
        add (uri::lv2 + "portProperty", written);
    }

    if (stepped)
    {
        std::vector<std::string> points;
        for (const auto& step : facts.steps)
            points.push_back ("[\n\t\t" + document.compact (uri::rdfs + "label") + " " + quoted (step.label) + " ;\n\t\t"
                              + document.compact (uri::rdf + "value") + " " + turtleNumber (step.value, integer) + " ;\n\t]");
        add (uri::lv2 + "scalePoint", points);
    }

    statement.edited = statement.edited || ! sameEntries (before, statement.entries);
}

} // namespace

std::string turtleNumber (double value, bool integer)
{
    if (value == 0.0)
        value = 0.0; // never "-0"

    if (integer && value == std::round (value))
        return std::to_string (std::llround (value));

    // The parameters are floats: the shortest decimal that reads back as the same float.
    char buffer[64];
    const auto [end, error] = std::to_chars (buffer, buffer + sizeof (buffer), (float) value, std::chars_format::fixed);
    std::string text (buffer, error == std::errc() ? end : buffer);
    if (text.find ('.') == std::string::npos)
        text += ".0";
    return text;
}

std::string mendPluginDescription (const std::string& text, const PluginFacts& facts)
{
    TurtleDocument document (text);

    auto* plugin = document.find (facts.uri);
    if (plugin == nullptr)
        throw std::runtime_error ("the description has no plug-in <" + facts.uri + ">");

    auto classes = facts.classes;
    classes.push_back (uri::lv2 + "Plugin");
    const auto types = document.objectIris (*plugin, uri::rdf + "type");
    document.mergeObjects (*plugin, uri::rdf + "type", classes);
    plugin->edited = document.objectIris (*plugin, uri::rdf + "type") != types;

    for (const auto& parameter : facts.parameters)
    {
        auto* statement = document.find (parameter.iri);
        if (statement == nullptr)
            throw std::runtime_error ("the description has no parameter <" + parameter.iri + ">");
        mendParameter (document, *statement, parameter);
    }

    return document.text();
}

std::string mendUiDescription (const std::string& text)
{
    TurtleDocument document (text);
    const auto optionsInterface = uri::options + "interface";

    for (auto& statement : document.statements())
    {
        auto listedAsFeature = false;
        for (const auto* feature : { "optionalFeature", "requiredFeature" })
            if (document.removeObject (statement, uri::lv2 + feature, optionsInterface))
                listedAsFeature = true;

        if (listedAsFeature)
        {
            document.mergeObjects (statement, uri::lv2 + "extensionData", { optionsInterface });
            statement.edited = true;
        }
    }

    return document.text();
}

} // namespace vexil::lv2meta
