/*
 * Mends the bundle's Turtle texts by parsing each into a TurtleDocument, changing the entries of
 * its statements and returning the document's text. The plug-in and preset paths take their values
 * from facts gathered beforehand and throw when the text does not fit them, while the UI path
 * needs only the text. They copy a statement's entries before changing them and compare
 * afterwards, so that a statement that comes out the same is not marked edited. What an earlier
 * run wrote is recognised and replaced, not added a second time.
 */
#include "MendDescriptions.h"

#include "NamedValueOrder.h"
#include "TurtleDocument.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>

namespace vexil::lv2meta
{

namespace
{

using Statement = TurtleDocument::Statement;

// Entry::original is left out on purpose: a port list that was removed and rebuilt with the same
// text must count as unchanged. The order of entries and objects does matter.
bool sameEntries (const std::vector<TurtleDocument::Entry>& a, const std::vector<TurtleDocument::Entry>& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const auto& x, const auto& y)
    {
        return x.predicate == y.predicate && x.objects == y.objects;
    });
}

// A Turtle string literal, quotes included. Bytes other than the five escaped here pass through as
// they are, so UTF-8 names survive.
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

// The check for empty steps is needed because all_of is true of an empty list: a continuous 0 to 1
// parameter would otherwise pass for an integer one.
bool isInteger (const ParameterFacts& facts)
{
    return ! facts.steps.empty() && std::all_of (facts.steps.begin(), facts.steps.end(),
                                                 [] (const ScalePoint& p) { return p.value == std::round (p.value); });
}

// What this tool reads of a port described as a blank node: its symbol and index, whether it is a
// sequence, and whether a host may leave it unconnected.
struct PortFacts
{
    std::string symbol;
    // Unset when the port has no index, several, or one that is not all digits; mendPorts then
    // refuses the description.
    std::optional<unsigned> index;
    bool sequence = false, optional = false;
};

PortFacts readPort (const TurtleDocument& document, const std::string& port)
{
    // The port's text is parsed as a document of its own, in which the node is the statement under
    // blankNodeSubject.
    const auto node = document.blankNode (port);
    const auto& about = *node.find (TurtleDocument::blankNodeSubject);
    const auto has = [&] (const std::string& predicate, const std::string& iri)
    {
        const auto objects = node.objectIris (about, predicate);
        return std::find (objects.begin(), objects.end(), iri) != objects.end();
    };
    // The predicate's object if there is exactly one; a missing or repeated one reads as an empty
    // string.
    const auto only = [&] (const std::string& predicate)
    {
        const auto objects = node.objectIris (about, predicate);
        return objects.size() == 1 ? objects[0] : std::string();
    };

    PortFacts facts;
    const auto symbol = only (uri::lv2 + "symbol");
    // Only the quotes are taken off and escapes are not undone, which is enough for LV2 symbols,
    // made of letters, digits and underscores.
    if (symbol.size() >= 2 && symbol.front() == '"' && symbol.back() == '"')
        facts.symbol = symbol.substr (1, symbol.size() - 2);
    const auto index = only (uri::lv2 + "index");
    if (! index.empty() && std::all_of (index.begin(), index.end(), [] (char c) { return std::isdigit ((unsigned char) c) != 0; }))
        facts.index = (unsigned) std::stoul (index);
    facts.sequence = has (uri::rdf + "type", uri::atom + "AtomPort");
    facts.optional = has (uri::lv2 + "portProperty", uri::lv2 + "connectionOptional");
    return facts;
}

