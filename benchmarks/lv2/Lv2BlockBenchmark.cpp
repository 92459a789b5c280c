// What the LV2 module's control ports cost a host per block, at 48 kHz in blocks of 512 through
// lilv: the 20 ports connected and left as they are, and all 20 moved by the host every block, as
// ratios to the same module with its control ports left unconnected, or with
// `--reference-bundle=FOLDER` to another build's bundle of the plug-in run the same way in the same
// process (an earlier release, say). `--blocks=<unconnected|unchanged|moved|reference>:<N>` instead
// runs N blocks of one case and nothing else, for instruction counts under callgrind.

#include "MedianReporter.h"
#include "host/BareLv2Host.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace
{

using vexil::test::BareLv2Host;
using vexil::test::BuiltLv2Bundle;

constexpr int blockSize = 512;

constexpr auto pluginUri = "https://vostrande.audio/plugins/vexil";

const BuiltLv2Bundle& bundle()
{
    static const BuiltLv2Bundle built (juce::File (VEXIL_BENCHMARK_LV2_PATH), pluginUri);
    return built;
}

juce::String referenceFolder;

const BuiltLv2Bundle& referenceBundle()
{
    static const BuiltLv2Bundle built (juce::File (referenceFolder), pluginUri);
    return built;
}

enum class Ports { unconnected, unchanged, movedEveryBlock };

// A host running a build of the module, its ports in one of the measured situations.
class HostCase
{
public:
    HostCase (const BuiltLv2Bundle& built, Ports portsToUse) : ports (portsToUse), host (*built.plugin, *built.world)
    {
        if (ports == Ports::unconnected)
            for (const auto& symbol : host.controlSymbols())
                if (symbol != "freeWheeling" && symbol != "enabled")
                    host.disconnect (symbol);

        juce::Random random (7);
        for (const auto* port : { "audio_in_1", "audio_in_2" })
            for (auto& sample : host.audio (port))
                sample = random.nextFloat() * 0.5f - 0.25f;
        for (int i = 0; i < 50; ++i) // a tape with sound on it
            host.run (blockSize);
    }

    bool hasInstance() const noexcept { return host.hasInstance(); }

    void block()
    {
        if (ports == Ports::movedEveryBlock)
        {
            step = step == 0.0f ? 1.0f : 0.0f;
            host.control ("time") = 350.0f + step;
            for (const auto* id : { "feedback", "pingAmount", "wow", "flutter", "saturation", "fade", "mix", "age" })
                host.control (id) = 30.0f + step;
            host.control ("lowCut") = 80.0f + step;
            host.control ("highCut") = 8000.0f + step;
            host.control ("output") = -1.0f - step;
            host.control ("tone") = 10.0f + step;
            host.control ("division") = 12.0f + step;
            host.control ("rate") = 10.0f + step;
        }
        host.run (blockSize);
    }

private:
    Ports ports;
    BareLv2Host host;
    float step = 0.0f;
};

void lv2Block (benchmark::State& state, const BuiltLv2Bundle& built, Ports ports)
{
    if (built.plugin == nullptr)
    {
        state.SkipWithError ("no plug-in in the bundle");
        return;
    }

    HostCase c (built, ports);
    for (auto _ : state)
    {
        c.block();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

std::string reference = "Lv2Block/ControlPortsUnconnected";

void registerBenchmarks()
{
    const auto add = [] (const std::string& name, const BuiltLv2Bundle& built, Ports ports)
    {
        benchmark::RegisterBenchmark (name.c_str(), [&built, ports] (benchmark::State& state) { lv2Block (state, built, ports); })
            ->Unit (benchmark::kMicrosecond);
    };
    if (referenceFolder.isNotEmpty())
    {
        reference = "Lv2Block/ReferenceBundle";
        add (reference, referenceBundle(), Ports::unchanged);
    }
    add ("Lv2Block/ControlPortsUnconnected", bundle(), Ports::unconnected);
    add ("Lv2Block/ControlPortsUnchanged", bundle(), Ports::unchanged);
    add ("Lv2Block/ControlPortsAllMovedEveryBlock", bundle(), Ports::movedEveryBlock);
}

// The table after the runs: each case's CPU time per block as a ratio to the reference.
void printRatios (const corvane::benchmarks::MedianReporter& reporter)
{
    const auto times = reporter.nanoseconds();
    const auto floor = times.find (reference);
    if (floor == times.end() || floor->second <= 0.0)
        return;

    std::printf ("\nCPU time per block of %d samples%s, ratio to %s:\n", blockSize,
                 reporter.repeated() ? " (median of the repetitions)" : "", reference.c_str());
    for (const auto& [name, ns] : times)
        std::printf ("  %-42s %8.2f us  %6.4f x\n", name.c_str(), ns / 1000.0, ns / floor->second);
}

// Takes `--reference-bundle=FOLDER` out of the arguments.
void readReferenceBundle (int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg.startsWith ("--reference-bundle="))
            referenceFolder = arg.fromFirstOccurrenceOf ("=", false, false);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

// `--blocks=<case>:<N>`: N blocks of one case, nothing else.
bool runBlocksOnly (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (! arg.startsWith ("--blocks="))
            continue;

        const auto name = arg.fromFirstOccurrenceOf ("=", false, false).upToFirstOccurrenceOf (":", false, false);
        const auto count = arg.fromLastOccurrenceOf (":", false, false).getIntValue();
        const std::map<juce::String, Ports> cases { { "unconnected", Ports::unconnected }, { "unchanged", Ports::unchanged },
                                                    { "moved", Ports::movedEveryBlock }, { "reference", Ports::unchanged } };
        const auto& built = name == "reference" ? referenceBundle() : bundle();
        if (cases.count (name) == 0 || built.plugin == nullptr)
        {
            std::fprintf (stderr, "--blocks=<unconnected|unchanged|moved|reference>:<N> (reference with --reference-bundle)\n");
            std::exit (2);
        }
        HostCase c (built, cases.at (name));
        for (int b = 0; b < count; ++b)
            c.block();
        return true;
    }
    return false;
}

} // namespace

int main (int argc, char** argv)
{
    readReferenceBundle (argc, argv);
    if (runBlocksOnly (argc, argv))
        return 0;

    registerBenchmarks();
    benchmark::Initialize (&argc, argv);
    corvane::benchmarks::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    printRatios (reporter);
    benchmark::Shutdown();
    return 0;
}
