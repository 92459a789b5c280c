/*
 * Copies a rectangle of the X11 root window into a JUCE image, pixel by pixel. If the display
 * can't be opened or the grab gives nothing, the caller gets a black image of the same size.
 */
#include "ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vexil::test
{

juce::Image captureScreen (juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::RGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()), true);

    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return image;

    XSync (display, False);
    if (auto* grabbed = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                   (unsigned int) image.getWidth(), (unsigned int) image.getHeight(), AllPlanes, ZPixmap))
    {
        // Moves one colour's bits down and scales them to 0..255, whatever the depth of the
        // screen. With the mask 0xF800 the shift is 11 and the mask becomes 31, so a field of 31
        // gives 255 and 16 gives 131. An empty mask gives 0.
        const auto channel = [] (unsigned long pixel, unsigned long mask)
        {
            int shift = 0;
            while (mask != 0 && (mask & 1) == 0)
            {
                mask >>= 1;
                ++shift;
            }
            return (juce::uint8) (mask == 0 ? 0 : ((pixel >> shift) & mask) * 255 / mask);
        };

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (grabbed, x, y);
                image.setPixelAt (x, y, juce::Colour (channel (pixel, grabbed->red_mask), channel (pixel, grabbed->green_mask),
                                                      channel (pixel, grabbed->blue_mask)));
            }
        XDestroyImage (grabbed);
    }

    XCloseDisplay (display);
    return image;
}

} // namespace vexil::test
