#pragma once

#include "dsp/TapeSnapshot.h"
#include "qv/AnimatedComponent.h"

#include <atomic>
#include <vector>

namespace corvane
{
    class CorvaneProcessor;

    // The live view of the tape under the Delay section's title: a time axis ending at the write
    // head on the right, the recorded signal as bars, the read heads with their arcs to the write
    // head, faint marks where the feedback repeats fall, and the freeze state.
    class TapeMemory : public qv::AnimatedComponent
    {
    public:
        explicit TapeMemory (CorvaneProcessor& processorToShow);

        // Takes every snapshot waiting in the processor's queue and keeps the newest; repaints
        // only while the display is showing and its picture would differ from the last one
        // painted (heads or bars moved, a fade ran, freeze or feedback changed).
        void animate (double dt) override;

        // While no refreshes come the window is unseen: the queue is only kept drained.
        void catchUp (double dt) override;

        // Whether a paint now would draw something other than the last paint did.
        bool pictureChanged();
        void paint (juce::Graphics& g) override;

        // The well under the display, drawn in the display's own coordinates at its size and scale.
        void paintBackgroundInto (juce::Graphics& g) const;

        // Set by an owner that paints the well into a cached surface of its own; the display
        // then draws only what moves, over that surface.
        bool ownerPaintsBackground = false;

        // What the display shows, in words: the delay time or division, frozen or not, and how
        // many read heads play. A screen reader reads it as the display's description.
        juce::String describe() const;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        // Shows `snapshot` as if it had just come from the queue.
        void showSnapshot (const TapeSnapshot& snapshot);
        const TapeSnapshot& getLatest() const noexcept { return latest; }

        // Bar levels of the last paint, oldest first.
        const std::vector<float>& getBars() const noexcept { return bars; }

        // The drawing rectangles at scale k: the plot and its lower band, where bars and repeat
        // marks go.
        juce::Rectangle<float> plotArea (float k) const;
        static juce::Rectangle<float> lowerBand (juce::Rectangle<float> plot);

        // How many samples the view spans: 3.25 delays or a little more than the span, no more
        // than the tape holds.
        static double windowLength (const TapeSnapshot& snapshot, int overviewShift);

        // How many repeat marks show: one per repeat inside the window while its level (feedback
        // to the power of the repeat number less one) is at least 0.03, at most 64.
        static int countRepeatMarks (const TapeSnapshot& snapshot, double window, float feedback);

        // The labels at the top: the window's length on the left, the write head's state on the right.
        static juce::String windowText (double window, float sampleRate);
        static juce::String stateText (const TapeSnapshot& snapshot);

    private:
        void paintBackground (juce::Graphics& g, float k);
        void paintHeadLine (juce::Graphics& g, float x, float top, float bottom, juce::Colour colour, float alpha,
                            float k) const;
        void updateBars (float plotWidth, float k, double window);
        void computeBars (std::vector<float>& levels, float plotWidth, float k, double window) const;
        void drainQueue();
        bool showsPlaceholder() const;
        float feedbackAmount() const;
        void paintBars (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float k) const;

        CorvaneProcessor& processor;
        TapeSnapshot latest;
        std::vector<float> bars;

        // What the last paint drew from, so that a frame that would draw the same is skipped.
        struct Painted
        {
            bool valid = false, placeholder = true;
            TapeSnapshot snapshot;
            float feedback = 0.0f;
        };
        Painted painted;
        std::vector<float> candidateBars;
        juce::Image backgroundCache;
        float backgroundScale = 0.0f;
        const std::atomic<float>* feedback = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapeMemory)
    };
}
