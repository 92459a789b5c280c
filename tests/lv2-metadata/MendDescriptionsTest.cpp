/*
 * Tests the step that rewrites the LV2 descriptions an exporter wrote, from facts about the
 * plug-in: parameters become control ports, presets get port values and the UI's lists are
 * corrected. Each test passes Turtle text through a mend function and looks at the result, partly
 * as exact text and partly parsed again with TurtleDocument. The helpers cut statements and ports
 * out of the text. The mend functions must be idempotent, so their output is mended once more and
 * must stay the same.
 */
#include "MendDescriptions.h"
#include "TurtleDocument.h"

#include <gtest/gtest.h>


namespace vexil::lv2meta
{
namespace
{

// The blank line at the end counts: one test expects the mended text to begin with exactly this
// string, followed at once by the first statement that is kept.
const std::string prefixes = R"(@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .
@prefix bufs:  <http://lv2plug.in/ns/ext/buf-size#> .
@prefix doap:  <http://usefulinc.com/ns/doap#> .
@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .
@prefix opts:  <http://lv2plug.in/ns/ext/options#> .
@prefix patch: <http://lv2plug.in/ns/ext/patch#> .
@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .
@prefix plug:  <https://example.org/fx:> .
@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .
@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .
@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix units: <http://lv2plug.in/ns/extensions/units#> .
@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .

)";

// What JUCE 7.0.5's exporter writes: the parameters as properties (the float round trip of a 0 dB
// default, no units, a choice's scale points normalised under its plain range, a switch), listed
// as writable and readable, and the plug-in as a bare lv2:Plugin with ports of its own.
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

plug:time
	a lv2:Parameter ;
	rdfs:label "Time" ;
	rdfs:range atom:Float ;
	lv2:default 375 ;
	lv2:minimum 1 ;
	lv2:maximum 60000 .

plug:input_group_1
	a pg:InputGroup ;
	lv2:symbol "input_group_1" .

# The plug-in itself.
<https://example.org/fx>
	a lv2:Plugin ;
	doap:name "Fx; a test. plug-in" ;
	lv2:requiredFeature
		urid:map ,
		opts:options ,
		bufs:boundedBlockLength ;
	patch:writable
		plug:gain ,
		plug:side ,
		plug:flip ,
		plug:time ;
	patch:readable
		plug:gain ,
		plug:side ,
		plug:flip ,
		plug:time ;
	lv2:port [
		a lv2:InputPort , lv2:AudioPort ;
		lv2:index 0 ;
		lv2:symbol "audio_in_1" ;
	] , [
		a lv2:InputPort , atom:AtomPort ;
		atom:bufferType atom:Sequence ;
		lv2:index 1 ;
		lv2:symbol "in" ;
	] .
)";

// The facts that match the exported description above. They differ from it where the exporter is
// off: the gain's default is 0.0, and the side's points lie at 0, 1 and 2, on its plain range, not
// at 0, 0.5 and 1. The mended text has to follow the facts.
PluginFacts facts()
{
    // The exporter's own ports have the indices 0 and 1, so the first parameter gets 2 and the
    // four parameters take 2 to 5.
    PluginFacts f { "https://example.org/fx", { uri::lv2 + "DelayPlugin" }, 2, {}, {}, "https://example.org/fx:Program" };
    // Adds one parameter. Its IRI is built from the symbol, which must therefore be the name the
    // exporter uses after the plug: prefix, or the property couldn't be matched to the port.
    const auto parameter = [&] (const char* symbol, const char* name, double minimum, double maximum, double defaultValue,
                                std::string unit, bool toggle, bool logarithmic, std::vector<ScalePoint> steps)
    {
        f.parameters.push_back ({ symbol, name, std::string ("https://example.org/fx:") + symbol, minimum, maximum,
                                  defaultValue, std::move (unit), toggle, logarithmic, std::move (steps) });
    };
    parameter ("gain", "Gain", -24.0, 12.0, 0.0, uri::units + "db", false, false, {});
    parameter ("side", "Side, \"which\". end", 0.0, 2.0, 1.0, {}, false, false, { { "Left", 0.0 }, { "Middle", 1.0 }, { "Right", 2.0 } });
    parameter ("flip", "Flip", 0.0, 1.0, 0.0, {}, true, false, { { "Off", 0.0 }, { "On", 1.0 } });
    parameter ("time", "Time", 1.0, 60000.0, 375.0, uri::units + "ms", false, true, {});

    // Preset values are plain ones, not normalised: side 2.0 is Right and time 8000.0 is in
    // milliseconds. The quotes in the second label make sure that escaped text is matched and
    // kept.
    f.presets.push_back ({ "https://example.org/fx:preset1", "Init", { { "gain", 0.0 }, { "side", 1.0 }, { "flip", 0.0 }, { "time", 375.0 } } });
    f.presets.push_back ({ "https://example.org/fx:preset2", "Far \"Away\"", { { "gain", -6.5 }, { "side", 2.0 }, { "flip", 1.0 }, { "time", 8000.0 } } });
    return f;
}

