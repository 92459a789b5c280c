// Cost of the tape engine per stereo sample at 44.1, 48 and 96 kHz in blocks of 512, against a
// plain stereo delay measured in the same run (the LV2 block benchmark sets it beside the delays
// Debian ships). Besides the plug-in's defaults and moving heads, the settings a session leaves
// running: no saturation, Age, wow or flutter, a frozen tape, a silent input while the repeats die
// away and once they have, and the smoothing left after a knob was turned.
// `--blocks=<case>:<N>[:<rate>]` instead runs N blocks of one case (floor, defaults, steady,
// shuffle, flipfreeze, busy, nosaturation, noage, nowowflutter, frozen, dying, silent or knob)
// and nothing else, for instruction counts under callgrind.

#include "MedianReporter.h"
#include "PlainStereoDelay.h"

#include "dsp/NoteDivisions.h"
#include "dsp/TapeEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace corvane;

constexpr double sampleRate = 48000.0; // of the floor
constexpr int blockSize = 512;

enum class Mode { defaults, steady, shuffle, flipFreeze, busy, noSaturation, noAge, noWowFlutter, frozen, dying, silent, knobTurned };

// One block of program material, handed to every processor afresh for each block.
struct Input
{
    Input()
    {
        std::mt19937 generator (3);
        std::uniform_real_distribution<float> uniform (-0.25f, 0.25f);
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = uniform (generator);
            right[(size_t) i] = uniform (generator);
        }
    }

    std::vector<float> left = std::vector<float> (blockSize);
    std::vector<float> right = std::vector<float> (blockSize);
};

const Input& input()
{
    static const Input shared;
    return shared;
}

// A tape engine set up for one of the measured situations.
struct EngineCase
{
    EngineCase (Mode mode, double rate)
        : sampleRate (rate)
    {
        engine.prepare (sampleRate);

        params.timeMs = 350.0;
        params.feedback = 0.5f;
        params.pingAmount = 0.5f;
        params.lowCutHz = 80.0f;
        params.highCutHz = 8000.0f;
        params.wow = 0.3f;
        params.flutter = 0.2f;
        params.saturation = 0.3f;
        params.mix = 0.5f;
        params.age = 0.3f;
        params.tone = 0.1f;
        params.fade = 0.3f;
        params.bpm = 120.0;

        if (mode == Mode::defaults)
            setDefaults();

        if (mode == Mode::shuffle)
        {
            params.shuffle = true;
            params.playing = true;
            params.shuffleBeats = noteDivisions()[(size_t) findDivision ("1/16")].beats;
        }

        if (mode == Mode::flipFreeze)
        {
            runBlocks (200); // something on the tape to loop
            params.flip = true;
            params.freeze = true;
        }

        if (mode == Mode::busy)
            startEightHeads();

        if (mode == Mode::noSaturation)
            params.saturation = 0.0f;
        if (mode == Mode::noAge)
            params.age = 0.0f;
        if (mode == Mode::noWowFlutter)
            params.wow = params.flutter = 0.0f;

        if (mode == Mode::frozen)
        {
            runBlocks (200);
            params.freeze = true;
        }

        // Silence comes in after something was played; the repeats take far longer than a
        // thousand blocks to fall below the floor, and then the engine rests. Age, which the
        // default sound leaves at 0, would add hiss to hear.
        if (mode == Mode::dying || mode == Mode::silent)
        {
            params.age = 0.0f;
            soundThenSilence();
        }
        if (mode == Mode::silent)
            for (int b = 0; b < 100000 && ! engine.isResting(); ++b)
                block();

        // Smoothing never quite reaches a new value: it stops where a step rounds to nothing.
        if (mode == Mode::knobTurned)
        {
            params.feedback = 0.55f;
            runBlocks (400);
        }
    }

