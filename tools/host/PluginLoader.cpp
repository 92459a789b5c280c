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

} // namespace vexil
