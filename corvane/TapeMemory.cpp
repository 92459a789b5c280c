/*
 * Draws the delay's tape as bars on a time axis that ends at the write head, with the read heads
 * and repeats over them. Snapshots come from the processor's queue into `latest`. animate()
 * empties the queue and asks for a repaint only if pictureChanged() finds a difference from
 * `painted` and `bars`, which paint() leaves behind as the record of what it last drew. The well
 * behind the picture comes from paint() through a cached image, or from the owner through
 * paintBackgroundInto().
 */
#include "TapeMemory.h"

#include "plugin/CorvaneProcessor.h"
#include "qv/Backdrop.h"
#include "qv/ComponentProperties.h"
#include "qv/HelpTexts.h"
#include "qv/Palette.h"
#include "qv/Typefaces.h"

namespace corvane
{
    namespace
    {
        const juce::Colour headRed { 0xffdc8a88 };
        const juce::Colour barBlue { 0xff79a8b8 };
        const juce::Colour paleAmber { 0xffeccfa6 };

        constexpr int maxRepeatMarks = 64;
        constexpr float faintestRepeat = 0.03f;
        // Bounds the work for one bar, however many overview entries a long window puts into it.
        constexpr int maxEntriesPerBar = 4096;

        // Where a point `delay` samples behind the write head lies on the time axis.
        float xOf (juce::Rectangle<float> plot, double delay, double window)
        {
            // Delay 0 lies at the right edge, and anything at or beyond the window at the left
            // edge. On a plot from 0 to 400 with a window of 96000, a delay of 24000 lies at 300.
            return plot.getRight() - plot.getWidth() * (float) juce::jlimit (0.0, 1.0, delay / window);
        }
    }

    TapeMemory::TapeMemory (CorvaneProcessor& processorToShow)
        : processor (processorToShow), feedback (processorToShow.getValuePointer ("feedback"))
    {
        setOpaque (false);
        qv::setHelp (*this, "Tape memory",
                     "The delay's tape: the write head on the right, the bright lines are the read heads playing "
                     "with their arcs; the faint marks are the repeats (Feedback)");
    }

    // Parameters are read at the moment of asking, the heads from the last snapshot. With sync
    // off, a time text of "350 ms" and two heads with gain, this gives "Delay time 350 ms, not
    // frozen, 2 read heads active".
    juce::String TapeMemory::describe() const
    {
        const auto on = [this] (const char* id)
        {
            const auto* value = processor.getValuePointer (id);
            return value != nullptr && value->load (std::memory_order_relaxed) > 0.5f;
        };
        const auto textOf = [this] (const char* id)
        {
            auto* parameter = processor.getParameterState().getParameter (id);
            return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();
        };

        int heads = 0;
        for (const auto gain : latest.headGain)
            heads += gain > 0.0f ? 1 : 0;

        juce::String text;
        text << (on ("sync") ? "Delay division " + textOf ("division") : "Delay time " + textOf ("time"))
             << (on ("freeze") ? ", frozen, " : ", not frozen, ") << heads << (heads == 1 ? " read head" : " read heads")
             << " active";
        return text;
    }

    std::unique_ptr<juce::AccessibilityHandler> TapeMemory::createAccessibilityHandler()
    {
        // An image whose description is what it shows right now; the help text explains it.
        class Handler : public juce::AccessibilityHandler
        {
        public:
            // The component owns its accessibility handler, so this reference lasts as long as the
            // handler does.
            explicit Handler (TapeMemory& d) : juce::AccessibilityHandler (d, juce::AccessibilityRole::image), display (d) {}
            juce::String getDescription() const override { return display.describe(); }
            juce::String getHelp() const override { return display.getProperties()[qv::props::helpText].toString(); }

        private:
            TapeMemory& display;
        };
        return std::make_unique<Handler> (*this);
    }

