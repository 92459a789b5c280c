#pragma once

#include <juce_core/juce_core.h>

namespace qv
{
    // A copy of TrueType or OpenType font data whose Windows line metrics (the OS/2 table's
    // usWinAscent and usWinDescent) equal its horizontal header's ascender and descender. Windows
    // sizes text by the former, FreeType by the latter; where a font sets them apart, the same
    // font height draws smaller glyphs on Windows. With both equal, text has one size everywhere.
    // Data without both tables, or with tables outside the data, is copied unchanged.
    juce::MemoryBlock withUnifiedLineMetrics (const void* data, size_t size);
}
