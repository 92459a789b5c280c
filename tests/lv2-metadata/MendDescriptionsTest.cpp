#include "MendDescriptions.h"
#include "TurtleDocument.h"

#include <gtest/gtest.h>

#include <regex>

namespace vexil::lv2meta
{
namespace
{

const std::string prefixes = R"(@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .
@prefix doap:  <http://usefulinc.com/ns/doap#> .
@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .
@prefix plug:  <https://example.org/fx:> .
@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .
@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .
@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix units: <http://lv2plug.in/ns/extensions/units#> .

)";

// What JUCE 7.0.5's exporter writes: the float round trip of a 0 dB default, no units, a choice's
// scale points normalised under its plain range, a switch, the plug-in as a bare lv2:Plugin.
const std::string exported = prefixes + R"(plug:gain
	a lv2:Parameter ;
	rdfs:label "Gain" ;
	rdfs:range atom:Float ;
	lv2:default -1.90735e-06 ;
	lv2:minimum -24 ;
	lv2:maximum 12 .

plug:side
	a lv2:Parameter ;
	rdfs:label "Side, \"which\". end" ;
	rdfs:range atom:Float ;
	lv2:default 1 ;
	lv2:minimum 0 ;
	lv2:maximum 2	 ;
	lv2:portProperty lv2:enumeration ;
	lv2:scalePoint [
		rdfs:label "Left" ;
		rdf:value 0 ;
	], [
		rdfs:label "Middle" ;
		rdf:value 0.5 ;
	], [
		rdfs:label "Right" ;
		rdf:value 1 ;
	] .

plug:flip
	a lv2:Parameter ;
	rdfs:label "Flip" ;
	rdfs:range atom:Float ;
	lv2:default 0 ;
	lv2:minimum 0 ;
	lv2:maximum 1	 ;
	lv2:portProperty lv2:enumeration , lv2:toggled ;
	lv2:scalePoint [
		rdfs:label "Off" ;
		rdf:value 0 ;
	], [
		rdfs:label "On" ;
		rdf:value 1 ;
	] .

# The plug-in itself.
<https://example.org/fx>
	a lv2:Plugin ;
	doap:name "Fx; a test. plug-in" ;
	lv2:port [
		a lv2:InputPort , lv2:ControlPort ;
		lv2:default 1.0 ;
		lv2:index 0 ;
	] .
)";

PluginFacts facts()
{
    PluginFacts f { "https://example.org/fx", { uri::lv2 + "DelayPlugin" }, {} };
    f.parameters.push_back ({ "https://example.org/fx:gain", -24.0, 12.0, 0.0, uri::units + "db", false, {} });
    f.parameters.push_back ({ "https://example.org/fx:side", 0.0, 2.0, 1.0, {}, false,
                              { { "Left", 0.0 }, { "Middle", 1.0 }, { "Right", 2.0 } } });
    f.parameters.push_back ({ "https://example.org/fx:flip", 0.0, 1.0, 0.0, {}, true, { { "Off", 0.0 }, { "On", 1.0 } } });
    return f;
}

std::string statementAbout (const std::string& text, const std::string& subjectIri)
{
    TurtleDocument document (text);
    const auto* statement = document.find (subjectIri);
    return statement != nullptr ? text.substr (statement->begin, statement->end - statement->begin) : "(none)";
}

// A parameter as a host reads it back from the mended text.
struct ReadBack
{
    std::string minimum, maximum, defaultValue, unit;
    std::vector<std::string> properties;
    std::vector<std::pair<std::string, std::string>> points; // label, value

    bool operator== (const ReadBack& o) const
    {
        return minimum == o.minimum && maximum == o.maximum && defaultValue == o.defaultValue && unit == o.unit
               && properties == o.properties && points == o.points;
    }
};

std::ostream& operator<< (std::ostream& out, const ReadBack& r)
{
    out << "[" << r.minimum << " .. " << r.maximum << ", default " << r.defaultValue << ", unit " << r.unit << ", properties";
    for (const auto& p : r.properties)
        out << " " << p;
    for (const auto& [label, value] : r.points)
        out << ", " << label << "=" << value;
    return out << "]";
}

