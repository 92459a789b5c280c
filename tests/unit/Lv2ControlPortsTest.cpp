#include "plugin/CorvaneProcessor.h"
#include "plugin/lv2/ControlPorts.h"
#include "plugin/lv2/PlainestValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace vexil::test
{
namespace
{

using corvane::lv2::ControlPorts;

// The delay with its control ports in a host of the usual kind: it sets every port to its default
// before the first block, writes the values it is told through the UI a few idle calls later, and
// runs the audio thread's part before each block.
class Lv2ControlPorts : public ::testing::Test
{
protected:
    Lv2ControlPorts()
    {
        for (uint32_t i = 0; i < ports.size(); ++i)
        {
            const auto& p = parameterAt ((int) i);
            hostValues[i] = (float) corvane::lv2::plainestValue (p, p.getDefaultValue());
            EXPECT_TRUE (ports.connect (ControlPorts::firstIndex + i, &hostValues[i]));
        }
        EXPECT_FALSE (ports.connect (ControlPorts::firstIndex - 1, &hostValues[0]));
        EXPECT_FALSE (ports.connect (ControlPorts::firstIndex + ports.size(), &hostValues[0]));
    }

    juce::RangedAudioParameter& parameterAt (int index)
    {
        return *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    }

    int indexOf (const juce::String& id)
    {
        for (int i = 0; i < processor.getParameters().size(); ++i)
            if (parameterAt (i).getParameterID() == id)
                return i;
        ADD_FAILURE() << "no parameter " << id;
        return 0;
    }

    float& hostValue (const juce::String& id) { return hostValues[(size_t) indexOf (id)]; }
    float plain (const juce::String& id) { return parameterAt (indexOf (id)).convertFrom0to1 (parameterAt (indexOf (id)).getValue()); }

    // The editor turning a knob: one step of a drag inside its gesture.
    void editorSets (const juce::String& id, float value)
    {
        auto& p = parameterAt (indexOf (id));
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    void block() { ports.takeHostValues(); }

    // The UI's idle call: what the host is told, it writes to its ports `lag` idle calls later.
    void idle (int lag = 0)
    {
        ++idles;
        ports.tellHost ([this] (uint32_t port, float value) { sent.push_back ({ port, value, idles }); written.push_back ({ port, value }); },
                        [this] (uint32_t port, bool grabbed) { touches.push_back ({ port, grabbed }); });
        while (! sent.empty() && sent.front().idle + lag <= idles)
        {
            hostValues[sent.front().port - ControlPorts::firstIndex] = sent.front().value;
            sent.pop_front();
        }
    }

    void hostCatchesUp()
    {
        for (const auto& s : sent)
            hostValues[s.port - ControlPorts::firstIndex] = s.value;
        sent.clear();
    }

    corvane::CorvaneProcessor processor;
    ControlPorts ports { processor };
    std::array<float, corvane::numParameters> hostValues {};
    struct Sent { uint32_t port; float value; int idle; };
    std::deque<Sent> sent;                                 // told the host, not yet in its ports
    int idles = 0;
    std::vector<std::pair<uint32_t, float>> written;       // everything ever told
    std::vector<std::pair<uint32_t, bool>> touches;
};

TEST_F (Lv2ControlPorts, TheHostsValuesAreTakenWhenItChangesThemAndOnlyThen)
{
    ASSERT_EQ (ports.size(), (uint32_t) corvane::numParameters);
    block();
    for (int i = 0; i < processor.getParameters().size(); ++i)
        EXPECT_EQ (parameterAt (i).getValue(), parameterAt (i).getDefaultValue()) << "ports at their defaults change nothing";

    hostValue ("time") = 250.0f;
    block();
    EXPECT_FLOAT_EQ (plain ("time"), 250.0f);

    // The editor moves the knob; the host's port, left as it was, does not take it back.
    editorSets ("time", 900.0f);
    for (int i = 0; i < 3; ++i)
        block();
    EXPECT_FLOAT_EQ (plain ("time"), 900.0f);

    hostValue ("time") = 260.0f;
    block();
    EXPECT_FLOAT_EQ (plain ("time"), 260.0f);

    // What a host may write that no control offers: the nearest setting, or nothing at all.
    struct Case { const char* id; float written, expected; };
    const Case cases[] = {
        { "feedback", 1.0e9f, 100.0f },     { "feedback", -5.0f, 0.0f },         { "division", 3.6f, 4.0f },
        { "division", 99.0f, 24.0f },        { "sync", 0.7f, 1.0f },              { "sync", 0.2f, 0.0f },
        { "mix", std::nanf (""), 0.0f },     { "mix", INFINITY, 0.0f },           { "mix", -INFINITY, 0.0f },
    };
    for (const auto& c : cases)
    {
        hostValue ("mix") = 0.0f;
        block();
        hostValue (c.id) = c.written;
        block();
        block();
        EXPECT_FLOAT_EQ (plain (c.id), c.expected) << c.id << " = " << c.written;
    }
}

// A program loaded inside the plug-in reaches the host's ports once, each value inside the
// gesture that set it and written as the editor shows it; the host giving it back changes nothing.
TEST_F (Lv2ControlPorts, ChangesInsideThePluginReachTheHostOnce)
{
    std::map<juce::String, float> changed;
    for (int program = 0; program < processor.getNumPrograms(); ++program)
        if (processor.getProgramName (program) == "Long Hallway")
            processor.setCurrentProgram (program);
    for (int i = 0; i < processor.getParameters().size(); ++i)
    {
        const auto& p = parameterAt (i);
        const auto value = corvane::lv2::plainestValue (p, p.getValue());
        if (value != corvane::lv2::plainestValue (p, p.getDefaultValue()))
            changed[p.getParameterID()] = (float) value;
    }
    ASSERT_GE (changed.size(), 5u);

    idle();
    std::map<juce::String, float> told;
    for (const auto& [port, value] : written)
        told[parameterAt ((int) (port - ControlPorts::firstIndex)).getParameterID()] = value;
    EXPECT_EQ (told.size(), changed.size()) << "only what the program changed";
    for (const auto& [id, value] : changed)
        EXPECT_NEAR (told[id], value, 1.0e-3f) << id;
    // As the editor shows them, not a float's round trip away.
    EXPECT_EQ (told["time"], 8000.0f);
    EXPECT_EQ (told["feedback"], 70.0f);
    EXPECT_EQ (told["lowCut"], 200.0f);
    EXPECT_EQ (touches.size(), 2u * (size_t) corvane::numParameters) << "every value the program set, in a gesture";
    for (const auto& [port, value] : written)
    {
        const auto in = std::find (touches.begin(), touches.end(), std::make_pair (port, true));
        const auto out = std::find (touches.begin(), touches.end(), std::make_pair (port, false));
        EXPECT_TRUE (in < out && out != touches.end()) << port;
    }

    written.clear();
    idle();
    EXPECT_TRUE (written.empty()) << "told once";

    juce::MemoryBlock before;
    processor.getStateInformation (before);
    block();
    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before) << "the host's ports now hold the program";
}

// A knob dragged in the editor while the host writes each value a little late: every block plays
// the value the knob is at, never one it has left; once the drag is over, a value the host sets
// is the host's again, whatever the drag passed through.
TEST_F (Lv2ControlPorts, ADragIsNeverPulledBackByTheValuesTheHostGivesBack)
{
    auto& time = parameterAt (indexOf ("time"));
    time.beginChangeGesture();
    for (int step = 1; step <= 40; ++step)
    {
        const auto knob = 400.0f + 10.0f * (float) step;
        editorSets ("time", knob);
        if (step % 2 == 0)
            idle (2);
        block();
        EXPECT_NEAR (plain ("time"), knob, 0.01f) << "step " << step;
    }
    time.endChangeGesture();
    idle();
    hostCatchesUp();
    block();
    EXPECT_FLOAT_EQ (plain ("time"), 800.0f);
    EXPECT_EQ (hostValue ("time"), 800.0f);
    EXPECT_GE (written.size(), 20u);

    hostValue ("time") = 420.0f; // passed on the way, long since given back
    block();
    EXPECT_FLOAT_EQ (plain ("time"), 420.0f);
}

} // namespace
} // namespace vexil::test