    // As the plug-in starts: its parameters' defaults.
    void setDefaults()
    {
        params = EngineParams();
        params.timeMs = 375.0;
        params.feedback = 0.45f;
        params.lowCutHz = 60.0f;
        params.highCutHz = 12000.0f;
        params.wow = 0.15f;
        params.flutter = 0.1f;
        params.saturation = 0.2f;
        params.shuffleBeats = noteDivisions()[(size_t) findDivision ("1/8")].beats;
        params.fade = 0.2f;
        params.mix = 0.35f;
        params.outputGain = 1.0f;
        params.age = 0.0f;
        params.tone = 0.0f;
        params.bpm = 120.0;
    }

    void soundThenSilence()
    {
        silent = false;
        runBlocks (200);
        silent = true;
    }

    void runBlocks (int numBlocks)
    {
        for (int b = 0; b < numBlocks; ++b)
            block();
    }

    void block()
    {
        if (silent)
        {
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
        }
        else
        {
            std::memcpy (left.data(), input().left.data(), sizeof (float) * blockSize);
            std::memcpy (right.data(), input().right.data(), sizeof (float) * blockSize);
        }
        engine.process (left.data(), right.data(), blockSize, params, snapshot);
        params.ppq += blockSize * params.bpm / 60.0 / sampleRate;
    }

    int soundingHeads() const
    {
        return (int) std::count_if (snapshot.headGain.begin(), snapshot.headGain.end(),
                                    [] (float g) { return g > 0.000001f; });
    }

    // Very long fades keep every head that was ever started playing: each new head fades the
    // others out over hours, so all eight are read on every sample of the measurement.
    void startEightHeads()
    {
        const double delay = params.timeMs * 0.001 * sampleRate;
        for (int h = 0; h < TapeEngine::numHeads; ++h)
        {
            engine.startHead (delay - 1500.0 * (TapeEngine::numHeads - 1 - h), 1 << 30, 1.0f);
            runBlocks (128);
        }
    }

    double sampleRate;
    bool silent = false;
    TapeEngine engine;
    EngineParams params;
    TapeSnapshot snapshot;
    std::vector<float> left = std::vector<float> (blockSize);
    std::vector<float> right = std::vector<float> (blockSize);
};

