// Built only where the tests know the LV2 bundle (not in the sanitizer builds).
#ifdef VEXIL_TEST_LV2_PATH

#include "BareLv2Ui.h"
#include "HostedPlugin.h"

#include "plugin/ParameterIds.h"

#include <functional>

namespace vexil::test
{
namespace
{

constexpr auto pluginUri = "https://vostrande.audio/plugins/vexil";

// The built LV2 bundle in bare lilv hosts that drive it through its control ports, beside the
// built VST3 (the fixture's `plugin`), which shows what the same settings should give.
class Lv2Ports : public HostedPluginTest
{
protected:
    void SetUp() override
    {
        HostedPluginTest::SetUp();
        ASSERT_NE (bundle.plugin, nullptr);
    }

    std::unique_ptr<BareLv2Host> newHost()
    {
        auto host = std::make_unique<BareLv2Host> (*bundle.plugin, *bundle.world);
        EXPECT_TRUE (host->hasInstance());
        return host;
    }

    // The VST3's values for a program, by id.
    std::map<juce::String, double> vst3Program (int program)
    {
        plugin->setCurrentProgram (program);
        std::map<juce::String, double> values;
        if (const auto tree = savedTree())
            for (const auto* id : corvane::parameterIds)
                values[id] = savedValue (*tree, id).value_or (-1.0);
        return values;
    }

    // Where an impulse comes back, at 48 kHz in blocks of 512.
    static int echoAt (BareLv2Host& host, double seconds)
    {
        return echoOfAnImpulse (host, (int) (seconds * sampleRate), blockSize).first;
    }

