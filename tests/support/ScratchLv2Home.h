#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vexil::test
{

// JUCE's LV2 hosting reads ~/.lv2 and then the system's LV2 folders before any folder a host
// names, and keeps the first copy of a plug-in it meets. A test process that hosts the built
// bundle therefore runs with a home of its own, whose .lv2 holds a link to that bundle and nothing
// else: whatever copy the user has installed, the tests load the build's. Made before JUCE starts
// and removed, with anything written into it, when the process ends.
class ScratchLv2Home
{
public:
    explicit ScratchLv2Home (const std::filesystem::path& bundle)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        auto pattern = (fs::temp_directory_path (error) / "vexil-test-home-XXXXXX").string();
        if (error || mkdtemp (pattern.data()) == nullptr)
            return; // the tests then say so if an installed copy comes before the build

        home = pattern;
        fs::create_directory (home / ".lv2", error);
        fs::create_directory_symlink (fs::absolute (bundle), home / ".lv2" / bundle.filename(), error);

        // X clients look for the display's cookie in the home unless told where it is.
        if (std::getenv ("XAUTHORITY") == nullptr)
            if (const auto* userHome = std::getenv ("HOME"))
                setenv ("XAUTHORITY", (fs::path (userHome) / ".Xauthority").c_str(), 1);
        setenv ("HOME", home.c_str(), 1);
    }

    ~ScratchLv2Home()
    {
        std::error_code error;
        if (! home.empty())
            std::filesystem::remove_all (home, error); // the link goes, not the bundle
    }

    ScratchLv2Home (const ScratchLv2Home&) = delete;
    ScratchLv2Home& operator= (const ScratchLv2Home&) = delete;

private:
    std::filesystem::path home;
};

} // namespace vexil::test
