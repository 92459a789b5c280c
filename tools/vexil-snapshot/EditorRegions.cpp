/*
 * Turns region names into components or into rectangles in the editor's pixels. A name is tried as
 * the header, then as a part of the tape display, then as a layout section, and last as a
 * component whose bounds are converted. Parts of the tape display have no component of their own,
 * so their places are computed from the display's geometry and its latest data, and they move as
 * the sound does. An unknown name and a part not shown at present both give an empty result.
 */
#include "EditorRegions.h"

#include "corvane/TapeMemory.h"
#include "plugin/CorvaneProcessor.h"
#include "qv/IconButton.h"

namespace vexil
{

namespace
{
    // In design units, so it is multiplied by the editor's scale before use.
    constexpr float headerHeight = 36.0f;

    juce::Rectangle<float> inEditor (const juce::Component& editor, const juce::Component& part, juce::Rectangle<float> area)
    {
        // Converts from the part's own coordinates, however deeply it is nested in the editor.
        return editor.getLocalArea (&part, area);
    }

    juce::Rectangle<float> boundsInEditor (const juce::Component& editor, const juce::Component& part)
    {
        return inEditor (editor, part, part.getLocalBounds().toFloat());
    }

    // Parts of the tape display where its paint puts them: the time axis runs from the left of the
    // plot (the window's length ago) to the write head at its right edge.
    std::optional<juce::Rectangle<float>> tapeRegion (const corvane::CorvaneEditor& editor, const juce::String& part)
    {
        const auto* tape = editor.tapeMemory;
        // With another kind of processor the cast gives null, and the tape parts have no region.
        const auto* processor = dynamic_cast<const corvane::CorvaneProcessor*> (&editor.processor);
        if (tape == nullptr || processor == nullptr)
            return {};

        // The display's own scale; the small sizes below are design units multiplied by it.
        const auto k = tape->getEffectiveScale();
        const auto plot = tape->plotArea (k);
        const auto band = corvane::TapeMemory::lowerBand (plot);
        const auto& latest = tape->getLatest();
        const auto window = corvane::TapeMemory::windowLength (latest, processor->getEngine().overviewShift());
        // Delay 0 lies at the right edge. With a window of 48000 samples and a plot 400 pixels
        // wide, a delay of 12000 falls 100 pixels left of that edge. Delays longer than the window
        // stay at the left edge.
        const auto xOf = [&] (double delay)
        { return plot.getRight() - plot.getWidth() * (float) juce::jlimit (0.0, 1.0, delay / window); };
        const auto headTop = band.getY() - 9.0f * k;
        // A strip six units wide centred on x, from nine units above the band down to the plot's
        // bottom.
        const auto column = [&] (float x) { return juce::Rectangle<float> (x - 3.0f * k, headTop, 6.0f * k, plot.getBottom() - headTop); };

        std::optional<juce::Rectangle<float>> area;
        if (part == "write-head")
            area = column (plot.getRight() - k);
        else if (part == "read-head")
        {
            // The primary head, else the loudest.
            auto head = latest.primary;
            for (int j = 0; head < 0 && j < (int) latest.headGain.size(); ++j)
                if (latest.headGain[(size_t) j] > 0.001f && (head < 0 || latest.headGain[(size_t) j] > latest.headGain[(size_t) head]))
                    head = j;
            // A head with a gain of 0.001 or less has no region, even when it is the primary one.
            // The modulation is added to the delay, so the region follows the head as it moves.
            if (head >= 0 && latest.headGain[(size_t) head] > 0.001f)
                area = column (xOf ((double) latest.headDelay[(size_t) head] + latest.modulation));
        }
        else if (part.startsWith ("repeat-"))
        {
            // "repeat-3" gives 3. A suffix that is not a number gives 0 and fails the range test
            // below.
            const auto n = part.fromFirstOccurrenceOf ("-", false, false).getIntValue();
            const auto* feedback = processor->getValuePointer ("feedback");
            // The parameter is in percent, so 62 becomes 0.62; without the parameter no feedback
            // is assumed.
            const auto amount = feedback != nullptr ? juce::jlimit (0.0f, 1.0f, feedback->load() * 0.01f) : 0.0f;
            const auto marks = corvane::TapeMemory::countRepeatMarks (latest, window, amount);
            // Repeat n lies n delay times back from the write head, so with a delay of 6000
            // samples the third is at 18000.
            if (n >= 1 && n <= marks)
                area = juce::Rectangle<float> (xOf ((double) n * latest.delaySamples) - k, band.getY(), 2.0f * k, band.getHeight());
        }
        else if (part == "window")
            area = juce::Rectangle<float> (plot.getX() + 2.0f * k, plot.getY(), 36.0f * k, 12.0f * k);
        else if (part == "state")
            area = juce::Rectangle<float> (plot.getRight() - 42.0f * k, plot.getY(), 36.0f * k, 12.0f * k);
        else if (part == "bars")
            area = band.withTrimmedRight (5.0f * k);

        // Reached empty by an unknown part name as well as by a head or repeat that is not there
        // now.
        if (! area.has_value())
            return {};
        return inEditor (editor, *tape, *area);
    }
}

juce::Component* componentOf (const corvane::CorvaneEditor& editor, const juce::String& name)
{
    // The lookup takes a const editor but hands out components that callers may change, as the
    // picture options do with knobs.
    auto& e = const_cast<corvane::CorvaneEditor&> (editor);
    const std::pair<const char*, juce::Component*> parts[] = {
        { "preset-bar", &e.presetBar },          { "previous", &e.presetBar.previousButton },
        { "preset", &e.presetBar.nameButton },   { "next", &e.presetBar.nextButton },
        { "save", &e.presetBar.saveButton },     { "random-bar", &e.randomBar },
        { "vary-rate", &e.randomBar.varyRateBox }, { "undo", &e.randomBar.undoButton },
        { "redo", &e.randomBar.redoButton },     { "random", &e.randomBar.randomButton },
        { "amount", &e.randomBar.amountLabel },  { "help", &e.helpBar },
    };
    // These fixed names are tried first, so they win over a control of the same name.
    for (const auto& [partName, component] : parts)
        if (name == partName)
            return component;

    if (name.startsWith ("dice:"))
    {
        const auto section = name.fromFirstOccurrenceOf (":", false, false);
        // Goes from the section's id to the name of its dice, and from that to the button. A
        // section without a dice name is passed over and ends in null.
        for (const auto& box : editor.getLayoutResult().sections)
            if (box.id == section && box.diceName.isNotEmpty())
                return editor.sectionDice.findButton (box.diceName);
        return nullptr;
    }
    return editor.findControl (name);
}

std::optional<juce::Rectangle<float>> regionOf (const corvane::CorvaneEditor& editor, const juce::String& name)
{
    const auto s = editor.getScale();
    if (name == "header")
        return juce::Rectangle<float> (0.0f, 0.0f, (float) editor.getWidth(), headerHeight * s);
    if (name.startsWith ("tape:"))
        return tapeRegion (editor, name.fromFirstOccurrenceOf (":", false, false));

    // Section bounds are in design units. A section wins over a control of the same name here,
    // whereas componentOf knows no sections and would look for the control.
    for (const auto& box : editor.getLayoutResult().sections)
        if (box.id == name)
            return box.bounds * s;

    if (auto* component = componentOf (editor, name); component != nullptr && component->isVisible())
        return boundsInEditor (editor, *component);
    return {};
}

} // namespace vexil
