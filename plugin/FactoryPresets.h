#pragma once

#include "ambient/Program.h"

namespace corvane
{

// The ten factory sounds, in the order the host lists them after "Init".
std::vector<ambient::Program> makeFactoryPresets();

} // namespace corvane
