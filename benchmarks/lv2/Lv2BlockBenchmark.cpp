// What the LV2 module costs a host per block, at 48 kHz in blocks of 512 through lilv: the 20
// control ports connected and left as they are (the plug-in's defaults), and all 20 moved by the
// host every block, as ratios to the same module with its control ports left unconnected, or with
// `--reference-bundle=FOLDER` to another build's bundle of the plug-in run the same way in the same
// process (an earlier release, say). Beside them, the delays Debian ships that a musician might
// pick instead, where they are installed (PeerDelays.h; install-peer-delays.sh beside this file
// installs them), each checked by an impulse, and each case's time as a ratio to the plug-in with
// its ports unchanged. `--blocks=<unconnected|unchanged|moved|reference|PEER>:<N>` instead runs N
// blocks of one case and nothing else, for instruction counts under callgrind.

#include "MedianReporter.h"
#include "PeerDelays.h"
#include "host/BareLv2Host.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace
{

using vexil::test::BareLv2Host;
using vexil::test::BuiltLv2Bundle;
using corvane::benchmarks::PeerDelay;
using corvane::benchmarks::PeerStereo;
using corvane::benchmarks::peerDelays;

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

// Every LV2 plug-in installed on the machine, where the peers are looked for.
LilvWorld& installedPlugins()
{
    static const std::unique_ptr<LilvWorld, BuiltLv2Bundle::FreeWorld> world = []
    {
        std::unique_ptr<LilvWorld, BuiltLv2Bundle::FreeWorld> w (lilv_world_new());
        lilv_world_load_all (w.get());
        return w;
    }();
    return *world;
}

const LilvPlugin* installedPlugin (const char* uri)
{
    auto* node = lilv_new_uri (&installedPlugins(), uri);
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (&installedPlugins()), node);
    lilv_node_free (node);
    return plugin;
}

// A peer delay set up as the plug-in is, on the same input, after its warm-up, its echo checked.
class PeerCase
{
public:
    PeerCase (const PeerDelay& peer, const LilvPlugin& plugin)
        : delay (installedPlugins(), plugin, peer, 48000.0, blockSize)
    {
        if (! delay.hasInstances())
            return;

        for (int b = 0; b < (int) (peer.warmUpSeconds * 48000.0) / blockSize; ++b)
            delay.run (blockSize);
        echo = echoOfAnImpulse();

        juce::Random random (7);
        for (size_t channel = 0; channel < 2; ++channel)
            for (auto& sample : delay.input (channel))
                sample = random.nextFloat() * 0.5f - 0.25f;
        for (int i = 0; i < 50; ++i)
            delay.run (blockSize);
    }

    bool hasInstances() const { return delay.hasInstances(); }
    void block() { delay.run (blockSize); }

    // The first echo of an impulse on both inputs, in the left output: where, in milliseconds, and
    // how loud, and the next one's level against it.
    struct Echo { double ms = 0.0; float level = 0.0f, nextRatio = 0.0f; };
    Echo echo;

private:
    Echo echoOfAnImpulse()
    {
        constexpr int length = 48000 * 17 / 10 / blockSize * blockSize; // 1.7 s
        std::vector<float> out;
        for (int start = 0; start < length; start += blockSize)
        {
            for (size_t channel = 0; channel < 2; ++channel)
            {
                auto& in = delay.input (channel);
                std::fill (in.begin(), in.end(), 0.0f);
                in[0] = start == 0 ? 1.0f : 0.0f;
            }
            delay.run (blockSize);
            const auto& left = delay.output (0);
            out.insert (out.end(), left.begin(), left.begin() + blockSize);
        }
        const auto loudestIn = [&out] (size_t from, size_t to)
        {
            size_t at = from;
            for (size_t i = from; i < to; ++i)
                if (std::abs (out[i]) > std::abs (out[at]))
                    at = i;
            return at;
        };
        const auto first = loudestIn (100, out.size());
        const auto next = loudestIn (first + 100, out.size());
        return { (double) first / 48.0, std::abs (out[first]), std::abs (out[next]) / std::max (std::abs (out[first]), 1.0e-30f) };
    }

