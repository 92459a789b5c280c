/*
 * Assembles the delay's editor on top of a base class that has already solved the layout and made
 * the parameter controls. The constructor adds the tape display, renames the rate items, groups
 * the sections and starts the timer. After that refreshControls() swaps controls as parameters
 * change, while layoutContent() and paintCachedContent() let the base class work first and then
 * add the display and the rule.
 */
#include "CorvaneEditor.h"

#include "EditorSpec.h"
#include "TapeDivider.h"
#include "TapeMemory.h"
#include "plugin/CorvaneProcessor.h"

namespace corvane
{
    namespace
    {
        const juce::String waveName ("wave");

        // Strict on both sides, so touching is not overlapping: for x = 10 and w = 20, a rectangle
        // ending at 10 or starting at 30 is outside.
        bool overlapsHorizontally (juce::Rectangle<float> r, float x, float w)
        {
            return r.getX() < x + w && r.getRight() > x;
        }
    }

    CorvaneEditor::CorvaneEditor (CorvaneProcessor& processorToEdit)
        : effect_layout::Editor (processorToEdit, makeEditorSpec(), makeLabelOverrides())
    {
        auto display = std::make_unique<TapeMemory> (processorToEdit);
        display->ownerPaintsBackground = true;
        // Taken before the move; ownedControls owns the display from then on.
        tapeMemory = display.get();
        addPlacedComponent (std::move (display), waveName);

        if (auto* rate = dynamic_cast<juce::ComboBox*> (findControl ("rate")))
        {
            const auto selected = rate->getSelectedId();
            for (int i = 0; i < rate->getNumItems(); ++i)
                rate->changeItemText (rate->getItemId (i), "Rate " + rate->getItemText (i));

            // A renamed item keeps its old text in the box until it is selected again.
            rate->setSelectedId (selected, juce::dontSendNotification);
        }

        initialiseLayout (result);
        groupSections();
        startRefreshing();
        // Run once by hand, so the right controls show before the first timer tick.
        refreshControls();
    }

    CorvaneEditor::~CorvaneEditor() = default;

    void CorvaneEditor::refreshControls()
    {
        // An unknown id reads as 0, so a missing `sync` shows the time knob.
        const auto valueOf = [this] (const char* id)
        {
            const auto* value = processor.getValuePointer (id);
            return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
        };

        const auto show = [this] (const char* name, bool visible)
        {
            if (auto* control = findControl (name))
                control->setVisible (visible);
        };

        const auto sync = valueOf ("sync");
        show ("time", sync < 0.5f);
        show ("division", sync > 0.5f);
        show ("rate", valueOf ("shuffle") > 0.5f);
    }

    // With y = 40, h = 60 and the nearest item at 110, the bottom is min (114, 106) = 106, or 212
    // at scale 2.
    juce::Rectangle<int> CorvaneEditor::tapeMemoryBounds (float s) const
    {
        const auto* wave = result.find (waveName);
        if (wave == nullptr)
            return {};

        const auto x = (float) juce::roundToInt (wave->x), y = (float) juce::roundToInt (wave->y);
        const auto w = (float) juce::roundToInt (wave->w), h = (float) juce::roundToInt (wave->h);
        const auto floor = y + h - 0.5f;

        // The nearest top edge below the display's own bottom, among everything beneath it.
        auto below = 1.0e9f;
        const auto consider = [&] (juce::Rectangle<float> r)
        {
            if (r.getY() >= floor && r.getY() < below && overlapsHorizontally (r, x, w))
                below = r.getY();
        };
        for (const auto& placement : result.placements)
            if (placement.name != waveName)
                consider (placement.bounds());
        for (const auto& label : result.labels)
            consider (label.bounds());

        const auto r = result.boundsOf (waveName, s);
        if (below >= 1.0e8f)
            return r;

        const auto bottom = juce::roundToInt (s * juce::jmin (y + h + 14.0f, below - 4.0f));
        // The display only ever grows: an item closer than 4 units leaves it at its placed height.
        return r.withHeight (juce::jmax (r.getBottom(), bottom) - r.getY());
    }

    void CorvaneEditor::layoutContent (juce::Rectangle<int> content)
    {
        // This places the display too, at its plain placement, so the grown bounds have to be set
        // afterwards.
        effect_layout::Editor::layoutContent (content);

        if (tapeMemory != nullptr)
        {
            const auto s = getScale();
            tapeMemory->scale = s;
            tapeMemory->repaint();
            tapeMemory->setBounds (tapeMemoryBounds (s));
        }
    }

    void CorvaneEditor::paintCachedContent (juce::Graphics& g, juce::Rectangle<int> content)
    {
        effect_layout::Editor::paintCachedContent (g, content);
        paintTapeDivider (g, result, getScale());

        // The display's well only changes with the size, so it goes into the cached window too.
        if (tapeMemory != nullptr)
        {
            juce::Graphics::ScopedSaveState state (g);
            // The position is relative to the display's parent. Section groups fill the editor
            // from its origin, so it is the same inside a group.
            g.setOrigin (tapeMemory->getPosition());
            tapeMemory->paintBackgroundInto (g);
        }
    }
}
