#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vexil::test
{

// What the X display shows in `area` of the screen (logical pixels), as the user sees it: a
// hosted plug-in paints into its own embedded window, which only the screen shows whole.
juce::Image captureScreen (juce::Rectangle<int> area);

} // namespace vexil::test
