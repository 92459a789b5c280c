#include "PluginLoader.h"

namespace vexil
{

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& file, double sampleRate, int blockSize,
                                                       juce::String& error)
{
   #if JUCE_WINDOWS
    // JUCE's VST3 hosting on Windows opens the module file inside a bundle, not the bundle itself.
    if (file.isDirectory())
        return loadPlugin (file.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (file.getFileName()),
                           sampleRate, blockSize, error);
   #endif

    if (! file.exists())
    {
        error = "no such plug-in file: " + file.getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, file.getFullPathName());

    if (descriptions.isEmpty())
    {
        error = "not a loadable VST3 plug-in: " + file.getFullPathName();
        return nullptr;
    }

    auto instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    if (instance == nullptr && error.isEmpty())
        error = "the plug-in could not be instantiated: " + file.getFullPathName();
    return instance;
}

#if JUCE_PLUGINHOST_LV2
std::unique_ptr<juce::AudioPluginInstance> loadLv2Plugin (const juce::File& bundle, const juce::String& uri,
                                                          double sampleRate, int blockSize, juce::String& error)
{
    if (! bundle.getChildFile ("manifest.ttl").existsAsFile())
    {
        error = "no LV2 bundle at " + bundle.getFullPathName();
        return nullptr;
    }

    // A host scans the user's and the system's LV2 folders; the plug-in world keeps the first
    // bundle it meets for a URI. The bundle's own folder is searched only when none of them holds
    // the plug-in.
    juce::LV2PluginFormat format;
    format.searchPathsForPlugins (format.getDefaultLocationsToSearch(), true, false);
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, uri);
    if (descriptions.isEmpty())
    {
        format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
        format.findAllTypesForFile (descriptions, uri);
    }
    if (descriptions.isEmpty())
    {
        error = "no plug-in " + uri + " in " + bundle.getFullPathName();
        return nullptr;
    }

    // The description carries the modification time of the bundle it was read from.
    if (descriptions[0]->lastFileModTime != bundle.getLastModificationTime())
    {
        error = lv2ShadowedError + uri + " is found before " + bundle.getFullPathName();
        return nullptr;
    }

    auto instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    if (instance == nullptr && error.isEmpty())
        error = "the plug-in could not be instantiated: " + uri;
    return instance;
}
#endif

} // namespace vexil
