/*
 * Provides an editor for tests that runs the real layout without the real controls. The
 * constructor makes one named, tagged component per parameter in the solved layout, and
 * layoutContent() later places each by that name at the current scale.
 */
#pragma once

#include "ambient/EditorBase.h"
#include "corvane/EditorSpec.h"
#include "plugin/CorvaneProcessor.h"

#include <gtest/gtest.h>

namespace vexil::test
{

// The framework's editor over the delay's solved layout, with one plain tagged component per
// parameter placement standing in for the real controls.
class ShellTestEditor : public ambient::EditorBase
{
public:
    explicit ShellTestEditor (ambient::BaseProcessor& p) : ambient::EditorBase (p)
    {
        for (const auto& placement : result.placements)
        {
            // Placements that are not parameters, such as the dice, get no component, and a
            // repeated name gets only one.
            if (p.getParameterState().getParameter (placement.name) == nullptr || findControl (placement.name) != nullptr)
                continue;
            auto& control = *controls.add (new juce::Component (placement.name));
            qv::layout::tagControl (control, placement.name, placement.name);
            addAndMakeVisible (control);
        }
        // Comes last, so the controls already exist when the base class receives the layout.
        initialiseLayout (result);
    }

    void layoutContent (juce::Rectangle<int> content) override
    {
        lastContent = content;
        for (auto* control : controls)
            result.place (*control, control->getName(), getScale());
    }

    juce::Component* findControl (const juce::String& name) const
    {
        for (auto* control : controls)
            if (control->getName() == name)
                return control;
        return nullptr;
    }

    juce::Image paintToImage()
    {
        juce::Image image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics g (image);
        paintEntireComponent (g, true);
        return image;
    }

    // Solved before the constructor body runs, which loops over its placements.
    const qv::layout::Result result = qv::layout::solve (corvane::makeEditorSpec());
    juce::OwnedArray<juce::Component> controls;
    juce::Rectangle<int> lastContent;
};

} // namespace vexil::test
