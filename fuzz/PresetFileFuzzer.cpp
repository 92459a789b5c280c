#include "FuzzHarness.h"

#include "ambient/PresetLibrary.h"
#include "ambient/UserPresets.h"

namespace
{
    // The preset folder of a documents folder of the fuzzer's own, never the user's.
    struct PresetFolder
    {
        juce::TemporaryFile documents;
        ambient::ScopedDocumentsFolder scopedDocuments { documents.getFile() };
        juce::File file = ambient::getUserPresetFolder().getChildFile (juce::String ("Fuzz") + ambient::userPresetExtension);

        PresetFolder() { file.getParentDirectory().createDirectory(); }
        ~PresetFolder() { documents.getFile().deleteRecursively(); }
    };

    PresetFolder& presetFolder()
    {
        static PresetFolder folder;
        return folder;
    }
}

// Any bytes as a user preset file, loaded through the preset library, then a block and a save.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vexil::fuzz::Harness::get();
    presetFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& harness = vexil::fuzz::Harness::get();
    const auto& file = presetFolder().file;
    if (! file.replaceWithData (data, size))
        std::abort();

    ambient::PresetLibrary library (harness.getProcessor());
    library.loadEntry ({ file.getFileNameWithoutExtension(), -1, file });
    harness.finishInput();
    return 0;
}
