// The LV2 module's plug-in entry point: JUCE's client, made for whatever a host offers
// (ClientOffer), with the parameters as input control ports around it and the host's blocks
// handed on in pieces the client was prepared for (Instance).

#include "ClientOffer.h"
#include "Lv2Instance.h"
#include "plugin/PluginEntry.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

// JUCE's own entry point, renamed where its client is compiled into this module (CMakeLists.txt).
extern "C" const LV2_Descriptor* vexil_juce_lv2_descriptor (uint32_t index);

namespace corvane::lv2
{
namespace
{

const LV2_Descriptor& juceDescriptor()
{
    return *vexil_juce_lv2_descriptor (0);
}

Instance& instanceOf (LV2_Handle handle)
{
    return *static_cast<Instance*> (handle);
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    const ClientOffer offer (features);
    const auto& juce = juceDescriptor();
    ProcessorCreationWatch watch;
    auto* const juceInstance = juce.instantiate (&juce, sampleRate, bundlePath, offer.features());
    if (juceInstance == nullptr)
        return nullptr;

    if (watch.created() == nullptr)
    {
        juce.cleanup (juceInstance);
        return nullptr;
    }

    return new Instance (juce, juceInstance, *watch.created(), offer.map(), offer.maxBlockLength());
}

void connectPort (LV2_Handle handle, uint32_t port, void* data)
{
    instanceOf (handle).connect (port, data);
}

void activate (LV2_Handle handle)
{
    if (auto* activateJuce = juceDescriptor().activate)
        activateJuce (instanceOf (handle).getClientInstance());
}

void run (LV2_Handle handle, uint32_t numSamples)
{
    instanceOf (handle).run (numSamples);
}

void deactivate (LV2_Handle handle)
{
    if (auto* deactivateJuce = juceDescriptor().deactivate)
        deactivateJuce (instanceOf (handle).getClientInstance());
}

void cleanup (LV2_Handle handle)
{
    delete &instanceOf (handle);
}

const LV2_State_Interface* juceState()
{
    return static_cast<const LV2_State_Interface*> (juceDescriptor().extension_data (LV2_STATE__interface));
}

LV2_State_Status saveState (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                            uint32_t flags, const LV2_Feature* const* features)
{
    return juceState()->save (instanceOf (handle).getClientInstance(), store, state, flags, features);
}

LV2_State_Status restoreState (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                               uint32_t flags, const LV2_Feature* const* features)
{
    return juceState()->restore (instanceOf (handle).getClientInstance(), retrieve, state, flags, features);
}

// JUCE's state interface takes its own instance, so it is offered through one that hands it on.
const void* extensionData (const char* uri)
{
    static const LV2_State_Interface state { saveState, restoreState };
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return juceState() != nullptr ? &state : nullptr;

    // JUCE's other extension (the exporter's description writer) takes no instance.
    return juceDescriptor().extension_data (uri);
}

} // namespace
} // namespace corvane::lv2

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    using namespace corvane::lv2;
    static const LV2_Descriptor descriptor { juceDescriptor().URI, instantiate, connectPort, activate,
                                             run, deactivate, cleanup, extensionData };
    return index == 0 ? &descriptor : nullptr;
}