// One parameter as an input control port, written as the exporter writes its own ports.
std::string controlPort (const TurtleDocument& document, const ParameterFacts& facts, unsigned index)
{
    // One decision for the default, the range and the scale points, so that they are all written
    // in the same form: steps 0, 1, 2 give a maximum of "2", steps 0, 0.5, 1 give "1.0".
    const auto integer = isInteger (facts);
    std::string text = "[\n\t\ta " + document.compact (uri::lv2 + "InputPort") + " , " + document.compact (uri::lv2 + "ControlPort") + " ;\n";
    const auto add = [&] (const std::string& predicate, const std::string& object)
    {
        text += "\t\t" + document.compact (predicate) + " " + object + " ;\n";
    };

    add (uri::lv2 + "index", std::to_string (index));
    add (uri::lv2 + "symbol", quoted (facts.symbol));
    add (uri::lv2 + "name", quoted (facts.name));
    add (uri::lv2 + "default", turtleNumber (facts.defaultValue, integer));
    add (uri::lv2 + "minimum", turtleNumber (facts.minimum, integer));
    add (uri::lv2 + "maximum", turtleNumber (facts.maximum, integer));
    if (! facts.unit.empty())
        add (uri::units + "unit", document.compact (facts.unit));

    // A switch is an enumeration too, so that hosts offer its steps by their names.
    std::vector<std::string> properties;
    if (! facts.steps.empty())
        properties.push_back (uri::lv2 + "enumeration");
    if (facts.toggle)
        properties.push_back (uri::lv2 + "toggled");
    if (integer)
        properties.push_back (uri::lv2 + "integer");
    if (facts.logarithmic)
        properties.push_back (uri::portProps + "logarithmic");
    if (! properties.empty())
    {
        // The properties become one comma-separated object list under a single portProperty.
        std::string list;
        for (const auto& property : properties)
            list += (list.empty() ? "" : " , ") + document.compact (property);
        add (uri::lv2 + "portProperty", list);
    }

    if (! facts.steps.empty())
    {
        std::vector<std::string> names;
        for (const auto& step : facts.steps)
            names.push_back (step.label);
        // Labels come back in the order and number of the steps, so labels[i] belongs to steps[i]
        // below. "Off", "On" stay as they are; "Sine", "Saw" would sort the wrong way round and
        // become "0: Sine", "1: Saw".
        const auto labels = namedValueLabels (names);

        std::string points;
        for (size_t i = 0; i < facts.steps.size(); ++i)
            points += std::string (points.empty() ? "" : " , ") + "[\n\t\t\t" + document.compact (uri::rdfs + "label") + " "
                      + quoted (labels[i]) + " ;\n\t\t\t" + document.compact (uri::rdf + "value") + " "
                      + turtleNumber (facts.steps[i].value, integer) + " ;\n\t\t]";
        add (uri::lv2 + "scalePoint", points);
    }

    return text + "\t]";
}

// A port of the exporter's, as a host may leave it unconnected where it is a sequence: the
// module then gives the client one of its own, so hosts that connect audio and control ports
// alone (ecasound, lilv's command-line tools) can run it.
std::string optionalIfSequence (const TurtleDocument& document, const std::string& port, const PortFacts& facts)
{
    // A port that is already optional is returned untouched, so a second run does not add the
    // property again.
    if (! facts.sequence || facts.optional)
        return port;

    // The last bracket closes the port itself, since nested nodes close before it. It is cut off,
    // the property added and the bracket put back.
    auto text = port.substr (0, port.rfind (']'));
    while (! text.empty() && std::isspace ((unsigned char) text.back()))
        text.pop_back();
    // The port's last predicate may or may not end in a semicolon, and the new one needs exactly
    // one before it.
    if (! text.empty() && text.back() != ';')
        text += " ;";
    return text + "\n\t\t" + document.compact (uri::lv2 + "portProperty") + " " + document.compact (uri::lv2 + "connectionOptional")
           + " ;\n\t]";
}

