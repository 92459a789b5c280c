// The LV2 module's plug-in entry point: JUCE's client, with the parameters added as input control
// ports (ControlPorts), and with an instantiate that first puts right the host options JUCE's
// client would otherwise refuse.
//
// JUCE's client reads the host's maximum block length only from an atom:Int of 32 bits, an
// atom:Long of 64 and the like, with the size the type says; without it there is no instance.
// Some hosts send their block lengths as 64-bit integers but type them atom:Int (Audacity 3.2
// does, from its size_t fields), so the plug-in failed its validation there. The size is what
// tells how many bytes the host wrote, so such an option is handed on as the atom:Long it is.

#include "FeatureData.h"
#include "Lv2Instance.h"
#include "plugin/PluginEntry.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <vector>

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

// The host's options as they read: every 64-bit body typed atom:Int retyped atom:Long.
std::vector<LV2_Options_Option> readableOptions (const LV2_Options_Option* options, const LV2_URID_Map& map)
{
    const auto atomInt = map.map (map.handle, LV2_ATOM__Int);
    const auto atomLong = map.map (map.handle, LV2_ATOM__Long);

    std::vector<LV2_Options_Option> result;
    for (auto* option = options; option->key != 0 && option->value != nullptr; ++option)
    {
        result.push_back (*option);
        if (option->type == atomInt && option->size == sizeof (int64_t))
            result.back().type = atomLong;
    }
    result.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
    return result;
}

LV2_Handle instantiateJuce (double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    const auto& juce = juceDescriptor();
    const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options));
    if (map == nullptr || options == nullptr)
        return juce.instantiate (&juce, sampleRate, bundlePath, features); // JUCE's client says no

    // JUCE reads the options only while it creates the instance, so they may live on the stack.
    auto readable = readableOptions (options, *map);
    const LV2_Feature readableFeature { LV2_OPTIONS__options, readable.data() };
    std::vector<const LV2_Feature*> offered;
    for (auto* const* feature = features; *feature != nullptr; ++feature)
        offered.push_back (std::strcmp ((*feature)->URI, LV2_OPTIONS__options) == 0 ? &readableFeature : *feature);
    offered.push_back (nullptr);

    return juce.instantiate (&juce, sampleRate, bundlePath, offered.data());
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    ProcessorCreationWatch watch;
    auto* const juceInstance = instantiateJuce (sampleRate, bundlePath, features);
    if (juceInstance == nullptr)
        return nullptr;

    if (watch.created() == nullptr)
    {
        juceDescriptor().cleanup (juceInstance);
        return nullptr;
    }

    return new Instance { juceInstance, std::make_unique<ControlPorts> (*watch.created()) };
}

void connectPort (LV2_Handle handle, uint32_t port, void* data)
{
    auto& instance = instanceOf (handle);
    if (! instance.controls->connect (port, data))
        juceDescriptor().connect_port (instance.juce, port, data);
}

void activate (LV2_Handle handle)
{
    if (auto* activateJuce = juceDescriptor().activate)
        activateJuce (instanceOf (handle).juce);
}

void run (LV2_Handle handle, uint32_t numSamples)
{
    auto& instance = instanceOf (handle);
    instance.controls->takeHostValues();
    juceDescriptor().run (instance.juce, numSamples);
}

void deactivate (LV2_Handle handle)
{
    if (auto* deactivateJuce = juceDescriptor().deactivate)
        deactivateJuce (instanceOf (handle).juce);
}

void cleanup (LV2_Handle handle)
{
    auto* instance = &instanceOf (handle);
    auto* const juceInstance = instance->juce;
    instance->controls.reset(); // it listens to the processor JUCE's cleanup deletes
    delete instance;
    juceDescriptor().cleanup (juceInstance);
}

const LV2_State_Interface* juceState()
{
    return static_cast<const LV2_State_Interface*> (juceDescriptor().extension_data (LV2_STATE__interface));
}

LV2_State_Status saveState (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                            uint32_t flags, const LV2_Feature* const* features)
{
    return juceState()->save (instanceOf (handle).juce, store, state, flags, features);
}

LV2_State_Status restoreState (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                               uint32_t flags, const LV2_Feature* const* features)
{
    return juceState()->restore (instanceOf (handle).juce, retrieve, state, flags, features);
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
