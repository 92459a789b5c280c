#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexil::test
{
    // A transparent ARGB picture of the component as it paints itself, children included.
    inline juce::Image renderComponent (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }

    // A transparent ARGB picture of whatever `paint` draws.
    template <typename Paint>
    juce::Image renderWith (int width, int height, Paint&& paint)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        paint (g);
        return image;
    }

    // The largest of red, green and blue over an area, weighted by coverage.
    inline int brightestIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        int brightest = 0;
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                const auto level = juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) * c.getAlpha() / 255;
                brightest = juce::jmax (brightest, level);
            }
        return brightest;
    }

    // The most opaque pixel of an image.
    inline juce::Colour mostOpaquePixel (const juce::Image& image)
    {
        juce::Colour best;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt (x, y);
        return best;
    }

    // Whether two pictures differ anywhere inside an area.
    inline bool differIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    }

    // Installs a look-and-feel as JUCE's default for the life of a test.
    template <typename LookAndFeelType>
    struct ScopedDefaultLookAndFeel
    {
        ScopedDefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
        ~ScopedDefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
        LookAndFeelType lookAndFeel;
    };
}
