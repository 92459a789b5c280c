#pragma once

#include <juce_core/juce_core.h>

namespace ambient
{

// Opens a folder in the system's file browser. The path reaches the browser as one argument and
// never passes through a shell, whatever characters the user's folder names hold. False when
// nothing could be started.
bool showFolderInBrowser (const juce::File& folder);

} // namespace ambient
