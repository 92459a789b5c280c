/*
 * Looks up placements by name and applies them to components at a given scale. find() scans the
 * list and returns the first match; boundsOf() turns that into pixels, and place() adds the colour
 * and the parent's coordinate space.
 */
#include "Layout.h"

#include "qv/ComponentProperties.h"
#include "qv/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::layout
{
    const Placement* Result::find (const juce::String& name) const
    {
        for (const auto& placement : placements)
            if (placement.name == name)
                return &placement;
        return nullptr;
    }

    juce::Rectangle<int> Result::boundsOf (const juce::String& name, float scale) const
    {
        const auto* placement = find (name);
        if (placement == nullptr)
            return {};

        // At scale 1.1 a placement at 11 with width 15 runs from 12 to 29, and a neighbour at 26
        // starts at that same 29.
        const auto x = juce::roundToInt (placement->x * scale);
        const auto y = juce::roundToInt (placement->y * scale);
        return { x, y, juce::roundToInt ((placement->x + placement->w) * scale) - x,
                 juce::roundToInt ((placement->y + placement->h) * scale) - y };
    }

    void Result::place (juce::Component& c, const juce::String& name, float scale) const
    {
        auto bounds = boundsOf (name, scale);

        if (const auto* placement = find (name); placement != nullptr && placement->colourIndex >= 0)
        {
            // The component itself, or else its first direct child that is a slider.
            auto* slider = dynamic_cast<juce::Slider*> (&c);
            for (int i = 0; slider == nullptr && i < c.getNumChildComponents(); ++i)
                slider = dynamic_cast<juce::Slider*> (c.getChildComponent (i));

            if (slider != nullptr)
                slider->getProperties().set (props::arcColour, (int) sectionColour (placement->colourIndex).getARGB());
        }

        // Without an editor above it the component gets the editor's coordinates unconverted, so
        // it has to be added to its parent first. An unknown name gives empty bounds.
        auto* parent = c.getParentComponent();
        auto* editor = c.findParentComponentOfClass<juce::AudioProcessorEditor>();
        if (parent != nullptr && editor != nullptr && parent != editor)
            bounds = parent->getLocalArea (editor, bounds);

        c.setBounds (bounds);
    }

    void tagControl (juce::Component& control, const juce::String& parameterID, const juce::String& cellName)
    {
        auto& properties = control.getProperties();
        properties.remove (props::parameterIDs);
        properties.set (props::parameterID, parameterID);
        properties.set (props::layoutCell, cellName.isNotEmpty() ? cellName : parameterID);
    }
}