    BuiltLv2Bundle bundle { juce::File (VEXIL_TEST_LV2_PATH), pluginUri };
};

// A value of every parameter that is none of its defaults, as a host writes it to the port.
const std::pair<const char*, float> settings[] = {
    { "time", 812.0f },      { "sync", 1.0f },      { "division", 3.0f },   { "feedback", 77.5f },  { "pingSide", 1.0f },
    { "pingAmount", 40.0f }, { "lowCut", 150.0f },  { "highCut", 5000.0f }, { "wow", 55.0f },       { "flutter", 33.0f },
    { "saturation", 70.0f }, { "shuffle", 1.0f },   { "rate", 5.0f },       { "fade", 60.0f },      { "flip", 1.0f },
    { "freeze", 1.0f },      { "mix", 80.0f },      { "output", -6.0f },    { "age", 25.0f },       { "tone", -30.0f },
};

// Another such value of every parameter, none of them the default either.
const std::pair<const char*, float> otherSettings[] = {
    { "time", 1500.0f },     { "sync", 1.0f },      { "division", 20.0f },  { "feedback", 30.0f },  { "pingSide", 1.0f },
    { "pingAmount", 90.0f }, { "lowCut", 300.0f },  { "highCut", 2500.0f }, { "wow", 5.0f },        { "flutter", 80.0f },
    { "saturation", 45.0f }, { "shuffle", 1.0f },   { "rate", 20.0f },      { "fade", 5.0f },       { "flip", 1.0f },
    { "freeze", 1.0f },      { "mix", 55.0f },      { "output", 3.0f },     { "age", 70.0f },       { "tone", 45.0f },
};

void expectValues (const std::map<juce::String, double>& actual, const std::map<juce::String, double>& expected, const char* what)
{
    for (const auto& [id, value] : expected)
    {
        ASSERT_TRUE (actual.count (id) != 0) << what << ": no " << id;
        EXPECT_NEAR (actual.at (id), value, 1.0e-3 * juce::jmax (1.0, std::abs (value))) << what << ": " << id;
    }
}

template <size_t size>
std::map<juce::String, double> asValues (const std::pair<const char*, float> (&table)[size])
{
    std::map<juce::String, double> values;
    for (const auto& [id, value] : table)
        values[id] = value;
    return values;
}

// Before a host sets anything, its ports hold the descriptions' defaults, which are the VST3's,
// and the plug-in plays exactly them.
TEST_F (Lv2Ports, ANewInstanceHoldsWhatItsPortsShow)
{
    ASSERT_EQ (std::size (settings), (size_t) corvane::numParameters);
    const auto defaults = vst3Program (0);
    auto host = newHost();
    std::map<juce::String, double> shown;
    for (const auto* id : corvane::parameterIds)
        shown[id] = host->control (id);
    expectValues (shown, defaults, "the host's ports");

    for (int block = 0; block < 3; ++block)
        host->run (blockSize);
    expectValues (host->pluginValues(), defaults, "the plug-in");
}

TEST_F (Lv2Ports, EachValueTheHostSetsIsTheParametersAndIsHeard)
{
    auto host = newHost();
    for (const auto& [id, value] : settings)
        host->control (id) = value;
    host->run (blockSize);
    expectValues (host->pluginValues(), asValues (settings), "after one block");
    EXPECT_EQ (host->patchSetsSent(), 0) << "the parameters are ports: hosts warn of sets for undeclared properties";

    // The sound: an echo command as a host that reads only ports gives it.
    auto echo = newHost();
    for (const auto& [id, value] : { std::pair ("time", 250.0f), { "feedback", 0.0f }, { "mix", 100.0f }, { "wow", 0.0f }, { "flutter", 0.0f } })
        echo->control (id) = value;
    EXPECT_NEAR (echoAt (*echo, 0.5), 12000, 2) << "250 ms at 48 kHz";
    echo->control ("time") = 400.0f;
    EXPECT_NEAR (echoAt (*echo, 0.5), 19200, 2) << "400 ms, from the next block";
}

// Hosts put back what they saved in different orders; whichever they use, the plug-in ends with
// the saved settings. Ports a host sets after a state are the host's word, even from another save;
// a port left as it was never takes back what a state set.
TEST_F (Lv2Ports, EveryRestoreOrderEndsWithTheSavedSettings)
{
    const auto saveOf = [this] (const auto& table, bool played)
    {
        auto source = newHost();
        for (const auto& [id, value] : table)
            source->control (id) = value;
        if (played)
            source->run (blockSize);
        return source->saveState();
    };
    const auto saved = saveOf (settings, true), older = saveOf (otherSettings, true), unplayed = saveOf (settings, false);
    ASSERT_TRUE (saved != nullptr && older != nullptr && unplayed != nullptr);

    struct Order
    {
        const char* name;
        std::function<void (BareLv2Host&)> restore;
        const std::map<juce::String, double>& expected;
    };
    const auto savedValues = asValues (settings), olderValues = asValues (otherSettings);
    const Order orders[] = {
        { "ports, then state", [&] (auto& h) { h.setPortsFrom (*saved); h.restoreState (*saved, false); }, savedValues },
        { "state, then ports", [&] (auto& h) { h.restoreState (*saved, true); }, savedValues },
        { "ports only", [&] (auto& h) { h.setPortsFrom (*saved); }, savedValues },
        { "state only", [&] (auto& h) { h.restoreState (*saved, false); }, savedValues },
        { "the state, then ports of another save", [&] (auto& h) { h.restoreState (*saved, false); h.setPortsFrom (*older); }, olderValues },
        { "state and ports saved before the plug-in ran a block", [&] (auto& h) { h.restoreState (*unplayed, true); }, savedValues },
        { "state only, into an instance that has played", [&] (auto& h) { h.control ("time") = 99.0f; h.run (blockSize); h.restoreState (*saved, false); }, savedValues },
    };

    for (const auto& order : orders)
    {
        auto host = newHost();
        order.restore (*host);
        for (int block = 0; block < 3; ++block)
            host->run (blockSize);
        expectValues (host->pluginValues(), order.expected, order.name);
    }
}

// Hosts that apply a preset by its port values alone (Audacity, jalv, Carla) get the program, as
// do hosts that restore it whole.
TEST_F (Lv2Ports, PresetsGiveTheirProgramsByPortValuesAlone)
{
    for (int program = 0; program < plugin->getNumPrograms(); ++program)
    {
        SCOPED_TRACE (plugin->getProgramName (program));
        const auto expected = vst3Program (program);
        for (const auto byPortsAlone : { true, false })
        {
            auto host = newHost();
            // JUCE's client names the manifest's presets after the program numbers, counted from 1.
            const auto preset = host->stateFromWorld (juce::String (pluginUri) + ":preset" + juce::String (program + 1));
            ASSERT_NE (preset, nullptr);
            if (byPortsAlone)
                host->setPortsFrom (*preset);
            else
                host->restoreState (*preset, true);
            host->run (blockSize);
            expectValues (host->pluginValues(), expected, byPortsAlone ? "by port values" : "restored whole");
        }
    }
}

// A state as 1.0.0's LV2 saved it through lilv, made with that release's bundle (the factory
// program of preset 11, then Feedback 77.5 % and Time 812 ms sent as patch:Set messages): the
// plug-in's chunk, and the only two control ports that release had.
const char* const stateSavedBy100 =
    "<urn:vostrande:vexil:saved-by-1.0.0>\n"
    "\ta pset:Preset ;\n"
    "\tlv2:appliesTo <https://vostrande.audio/plugins/vexil> ;\n"
    "\tlv2:port [\n"
    "\t\tlv2:symbol \"enabled\" ;\n"
    "\t\tpset:value 1.0\n"
    "\t] , [\n"
    "\t\tlv2:symbol \"freeWheeling\" ;\n"
    "\t\tpset:value 0.0\n"
    "\t] ;\n"
    "\tstate:state [\n"
    "\t\t<https://vostrande.audio/plugins/vexil:StateString> \""
    "851.VMjLgnz....O+fWarAhckI2bo8la8HRLt.iHfTlai8FYo41Y8HRUTYTK3HxO9.BOPEjTA0zTfHWXtQ1asETauUmaz0iH"
    "v3xLh.BbxU1bkQWOhDCLh.BbxU1bkQmSg0VY8HBQuQGckQFHDIWZlQmH9vCTAIUPMARZj0iHgcVYh.hcgwVck0iHv3BLh7hO"
    "7.UPRETSfjFY8HBYoYWZyk1atIBH1EFa0UVOhDCMt.iHu3COPEjTA0DHoQVOhXVXjUlHfXWXrUWY8HhLv3BLh7hO7.UPRETS"
    "fjFY8HhYkUFYhE1XqIBH1EFa0UVOhbyMtTiHu3COPEjTA0DHoQVOhXFaoAmHfXWXrUWY8HBLt.iHu3COPEjTA0DHoQVOhXFa"
    "0QGckImHfXWXrUWY8HhLx3BLh7hO7.UPRETSfjFY8HhYxUVY5UlHfXWXrUWY8HBLt.iHu3COPEjTA0DHoQVOhfVZmg1P0QmH"
    "fXWXrUWY8HRM0.CLt.CLvjyM1TiMxTiHu3COPEjTA0DHoQVOhv1a2MTczIBH1EFa0UVOhDSL43RN4jSN3PyMzDiLw.SNh7hO"
    "7.UPRETSfjFY8HRaogmHfXWXrUWY8HxL33BLh7hO7.UPRETSfjFY8Hxa0QGb0QmHfXWXrUWY8HRKw3RNvbyLzfiMyHCNwHSM"
    "k0hMh7hO7.UPRETSfjFY8HBbo41YA01a04Fch.hcgwVck0iHyTiKvHxK9vCTAIUPMARZj0iHvklamMUZjUlHfXWXrUWY8HBL"
    "t.iHu3COPEjTA0DHoQVOhHWXzUlHfXWXrUWY8HRLx3BLh7hO7.UPRETSfjFY8HxbgQWcxEFco8lah.hcgwVck0iHz.iKvHxK"
    "9vCTAIUPMARZj0iHygVclYFakIBH1EFa0UVOh.iKvHxK9vCTAIUPMARZj0iHykmaiIBH1EFa0UVOhDiKvHxK9vCTAIUPMARZ"
    "j0iHzkVakIBH1EFa0UVOhfSLx3BLv.SL3LSLvTCM1fCNh7hO7.UPRETSfjFY8HBcu4VYh.hcgwVck0iHv3BLh7hO7.UPRETS"
    "fjFY8HxcucmHfXWXrUWY8HxLv3BLv.CLvDSNvbyLzfiMyHxK9vSQXQkTA8hO7XUPRk0K9vyKPEjTA0zT9.."
    "\"\n"
    "\t] .\n";


TEST_F (Lv2Ports, AStateSavedBy100LoadsWithItsSettings)
{
    const juce::String text (stateSavedBy100);
    const auto saved = BareLv2Host::valuesInChunk (text.fromFirstOccurrenceOf ("StateString> \"", false, false)
                                                       .upToFirstOccurrenceOf ("\"", false, false));
    ASSERT_EQ (saved.size(), (size_t) corvane::numParameters);
    EXPECT_NEAR (saved.at ("time"), 812.0, 1.0e-3);
    EXPECT_NEAR (saved.at ("feedback"), 77.5, 1.0e-4);

    for (const auto played : { false, true })
    {
        auto host = newHost();
        if (played)
            host->run (blockSize);
        const auto state = host->stateFromString (text);
        ASSERT_NE (state, nullptr);
        host->restoreState (*state, true);
        for (int block = 0; block < 3; ++block)
            host->run (blockSize);
        expectValues (host->pluginValues(), saved, played ? "into an instance that has played" : "into a new instance");
    }
}

// A program or a state put in while the UI is open reaches the host's ports through the UI: every
// value the host lacks, each inside a touch; what the host then writes back changes nothing.
TEST_F (Lv2Ports, ChangesInsideThePluginReachTheHostsPorts)
{
    auto host = newHost();
    host->run (blockSize);
    BareLv2Ui ui (*host);
    ASSERT_TRUE (ui.isOpen());
    for (int i = 0; i < 3; ++i)
        ui.idle();
    EXPECT_TRUE (ui.writes.empty()) << "the host's ports already hold every value";

    int longHallway = 0;
    for (int program = 0; program < plugin->getNumPrograms(); ++program)
        if (plugin->getProgramName (program) == "Long Hallway")
            longHallway = program;
    const auto program = vst3Program (longHallway);
    const auto preset = host->stateFromWorld (juce::String (pluginUri) + ":preset" + juce::String (longHallway + 1));
    ASSERT_NE (preset, nullptr);
    host->restoreState (*preset, false); // the program number alone: the plug-in sets the values
    ui.idle();

    std::map<juce::String, double> ports;
    for (const auto* id : corvane::parameterIds)
        ports[id] = host->control (id);
    expectValues (ports, program, "the host's ports");
    EXPECT_EQ (host->control ("time"), 8000.0f) << "as the editor shows it";
    EXPECT_GE (ui.writes.size(), 5u);
    for (const auto& write : ui.writes)
    {
        const auto grabbed = std::find_if (ui.touches.begin(), ui.touches.end(), [&] (auto& t) { return t.symbol == write.symbol && t.grabbed; });
        const auto released = std::find_if (ui.touches.begin(), ui.touches.end(), [&] (auto& t) { return t.symbol == write.symbol && ! t.grabbed; });
        EXPECT_TRUE (grabbed < released && released != ui.touches.end()) << write.symbol;
    }

    const auto written = ui.writes.size();
    for (int block = 0; block < 3; ++block)
    {
        host->run (blockSize);
        ui.idle();
    }
    expectValues (host->pluginValues(), program, "the plug-in, after the host gave the values back");
    EXPECT_EQ (ui.writes.size(), written) << "each told once";

    // A whole state from elsewhere, without port values, as a state saved before the ports was.
    auto source = newHost();
    for (const auto& [id, value] : settings)
        source->control (id) = value;
    source->run (blockSize);
    host->restoreState (*source->saveState(), false);
    ui.idle();
    for (const auto* id : corvane::parameterIds)
        ports[id] = host->control (id);
    expectValues (ports, asValues (settings), "the host's ports after a state");
}

} // namespace
} // namespace vexil::test

#endif
