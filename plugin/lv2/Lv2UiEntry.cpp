// The LV2 module's UI entry point: JUCE's editor client, which also tells the host the values that
// change inside the plug-in. Each idle call the host makes on its UI thread hands the changes the
// control ports noted to the host's write function, between touch calls for the gestures, so the
// host's controls, its automation recording and its saved session follow the editor, Random,
// programs and restored states.

#include "FeatureData.h"
#include "Lv2Instance.h"

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstring>
#include <vector>

// JUCE's own entry point, renamed where its client is compiled into this module (CMakeLists.txt).
extern "C" const LV2UI_Descriptor* vexil_juce_lv2ui_descriptor (uint32_t index);

namespace corvane::lv2
{
namespace
{

const LV2UI_Descriptor& juceDescriptor()
{
    return *vexil_juce_lv2ui_descriptor (0);
}

struct UiInstance
{
    LV2UI_Handle juce = nullptr;
    Instance& plugin;
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    const LV2UI_Touch* touch = nullptr;
};

UiInstance& uiOf (LV2UI_Handle handle)
{
    return *static_cast<UiInstance*> (handle);
}

LV2UI_Handle instantiate (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                          LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                          const LV2_Feature* const* features)
{
    const auto& juce = juceDescriptor();
    auto* plugin = static_cast<Instance*> (const_cast<void*> (featureData (features, LV2_INSTANCE_ACCESS_URI)));
    if (plugin == nullptr)
        return juce.instantiate (&juce, pluginUri, bundlePath, write, controller, widget, features); // it says no

    // JUCE's editor client reaches into JUCE's own instance.
    const LV2_Feature juceInstance { LV2_INSTANCE_ACCESS_URI, plugin->getClientInstance() };
    std::vector<const LV2_Feature*> offered;
    for (auto* const* feature = features; *feature != nullptr; ++feature)
        offered.push_back (std::strcmp ((*feature)->URI, LV2_INSTANCE_ACCESS_URI) == 0 ? &juceInstance : *feature);
    offered.push_back (nullptr);

    auto* const juceUi = juce.instantiate (&juce, pluginUri, bundlePath, write, controller, widget, offered.data());
    if (juceUi == nullptr)
        return nullptr;

    // The host's controls may not know what the plug-in holds (a state restored while no UI was
    // open): the first idle call tells it every value it lacks.
    plugin->getControlPorts().checkEveryValue();
    return new UiInstance { juceUi, *plugin, write, controller, static_cast<const LV2UI_Touch*> (featureData (features, LV2_UI__touch)) };
}

void cleanup (LV2UI_Handle handle)
{
    auto* ui = &uiOf (handle);
    juceDescriptor().cleanup (ui->juce);
    delete ui;
}

void portEvent (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
{
    if (auto* juceEvent = juceDescriptor().port_event)
        juceEvent (uiOf (handle).juce, port, size, protocol, buffer);
}

template <typename Interface>
const Interface* juceInterface (const char* uri)
{
    return static_cast<const Interface*> (juceDescriptor().extension_data (uri));
}

int idle (LV2UI_Handle handle)
{
    auto& ui = uiOf (handle);
    const auto result = juceInterface<LV2UI_Idle_Interface> (LV2_UI__idleInterface)->idle (ui.juce);

    if (ui.write == nullptr)
        return result;

    ui.plugin.getControlPorts().tellHost (
        [&ui] (uint32_t port, float value) { ui.write (ui.controller, port, sizeof (float), 0, &value); },
        [&ui] (uint32_t port, bool grabbed)
        {
            if (ui.touch != nullptr && ui.touch->touch != nullptr)
                ui.touch->touch (ui.touch->handle, port, grabbed);
        });
    return result;
}

int resize (LV2UI_Feature_Handle handle, int width, int height)
{
    return juceInterface<LV2UI_Resize> (LV2_UI__resize)->ui_resize (uiOf (handle).juce, width, height);
}

uint32_t getOptions (LV2_Handle handle, LV2_Options_Option* options)
{
    return juceInterface<LV2_Options_Interface> (LV2_OPTIONS__interface)->get (uiOf (handle).juce, options);
}

uint32_t setOptions (LV2_Handle handle, const LV2_Options_Option* options)
{
    return juceInterface<LV2_Options_Interface> (LV2_OPTIONS__interface)->set (uiOf (handle).juce, options);
}

// JUCE's interfaces take its own UI instance, so each is offered through one that hands it on.
const void* extensionData (const char* uri)
{
    static const LV2UI_Idle_Interface idleInterface { idle };
    static const LV2UI_Resize resizeInterface { nullptr, resize };
    static const LV2_Options_Interface optionsInterface { getOptions, setOptions };

    const auto* juce = juceDescriptor().extension_data (uri);
    if (juce == nullptr)
        return nullptr;
    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    if (std::strcmp (uri, LV2_UI__resize) == 0)
        return &resizeInterface;
    if (std::strcmp (uri, LV2_OPTIONS__interface) == 0)
        return &optionsInterface;
    return nullptr; // nothing else JUCE offers could be handed on
}

} // namespace
} // namespace corvane::lv2

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    using namespace corvane::lv2;
    static const LV2UI_Descriptor descriptor { juceDescriptor().URI, instantiate, cleanup, portEvent, extensionData };
    return index == 0 ? &descriptor : nullptr;
}
