#include "FolderBrowser.h"

#if JUCE_LINUX || JUCE_BSD
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace ambient
{

bool showFolderInBrowser (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

#if JUCE_LINUX || JUCE_BSD
    // JUCE hands the path to /bin/sh here, where quotes, $ and backticks in a folder name would
    // run as commands; xdg-open is started directly instead. The intermediate child exits at once
    // so the browser is adopted by init and never lingers as a zombie of the host.
    const auto path = folder.getFullPathName().toStdString();
    const char* const argv[] = { "xdg-open", path.c_str(), nullptr };

    const auto child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        setsid();
        if (fork() == 0)
            execvp (argv[0], const_cast<char* const*> (argv));
        _exit (0);
    }

    int status = 0;
    waitpid (child, &status, 0);
    return true;
#else
    return folder.startAsProcess();
#endif
}

} // namespace ambient
