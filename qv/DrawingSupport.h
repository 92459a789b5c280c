#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Small colour and path helpers shared by the widget drawing, the knob face and the buttons.
namespace qv
{
    // 1 when the component (and so its parents) is enabled, else the given dimming factor.
    float enabledFactor (const juce::Component& component, float disabledFactor);

    // The colour with its alpha multiplied by `factor`, clamped to opaque.
    juce::Colour timesAlpha (juce::Colour colour, float factor);

    // Each channel divided by `divisor` (a darker shade with the same alpha).
    juce::Colour dividedChannels (juce::Colour colour, float divisor);

    // Each channel's distance from white divided by `divisor` (a lighter shade with the same alpha).
    juce::Colour liftedChannels (juce::Colour colour, float divisor);

    // The bounds of the circle of `radius` around `centre`.
    juce::Rectangle<float> circleBounds (juce::Point<float> centre, float radius);

    // A vertical gradient from `top` at y0 to `bottom` at y1.
    juce::ColourGradient verticalGradient (juce::Colour top, float y0, juce::Colour bottom, float y1);

    // A rounded rectangle whose corners are rounded only where neither adjoining side is
    // connected to a neighbour.
    juce::Path connectedRoundedRectangle (juce::Rectangle<float> area, float radius, const juce::Button& button);

    // A polyline of three points stroked with curved joints and rounded ends.
    void strokeChevron (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c,
                        float width);
}
