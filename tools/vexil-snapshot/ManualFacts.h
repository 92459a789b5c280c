#pragma once

#include <juce_core/juce_core.h>

namespace vexil
{

// What the manual states about the product, read from the product itself: the parameters with
// their names, ranges, defaults, units and help texts, the editor's sections, the factory
// programs with their settings, the header's controls and their help, the keys (tried on the
// editor, KeyProbes.h), the Tab order, the vary rates, the user preset folder and the version.
// The manual's build turns these into its tables and checks its text against them.
//
// Void, with `error` saying why, when the editor does not answer a key it should.
juce::var manualFacts (juce::String& error);

} // namespace vexil