    // Every pop writes into the same `latest`, so when several snapshots are waiting the older
    // ones are passed over and the last one is drawn.
    void TapeMemory::drainQueue()
    {
        while (processor.popSnapshot (latest))
        {
        }
    }

    void TapeMemory::animate (double)
    {
        drainQueue();
        // Off screen no repaint is requested, but `painted` still differs from `latest`, so the
        // first call after the display shows again finds the change.
        if (pictureChanged() && isShowingOnScreen())
            repaint();
    }

    // Takes in waiting snapshots without comparing or repainting; the next animate() compares
    // against what was last painted.
    void TapeMemory::catchUp (double)
    {
        drainQueue();
    }

    bool TapeMemory::showsPlaceholder() const
    {
        // There is nothing to draw until the processor is prepared and the write head has left its
        // starting point.
        return ! processor.isPrepared() || latest.writePos <= 0;
    }

    float TapeMemory::feedbackAmount() const
    {
        // The parameter is in percent, so 35 becomes 0.35. The limit of 1 keeps the repeat levels
        // from growing from mark to mark.
        return feedback != nullptr ? juce::jlimit (0.0f, 1.0f, feedback->load (std::memory_order_relaxed) * 0.01f) : 0.0f;
    }

    // The tests run from cheap to costly: the placeholder state, then the snapshot's fields, then
    // the write position, and only at the end a scan of the tape.
    bool TapeMemory::pictureChanged()
    {
        const auto placeholder = showsPlaceholder();
        if (! painted.valid || placeholder != painted.placeholder)
            return true;
        // The placeholder does not depend on the snapshot, so new snapshots cannot change it.
        if (placeholder)
            return false;

        // Everything the paint reads but the write position, which moves every block: the
        // picture moves with it only where the bars do.
        const auto& a = latest;
        const auto& b = painted.snapshot;
        if (feedbackAmount() != painted.feedback || a.delaySamples != b.delaySamples || a.span != b.span
            || a.modulation != b.modulation || a.sampleRate != b.sampleRate || a.headDelay != b.headDelay
            || a.headGain != b.headGain || a.primary != b.primary || a.frozen != b.frozen || a.flipped != b.flipped)
            return true;
        if (a.writePos == b.writePos)
            return false;

        const auto k = getEffectiveScale();
        // Uses the same width, scale and window as paint(), so the two lists can be compared bar
        // by bar. `bars` itself is left alone because it stands for the picture on screen.
        computeBars (candidateBars, plotArea (k).getWidth(), k, windowLength (latest, processor.getEngine().overviewShift()));
        if (candidateBars != bars)
            return true;

        // The same picture at this write position: no need to scan the tape again until it moves.
        painted.snapshot.writePos = a.writePos;
        return false;
    }

    // Sets the snapshot directly, past the queue; the next one that drainQueue() pops replaces it.
    void TapeMemory::showSnapshot (const TapeSnapshot& snapshot)
    {
        latest = snapshot;
        repaint();
    }

    // Margins of 6 units at the sides and 4 above and below: 400 by 100 at k = 1 leaves 388 by 92.
    // A component smaller than its margins gives an empty area, not a negative one.
    juce::Rectangle<float> TapeMemory::plotArea (float k) const
    {
        return { 6.0f * k, 4.0f * k, juce::jmax ((float) getWidth() - 12.0f * k, 0.0f),
                 juce::jmax ((float) getHeight() - 8.0f * k, 0.0f) };
    }

    // The top 30 percent stays free for the labels and arcs; in a plot 92 high the band starts
    // 27.6 below the top.
    juce::Rectangle<float> TapeMemory::lowerBand (juce::Rectangle<float> plot)
    {
        return plot.withTrimmedTop (0.3f * plot.getHeight());
    }

