/*
 * Free functions without shared state that work out dimmed and shaded colours and build simple
 * shapes from their arguments alone; strokeChevron is the one that draws, and the others return a
 * value for the caller to use.
 */
#include "DrawingSupport.h"

namespace qv
{
    float enabledFactor (const juce::Component& component, float disabledFactor)
    {
        return component.isEnabled() ? 1.0f : disabledFactor;
    }

    juce::Colour timesAlpha (juce::Colour colour, float factor)
    {
        // The clamp matters for factors above 1: an alpha of 0.8 times 1.5 would be 1.2 and
        // becomes 1.
        return colour.withAlpha (juce::jlimit (0.0f, 1.0f, colour.getFloatAlpha() * factor));
    }

    juce::Colour dividedChannels (juce::Colour colour, float divisor)
    {
        // The divisor must be at least 1 for every channel to fit its byte: 200 divided by 1.25
        // gives 160, but divided by 0.5 it would give 400.
        const auto channel = [divisor] (juce::uint8 c) { return (juce::uint8) juce::roundToInt ((float) c / divisor); };
        return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                             colour.getAlpha());
    }

    juce::Colour liftedChannels (juce::Colour colour, float divisor)
    {
        // Shrinks the distance to 255: a channel of 155 with divisor 2 gives 255 - 100 / 2 = 205,
        // and 255 stays 255. Here too a divisor below 1 could leave the byte's range.
        const auto channel = [divisor] (juce::uint8 c)
        { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - (float) c) / divisor); };
        return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                             colour.getAlpha());
    }

    juce::Rectangle<float> circleBounds (juce::Point<float> centre, float radius)
    {
        return { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };
    }

    juce::ColourGradient verticalGradient (juce::Colour top, float y0, juce::Colour bottom, float y1)
    {
        // Both ends share x = 0, so the colour varies with y alone, whatever the width of the area
        // filled.
        return juce::ColourGradient (top, 0.0f, y0, bottom, 0.0f, y1, false);
    }

    juce::Path connectedRoundedRectangle (juce::Rectangle<float> area, float radius, const juce::Button& button)
    {
        const auto left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
        const auto top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
        juce::Path path;
        // The flags run top left, top right, bottom left, bottom right. A button connected only on
        // its left gets square left corners and round right ones.
        path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius,
                                  ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
        return path;
    }

    void strokeChevron (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c,
                        float width)
    {
        juce::Path path;
        path.startNewSubPath (a);
        path.lineTo (b);
        path.lineTo (c);
        // Both lines are in one path so that b is a joint; stroked separately, they would have two
        // loose ends there.
        g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
