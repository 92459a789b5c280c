#pragma once

#include "corvane/CorvaneEditor.h"

#include <optional>

namespace vexil
{

// Named rectangles of the delay's editor, in its own pixels at its current size, for cropping a
// picture to a part of the window and for pointing at things in it. Names:
//   header, help                      the header band and the help strip
//   preset-bar, previous, preset, next, save
//   random-bar, vary-rate, undo, redo, random, amount
//   a section id of the layout        delay, tape, shuffle-section, ping, output-section
//   dice:SECTION                      that section's dice
//   a placement name                  a parameter id (its control) or wave (the tape display)
//   tape:write-head, tape:read-head, tape:repeat-N (N = 1, 2, ...), tape:window, tape:state,
//   tape:bars                         parts of the tape display as it shows now
// Empty for a name that names nothing, or a part that is not drawn at the moment.
std::optional<juce::Rectangle<float>> regionOf (const corvane::CorvaneEditor& editor, const juce::String& name);

// The component behind a region name (the control of a parameter, a bar's button, the display),
// or null for names that are only rectangles.
juce::Component* componentOf (const corvane::CorvaneEditor& editor, const juce::String& name);

} // namespace vexil
