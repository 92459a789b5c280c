#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Every control of the editor side by side in its states, painted at a scale, for reviewing the
// look at a glance.
juce::Image paintControlGallery (float scale);
