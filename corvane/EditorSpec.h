#pragma once

#include "qv/layout/Layout.h"

#include <map>

namespace corvane
{
    // The delay editor's layout: Delay and Tape / Filter on top, Shuffle, Ping-Pong and Output below.
    qv::layout::Spec makeEditorSpec();

    // Captions that differ from the parameter names, by parameter id.
    std::map<juce::String, juce::String> makeLabelOverrides();
}