ReadBack readBack (const std::string& text, const std::string& subjectIri)
{
    TurtleDocument document (text);
    ReadBack r;
    const auto* statement = document.find (subjectIri);
    if (statement == nullptr)
        return r;

    const auto only = [&] (const std::string& predicate)
    {
        const auto objects = document.objectIris (*statement, predicate);
        return objects.size() == 1 ? objects[0] : "(" + std::to_string (objects.size()) + " objects)";
    };
    r.minimum = only (uri::lv2 + "minimum");
    r.maximum = only (uri::lv2 + "maximum");
    r.defaultValue = only (uri::lv2 + "default");
    r.unit = document.objectIris (*statement, uri::units + "unit").empty() ? "" : only (uri::units + "unit");
    r.properties = document.objectIris (*statement, uri::lv2 + "portProperty");

    const std::regex label ("\"((?:[^\"\\\\]|\\\\.)*)\""), value ("(?:rdf:value|#value>)\\s+([-0-9.e]+)");
    for (const auto& point : document.objectIris (*statement, uri::lv2 + "scalePoint"))
    {
        std::smatch l, v;
        std::regex_search (point, l, label);
        std::regex_search (point, v, value);
        r.points.emplace_back (l.size() > 1 ? l[1].str() : "?", v.size() > 1 ? v[1].str() : "?");
    }
    return r;
}

TEST (Lv2MetadataMend, WritesTheExactRangeDefaultUnitAndStepsOfEveryParameter)
{
    const auto mended = mendPluginDescription (exported, facts());

    EXPECT_EQ (statementAbout (mended, "https://example.org/fx:gain"), R"(plug:gain
	a lv2:Parameter ;
	rdfs:label "Gain" ;
	rdfs:range atom:Float ;
	lv2:default 0.0 ;
	lv2:minimum -24.0 ;
	lv2:maximum 12.0 ;
	units:unit units:db .)");

    EXPECT_EQ (statementAbout (mended, "https://example.org/fx:side"), R"(plug:side
	a lv2:Parameter ;
	rdfs:label "Side, \"which\". end" ;
	rdfs:range atom:Float ;
	lv2:default 1 ;
	lv2:minimum 0 ;
	lv2:maximum 2 ;
	lv2:portProperty lv2:enumeration , lv2:integer ;
	lv2:scalePoint [
		rdfs:label "Left" ;
		rdf:value 0 ;
	] , [
		rdfs:label "Middle" ;
		rdf:value 1 ;
	] , [
		rdfs:label "Right" ;
		rdf:value 2 ;
	] .)");

    // The switch keeps the exporter's lv2:toggled.
    EXPECT_EQ (readBack (mended, "https://example.org/fx:flip").properties,
               (std::vector<std::string> { uri::lv2 + "enumeration", uri::lv2 + "toggled", uri::lv2 + "integer" }));

    // The plug-in gains its class; its ports, strings and comments are as they were.
    const auto plugin = statementAbout (mended, "https://example.org/fx");
    EXPECT_NE (plugin.find ("\ta lv2:Plugin , lv2:DelayPlugin ;\n"), std::string::npos) << plugin;
    const auto port = exported.substr (exported.find ("lv2:port ["));
    EXPECT_EQ (mended.substr (mended.find ("lv2:port [")), port);
    EXPECT_EQ (mended.substr (0, mended.find ("plug:gain")), prefixes);
    EXPECT_NE (mended.find ("\n# The plug-in itself.\n"), std::string::npos);

    EXPECT_EQ (mendPluginDescription (mended, facts()), mended) << "a second run changes nothing";
}

