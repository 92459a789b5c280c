#pragma once

#include "qv/layout/Layout.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qv
{
    class IconButton;

    // The small dice in each section header of a layout-driven editor. A click randomises only the
    // parameters whose controls sit in that section; which ones those are is read from the
    // controls' layout tags, so the editor needs no table of its own.
    class SectionDice
    {
    public:
        using IsRandomizable = std::function<bool (const juce::String& parameterID)>;
        using RandomizeSection = std::function<void (const juce::String& sectionID, const juce::StringArray& parameterIDs)>;

        // Per section id: the help text and the click action that replace the default ones.
        using Overrides = std::map<juce::String, std::pair<juce::String, std::function<void()>>>;

        SectionDice();
        ~SectionDice();

        // Makes one dice per section that has a dice placement and at least one randomisable control
        // (or an override), as children of `owner`. Replaces the dice of any earlier call.
        void attach (juce::Component& owner, const layout::Result& layout, IsRandomizable isRandomizable,
                     RandomizeSection randomizeSection, const Overrides& overrides, const juce::String& defaultHelpText);

        // The parameter ids of the controls tagged with a cell of the section, in component-tree
        // order and without duplicates; a hidden control and everything below it count only when
        // `visibleOnly` is false.
        juce::StringArray collect (const juce::String& sectionID, bool visibleOnly) const;

        // Sets every dice's bounds from its placement at the scale.
        void place (float scale) const;

        // The dice button made for a dice placement name, or null.
        IconButton* findButton (const juce::String& diceName) const;
        size_t size() const noexcept { return buttons.size(); }

    private:
        void collectFrom (const juce::Component& parent, const juce::StringArray& names, bool visibleOnly,
                          juce::StringArray& result) const;

        juce::Component* owner = nullptr;
        const layout::Result* layout = nullptr;
        IsRandomizable isRandomizable;
        RandomizeSection randomizeSection;
        std::vector<std::pair<juce::String, std::unique_ptr<IconButton>>> buttons;

        JUCE_DECLARE_NON_COPYABLE (SectionDice)
    };
}
