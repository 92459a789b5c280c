#pragma once

#include <string>
#include <vector>

namespace vexil::lv2meta
{

namespace uri
{
    inline const std::string lv2 = "http://lv2plug.in/ns/lv2core#";
    inline const std::string units = "http://lv2plug.in/ns/extensions/units#";
    inline const std::string options = "http://lv2plug.in/ns/ext/options#";
    inline const std::string rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
    inline const std::string rdfs = "http://www.w3.org/2000/01/rdf-schema#";
}

struct ScalePoint
{
    std::string label;
    double value = 0.0;
};

// What a host should read about one parameter, all in the plain values the plug-in takes.
struct ParameterFacts
{
    std::string iri;                       // the parameter's property
    double minimum = 0.0, maximum = 1.0, defaultValue = 0.0;
    std::string unit;                      // a unit's IRI, or empty
    bool toggle = false;                   // off or on
    std::vector<ScalePoint> steps;         // every value of a stepped parameter, in order; empty when continuous
};

struct PluginFacts
{
    std::string uri;
    std::vector<std::string> classes;      // class IRIs besides lv2:Plugin
    std::vector<ParameterFacts> parameters;
};

// The plug-in description (dsp.ttl) with the classes, and for each parameter its exact range and
// default, its unit, and for a stepped one its port properties and one scale point per step.
// What the exporter wrote for these is replaced, everything else is kept, and mending the result
// again changes nothing. Throws std::runtime_error when the plug-in or a parameter is not described.
std::string mendPluginDescription (const std::string& text, const PluginFacts& facts);

// The UI description (ui.ttl) with opts:interface listed as extension data, where the LV2 options
// extension puts it, instead of as a feature.
std::string mendUiDescription (const std::string& text);

// A number as Turtle writes it: whole numbers of a stepped parameter as integers, anything else
// as the shortest decimal that reads back as the same float.
std::string turtleNumber (double value, bool integer);

} // namespace vexil::lv2meta
