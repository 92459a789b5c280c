// Cost of painting single controls with JUCE's software renderer at scales 1 and 2. Each case
// reports `xFill`: its time per paint over the time of filling the same image once, both
// measured in the same run as this thread's CPU time, so other work on a shared machine does not
// skew the ratio. Knob bodies come from the image cache, warmed before timing.

#include "ambient/AmbientLookAndFeel.h"
#include "qv/ChoiceButtons.h"
#include "qv/KnobFace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace
{
    double threadSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    // The median time of one fill of `image`, from batches of fills.
    double fillSeconds (juce::Image& image)
    {
        constexpr int batches = 15, fillsPerBatch = 200;
        std::vector<double> perFill;
        juce::Graphics g (image);
        for (int b = 0; b < batches; ++b)
        {
            const auto start = threadSeconds();
            for (int i = 0; i < fillsPerBatch; ++i)
                g.fillAll (juce::Colour (0xff0c0d10).withRotatedHue ((float) i * 1.0e-3f));
            perFill.push_back ((threadSeconds() - start) / fillsPerBatch);
        }
        std::nth_element (perFill.begin(), perFill.begin() + batches / 2, perFill.end());
        return perFill[batches / 2];
    }

    // Times `paint` into `image` and reports its cost against one fill of the same image.
    void measure (benchmark::State& state, juce::Image& image, const std::function<void (juce::Graphics&)>& paint)
    {
        {
            juce::Graphics warm (image);
            paint (warm);
        }
        const auto fill = fillSeconds (image);

        const auto start = threadSeconds();
        for (auto _ : state)
        {
            image.clear (image.getBounds());
            juce::Graphics g (image);
            paint (g);
            benchmark::ClobberMemory();
        }
        const auto perPaint = (threadSeconds() - start) / (double) state.iterations();
        state.counters["xFill"] = perPaint / fill;
    }

    qv::KnobState busyKnob()
    {
        qv::KnobState s;
        s.pos = 0.62f;
        s.start = -2.3561945f;
        s.end = 2.3561945f;
        s.defaultPos = 0.45f;
        s.varyRange = 0.2f;
        s.varyLive = 0.4f;
        return s;
    }

    void knobFace (benchmark::State& state, int role)
    {
        const auto scale = (float) state.range (0);
        const auto side = juce::roundToInt (qv::knobRoleMetrics (role).diameter * scale);
        juce::Image image (juce::Image::ARGB, side, side, true);
        const auto knob = busyKnob();
        measure (state, image, [&] (juce::Graphics& g) { qv::drawKnobFace (g, image.getBounds().toFloat(), knob, role); });
    }

    // A component laid out at the scale as the editor lays out its controls, painted whole.
    void component (benchmark::State& state, juce::Component& c, juce::Rectangle<int> designBounds)
    {
        const auto scale = (float) state.range (0);
        ambient::LookAndFeel lookAndFeel;
        lookAndFeel.fixedScale = scale;
        lookAndFeel.useFixedScale = true;
        c.setLookAndFeel (&lookAndFeel);
        c.setBounds ((designBounds.toFloat() * scale).toNearestInt());

        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        measure (state, image, [&] (juce::Graphics& g) { c.paintEntireComponent (g, true); });
        c.setLookAndFeel (nullptr);
    }

    void mediumKnobFace (benchmark::State& state) { knobFace (state, 1); }
    void largeKnobFace (benchmark::State& state) { knobFace (state, 0); }

    void segmentedControl (benchmark::State& state)
    {
        qv::ChoiceButtons choice ({ "1/4", "1/8", "1/16", "Triplet" });
        choice.setSelectedIndex (1);
        component (state, choice, { 0, 0, 240, 22 });
    }

    void comboBox (benchmark::State& state)
    {
        juce::ComboBox box;
        box.addItem ("1/8 dotted", 1);
        box.setSelectedId (1, juce::dontSendNotification);
        component (state, box, { 0, 0, 120, 24 });
    }
}

BENCHMARK (mediumKnobFace)->Name ("Controls/MediumKnobFace")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (largeKnobFace)->Name ("Controls/LargeKnobFace")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (segmentedControl)->Name ("Controls/SegmentedControl")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (comboBox)->Name ("Controls/ComboBox")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