// Cuts a statement out of the text by the offsets the parser found, from its subject to the
// closing full stop, so that layout can be compared too. An unknown subject gives "(none)", which
// shows up in the failure message instead of ending the test with a null pointer.
std::string statementAbout (const std::string& text, const std::string& subjectIri)
{
    TurtleDocument document (text);
    const auto* statement = document.find (subjectIri);
    return statement != nullptr ? text.substr (statement->begin, statement->end - statement->begin) : "(none)";
}

// The ports of a subject, each as its blank node's text.
std::vector<std::string> portsOf (const std::string& text, const std::string& subjectIri)
{
    TurtleDocument document (text);
    const auto* statement = document.find (subjectIri);
    return statement != nullptr ? document.objectIris (*statement, uri::lv2 + "port") : std::vector<std::string> {};
}


// A port as a host reads it back from the mended text.
struct ReadBack
{
    // Values are kept as the document gives them: a literal still has its quotes, numbers are text
    // as written, and names are expanded to full IRIs. So 0.0 and 0 count as different here.
    std::string index, name, minimum, maximum, defaultValue, unit;
    std::vector<std::string> types, properties;
    std::vector<std::pair<std::string, std::string>> points; // label, value

    // Lists the fields by hand, so a new field must be added here or differences in it go
    // unnoticed. The vectors compare in order, which makes the order of types, properties and
    // points part of the test.
    bool operator== (const ReadBack& o) const
    {
        return index == o.index && name == o.name && minimum == o.minimum && maximum == o.maximum
               && defaultValue == o.defaultValue && unit == o.unit && types == o.types && properties == o.properties
               && points == o.points;
    }
};

// GoogleTest uses this to print the two sides of a failed comparison; without it the message would
// show raw bytes.
std::ostream& operator<< (std::ostream& out, const ReadBack& r)
{
    out << "[port " << r.index << " " << r.name << ": " << r.minimum << " .. " << r.maximum << ", default "
        << r.defaultValue << ", unit " << r.unit << ", properties";
    for (const auto& p : r.properties)
        out << " " << p;
    for (const auto& [label, value] : r.points)
        out << ", " << label << "=" << value;
    return out << "]";
}

// Finds the port with this symbol by parsing each port's blank node as a document of its own. An
// unknown symbol gives an empty result. The loop doesn't stop at the first match, so the scale
// points of a port listed twice add up and no longer equal the expected ones.
ReadBack readBack (const std::string& text, const std::string& symbol)
{
    ReadBack r;
    for (const auto& port : portsOf (text, "https://example.org/fx"))
    {
        const auto document = TurtleDocument (text).blankNode (port);
        const auto& statement = *document.find (TurtleDocument::blankNodeSubject);
        // Returns the object of a predicate that must occur exactly once. Otherwise it returns the
        // count, such as "(0 objects)" or "(2 objects)", so a missing or doubled entry fails the
        // comparison and says why.
        const auto only = [&] (const std::string& predicate)
        {
            const auto objects = document.objectIris (statement, predicate);
            return objects.size() == 1 ? objects[0] : "(" + std::to_string (objects.size()) + " objects)";
        };
        if (only (uri::lv2 + "symbol") != "\"" + symbol + "\"")
            continue;

        r.index = only (uri::lv2 + "index");
        r.name = only (uri::lv2 + "name");
        r.minimum = only (uri::lv2 + "minimum");
        r.maximum = only (uri::lv2 + "maximum");
        r.defaultValue = only (uri::lv2 + "default");
        // A unit may be absent, which gives an empty string; two units still show up as a count.
        r.unit = document.objectIris (statement, uri::units + "unit").empty() ? "" : only (uri::units + "unit");
        r.types = document.objectIris (statement, uri::rdf + "type");
        r.properties = document.objectIris (statement, uri::lv2 + "portProperty");
        for (const auto& point : document.objectIris (statement, uri::lv2 + "scalePoint"))
        {
            // A scale point is a blank node inside the port's blank node, so it is parsed once
            // more. A point without a label or a value makes at (0) throw, which fails the test.
            const auto pointDocument = document.blankNode (point);
            const auto& p = *pointDocument.find (TurtleDocument::blankNodeSubject);
            r.points.emplace_back (pointDocument.objectIris (p, uri::rdfs + "label").at (0),
                                   pointDocument.objectIris (p, uri::rdf + "value").at (0));
        }
    }
    return r;
}

