/*
 * Decodes each sequence to its code point in one forward pass and stops at the first fault; empty
 * input is valid.
 */
#include "Utf8.h"

namespace ambient
{

bool isValidUtf8 (const char* data, size_t size) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (data);

    for (size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];
        if (lead == 0)
            return false;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        unsigned int code = 0, minimum = 0;
        // minimum is the smallest code that needs this length, so C0 80, which decodes to 0, fails
        // as overlong.
        if ((lead & 0xe0) == 0xc0)      { extra = 1; code = lead & 0x1fu; minimum = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { extra = 2; code = lead & 0x0fu; minimum = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { extra = 3; code = lead & 0x07u; minimum = 0x10000; }
        else return false;

        // size - i includes the lead byte, so it must exceed extra.
        if (size - i <= extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            const auto next = bytes[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            // E2 82 AC gives 2, then 0x82, then 0x20AC.
            code = (code << 6) | (next & 0x3fu);
        }

        if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace ambient