// A later exporter may write the same description another way: full IRIs, entries in another
// order, the scale points already plain, port properties of its own, no units prefix.
TEST (Lv2MetadataMend, ReadsOtherWaysOfWritingTheSameDescription)
{
    const auto expected = mendPluginDescription (exported, facts());

    auto otherWays = exported;
    const auto replace = [&] (const std::string& from, const std::string& to)
    {
        const auto at = otherWays.find (from);
        ASSERT_NE (at, std::string::npos) << from;
        otherWays.replace (at, from.size(), to);
    };
    replace ("@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n", "");
    replace ("plug:gain\n", "<https://example.org/fx:gain>\n");
    replace ("\tlv2:default -1.90735e-06 ;\n\tlv2:minimum -24 ;\n",
             "\t<http://lv2plug.in/ns/lv2core#minimum> -24 ;\n\tlv2:default 0 ;\n");
    replace ("lv2:portProperty lv2:enumeration ;", "lv2:portProperty lv2:enumeration , pprop:expensive ;");
    replace ("rdf:value 0.5", "rdf:value 1");
    replace ("\t\trdf:value 1 ;\n\t] .\n\nplug:flip", "\t\trdf:value 2 ;\n\t] .\n\nplug:flip");
    replace ("\ta lv2:Plugin ;\n", "\ta lv2:Plugin ;\n\ta <http://lv2plug.in/ns/lv2core#DelayPlugin> ;\n");

    const auto mended = mendPluginDescription (otherWays, facts());
    for (const auto* subject : { "https://example.org/fx:gain", "https://example.org/fx:flip" })
        EXPECT_EQ (readBack (mended, subject), readBack (expected, subject)) << subject;

    auto side = readBack (expected, "https://example.org/fx:side");
    side.properties.insert (side.properties.begin() + 1, "http://lv2plug.in/ns/ext/port-props#expensive");
    EXPECT_EQ (readBack (mended, "https://example.org/fx:side"), side);

    EXPECT_NE (mended.find ("<http://lv2plug.in/ns/extensions/units#db>"), std::string::npos) << "no units prefix to use";
    TurtleDocument document (mended);
    EXPECT_EQ (document.objectIris (*document.find ("https://example.org/fx"), uri::rdf + "type"),
               (std::vector<std::string> { uri::lv2 + "Plugin", uri::lv2 + "DelayPlugin" }));
    EXPECT_EQ (mendPluginDescription (mended, facts()), mended);
}

TEST (Lv2MetadataMend, RefusesADescriptionWithoutThePluginOrAParameter)
{
    auto missingParameter = facts();
    missingParameter.parameters.push_back ({ "https://example.org/fx:tone", 0.0, 1.0, 0.0, {}, false, {} });
    EXPECT_THROW (mendPluginDescription (exported, missingParameter), std::runtime_error);

    auto otherPlugin = facts();
    otherPlugin.uri = "https://example.org/other";
    EXPECT_THROW (mendPluginDescription (exported, otherPlugin), std::runtime_error);
}

TEST (Lv2MetadataMend, UiListsTheOptionsInterfaceAsExtensionDataOnly)
{
    const std::string ui = R"(@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .
@prefix opts: <http://lv2plug.in/ns/ext/options#> .
@prefix ui:   <http://lv2plug.in/ns/extensions/ui#> .

<https://example.org/fx:UI>
	lv2:extensionData
		ui:idleInterface ,
		ui:resize ;

	lv2:optionalFeature
		ui:resize ,
		opts:interface ,
		opts:options ;

	opts:supportedOption
		ui:scaleFactor .
)";

    const auto mended = mendUiDescription (ui);
    TurtleDocument document (mended);
    const auto& statement = *document.find ("https://example.org/fx:UI");
    EXPECT_EQ (document.objectIris (statement, uri::lv2 + "extensionData"),
               (std::vector<std::string> { "http://lv2plug.in/ns/extensions/ui#idleInterface",
                                           "http://lv2plug.in/ns/extensions/ui#resize", uri::options + "interface" }));
    EXPECT_EQ (document.objectIris (statement, uri::lv2 + "optionalFeature"),
               (std::vector<std::string> { "http://lv2plug.in/ns/extensions/ui#resize", uri::options + "options" }));
    EXPECT_NE (mended.find ("\topts:supportedOption\n\t\tui:scaleFactor .\n"), std::string::npos) << mended;
    EXPECT_EQ (mendUiDescription (mended), mended);
}

TEST (Lv2MetadataMend, NumbersAsTurtleWritesThem)
{
    struct Case { double value; bool integer; const char* text; };
    const Case cases[] = {
        { 0.0, false, "0.0" },       { -0.0, false, "0.0" },     { 375.0, false, "375.0" }, { 60000.0, false, "60000.0" },
        { 0.1f, false, "0.1" },      { -24.0, false, "-24.0" },  { 13.0, true, "13" },      { 2.5, true, "2.5" },
        { -1.90735e-06, false, "-0.00000190735" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (turtleNumber (c.value, c.integer), c.text) << c.value;
}

} // namespace
} // namespace vexil::lv2meta
