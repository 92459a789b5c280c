// The cost of one frame of the delay editor, which repaints whole every 33 ms: the median of
// 200 full paints of the editor (after audio went through it, so the tape display shows heads
// and bars), against the median of 200 blits of one window-sized image in the same run. Times are
// the thread's CPU time, so other work on a shared machine does not count against a frame.

#include "host/EditorScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace
{
    constexpr int framesPerCase = 200;

    vexil::EditorScene& scene()
    {
        static const auto instance = []
        {
            juce::String error;
            vexil::EditorSceneOptions options;
            options.program = "Dotted Drift";
            auto made = vexil::EditorScene::create (options, error);
            if (made == nullptr)
                throw std::runtime_error (error.toStdString());
            return made;
        }();
        return *instance;
    }

    double threadSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    template <typename Action>
    double medianSeconds (Action&& action)
    {
        std::vector<double> times;
        times.reserve (framesPerCase);
        for (int i = 0; i < framesPerCase; ++i)
        {
            const auto start = threadSeconds();
            action();
            times.push_back (threadSeconds() - start);
        }
        std::nth_element (times.begin(), times.begin() + framesPerCase / 2, times.end());
        return times[framesPerCase / 2];
    }

    void editorFrame (benchmark::State& state)
    {
        auto& editorScene = scene();
        editorScene.setScale ((float) state.range (0));
        const auto width = editorScene.editor->getWidth(), height = editorScene.editor->getHeight();

        juce::Image window (juce::Image::RGB, width, height, true);
        juce::Image source (juce::Image::RGB, width, height, true);
        juce::Graphics g (window);
        editorScene.paint (g); // the first frame after a resize fills the caches

        for (auto _ : state)
        {
            const auto frame = medianSeconds ([&] { editorScene.paint (g); });
            const auto blit = medianSeconds ([&] { g.drawImageAt (source, 0, 0); });
            state.SetIterationTime (frame);
            state.counters["frame_ms"] = frame * 1.0e3;
            state.counters["blit_ms"] = blit * 1.0e3;
            state.counters["frame_per_blit"] = frame / blit;
        }
    }
}

BENCHMARK (editorFrame)->Name ("EditorFrame/scale")->Arg (1)->Arg (2)->Iterations (1)->UseManualTime()
                       ->Unit (benchmark::kMillisecond);
