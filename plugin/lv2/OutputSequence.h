#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

namespace corvane::lv2
{

// Takes every patch:Set out of a sequence the plug-in wrote, keeping the other events in order.
// JUCE's client sends one for each parameter that changes, naming it as a property; the parameters
// are control ports, and hosts warn of sets for properties the description does not declare.
class PatchSetRemover
{
public:
    explicit PatchSetRemover (const LV2_URID_Map&);

    void removeFrom (LV2_Atom_Sequence&) const noexcept;

private:
    LV2_URID sequence, object, blank, patchSet;
};

} // namespace corvane::lv2