TEST (Lv2MetadataMend, WritesEveryParameterAsAControlPortAfterTheExportersPorts)
{
    const auto mended = mendPluginDescription (exported, facts());

    const auto ports = portsOf (mended, "https://example.org/fx");
    // Two ports from the exporter and four parameters. The assertion protects the indexing below.
    ASSERT_EQ (ports.size(), 6u);
    // A continuous parameter keeps its decimal point. The default is the exact 0.0 of the facts,
    // not the -1.90735e-06 that the exporter wrote.
    EXPECT_EQ (ports[2], R"([
		a lv2:InputPort , lv2:ControlPort ;
		lv2:index 2 ;
		lv2:symbol "gain" ;
		lv2:name "Gain" ;
		lv2:default 0.0 ;
		lv2:minimum -24.0 ;
		lv2:maximum 12.0 ;
		units:unit units:db ;
	])");
    // A choice is written with whole numbers and marked as an integer, with its points at 0, 1 and
    // 2. The exporter's 0.5 for Middle would not be a valid position in a range from 0 to 2 in
    // whole steps.
    EXPECT_EQ (ports[3], R"([
		a lv2:InputPort , lv2:ControlPort ;
		lv2:index 3 ;
		lv2:symbol "side" ;
		lv2:name "Side, \"which\". end" ;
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
		] ;
	])");
    EXPECT_EQ (readBack (mended, "flip").properties,
               (std::vector<std::string> { uri::lv2 + "enumeration", uri::lv2 + "toggled", uri::lv2 + "integer" }));
    EXPECT_EQ (readBack (mended, "time").properties, (std::vector<std::string> { uri::portProps + "logarithmic" }));
    // The fourth parameter: first index 2, plus 3.
    EXPECT_EQ (readBack (mended, "time").index, "5");

    // The properties are gone, so no host lists a control twice. A host may leave the sequence
    // unconnected, and needs to offer no feature. The exporter's other ports and everything else
    // stay as they were.
    EXPECT_EQ (mended.find ("lv2:Parameter"), std::string::npos) << mended;
    EXPECT_EQ (mended.find ("patch:writable"), std::string::npos) << mended;
    EXPECT_EQ (mended.find ("patch:readable"), std::string::npos) << mended;
    EXPECT_EQ (ports[0], portsOf (exported, "https://example.org/fx")[0]);
    EXPECT_EQ (ports[1], R"([
		a lv2:InputPort , atom:AtomPort ;
		atom:bufferType atom:Sequence ;
		lv2:index 1 ;
		lv2:symbol "in" ;
		lv2:portProperty lv2:connectionOptional ;
	])");
    TurtleDocument document (mended);
    const auto& plugin = *document.find ("https://example.org/fx");
    EXPECT_TRUE (document.objectIris (plugin, uri::lv2 + "requiredFeature").empty());
    // The features keep their order; only the predicate they stand under has changed.
    EXPECT_EQ (document.objectIris (plugin, uri::lv2 + "optionalFeature"),
               (std::vector<std::string> { uri::urid + "map", uri::options + "options", uri::bufSize + "boundedBlockLength" }));
    // The four parameter statements stood between the prefixes and this group. Equality with the
    // prefixes shows that they went with their blank lines, leaving nothing behind.
    EXPECT_EQ (mended.substr (0, mended.find ("plug:input_group_1")), prefixes);
    EXPECT_NE (mended.find ("\n# The plug-in itself.\n"), std::string::npos);
    // The class from the facts and doap:Project join the existing type on the same line, and the
    // name follows as before.
    EXPECT_NE (statementAbout (mended, "https://example.org/fx").find ("\ta lv2:Plugin , lv2:DelayPlugin , doap:Project ;\n\tdoap:name"),
               std::string::npos) << mended;

    EXPECT_EQ (mendPluginDescription (mended, facts()), mended) << "a second run changes nothing";
}