// The plug-in's ports: the exporter's, then one per parameter.
void mendPorts (const TurtleDocument& document, Statement& plugin, const PluginFacts& facts)
{
    // A port whose symbol is a parameter's comes from an earlier run. It is dropped and rebuilt,
    // so changed ranges or labels take effect and no symbol appears twice.
    std::set<std::string> parameterSymbols;
    for (const auto& parameter : facts.parameters)
        parameterSymbols.insert (parameter.symbol);

    std::vector<std::string> ports;
    std::set<unsigned> indices;
    for (const auto& entry : plugin.entries)
        if (document.expand (entry.predicate) == uri::lv2 + "port")
            for (const auto& port : entry.objects)
            {
                const auto read = readPort (document, port);
                if (parameterSymbols.count (read.symbol) != 0)
                    continue; // written anew below
                ports.push_back (optionalIfSequence (document, port, read));
                if (read.index.has_value())
                    indices.insert (*read.index);
            }

    // The set drops duplicates and ports without an index add nothing to it, so equal sizes mean
    // that each port has its own index. With the highest at firstPortIndex - 1 there can be no gap
    // either. For a firstPortIndex of 4, 0 1 2 3 passes, 0 1 2 2 fails by size and 0 1 2 4 by its
    // highest index.
    if (indices.size() != ports.size() || indices.size() != facts.firstPortIndex
        || (! indices.empty() && *indices.rbegin() != facts.firstPortIndex - 1))
        throw std::runtime_error ("the exporter's ports are not numbered 0 to " + std::to_string ((int) facts.firstPortIndex - 1)
                                  + ", where the parameters' ports start at " + std::to_string (facts.firstPortIndex));

    // Port indices follow the parameter order: with firstPortIndex 4, the third parameter gets
    // port 6. Reordering parameters therefore renumbers their ports.
    for (size_t i = 0; i < facts.parameters.size(); ++i)
        ports.push_back (controlPort (document, facts.parameters[i], facts.firstPortIndex + (unsigned) i));

    // The loop below gives each lv2:port entry the whole list, so the statement must hold just one
    // such entry by then, or the ports would be written twice.
    document.mergeObjects (plugin, uri::lv2 + "port", {});
    for (auto& entry : plugin.entries)
        if (document.expand (entry.predicate) == uri::lv2 + "port" && entry.objects != ports)
        {
            entry.objects = ports;
            entry.original.clear();
        }
}

} // namespace

std::string turtleNumber (double value, bool integer)
{
    if (value == 0.0)
        value = 0.0; // never "-0"

    // A fractional value falls through to the decimal form even where an integer is asked for, so
    // nothing is rounded away.
    if (integer && value == std::round (value))
        return std::to_string (std::llround (value));

    // The parameters are floats: the shortest decimal that reads back as the same float.
    char buffer[64];
    // The cast matters: 0.1f held as a double would print as 0.10000000149011612, but as a float
    // it prints as 0.1. Fixed format avoids an exponent, which Turtle reads as a double instead of
    // a decimal. The buffer holds any finite float in this form.
    const auto [end, error] = std::to_chars (buffer, buffer + sizeof (buffer), (float) value, std::chars_format::fixed);
    std::string text (buffer, error == std::errc() ? end : buffer);
    // A whole number prints without a point, and Turtle would read "20" as an integer; "20.0"
    // stays a decimal.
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

    // Must be taken before the first change below, as it is what decides at the end whether the
    // statement was edited.
    const auto before = plugin->entries;
    auto classes = facts.classes;
    classes.push_back (uri::lv2 + "Plugin");
    classes.push_back (uri::doap + "Project");
    document.mergeObjects (*plugin, uri::rdf + "type", classes);

    // A feature moves to the optional ones only if it was listed as required; one the description
    // does not mention is not added.
    for (const auto& feature : { uri::urid + "map", uri::options + "options", uri::bufSize + "boundedBlockLength" })
        if (document.removeObject (*plugin, uri::lv2 + "requiredFeature", feature))
            document.mergeObjects (*plugin, uri::lv2 + "optionalFeature", { feature });

    // The parameters are ports: hosts that list properties as well would show each one twice.
    for (const auto* list : { "writable", "readable" })
        document.removeEntries (*plugin, uri::patch + list);
    // A parameter without a property statement is skipped, which is the normal case when the
    // description was mended before.
    for (const auto& parameter : facts.parameters)
        if (auto* property = document.find (parameter.iri))
            property->removed = true;

    mendPorts (document, *plugin, facts);
    plugin->edited = ! sameEntries (before, plugin->entries);
    return document.text();
}