    double TapeMemory::windowLength (const TapeSnapshot& snapshot, int overviewShift)
    {
        // Each overview entry stands for 2^overviewShift samples. Widening to 64 bits before the
        // shift keeps a long tape from overflowing an int.
        const auto tapeLength = (double) ((int64_t) TapeEngine::overviewSize << overviewShift);
        // The larger need wins: a delay of 24000 and a span of 48000 give max (78000, 51840) =
        // 78000. The result is then held to the tape's length, and to at least 1 because callers
        // divide by it.
        const auto window = juce::jmax (3.25 * snapshot.delaySamples, 1.08 * snapshot.span);
        return juce::jmax (1.0, juce::jmin (window, tapeLength));
    }

    // The first repeat counts at full level and each later one is multiplied by the feedback. At
    // 0.5 the sixth level is 0.031 and the seventh 0.016, so six marks pass if the window is long
    // enough. Without feedback there is one.
    int TapeMemory::countRepeatMarks (const TapeSnapshot& snapshot, double window, float feedbackAmount)
    {
        const auto delay = (double) snapshot.delaySamples;
        // Marks this close together would all fall on the write head.
        if (delay <= 1.0)
            return 0;

        int count = 0;
        float level = 1.0f;
        for (int i = 1; i <= maxRepeatMarks && i * delay <= window && level >= faintestRepeat; ++i)
        {
            ++count;
            level *= feedbackAmount;
        }
        return count;
    }

    juce::String TapeMemory::windowText (double window, float sampleRate)
    {
        // A sample rate of 0 counts as 1 here, which avoids a division by zero. 96000 samples at
        // 48000 Hz read "-2.00 s", and 576000 read "-12.0 s".
        const auto seconds = window / juce::jmax ((double) sampleRate, 1.0);
        return "-" + juce::String (seconds, seconds < 10.0 ? 2 : 1) + " s";
    }

    juce::String TapeMemory::stateText (const TapeSnapshot& snapshot)
    {
        return snapshot.frozen ? "freeze" : "now";
    }