// A later exporter may write the same description another way: full IRIs, entries in another
// order, the properties left out, the ports of an earlier run of this step already there.
TEST (Lv2MetadataMend, ReadsOtherWaysOfWritingTheSameDescription)
{
    const auto expected = mendPluginDescription (exported, facts());

    auto otherWays = exported;
    // Changes the first occurrence only, so the search text must be specific enough. The assertion
    // stops a case from silently testing nothing when the exported text changes. The line breaks
    // in the search texts pick the subject "plug:gain", not the entry in the patch lists, where a
    // comma follows.
    const auto replace = [&] (const std::string& from, const std::string& to)
    {
        const auto at = otherWays.find (from);
        ASSERT_NE (at, std::string::npos) << from;
        otherWays.replace (at, from.size(), to);
    };
    replace ("@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n", "");
    replace ("plug:gain\n", "<https://example.org/fx:gain>\n");
    // With the time property gone there is nothing to convert, and its port has to come from the
    // facts alone.
    replace ("plug:time\n\ta lv2:Parameter ;\n\trdfs:label \"Time\" ;\n\trdfs:range atom:Float ;\n"
             "\tlv2:default 375 ;\n\tlv2:minimum 1 ;\n\tlv2:maximum 60000 .\n\n", "");
    replace ("\tpatch:writable\n", "\t<http://lv2plug.in/ns/ext/patch#writable>\n");
    replace ("\t\tlv2:index 0 ;\n", "\t\t<http://lv2plug.in/ns/lv2core#index> 0 ;\n");
    // The type the mending would add is already there, in a second statement of the predicate and
    // as a full IRI. It must not appear twice, which the list of types at the end checks.
    replace ("\ta lv2:Plugin ;\n", "\ta lv2:Plugin ;\n\ta <http://lv2plug.in/ns/lv2core#DelayPlugin> ;\n");

    // An earlier run's ports for two of the parameters, one of them out of date.
    auto earlier = facts();
    // Only gain and side get ports in this earlier run, and gain ends at 24 instead of 12. The
    // next run has to replace these two and add flip and time: six ports in the end, not eight.
    earlier.parameters.resize (2);
    earlier.parameters[0].maximum = 24.0;
    otherWays = mendPluginDescription (otherWays, earlier);

    const auto mended = mendPluginDescription (otherWays, facts());
    for (const auto* symbol : { "gain", "side", "flip", "time" })
    {
        auto wanted = readBack (expected, symbol);
        if (std::string (symbol) == "gain")
            wanted.unit = "http://lv2plug.in/ns/extensions/units#db"; // no units prefix to write it with
        EXPECT_EQ (readBack (mended, symbol), wanted) << symbol;
    }
    EXPECT_EQ (portsOf (mended, "https://example.org/fx").size(), 6u);
    EXPECT_EQ (mended.find ("patch#writable"), std::string::npos);
    EXPECT_EQ (mended.find ("fx:gain>\n"), std::string::npos);

    TurtleDocument document (mended);
    EXPECT_EQ (document.objectIris (*document.find ("https://example.org/fx"), uri::rdf + "type"),
               (std::vector<std::string> { uri::lv2 + "Plugin", uri::lv2 + "DelayPlugin", uri::doap + "Project" }));
    EXPECT_EQ (mendPluginDescription (mended, facts()), mended);
}

// The plug-in numbers its ports from where it knows the exporter's end; a description that ends
// them elsewhere would have hosts write parameters into the wrong ports.
TEST (Lv2MetadataMend, RefusesADescriptionItCannotNumber)
{
    // The description has no statement about this IRI, so there is no plug-in to mend.
    auto otherPlugin = facts();
    otherPlugin.uri = "https://example.org/other";
    EXPECT_THROW (mendPluginDescription (exported, otherPlugin), std::runtime_error);

    // One on either side of the right value, 2. With 1 the first parameter would share its index
    // with the sequence port, and with 3 the index 2 would be left empty.
    for (const unsigned firstPortIndex : { 1u, 3u })
    {
        auto moved = facts();
        moved.firstPortIndex = firstPortIndex;
        EXPECT_THROW (mendPluginDescription (exported, moved), std::runtime_error) << firstPortIndex;
    }

    // Now both exporter ports claim index 0 and none has 1. Their number still fits the facts, so
    // it takes a look at the indices themselves to notice. The 13 is the length of the text
    // replaced.
    auto twice = exported;
    twice.replace (twice.find ("lv2:index 1 ;"), 13, "lv2:index 0 ;");
    EXPECT_THROW (mendPluginDescription (twice, facts()), std::runtime_error);
}

