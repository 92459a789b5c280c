// What the open editor costs while a session runs: the delay's editor in a window on the X
// display, an audio thread calling processBlock at real-time pace (48 kHz, 256-sample blocks, a
// pluck on every beat), and for a stretch of wall time (10 s) the CPU time of the message thread
// (CLOCK_THREAD_CPUTIME_ID) and of the X server process (/proc), each as a percentage of one core.
//
// Cases: idle (no audio), playing, and playing while the host automates "feedback" and "mix" 30
// times a second; each at scale 1 and 2; each with the editor as it is (change-driven repaints)
// and with the whole-window reference, which adds what the editor once did every 33 ms: repaint
// the window and every control. The summary at the end gives the ratios.
//
// Run it on a display large enough for twice the design size:
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/benchmarks/vexil_editor_cpu_benchmark
// Options: --seconds=N (measured time per case, default 10); --long-session=N runs instead a
// session of N seconds playing with the editor open, closed and reopened every 30 s, and reports
// the resident memory at the start, after the first minute and at the end.

#include "EditorCpuSession.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace
{
    using vexil::bench::Activity;
    using vexil::bench::EditorCpuSession;

    double measuredSeconds = 10.0;

    struct Figures
    {
        double messageThread = 0.0, xServer = 0.0;
    };
    std::map<std::tuple<int, int, int>, Figures> results; // (activity, scale, reference) -> figures

    void editorCpu (benchmark::State& state)
    {
        const auto activity = (Activity) state.range (0);
        const auto scale = (int) state.range (1);
        const auto reference = state.range (2) != 0;

        for (auto _ : state)
        {
            EditorCpuSession session;
            const auto figures = session.measure (activity, (float) scale, reference, measuredSeconds);
            state.SetIterationTime (measuredSeconds);
            state.counters["message_thread_pct"] = figures.messageThreadPercent;
            state.counters["x_server_pct"] = figures.xServerPercent;
            results[{ (int) activity, scale, reference ? 1 : 0 }] = { figures.messageThreadPercent, figures.xServerPercent };
        }
    }

    std::map<int, Figures> floors; // scale -> figures of a plain JUCE window

    void emptyWindowCpu (benchmark::State& state)
    {
        const auto scale = (int) state.range (0);
        for (auto _ : state)
        {
            const auto figures = EditorCpuSession::measureEmptyWindow ((float) scale, measuredSeconds);
            state.SetIterationTime (measuredSeconds);
            state.counters["message_thread_pct"] = figures.messageThreadPercent;
            state.counters["x_server_pct"] = figures.xServerPercent;
            floors[scale] = { figures.messageThreadPercent, figures.xServerPercent };
        }
    }

    void printSummary()
    {
        const char* names[] = { "idle", "playing", "automating" };
        std::printf ("\n%-11s %5s  %26s  %26s  %17s\n", "case", "scale", "message thread % (new/ref)",
                     "X server % (new/ref)", "ratio new/ref msg");
        for (int activity = 0; activity < 3; ++activity)
            for (int scale = 1; scale <= 2; ++scale)
            {
                const auto fresh = results.find ({ activity, scale, 0 });
                const auto reference = results.find ({ activity, scale, 1 });
                if (fresh == results.end() || reference == results.end())
                    continue;
                const auto& n = fresh->second;
                const auto& r = reference->second;
                std::printf ("%-11s %5d  %12.3f / %11.3f  %12.3f / %11.3f  %17.4f\n", names[activity], scale,
                             n.messageThread, r.messageThread, n.xServer, r.xServer,
                             r.messageThread > 0.0 ? n.messageThread / r.messageThread : 0.0);
            }
        for (const auto& [scale, f] : floors)
            std::printf ("%-11s %5d  %12.3f %13s  %12.3f\n", "empty win.", scale, f.messageThread, "", f.xServer);
    }
}

BENCHMARK (editorCpu)
    ->Name ("EditorCpu/activity/scale/reference")
    ->ArgsProduct ({ { 0, 1, 2 }, { 1, 2 }, { 0, 1 } })
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kSecond);

BENCHMARK (emptyWindowCpu)
    ->Name ("EmptyWindowCpu/scale")
    ->Arg (1)
    ->Arg (2)
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kSecond);

int main (int argc, char** argv)
{
    // A bare virtual display lacks atoms that JUCE's windows set; hosts install a forgiving X
    // error handler instead of Xlib's, which ends the process, and so does this benchmark.
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });

    juce::ScopedJuceInitialiser_GUI juce;

    double longSession = 0.0;
    std::vector<char*> remaining;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strncmp (argv[i], "--seconds=", 10) == 0)
            measuredSeconds = std::atof (argv[i] + 10);
        else if (std::strncmp (argv[i], "--long-session=", 15) == 0)
            longSession = std::atof (argv[i] + 15);
        else
            remaining.push_back (argv[i]);
    }

    if (longSession > 0.0)
        return vexil::bench::runLongSession (longSession) ? 0 : 1;

    auto count = (int) remaining.size();
    benchmark::Initialize (&count, remaining.data());
    if (benchmark::ReportUnrecognizedArguments (count, remaining.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