    //==============================================================================
    void TapeMemory::paint (juce::Graphics& g)
    {
        const auto k = getEffectiveScale();
        if (! ownerPaintsBackground)
            paintBackground (g, k);

        const auto plot = plotArea (k);
        const auto writeX = plot.getRight() - k;

        // Records what this paint is about to show, for pictureChanged() to compare with. It comes
        // before the early return so that the placeholder is recorded as well.
        painted.valid = true;
        painted.placeholder = showsPlaceholder();
        painted.snapshot = latest;
        painted.feedback = feedbackAmount();

        if (painted.placeholder)
        {
            // The placeholder is a faint centre line and a dim write head. It returns before the
            // engine is read.
            g.setColour (qv::palette::cream.withAlpha ((juce::uint8) 20));
            const auto thickness = juce::jmax (0.75f * k, 1.0f);
            g.fillRect (plot.getX(), plot.getCentreY() - thickness / 2.0f, plot.getWidth(), thickness);
            paintHeadLine (g, writeX, plot.getY() + 14.0f * k, plot.getBottom(), headRed, 0.35f, k);
            return;
        }

        const auto& engine = processor.getEngine();
        const auto window = windowLength (latest, engine.overviewShift());
        const auto band = lowerBand (plot);
        const auto x = [&] (double delay) { return xOf (plot, delay, window); };

        if (latest.frozen)
        {
            // The tint covers the last delay's length of tape: with a delay of 24000 in a window
            // of 78000, about 31 percent of the width.
            const auto left = x (latest.delaySamples);
            g.setColour (headRed.withAlpha (0.07f));
            g.fillRect (left, plot.getY(), plot.getRight() - left, plot.getHeight());
        }

        updateBars (plot.getWidth(), k, window);
        // Ending 5 units early keeps the bars clear of the write head and its glow.
        paintBars (g, band.withTrimmedRight (5.0f * k), barBlue, k);

        // Repeat marks: a faint line and two ticks where each repeat falls.
        const auto f = painted.feedback;
        // Falls in the same steps as in countRepeatMarks(), so each mark is as strong as the level
        // it was counted with. The first has a line alpha of 0.14 and a tick alpha of 0.65.
        float level = 1.0f;
        for (int i = 1, marks = countRepeatMarks (latest, window, f); i <= marks; ++i, level *= f)
        {
            const auto v = x (i * (double) latest.delaySamples);
            g.setColour (paleAmber.withAlpha (0.04f + 0.1f * level));
            g.fillRect (v - 0.25f * k, band.getY(), juce::jmax (0.5f * k, 1.0f), band.getHeight());
            g.setColour (paleAmber.withAlpha (0.15f + 0.5f * level));
            g.fillRect (v - 0.5f * k, band.getBottom() - 5.0f * k, juce::jmax (k, 1.0f), 5.0f * k);
            g.fillRect (v - 0.5f * k, band.getY(), juce::jmax (k, 1.0f), 3.0f * k);
        }

        // Read heads with their arcs back to the write head and the direction they play in.
        const auto baseline = band.getY() - 4.0f * k;
        const auto direction = latest.flipped ? -1.0f : 1.0f;
        for (int j = 0; j < TapeSnapshot::numHeads; ++j)
        {
            const auto gain = juce::jlimit (0.0f, 1.0f, latest.headGain[(size_t) j]);
            if (gain <= 0.001f)
                continue;

            // The modulation is added to every head's delay alike, so the heads sway together and
            // keep their distances.
            const auto a = x ((double) latest.headDelay[(size_t) j] + latest.modulation);
            // Heads other than the primary are drawn at 60 percent, and a low gain is lifted to a
            // quarter so that the head stays visible: a gain of 0.1 on such a head gives 0.25 *
            // 0.6 = 0.15.
            const auto p = juce::jlimit (0.25f, 1.0f, gain) * (j == latest.primary ? 1.0f : 0.6f);
            // A display too low for the arc above the labels draws it flat rather than bent
            // down into the bars.
            const auto arcHeight = juce::jmax (0.0f, baseline - plot.getY() - 12.0f * k) * (0.55f * gain + 0.45f);

            juce::Path arc;
            arc.startNewSubPath (a + 3.0f * k, baseline);
            // A quadratic curve rises half as far as its control point, so a point at twice
            // arcHeight makes the arc exactly arcHeight tall.
            arc.quadraticTo ((a + writeX) / 2.0f, baseline - 2.0f * arcHeight, writeX - 6.0f * k, baseline);
            g.setColour (qv::palette::amber.withAlpha (0.38f * p));
            g.strokePath (arc, juce::PathStrokeType (juce::jmax (k, 1.0f), juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));

            paintHeadLine (g, a, band.getY(), plot.getBottom(), qv::palette::amber, 0.8f * p, k);
            g.setColour (qv::palette::amber.withAlpha (p));
            g.fillRect (a - 3.0f * k, baseline - 0.5f * k, 6.0f * k, juce::jmax (1.25f * k, 1.0f));
            g.fillRect (a - 0.5f * k, baseline, juce::jmax (k, 1.0f), band.getY() - baseline);

            const auto chevronY = baseline - 4.5f * k;
            juce::Path chevron;
            // The direction mirrors the horizontal offsets: the tip points right, towards the
            // write head, or left when flipped.
            chevron.startNewSubPath (a - 2.0f * k * direction, chevronY - 2.0f * k);
            chevron.lineTo (a + 1.5f * k * direction, chevronY);
            chevron.lineTo (a - 2.0f * k * direction, chevronY + 2.0f * k);
            g.setColour (paleAmber.withAlpha (p));
            g.strokePath (chevron, juce::PathStrokeType (juce::jmax (1.1f * k, 1.0f), juce::PathStrokeType::mitered,
                                                         juce::PathStrokeType::rounded));
        }

        // The write head, dimmer while the tape stands still.
        const auto brightness = latest.frozen ? 0.35f : 0.9f;
        const auto top = band.getY() - 4.0f * k;
        const auto length = plot.getBottom() - top;
        g.setColour (headRed.withAlpha (0.16f * brightness));
        g.fillRect (writeX - 1.5f * k, top, 3.0f * k, length);
        g.setColour (headRed.withAlpha (brightness));
        g.fillRect (writeX - 0.5f * k, top, juce::jmax (k, 1.0f), length);
        g.fillRect (writeX - 5.0f * k, top - 0.5f * k, 5.5f * k, juce::jmax (1.25f * k, 1.0f));

        // The labels take the top 12 units, the same height that arcHeight leaves free above the
        // arcs.
        const juce::Rectangle<float> strip (plot.getX(), plot.getY(), plot.getWidth(), 12.0f * k);
        g.setFont (qv::fontOf (qv::monoTypeface(), 10.0f * k));
        g.setColour (qv::palette::muted.withAlpha ((juce::uint8) 217));
        g.drawText (windowText (window, latest.sampleRate), strip.withTrimmedLeft (2.0f * k),
                    juce::Justification::centredLeft, false);
        g.drawText (stateText (latest), strip.withTrimmedRight (6.0f * k), juce::Justification::centredRight, false);
    }

