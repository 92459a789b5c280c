/*
 * Finds the hhea and OS/2 tables in a copy of the font, overwrites two OS/2 fields with values
 * derived from hhea, and then renews the checksum in the OS/2 table's record. The helpers treat
 * numbers as big-endian, as the font format does, whatever the host's byte order. A failed lookup
 * ends the work before the first write, leaving the copy identical to the input.
 */
#include "FontData.h"

namespace qv
{
    namespace
    {
        struct Table
        {
            size_t record = 0, offset = 0, length = 0;
        };

        juce::uint32 read32 (const juce::uint8* p) { return juce::ByteOrder::bigEndianInt (p); }
        juce::uint16 read16 (const juce::uint8* p) { return juce::ByteOrder::bigEndianShort (p); }

        void write16 (juce::uint8* p, juce::uint16 value)
        {
            p[0] = (juce::uint8) (value >> 8);
            p[1] = (juce::uint8) value;
        }

        void write32 (juce::uint8* p, juce::uint32 value)
        {
            write16 (p, (juce::uint16) (value >> 16));
            write16 (p + 2, (juce::uint16) value);
        }

        // The table's record and extent, when the record exists and the table lies inside the data
        // with at least `needed` bytes.
        bool findTable (const juce::uint8* font, size_t size, const char* tag, size_t needed, Table& table)
        {
            if (size < 12)
                return false;
            const size_t count = read16 (font + 4);
            for (size_t i = 0; i < count && 12 + 16 * (i + 1) <= size; ++i)
            {
                const auto* record = font + 12 + 16 * i;
                if (std::memcmp (record, tag, 4) != 0)
                    continue;
                table = { 12 + 16 * i, read32 (record + 8), read32 (record + 12) };
                // The offset is checked first so that the subtraction cannot wrap; adding offset
                // and length could overflow where size_t has 32 bits.
                return table.length >= needed && table.offset <= size && table.length <= size - table.offset;
            }
            return false;
        }

        juce::uint32 checksum (const juce::uint8* table, size_t length)
        {
            juce::uint32 sum = 0;
            for (size_t i = 0; i < length; i += 4)
            {
                // A last group shorter than four bytes is padded with zeros: 78 bytes make 19 full
                // words and one holding the last 2.
                juce::uint8 word[4] = {};
                std::memcpy (word, table + i, juce::jmin ((size_t) 4, length - i));
                sum += read32 (word);
            }
            return sum;
        }
    }

    juce::MemoryBlock withUnifiedLineMetrics (const void* data, size_t size)
    {
        juce::MemoryBlock copy (data, size);
        auto* font = static_cast<juce::uint8*> (copy.getData());

        constexpr size_t winAscentOffset = 74, winDescentOffset = 76;
        Table hhea, os2;
        if (font == nullptr || ! findTable (font, size, "hhea", 8, hhea)
            || ! findTable (font, size, "OS/2", winDescentOffset + 2, os2))
            return copy;

        const auto ascender = (juce::int16) read16 (font + hhea.offset + 4);
        const auto descender = (juce::int16) read16 (font + hhea.offset + 6);
        write16 (font + os2.offset + winAscentOffset, (juce::uint16) juce::jmax (0, (int) ascender));
        // The descender is normally negative while this field counts downwards as a positive
        // number: -500 becomes 500, and a positive descender becomes 0.
        write16 (font + os2.offset + winDescentOffset, (juce::uint16) juce::jmax (0, -(int) descender));

        // Loaders may check a table against its record's checksum; the whole-font adjustment in
        // the head table is informational and left as it is.
        write32 (font + os2.record + 4, checksum (font + os2.offset, os2.length));
        return copy;
    }
}