    PeerStereo delay;
};

// One instance of each peer for the whole run, set up, warmed up and checked once: every
// repetition carries on with it, as every repetition of the plug-in's cases runs the same way.
PeerCase& peerCaseFor (const PeerDelay& peer, const LilvPlugin& plugin)
{
    static std::map<std::string, std::unique_ptr<PeerCase>> cases;
    auto& c = cases[peer.name];
    if (c == nullptr)
    {
        c = std::make_unique<PeerCase> (peer, plugin);
        if (c->hasInstances())
            std::printf ("%s: echo at %.2f ms, %.1f dB, the next one %.1f dB below it\n", peer.name, c->echo.ms,
                         20.0 * std::log10 (std::max (c->echo.level, 1.0e-30f)),
                         -20.0 * std::log10 (std::max (c->echo.nextRatio, 1.0e-30f)));
    }
    return *c;
}

void peerBlock (benchmark::State& state, const PeerDelay& peer, const LilvPlugin& plugin)
{
    auto& c = peerCaseFor (peer, plugin);
    if (! c.hasInstances())
    {
        state.SkipWithError ("the plug-in made no instance");
        return;
    }
    if (std::abs (c.echo.ms - 375.0) > 1.0)
    {
        state.SkipWithError ("no echo at 375 ms");
        return;
    }

    for (auto _ : state)
    {
        c.block();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

std::string reference = "Lv2Block/ControlPortsUnconnected";
const std::string thisPlugin = "Lv2Block/ControlPortsUnchanged";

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
    add (thisPlugin, bundle(), Ports::unchanged);
    add ("Lv2Block/ControlPortsAllMovedEveryBlock", bundle(), Ports::movedEveryBlock);

    for (const auto& peer : peerDelays())
        if (const auto* plugin = installedPlugin (peer.uri))
            benchmark::RegisterBenchmark ((std::string ("Lv2Block/Peer/") + peer.name).c_str(),
                                          [&peer, plugin] (benchmark::State& state) { peerBlock (state, peer, *plugin); })
                ->Unit (benchmark::kMicrosecond);
}

// The table after the runs: each case's CPU time per block as a ratio to the reference.
void printRatios (const corvane::benchmarks::MedianReporter& reporter)
{
    const auto times = reporter.nanoseconds();
    const auto floor = times.find (reference);
    if (floor == times.end() || floor->second <= 0.0)
        return;

    const auto ours = times.find (thisPlugin);
    std::printf ("\nCPU time per block of %d samples%s, ns per stereo sample, ratio to %s and to\n%s:\n", blockSize,
                 reporter.repeated() ? " (median of the repetitions)" : "", reference.c_str(), thisPlugin.c_str());
    for (const auto& [name, ns] : times)
        std::printf ("  %-42s %8.2f us  %6.2f ns  %6.4f x  %6.3f x\n", name.c_str(), ns / 1000.0, ns / blockSize,
                     ns / floor->second, ours != times.end() ? ns / ours->second : 0.0);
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
        for (const auto& peer : peerDelays())
        {
            const auto* plugin = name == peer.name ? installedPlugin (peer.uri) : nullptr;
            if (plugin == nullptr)
                continue;
            PeerCase c (peer, *plugin);
            for (int b = 0; c.hasInstances() && b < count; ++b)
                c.block();
            return true;
        }
        const std::map<juce::String, Ports> cases { { "unconnected", Ports::unconnected }, { "unchanged", Ports::unchanged },
                                                    { "moved", Ports::movedEveryBlock }, { "reference", Ports::unchanged } };
        const auto& built = name == "reference" ? referenceBundle() : bundle();
        if (cases.count (name) == 0 || built.plugin == nullptr)
        {
            std::fprintf (stderr, "--blocks=<unconnected|unchanged|moved|reference|PEER>:<N> (reference with --reference-bundle,\n"
                                  "a peer by its name where it is installed)\n");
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