    // A wide, faint glow with a narrow, brighter core on top. The core is at least one unit wide,
    // so the line does not vanish at small scales.
    void TapeMemory::paintHeadLine (juce::Graphics& g, float x, float top, float bottom, juce::Colour colour,
                                    float alpha, float k) const
    {
        g.setColour (colour.withAlpha (0.2f * alpha));
        g.fillRect (x - 2.0f * k, top, 4.0f * k, bottom - top);
        g.setColour (colour.brighter (0.35f).withAlpha (alpha));
        g.fillRect (x - 0.5f * k, top, juce::jmax (k, 1.0f), bottom - top);
    }

    //==============================================================================
    void TapeMemory::updateBars (float plotWidth, float k, double window)
    {
        // Only paint() comes through here, so `bars` keeps matching the picture last drawn.
        computeBars (bars, plotWidth, k, window);
    }

    // Cuts the window into n equal slices, oldest first, and gives each the peak of the overview
    // entries it touches.
    void TapeMemory::computeBars (std::vector<float>& levels, float plotWidth, float k, double window) const
    {
        // About one bar for every 2 units of width, and never fewer than 8: a width of 388 at k =
        // 1 gives 194.
        const auto n = juce::jmax (8, juce::roundToInt (plotWidth / juce::jmax (2.0f * k, 1.0f)));
        // Zeroed before the early return and the skipped slices below, so both show as silence.
        levels.assign ((size_t) n, 0.0f);

        const auto& engine = processor.getEngine();
        const auto* overview = engine.tapeOverview();
        if (overview == nullptr)
            return;

        const auto shift = engine.overviewShift();
        // Entry numbers keep counting past the overview's end and this mask wraps them round,
        // which works only while overviewSize is a power of two.
        const auto mask = (int64_t) TapeEngine::overviewSize - 1;
        for (int i = 0; i < n; ++i)
        {
            // With 194 bars over 77600 samples each slice is 400 long, and the last one runs from
            // 400 behind the write position up to it.
            const auto first = latest.writePos - (int64_t) ((double) (n - i) * window / n);
            // The slice begins before the tape does, so its bar stays at 0.
            if (first < 0)
                continue;
            const auto last = latest.writePos - (int64_t) ((double) (n - i - 1) * window / n);

            // Both ends are included, so a slice shorter than one entry still reads one, and
            // neighbouring bars may share an entry.
            const auto from = first >> shift;
            const auto to = juce::jmin (from + maxEntriesPerBar, last >> shift);
            float peak = 0.0f;
            for (auto e = from; e <= to; ++e)
                peak = juce::jmax (peak, overview[e & mask].load (std::memory_order_relaxed));

            // The curve lifts quiet passages: a peak of 0.1 is drawn as about 0.2, while 1 stays
            // 1.
            levels[(size_t) i] = std::pow (juce::jlimit (0.0f, 1.0f, peak), 0.7f);
        }
    }