void reportPerSample (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void engineBenchmark (benchmark::State& state, Mode mode, double rate)
{
    EngineCase c (mode, rate);
    int blocksSinceSound = 0;
    for (auto _ : state)
    {
        c.block();
        benchmark::DoNotOptimize (c.left.data());
        benchmark::ClobberMemory();

        if (mode == Mode::dying && ++blocksSinceSound == 1000) // before the repeats are gone
        {
            state.PauseTiming();
            c.soundThenSilence();
            blocksSinceSound = 0;
            state.ResumeTiming();
        }
    }
    state.counters["heads"] = c.soundingHeads();
    reportPerSample (state);
}

// The floor, set up like the engine cases: 350 ms, feedback 0.5, mix 0.5.
struct FloorCase
{
    void block()
    {
        std::memcpy (left.data(), input().left.data(), sizeof (float) * blockSize);
        std::memcpy (right.data(), input().right.data(), sizeof (float) * blockSize);
        delay.process (left.data(), right.data(), blockSize);
    }

    benchmarks::PlainStereoDelay delay { 0.35 * sampleRate + 0.37, 0.5f, 0.5f };
    std::vector<float> left = std::vector<float> (blockSize);
    std::vector<float> right = std::vector<float> (blockSize);
};

void plainDelayBenchmark (benchmark::State& state)
{
    FloorCase c;
    for (auto _ : state)
    {
        c.block();
        benchmark::DoNotOptimize (c.left.data());
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}

const char* const floorName = "PlainStereoDelay";

BENCHMARK (plainDelayBenchmark)->Name (floorName)->Unit (benchmark::kNanosecond);

// Every engine case at 48 kHz, and the heads' cases at 44.1 and 96 kHz too.
const int registered = []
{
    struct Case { const char* name; Mode mode; std::vector<double> rates; };
    const std::vector<double> everyRate { 44100.0, 48000.0, 96000.0 }, usual { 48000.0 };
    const Case cases[] = { { "Defaults", Mode::defaults, everyRate }, { "Steady", Mode::steady, everyRate },
                           { "Shuffle1_16At120Playing", Mode::shuffle, everyRate }, { "FlipFreeze", Mode::flipFreeze, everyRate },
                           { "BusyEightHeads", Mode::busy, everyRate }, { "NoSaturation", Mode::noSaturation, usual },
                           { "NoAge", Mode::noAge, usual }, { "NoWowOrFlutter", Mode::noWowFlutter, usual },
                           { "Frozen", Mode::frozen, usual }, { "SilentInputRepeatsDying", Mode::dying, usual },
                           { "SilentInputAtRest", Mode::silent, usual }, { "AfterAKnobTurn", Mode::knobTurned, usual } };
    for (const auto& c : cases)
        for (const double rate : c.rates)
        {
            char rateName[32];
            std::snprintf (rateName, sizeof (rateName), "/%gkHz", rate / 1000.0);
            const auto title = std::string ("TapeEngine/") + c.name + rateName;
            benchmark::RegisterBenchmark (title.c_str(), engineBenchmark, c.mode, rate)->Unit (benchmark::kNanosecond);
        }
    return 0;
}();

// The table after the runs: CPU time per stereo sample, as a ratio to the plain delay.
void printRatios (const benchmarks::MedianReporter& reporter)
{
    auto nsPerSample = reporter.nanoseconds();
    for (auto& [name, ns] : nsPerSample)
        ns /= blockSize;

    const auto floor = nsPerSample.find (floorName);
    if (floor == nsPerSample.end() || floor->second <= 0.0)
        return;

    std::printf ("\nns per stereo sample (CPU time%s) and ratio to %s:\n",
                 reporter.repeated() ? ", median of the repetitions" : "", floorName);
    for (const auto& [name, ns] : nsPerSample)
        std::printf ("  %-46s %8.2f ns  %6.2f x\n", name.c_str(), ns, ns / floor->second);
}

} // namespace

int main (int argc, char** argv)
{
    // --blocks=<case>:<count>[:<rate>] runs that many blocks of one case and nothing else.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp (argv[i], "--blocks=", 9) != 0)
            continue;

        std::vector<std::string> fields;
        for (std::string rest (argv[i] + 9);;)
        {
            const auto colon = rest.find (':');
            fields.push_back (rest.substr (0, colon));
            if (colon == std::string::npos)
                break;
            rest = rest.substr (colon + 1);
        }
        const auto& name = fields[0];
        const int count = fields.size() > 1 ? std::atoi (fields[1].c_str()) : 1000;
        const double rate = fields.size() > 2 ? std::atof (fields[2].c_str()) : sampleRate;

        if (name == "floor")
        {
            FloorCase c;
            for (int b = 0; b < count; ++b)
                c.block();
            return 0;
        }

        const std::map<std::string, Mode> modes { { "defaults", Mode::defaults }, { "steady", Mode::steady }, { "shuffle", Mode::shuffle },
                                                  { "flipfreeze", Mode::flipFreeze }, { "busy", Mode::busy },
                                                  { "nosaturation", Mode::noSaturation }, { "noage", Mode::noAge },
                                                  { "nowowflutter", Mode::noWowFlutter }, { "frozen", Mode::frozen },
                                                  { "dying", Mode::dying }, { "silent", Mode::silent },
                                                  { "knob", Mode::knobTurned } };
        const auto mode = modes.find (name);
        if (mode == modes.end())
            return 1;

        EngineCase c (mode->second, rate);
        for (int b = 0; b < count; ++b)
            c.block();
        return 0;
    }

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmarks::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    printRatios (reporter);
    benchmark::Shutdown();
    return 0;
}
