#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // Makes `component`, a child of a window, repaint whole whenever any part of it or of a
    // component inside it asks for a repaint, and makes every such repaint also include the
    // window's top-left pixel.
    //
    // Why: the software renderer places the edges of an anti-aliased shape from coordinates
    // relative to the top-left of the area being repainted, so the same shape repainted as part
    // of a small area can come out a few levels different along its edges from the shape in a
    // full paint (the arrow of a combo box repainted on its own, for instance). Including the
    // window's corner makes every repaint start at the window's origin, as a full paint does, so
    // a change-driven repaint draws exactly the pixels a full paint would; painting stays clipped
    // to the areas that changed.
    void repaintWhole (juce::Component& component);
}
