/*
 * Checks the function that rewrites a font's Windows line metrics to match its horizontal header.
 * The two helpers read the raw font bytes through the table directory, independently of the code
 * under test. One test compares the changed values and the resulting text measurements with the
 * original font; the other passes cut or garbled data, which has to come back byte for byte.
 */
#include "qv/FontData.h"

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <utility>

namespace
{
    // Where the table tagged `tag` starts in the font data and how long it is.
    std::pair<size_t, size_t> tableExtent (const juce::MemoryBlock& font, const char* tag)
    {
        const auto* bytes = static_cast<const juce::uint8*> (font.getData());
        // The directory holds the table count as a big-endian 16-bit number at byte 4, then
        // 16-byte records from byte 12. In each record the tag is at 0, the offset at 8 and the
        // length at 12.
        for (size_t i = 0; i < juce::ByteOrder::bigEndianShort (bytes + 4); ++i)
        {
            const auto* record = bytes + 12 + 16 * i;
            if (std::memcmp (record, tag, 4) == 0)
                return { juce::ByteOrder::bigEndianInt (record + 8), juce::ByteOrder::bigEndianInt (record + 12) };
        }
        // The failure is recorded but the caller carries on with { 0, 0 }, so values read
        // afterwards come from the start of the font and mean nothing.
        ADD_FAILURE() << "no table " << tag;
        return {};
    }

    int tableValue (const juce::MemoryBlock& font, const char* tag, size_t offset)
    {
        return juce::ByteOrder::bigEndianShort (static_cast<const juce::uint8*> (font.getData()) + tableExtent (font, tag).first + offset);
    }
}

TEST (FontData, WindowsLineMetricsFollowTheHorizontalHeader)
{
    struct Case { const char* data; int size; int ascent, descent; };
    for (const auto& font : { Case { BinaryData::ArchivoRegular_ttf, BinaryData::ArchivoRegular_ttfSize, 878, 210 },
                              Case { BinaryData::SoraLight_ttf, BinaryData::SoraLight_ttfSize, 970, 290 },
                              Case { BinaryData::JetBrainsMonoRegular_ttf, BinaryData::JetBrainsMonoRegular_ttfSize, 1020, 300 } })
    {
        const juce::MemoryBlock original (font.data, (size_t) font.size);
        const auto unified = qv::withUnifiedLineMetrics (font.data, (size_t) font.size);
        ASSERT_EQ (unified.getSize(), original.getSize());
        // Bytes 74 and 76 of this table are the Windows ascent and descent. Both are stored as
        // positive distances, unlike the header's descender, which is negative below the baseline.
        EXPECT_EQ (tableValue (unified, "OS/2", 74), font.ascent);
        EXPECT_EQ (tableValue (unified, "OS/2", 76), font.descent);
        EXPECT_EQ ((juce::int16) tableValue (unified, "hhea", 4), font.ascent) << "the header itself is kept";

        // FreeType already measures by the header, so text measures the same as from the original.
        const auto before = juce::Font (juce::Typeface::createSystemTypefaceFor (original.getData(), original.getSize())).withHeight (20.0f);
        const auto after = juce::Font (juce::Typeface::createSystemTypefaceFor (unified.getData(), unified.getSize())).withHeight (20.0f);
        EXPECT_FLOAT_EQ (after.getStringWidthFloat ("Feedback 45 %"), before.getStringWidthFloat ("Feedback 45 %"));
        EXPECT_FLOAT_EQ (after.getAscent(), before.getAscent());
    }
}

TEST (FontData, DataThatIsNotAWholeFontIsCopiedUnchanged)
{
    const juce::MemoryBlock font (BinaryData::ArchivoRegular_ttf, (size_t) BinaryData::ArchivoRegular_ttfSize);

    const auto [os2Start, os2Length] = tableExtent (font, "OS/2");
    const auto [hheaStart, hheaLength] = tableExtent (font, "hhea");
    // One byte short of the end of whichever table lies later: the directory is whole, but that
    // table is not.
    const auto cutInTable = juce::jmax (os2Start + os2Length, hheaStart + hheaLength) - 1;

    // 5 bytes cut the header, 12 hold the header without a record, and 100 hold five records and
    // half of a sixth (12 + 5 * 16 = 92).
    for (const size_t size : { (size_t) 0, (size_t) 5, (size_t) 12, (size_t) 100, cutInTable })
    {
        const auto copy = qv::withUnifiedLineMetrics (font.getData(), size);
        ASSERT_EQ (copy.getSize(), size);
        if (size > 0) // an empty block's data is null, which memcmp may not be given
        {
            EXPECT_EQ (std::memcmp (copy.getData(), font.getData(), size), 0) << size << " bytes: tables reach past the end";
        }
    }

    auto garbled = font;
    // The table count now reads 65535 and each offset 0xffffffff, far past the end of the data.
    garbled.fillWith (0xff);
    EXPECT_EQ (qv::withUnifiedLineMetrics (garbled.getData(), garbled.getSize()), garbled);
}