    void TapeMemory::paintBars (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float k) const
    {
        if (bars.empty())
            return;

        const auto n = (int) bars.size();
        const auto centre = area.getY() + area.getHeight() / 2.0f;
        // The spacing is set here and need not match the number of levels, so each bar picks its
        // level by its relative position `t`.
        const auto step = juce::jmax (2.0f * k, 2.0f);
        const auto width = juce::jmax (k, 1.0f);
        const auto tip = colour.interpolatedWith (qv::palette::cream, 0.4f);

        for (auto x = area.getX(); x < area.getRight(); x += step)
        {
            const auto t = (x - area.getX()) / juce::jmax (area.getWidth(), 1.0f);
            // Fades older tape: 0.4 at the left edge, 0.55 in the middle and close to 1 at the
            // write head.
            const auto a = 0.6f * t * t + 0.4f;
            // The index is limited because rounding near the right edge could otherwise reach n.
            const auto level = juce::jlimit (0.0f, 1.0f, bars[(size_t) juce::jlimit (0, n - 1, (int) ((float) n * t))]);
            const auto half = area.getHeight() * level * 0.46f;
            // Whole coordinates keep the narrow bars from blurring across two columns.
            const auto left = std::floor (x);

            g.setColour (colour.withAlpha (0.38f * a));
            // The minimum height leaves a small dot where the tape is silent.
            g.fillRect (left, centre - juce::jmax (half, 0.5f * k), width, juce::jmax (2.0f * half, k));

            // Shorter bars have no room for the tips and the brighter pieces inside them.
            if (half > 2.0f * k)
            {
                g.setColour (colour.withAlpha (0.3f * a));
                g.fillRect (left, centre - half + width, width, 2.0f * k);
                g.fillRect (left, centre + half - width - 2.0f * k, width, 2.0f * k);
                g.setColour (tip.withAlpha ((juce::uint8) juce::roundToInt (0.95f * a * 255.0f)));
                g.fillRect (left, centre - half, width, width);
                g.fillRect (left, centre + half - width, width, width);
            }
        }

        g.setColour (colour.withAlpha ((juce::uint8) 0x1a));
        g.fillRect (area.getX(), centre - 0.5f * k, area.getWidth(), juce::jmax (0.5f * k, 1.0f));
    }

    //==============================================================================
    void TapeMemory::paintBackground (juce::Graphics& g, float k)
    {
        // The cache is sized in physical pixels, so it stays sharp on a dense display: a 400 by
        // 100 component at factor 2 gets an 800 by 200 image.
        const auto pixelScale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        const auto width = juce::roundToInt ((float) getWidth() * pixelScale);
        const auto height = juce::roundToInt ((float) getHeight() * pixelScale);
        // Leaves before an empty image is made and before the divisions by the component's size
        // below.
        if (width <= 0 || height <= 0)
            return;

        if (backgroundCache.getWidth() != width || backgroundCache.getHeight() != height || backgroundScale != k)
        {
            backgroundCache = juce::Image (juce::Image::ARGB, width, height, true);
            backgroundScale = k;
            juce::Graphics cache (backgroundCache);
            // The factors come from the rounded image size, not from pixelScale, so the drawing
            // reaches the last row and column exactly.
            cache.addTransform (juce::AffineTransform::scale ((float) width / (float) getWidth(),
                                                              (float) height / (float) getHeight()));
            paintBackgroundInto (cache);
        }

        // At one pixel per unit the image can be copied without resampling.
        if (width == getWidth() && height == getHeight())
            g.drawImageAt (backgroundCache, 0, 0);
        else
            g.drawImage (backgroundCache, getLocalBounds().toFloat());
    }