std::string mendPresets (const std::string& text, const PluginFacts& facts)
{
    TurtleDocument document (text);

    for (const auto& preset : facts.presets)
    {
        auto* statement = document.find (preset.uri);
        if (statement == nullptr)
            throw std::runtime_error ("the manifest has no preset <" + preset.uri + ">");
        // The URI holds only the program's number, so the label is what shows that the manifest
        // and the processor mean the same program. Without this check a stale manifest would get
        // another program's values.
        if (document.objectIris (*statement, uri::rdfs + "label") != std::vector<std::string> { quoted (preset.label) })
            throw std::runtime_error ("the manifest's preset <" + preset.uri + "> is not \"" + preset.label + "\"");

        // Every value as a decimal, a switch's and a choice's too: hosts before Ardour 7.3 skip a
        // preset's integer values.
        std::vector<std::string> ports;
        for (const auto& [symbol, value] : preset.values)
            ports.push_back ("[\n\t\t" + document.compact (uri::lv2 + "symbol") + " " + quoted (symbol) + " ;\n\t\t"
                             + document.compact (uri::presets + "value") + " " + turtleNumber (value, false) + " ;\n\t]");

        const auto before = statement->entries;
        // The ports are replaced as a whole and the new entry goes last. On a second run it is
        // already last, so equal values compare as unchanged.
        document.removeEntries (*statement, uri::lv2 + "port");
        statement->entries.push_back ({ document.compact (uri::lv2 + "port"), std::move (ports), {} });
        statement->edited = statement->edited || ! sameEntries (before, statement->entries);
    }

    auto mended = document.text();
    // The description is appended to the finished text, not added as a statement. On the next run
    // the parsed document contains it, so it is not appended again.
    if (! facts.programProperty.empty() && document.find (facts.programProperty) == nullptr)
    {
        while (! mended.empty() && std::isspace ((unsigned char) mended.back()))
            mended.pop_back();
        mended += "\n\n" + document.compact (facts.programProperty) + "\n\ta " + document.compact (uri::rdf + "Property") + " ;\n\t"
                + document.compact (uri::rdfs + "label") + " \"Program\" ;\n\t" + document.compact (uri::rdfs + "comment")
                + " \"The factory program a preset loads, by its number in the program list (0 is Init).\" ;\n\t"
                + document.compact (uri::rdfs + "range") + " " + document.compact (uri::xsd + "int") + " .\n";
    }
    return mended;
}

std::string mendUiDescription (const std::string& text)
{
    TurtleDocument document (text);
    const auto optionsInterface = uri::options + "interface";

    // The UI's URI is not passed in, so each statement is checked.
    for (auto& statement : document.statements())
    {
        auto listedAsFeature = false;
        // Both lists are gone through without stopping at the first hit, since the interface may
        // be in either or both.
        for (const auto* feature : { "optionalFeature", "requiredFeature" })
            if (document.removeObject (statement, uri::lv2 + feature, optionsInterface))
                listedAsFeature = true;

        // Only a statement that listed the interface as a feature gains the extension data;
        // others, such as prefixes or unrelated subjects, must not.
        if (listedAsFeature)
        {
            document.mergeObjects (statement, uri::lv2 + "extensionData", { optionsInterface });
            statement.edited = true;
        }
        if (document.removeObject (statement, uri::lv2 + "extensionData", uri::ui + "noUserResize"))
            statement.edited = true;
    }

    return document.text();
}

} // namespace vexil::lv2meta
