#pragma once

#include <cstddef>

namespace ambient
{

// Strict UTF-8: no overlong forms, surrogates, code points above U+10FFFF, truncated sequences
// or zero bytes. The framework's string classes assume valid UTF-8 and read past the end of
// anything else.
bool isValidUtf8 (const char* data, size_t size) noexcept;

} // namespace ambient