    // Draws from the component's own origin, so an owner painting into its own context has to move
    // the origin to the display first.
    void TapeMemory::paintBackgroundInto (juce::Graphics& g) const
    {
        const auto k = getEffectiveScale();
        const auto bounds = getLocalBounds().toFloat();
        const auto corner = 8.0f * k;

        // The well, darker at the top and at the sides, with a warm rim of light under its top edge.
        juce::Path well;
        well.addRoundedRectangle (bounds, corner);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (well);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0d1013), 0.0f, bounds.getY(),
                                                     juce::Colour (0xff101215), 0.0f, bounds.getBottom(), false));
            g.fillRect (bounds);

            const auto shadow = juce::Colours::black.withAlpha ((juce::uint8) 0xa6);
            g.setGradientFill (juce::ColourGradient (shadow, 0.0f, bounds.getY(), shadow.withAlpha ((juce::uint8) 0), 0.0f,
                                                     bounds.getY() + 10.0f * k, false));
            g.fillRect (bounds.withHeight (10.0f * k));

            // Limited to a fifth of the width, so the two side shadows do not meet in a narrow
            // display.
            const auto side = juce::jmin (0.2f * bounds.getWidth(), 18.0f * k);
            const auto sideShadow = juce::Colours::black.withAlpha ((juce::uint8) 0x73);
            g.setGradientFill (juce::ColourGradient (sideShadow, bounds.getX(), 0.0f, sideShadow.withAlpha ((juce::uint8) 0),
                                                     bounds.getX() + side, 0.0f, false));
            g.fillRect (bounds.withWidth (side));
            g.setGradientFill (juce::ColourGradient (sideShadow, bounds.getRight(), 0.0f,
                                                     sideShadow.withAlpha ((juce::uint8) 0), bounds.getRight() - side, 0.0f,
                                                     false));
            g.fillRect (bounds.withTrimmedLeft (bounds.getWidth() - side));

            g.setColour (qv::palette::amber.withAlpha ((juce::uint8) 0x21));
            // Inset by the corner radius, so the rim covers only the straight part of the top
            // edge.
            g.fillRect (bounds.getX() + corner, bounds.getY() + 3.0f * k, bounds.getWidth() - 2.0f * corner,
                        juce::jmax (0.75f * k, 1.0f));
        }

        // The inner area: the backdrop faintly through the glass, darkened towards the edges.
        const auto inner = bounds.reduced (2.0f * k);
        juce::Path innerPath;
        innerPath.addRoundedRectangle (inner, 5.0f * k);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (innerPath);

            // The backdrop is requested at its size in physical pixels; if no valid image comes
            // back, the well is drawn without it.
            const auto physical = g.getInternalContext().getPhysicalPixelScaleFactor();
            if (auto backdrop = qv::backdropImage (juce::roundToInt (inner.getWidth() * physical),
                                                   juce::roundToInt (inner.getHeight() * physical));
                backdrop.isValid())
            {
                g.setOpacity (0.16f);
                g.drawImage (backdrop, inner, juce::RectanglePlacement::fillDestination);
                g.setOpacity (1.0f);
            }

            // A radial fill whose radius is half the inner width, so in a wide display the left
            // and right ends darken far more than the top and bottom.
            g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, inner.getCentreX(), inner.getCentreY(),
                                                     juce::Colours::black.withAlpha ((juce::uint8) 140), inner.getX(),
                                                     inner.getCentreY(), true));
            g.fillRect (inner);
        }

        // The grid: eighths of the time axis.
        const auto plot = plotArea (k);
        g.setColour (qv::palette::cream.withAlpha ((juce::uint8) 15));
        // Seven lines make eight parts, so a window of 2 s has one every 0.25 s. They depend on
        // the size alone, never on the snapshot, and so can be part of the cached well.
        for (int i = 1; i <= 7; ++i)
            g.fillRect (6.0f * k + (float) i * plot.getWidth() / 8.0f, 16.0f * k, juce::jmax (0.5f * k, 1.0f),
                        plot.getHeight() - 12.0f * k);
    }
}
