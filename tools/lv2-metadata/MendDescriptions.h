#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vexil::lv2meta
{

namespace uri
{
    inline const std::string atom = "http://lv2plug.in/ns/ext/atom#";
    inline const std::string bufSize = "http://lv2plug.in/ns/ext/buf-size#";
    inline const std::string doap = "http://usefulinc.com/ns/doap#";
    inline const std::string lv2 = "http://lv2plug.in/ns/lv2core#";
    inline const std::string units = "http://lv2plug.in/ns/extensions/units#";
    inline const std::string options = "http://lv2plug.in/ns/ext/options#";
    inline const std::string patch = "http://lv2plug.in/ns/ext/patch#";
    inline const std::string portProps = "http://lv2plug.in/ns/ext/port-props#";
    inline const std::string presets = "http://lv2plug.in/ns/ext/presets#";
    inline const std::string rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
    inline const std::string rdfs = "http://www.w3.org/2000/01/rdf-schema#";
    inline const std::string ui = "http://lv2plug.in/ns/extensions/ui#";
    inline const std::string urid = "http://lv2plug.in/ns/ext/urid#";
    inline const std::string xsd = "http://www.w3.org/2001/XMLSchema#";
}

struct ScalePoint
{
    std::string label;
    double value = 0.0;
};

// What a host should read about one parameter, all in the plain values the plug-in takes.
struct ParameterFacts
{
    std::string symbol;                    // the port's symbol: the parameter's id
    std::string name;                      // as the VST3 shows it
    std::string iri;                       // the property the exporter describes it as
    double minimum = 0.0, maximum = 1.0, defaultValue = 0.0;
    std::string unit;                      // a unit's IRI, or empty
    bool toggle = false;                   // off or on
    bool logarithmic = false;              // a control moves it by ratios
    std::vector<ScalePoint> steps;         // every value of a stepped parameter, in order; empty when continuous
};

// A factory program as the exporter lists it among the presets, and the value of every parameter
// it sets, by symbol.
struct PresetFacts
{
    std::string uri;
    std::string label;
    std::vector<std::pair<std::string, double>> values;
};

struct PluginFacts
{
    std::string uri;
    std::vector<std::string> classes;      // class IRIs besides lv2:Plugin
    unsigned firstPortIndex = 0;           // the parameters' ports follow the exporter's, from here
    std::vector<ParameterFacts> parameters;
    std::vector<PresetFacts> presets;
    std::string programProperty;           // the key of the program number in a preset's state
};

// The plug-in description (dsp.ttl) with the classes (and doap:Project, which its maintainer and
// release belong to), and every parameter as an input control port after the exporter's ports:
// symbol, name, exact range and default, unit, and the port properties and scale points its steps
// call for, labelled so that hosts list them apart and in order (namedValueLabels). The parameters' properties the exporter describes are taken out. The sequence ports
// become optional, and so do all the features (the URID map, options and bounded block lengths):
// the module makes do without them. Everything else is kept, and mending the result again changes
// nothing. Throws std::runtime_error when the plug-in is not described or its ports do not end
// just before the first parameter's.
std::string mendPluginDescription (const std::string& text, const PluginFacts& facts);

// The manifest (manifest.ttl) with every factory program's preset carrying each parameter's value
// as its port's value, always written as a decimal, for hosts that apply a preset by its port
// values, and the key of the program number its state holds described. Throws std::runtime_error
// for a preset the manifest lacks or names otherwise.
std::string mendPresets (const std::string& text, const PluginFacts& facts);

// The UI description (ui.ttl) with opts:interface listed as extension data, where the LV2 options
// extension puts it, instead of as a feature, and without ui:noUserResize, a feature that no
// extension data stands for (the editor can be resized).
std::string mendUiDescription (const std::string& text);

// A number as Turtle writes it: whole numbers as integers where `integer` asks for them (a stepped
// parameter's range and scale points), anything else as the shortest decimal that reads back as
// the same float.
std::string turtleNumber (double value, bool integer);

} // namespace vexil::lv2meta