TEST (Lv2MetadataMend, PresetsCarryTheirProgramsPortValues)
{
    const std::string manifest = R"(@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .
@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .
@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .

<https://example.org/fx>
	a lv2:Plugin ;
	rdfs:seeAlso <dsp.ttl> .

<https://example.org/fx:preset1>
	a pset:Preset ;
	lv2:appliesTo <https://example.org/fx> ;
	rdfs:label "Init" ;
	state:state [ <https://example.org/fx:Program> "0"^^xsd:int ; ] .

<https://example.org/fx:preset2>
	a pset:Preset ;
	lv2:appliesTo <https://example.org/fx> ;
	rdfs:label "Far \"Away\"" ;
	state:state [ <https://example.org/fx:Program> "1"^^xsd:int ; ] .
)";

    const auto mended = mendPresets (manifest, facts());
    // The full stop after the state turns into a semicolon and the ports follow in the order of
    // the facts. The values are decimals even for a choice or a switch: side is 2.0 here, though
    // its port is described with 2.
    EXPECT_EQ (statementAbout (mended, "https://example.org/fx:preset2"), R"(<https://example.org/fx:preset2>
	a pset:Preset ;
	lv2:appliesTo <https://example.org/fx> ;
	rdfs:label "Far \"Away\"" ;
	state:state [ <https://example.org/fx:Program> "1"^^xsd:int ; ] ;
	lv2:port [
		lv2:symbol "gain" ;
		pset:value -6.5 ;
	] , [
		lv2:symbol "side" ;
		pset:value 2.0 ;
	] , [
		lv2:symbol "flip" ;
		pset:value 1.0 ;
	] , [
		lv2:symbol "time" ;
		pset:value 8000.0 ;
	] .)");
    EXPECT_EQ (portsOf (mended, "https://example.org/fx:preset1").size(), 4u);

    // The key of the program number the presets' state holds, for hosts and validators that
    // look up every property a preset uses.
    EXPECT_EQ (statementAbout (mended, "https://example.org/fx:Program"), R"(<https://example.org/fx:Program>
	a <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;
	rdfs:label "Program" ;
	rdfs:comment "The factory program a preset loads, by its number in the program list (0 is Init)." ;
	rdfs:range xsd:int .)");
    // The plug-in's own statement in the manifest is none of this step's business and stays as it
    // was.
    EXPECT_EQ (statementAbout (mended, "https://example.org/fx"), statementAbout (manifest, "https://example.org/fx"));
    EXPECT_EQ (mendPresets (mended, facts()), mended) << "a second run changes nothing";

    // A preset is matched by its label as well as its IRI. If the two sides disagree, port values
    // could end up under the wrong name, so the mending throws.
    auto renamed = facts();
    renamed.presets[1].label = "Far Away";
    EXPECT_THROW (mendPresets (manifest, renamed), std::runtime_error);
    // The facts now have a third preset that the manifest doesn't describe, and this must throw
    // too instead of being skipped.
    auto more = facts();
    more.presets.push_back ({ "https://example.org/fx:preset3", "Third", {} });
    EXPECT_THROW (mendPresets (manifest, more), std::runtime_error);
}

TEST (Lv2MetadataMend, UiListsTheOptionsInterfaceAsExtensionDataOnly)
{
    const std::string ui = R"(@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .
@prefix opts: <http://lv2plug.in/ns/ext/options#> .
@prefix ui:   <http://lv2plug.in/ns/extensions/ui#> .

<https://example.org/fx:UI>
	lv2:extensionData
		ui:idleInterface ,
		ui:noUserResize ,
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
    // The interface has moved here from the optional features, and noUserResize is gone from the
    // list. The resize entry stays in both lists, since it was in both before.
    EXPECT_EQ (document.objectIris (statement, uri::lv2 + "extensionData"),
               (std::vector<std::string> { "http://lv2plug.in/ns/extensions/ui#idleInterface",
                                           "http://lv2plug.in/ns/extensions/ui#resize", uri::options + "interface" }));
    EXPECT_EQ (document.objectIris (statement, uri::lv2 + "optionalFeature"),
               (std::vector<std::string> { "http://lv2plug.in/ns/extensions/ui#resize", uri::options + "options" }));
    // Checked as text, with its tabs: a list that needs no change keeps its layout.
    EXPECT_NE (mended.find ("\topts:supportedOption\n\t\tui:scaleFactor .\n"), std::string::npos) << mended;
    EXPECT_EQ (mendUiDescription (mended), mended);
}

TEST (Lv2MetadataMend, NumbersAsTurtleWritesThem)
{
    struct Case { double value; bool integer; const char* text; };
    // Covers the awkward cases. Negative zero loses its sign. 0.1f is 0.10000000149 as a double
    // but must read 0.1. A small number is written out without an exponent. The integer flag drops
    // the decimal point only for a whole number, so 13.0 gives 13 while 2.5 stays 2.5.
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
