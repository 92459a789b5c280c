/*
 * Opens a plug-in's LV2 UI inside the test process and lets a test drive it by hand. The
 * constructor does all the opening and returns early when a step fails, leaving the handle null,
 * so check isOpen() before calling idle(), which needs the descriptor. The UI then calls back into
 * the static functions, which recover the object from the pointer they are given and append to the
 * public vectors in call order. The host is held by reference and must outlive this object.
 */
#pragma once

#include "BareLv2Host.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <lv2/instance-access/instance-access.h>

#include <dlfcn.h>

namespace vexil::test
{

// The plug-in's UI as a bare host opens it beside its instance: loaded from the binary the
// description names, embedded in a window of the host's own, its writes taken into the host's
// ports as they come (as a host does on its UI thread), and the touches around them recorded.
class BareLv2Ui
{
public:
    explicit BareLv2Ui (BareLv2Host& hostIn) : host (hostIn)
    {
        auto* uis = lilv_plugin_get_uis (&host.getPlugin());
        LILV_FOREACH (uis, i, uis)
        {
            const auto* ui = lilv_uis_get (uis, i);
            if (auto* path = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (ui)), nullptr))
            {
                // RTLD_NOW resolves every function here, so a missing one gives a null library at
                // once instead of failing in a later call.
                library = dlopen (path, RTLD_NOW | RTLD_LOCAL);
                lilv_free (path);
            }
            if (auto* path = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_bundle_uri (ui)), nullptr))
            {
                bundlePath = path;
                lilv_free (path);
            }
            // Only the first UI in the list is opened.
            break;
        }
        lilv_uis_free (uis);
        if (library == nullptr)
            return;

        using DescriptorFunction = const LV2UI_Descriptor* (*) (uint32_t);
        if (auto* function = reinterpret_cast<DescriptorFunction> (dlsym (library, "lv2ui_descriptor")))
            descriptor = function (0);
        if (descriptor == nullptr)
            return;

        window.setSize (872, 440);
        // Without a native peer, getWindowHandle() below would have nothing for the UI to embed
        // in.
        window.addToDesktop (0);
        window.setVisible (true);

        // These entries last only until the constructor ends; touchFeature is a member because the
        // UI calls through it later. The idle entry carries no data and just announces that the
        // host will call idle().
        const LV2_Feature features[] = {
            { LV2_URID__map, host.getMap() },
            { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (host.getInstance()) },
            { LV2_UI__parent, window.getWindowHandle() },
            { LV2_UI__idleInterface, nullptr },
            { LV2_UI__touch, &touchFeature },
        };
        const LV2_Feature* offered[] = { &features[0], &features[1], &features[2], &features[3], &features[4], nullptr };

        LV2UI_Widget widget = nullptr;
        handle = descriptor->instantiate (descriptor, lilv_node_as_uri (lilv_plugin_get_uri (&host.getPlugin())),
                                          bundlePath.c_str(), write, this, &widget, offered);
    }

    ~BareLv2Ui()
    {
        // Cleanup is code inside the library, so it must run before dlclose. The window, a member,
        // is destroyed after this body and so outlives the UI embedded in it.
        if (handle != nullptr)
            descriptor->cleanup (handle);
        if (library != nullptr)
            dlclose (library);
    }

    BareLv2Ui (const BareLv2Ui&) = delete;
    BareLv2Ui& operator= (const BareLv2Ui&) = delete;

    bool isOpen() const noexcept { return handle != nullptr; }

    // The host's idle call on its UI thread.
    void idle()
    {
        if (const auto* idleInterface = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface)))
            idleInterface->idle (handle);
    }

    struct Write { std::string symbol; float value; };
    struct Touch { std::string symbol; bool grabbed; };
    std::vector<Write> writes;
    std::vector<Touch> touches;

private:
    std::string symbolOf (uint32_t portIndex) const
    {
        const auto* port = lilv_plugin_get_port_by_index (&host.getPlugin(), portIndex);
        return port != nullptr ? lilv_node_as_string (lilv_port_get_symbol (&host.getPlugin(), port)) : "?";
    }

    static void write (LV2UI_Controller controller, uint32_t portIndex, uint32_t size, uint32_t protocol, const void* buffer)
    {
        auto& self = *static_cast<BareLv2Ui*> (const_cast<void*> (controller));
        // Protocol 0 is LV2's plain float value. Anything else is dropped before the buffer is
        // read, and is neither recorded nor passed to the host.
        if (protocol != 0 || size != sizeof (float))
            return;
        const auto value = *static_cast<const float*> (buffer);
        const auto symbol = self.symbolOf (portIndex);
        self.writes.push_back ({ symbol, value });
        self.host.control (symbol) = value;
    }

    static void touch (LV2UI_Feature_Handle handle, uint32_t portIndex, bool grabbed)
    {
        auto& self = *static_cast<BareLv2Ui*> (handle);
        self.touches.push_back ({ self.symbolOf (portIndex), grabbed });
    }

    BareLv2Host& host;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    std::string bundlePath;
    juce::Component window;
    LV2UI_Touch touchFeature { this, touch };
};

} // namespace vexil::test
