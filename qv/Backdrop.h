#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qv
{
    // The embedded backdrop scaled to cover width × height without distortion (centred crop).
    // Each size is made once and kept in a small cache of the 25 most recently added sizes. The
    // image is invalid when the size is not positive or the backdrop could not be decoded.
    juce::Image backdropImage (int width, int height);

    // The part of a source image that covers a target of the given size, centred.
    juce::Rectangle<int> coverCrop (int sourceWidth, int sourceHeight, int width, int height);

    // Halves `image` while it is at least twice `width` wide, then scales it to exactly width × height,
    // always with high-quality resampling; halving first keeps large reductions sharp.
    juce::Image scaleDownSharply (juce::Image image, int width, int height);
}
