#pragma once

#include "qv/layout/Layout.h"

namespace corvane
{
    // The engraved rule between the two knob rows of the Tape / Filter section, at scale s.
    void paintTapeDivider (juce::Graphics& g, const qv::layout::Result& result, float s);
}
