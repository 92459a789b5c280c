/*
 * Draws the fixed parts of a solved layout. Section panels and titles come first, then the
 * dividers between sub-columns, the sub-header chips and the captions, so that later layers lie
 * over the panels. Positions stay in design units until they are multiplied by the scale just
 * before drawing, and the Result itself is not changed.
 */
#include "Layout.h"

#include "qv/Palette.h"
#include "qv/SharedDrawing.h"
#include "qv/Typefaces.h"

#include <algorithm>
#include <cmath>

namespace qv::layout
{
    namespace
    {
        // Where the divider between two neighbouring sub-columns goes: the middle of the gap
        // between their contents, or between their headers when the contents touch.
        float dividerX (const Result& result, const SectionBox& section, const SubHeader& left, const SubHeader& right)
        {
            // The colour index ties a header to its placements, and the centre test keeps out
            // other sections that use the same index. If two columns of one section share an
            // index, both contents cover both columns, and the headers decide instead.
            const auto contentOf = [&] (const SubHeader& header)
            {
                auto area = header.bounds();
                for (const auto& placement : result.placements)
                    if (placement.colourIndex == header.colourIndex
                        && section.bounds.contains (placement.bounds().getCentre()))
                        area = area.getUnion (placement.bounds());
                return area;
            };

            const auto leftEdge = contentOf (left).getRight();
            const auto rightEdge = contentOf (right).getX();
            if (rightEdge > leftEdge)
                return (leftEdge + rightEdge) * 0.5f;
            return (left.bounds().getRight() + right.x) * 0.5f;
        }

        void paintDividers (const Result& result, juce::Graphics& g, float s)
        {
            const auto thickness = juce::jmax (0.75f * s, 1.0f);

            for (const auto& section : result.sections)
            {
                std::vector<const SubHeader*> headers;
                for (const auto& header : result.subHeaders)
                    if (section.bounds.contains (header.bounds().getCentre()))
                        headers.push_back (&header);

                std::stable_sort (headers.begin(), headers.end(),
                                  [] (const SubHeader* a, const SubHeader* b) { return a->x < b->x; });

                for (size_t i = 1; i < headers.size(); ++i)
                {
                    const auto& left = *headers[i - 1];
                    const auto& right = *headers[i];
                    // Headers on different lines have no common gap to mark.
                    if (std::abs (left.y - right.y) > 1.0f)
                        continue;

                    const auto x = std::round (dividerX (result, section, left, right) * s);
                    // The line starts 14 units under the header and stops 22 above the section's
                    // edge; a section too low for that gets none.
                    const auto top = (left.y + left.h + 14.0f) * s;
                    const auto bottom = (section.bounds.getBottom() - 22.0f) * s;
                    if (bottom <= top)
                        continue;

                    // A line in the palette colour with a faint white one beside it: at scale 1
                    // they cover x - 0.5 to x + 0.5 and x + 0.5 to x + 1.5.
                    g.setColour (palette::line.withAlpha ((juce::uint8) 0x80));
                    g.fillRect (juce::Rectangle<float> (x - s * 0.5f, top, thickness, bottom - top));
                    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
                    g.fillRect (juce::Rectangle<float> (x + s * 0.5f, top, thickness, bottom - top));
                }
            }
        }
    }

    void Result::paint (juce::Graphics& g, float s, const std::function<bool (const SubHeader&)>& isActive) const
    {
        for (const auto& section : sections)
        {
            const auto area = section.bounds * s;
            drawSectionPanel (g, area, s, true);

            // 24 is the padding of both sides and 22 the dice's 18 plus its gap of 4, so a section
            // 200 wide with dice leaves 154. A very narrow section gives zero, not a negative
            // width.
            const auto titleWidth = juce::jmax (0.0f, section.bounds.getWidth() - 24.0f - (section.diceName.isNotEmpty() ? 22.0f : 0.0f));
            const juce::Rectangle<float> title (section.bounds.getX() + 12.0f, section.bounds.getY(), titleWidth, 24.0f);
            drawSectionTitle (g, title * s, section.title, s, juce::Justification::centredLeft, 1);
        }

        paintDividers (*this, g, s);

        const auto chipFont = fontOf (uiMediumTypeface(), 12.0f * s, true);
        for (const auto& header : subHeaders)
        {
            // Without a callback every chip is drawn active.
            const auto active = isActive ? isActive (header) : true;
            drawSubHeaderChip (g, header.bounds() * s, (header.emphasised ? 8.0f : 5.0f) * s,
                               sectionColour (header.colourIndex), active, header.title, chipFont, s);
        }

        g.setFont (fontOf (uiTypeface(), 12.0f * s));
        g.setColour (palette::sand);
        for (const auto& label : labels)
            g.drawText (label.text, label.bounds() * s, juce::Justification::centred, false);
    }
}
