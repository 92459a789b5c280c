#pragma once

#include "corvane/CorvaneEditor.h"

namespace vexil
{

// The keys the editor answers, each with the kind of control it acts on. The manual's key table
// must name every one of them. Each key that works without a window on screen is tried on the
// real editor here (a knob, the ping-pong buttons, a switch, the Random amount); one that does
// not do what it should fails the manual's build, so the manual never promises a key that the
// editor ignores. Tab, Escape, and the keys that open a list need the window's keyboard focus and
// are left to the editor's own tests.
//
// Returns an array of { "key", "on", "tried" } objects; empty, with `error` saying which key
// failed, when a tried key did not work.
juce::var probeKeys (corvane::CorvaneEditor& editor, juce::String& error);

} // namespace vexil
