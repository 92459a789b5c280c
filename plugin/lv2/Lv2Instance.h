#pragma once

#include "ControlPorts.h"

#include <lv2/core/lv2.h>

#include <memory>

namespace corvane::lv2
{

// What the module hands a host as its plug-in instance: JUCE's client instance, and the control
// ports around it. The UI is given JUCE's instance where the host offers it this one.
struct Instance
{
    LV2_Handle juce = nullptr;
    std::unique_ptr<ControlPorts> controls;
};

} // namespace corvane::lv2
