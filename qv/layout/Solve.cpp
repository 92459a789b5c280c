/*
 * Turns a Spec into a Result in two passes over the node tree. measure() works upwards and gives
 * each node its minimum size; solve() derives the window size from those and hands each band its
 * area. placeNode() then works downwards, sharing spare room among children until it reaches a
 * section, whose cells go through placeRow(). measure() has to come first, because spare room is
 * the area minus the measured minimum. Both passes read row heights and unit widths from the same
 * helpers, so they agree.
 */
#include "Layout.h"

#include "qv/Typefaces.h"

#include <cmath>

namespace qv::layout
{
    namespace
    {
        constexpr float gap = 8.0f;
        constexpr float sectionPadding = 12.0f;
        constexpr float titleHeight = 24.0f;
        constexpr float viewHeight = 48.0f;
        constexpr float subTitleHeight = 20.0f;
        constexpr float captionHeight = 14.0f;

        float rowHeight (int size, bool inSubColumn)
        {
            // Strips and unknown sizes share 40. Only a small row is lower inside a sub-column, so
            // measure() and placeRow() must pass the same flag for the same row.
            switch (size)
            {
                case large: return 104.0f;
                case medium: return 90.0f;
                case small: return inSubColumn ? 60.0f : 76.0f;
                default: return 40.0f;
            }
        }

        float unitWidth (int unitClass)
        {
            // The class starts as the row's size but is a separate field, so a small row can be
            // given the cell width of a large one. Medium, strip and other values share 84.
            switch (unitClass)
            {
                case large: return 112.0f;
                case small: return 64.0f;
                default: return 84.0f;
            }
        }

        int totalSpan (const Row& row)
        {
            int spans = 0;
            for (const auto& cell : row.cells)
                spans += cell.span;
            return spans;
        }

        float naturalWidth (const Row& row)
        {
            return (float) totalSpan (row) * unitWidth (row.unitClass);
        }

        // Title band of a section: the title alone, or the title with a view strip under it.
        float sectionTop (const Node& node)
        {
            // 36 is titleHeight plus 12 units that stay free below the last row, and 84 adds
            // viewHeight. The sums are written out, so they have to follow a change of either
            // constant.
            return node.secondaryView.isNotEmpty() ? 84.0f : 36.0f;
        }

        bool growsBelow (const Node& node)
        {
            if (node.grow)
                return true;
            for (const auto& child : node.children)
                if (growsBelow (child))
                    return true;
            return false;
        }

        // Measured from the real font, unlike the product name. Only placeNode() calls it, so
        // another font shifts the header controls of a section but leaves the design size alone.
        float headerTextWidth (const juce::String& text)
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (fontOf (uiTypeface(), 10.5f), text, 0.0f, 0.0f);
            return glyphs.getBoundingBox (0, -1, true).getWidth();
        }

        // Width of the product name in the editor header, estimated from character classes so
        // the design size does not depend on font rendering.
        float headerWidth (const Spec& spec)
        {
            // The name "AB 1" gives 3 * 0.66 + 0.3 = 2.28 units, so a title of about 78 and, with
            // both sides narrow, a header of about 254.
            float units = 0.0f;
            const juce::String narrow (" il.,:;'|!");
            for (auto c : spec.name.toUpperCase())
            {
                if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                    units += 0.66f;
                else if (narrow.containsChar (c))
                    units += 0.3f;
                else
                    units += 0.54f;
            }
            const auto title = units * 13.0f * 1.08f + 12.0f + 6.0f + 28.0f;
            return (spec.headerLeftWide ? 198.0f : 120.0f) + (title + 8.0f) + 8.0f + (spec.headerRightWide ? 190.0f : 40.0f);
        }

        int roundUpTo8 (float value)
        {
            return 8 * (int) std::ceil (value / 8.0f);
        }
    }

    Node Node::makeSection (juce::String id, juce::String title, std::vector<Row> rows, juce::String secondaryView)
    {
        Node node;
        node.kind = section;
        node.id = std::move (id);
        node.title = std::move (title);
        node.rows = std::move (rows);
        node.secondaryView = std::move (secondaryView);
        return node;
    }

    Node Node::makeGroup (std::vector<Node> children, int kind)
    {
        Node node;
        node.kind = kind;
        node.children = std::move (children);
        return node;
    }

    // Children are measured first, as a group's minimum is built from theirs: summed along its
    // direction, the largest across it. Sections with and without sub-columns have their own sums
    // further down.
    void Node::measure()
    {
        if (kind == horizontal || kind == vertical)
        {
            minWidth = minHeight = 0.0f;
            for (auto& child : children)
            {
                child.measure();
                if (kind == horizontal)
                {
                    minWidth += child.minWidth;
                    minHeight = juce::jmax (minHeight, child.minHeight);
                }
                else
                {
                    minWidth = juce::jmax (minWidth, child.minWidth);
                    minHeight += child.minHeight;
                }
            }
            // One gap fewer than children, and none for an empty group: two children of 200 and
            // 300 side by side need 508.
            const auto gaps = gap * (float) juce::jmax (0, (int) children.size() - 1);
            (kind == horizontal ? minWidth : minHeight) += gaps;
            return;
        }

        if (subColumns.empty())
        {
            // A single large row of three knobs with span 1 gives 3 * 112 + 24 = 360 wide and 36 +
            // 104 = 140 high.
            auto height = sectionTop (*this);
            float widest = 0.0f;
            for (const auto& row : rows)
            {
                widest = juce::jmax (widest, naturalWidth (row));
                height += rowHeight (row.size, false);
            }
            minWidth = widest + 2.0f * sectionPadding;
            minHeight = height;
            return;
        }

        subColumnWidth = 0.0f;
        for (const auto& column : subColumns)
            for (const auto& row : column.rows)
                subColumnWidth = juce::jmax (subColumnWidth, naturalWidth (row));

        // The first sub-column stands for all of them in height, here and in placeNode(), so it
        // has to hold the tallest stack of rows.
        auto height = sectionTop (*this) + subTitleHeight;
        for (const auto& row : subColumns.front().rows)
            height += rowHeight (row.size, true);

        minWidth = subColumnWidth * (float) subColumns.size() + 2.0f * sectionPadding;
        minHeight = height;
    }

    // Strips stretch to the full width, while other rows keep their natural width and are centred.
    // Each cell yields one placement, and a label if it has a caption.
    void Result::placeRow (const Row& row, float left, float top, float width, bool inSubColumn, int colourIndex)
    {
        const auto unit = unitWidth (row.unitClass);
        const auto spans = totalSpan (row);
        const auto slack = width - naturalWidth (row);
        const auto isStrip = row.size == strip;
        const auto h = rowHeight (row.size, inSubColumn);

        auto x = left + (isStrip ? 0.0f : slack * 0.5f);

        for (const auto& cell : row.cells)
        {
            auto w = (float) cell.span * unit;
            // Spare width goes out by span: at 84 a unit, spans 1 and 3 in 400 leave 64 and become
            // 100 and 300. The test keeps a row without spans from dividing by zero.
            if (isStrip && spans > 0)
                w += (float) cell.span * slack / (float) spans;

            juce::Rectangle<float> control (x, top, w, h);
            if (cell.kind != knob && cell.kind != panel)
            {
                const auto c = cell.kind == box ? 26.0f : 24.0f;
                control = { x + 4.0f, top + (h - c) * 0.5f, w - 8.0f, c };

                if (cell.labelBelow)
                {
                    // Centres the control in the upper part of the row instead: in a small row a
                    // box starts at 3 + 17 - 13 = 7.
                    const auto offset = row.size == small ? 3.0f : 4.0f;
                    const auto boxHeight = row.size == large ? 60.0f : (row.size == small ? 34.0f : 46.0f);
                    control.setY (top + offset + boxHeight * 0.5f - c * 0.5f);
                }
            }

            if (cell.label.isNotEmpty())
            {
                float captionY;
                if (! cell.labelBelow)
                {
                    // The control moves to the row's bottom to make room: in a strip of 40 a box
                    // of 26 starts at 14, exactly the caption's height. A knob stays put, so its
                    // caption lies above the row.
                    if (cell.kind != knob)
                        control.setY (top + h - control.getHeight());
                    captionY = control.getY() - captionHeight;
                }
                else
                {
                    // Above the control is still the first choice; only a caption that would leave
                    // the row goes to a fixed depth further down. The small-row box at 7 would put
                    // it at -7, so it goes to 40.
                    captionY = control.getY() - captionHeight;
                    if (captionY < top)
                        captionY = top + (row.size == large ? 67.0f : (row.size == small ? 40.0f : 53.0f));
                }
                labels.push_back ({ cell.label, x, captionY, w, captionHeight });
            }

            placements.push_back ({ cell.id, control.getX(), control.getY(), control.getWidth(), control.getHeight(),
                                    row.size, cell.kind, colourIndex });
            x += w;
        }
    }

    void Result::placeNode (const Node& node, juce::Rectangle<float> area)
    {
        const auto childCount = (int) node.children.size();

        if (node.kind == Node::vertical)
        {
            const auto slack = area.getHeight() - node.minHeight;
            // Each child gets a rounded equal share and the last one the remainder, so the heights
            // add up exactly: 20 spare among three gives 7, 7 and 6.
            const auto each = std::floor (slack / (float) juce::jmax (1, childCount) + 0.5f);
            auto y = area.getY();
            float given = 0.0f;
            for (int i = 0; i < childCount; ++i)
            {
                const auto& child = node.children[(size_t) i];
                const auto extra = i < childCount - 1 ? each : slack - given;
                given += extra;
                const auto h = child.minHeight + extra;
                placeNode (child, { area.getX(), y, area.getWidth(), h });
                y += h + gap;
            }
            return;
        }

        if (node.kind == Node::horizontal)
        {
            // If some child is marked to grow, at any depth, only such children share the spare
            // width; otherwise all do.
            bool anyGrows = false;
            for (const auto& child : node.children)
                anyGrows = anyGrows || growsBelow (child);

            std::vector<bool> shares;
            float weights = 0.0f;
            int lastSharing = -1;
            for (int i = 0; i < childCount; ++i)
            {
                const auto& child = node.children[(size_t) i];
                const auto sharing = ! anyGrows || growsBelow (child);
                shares.push_back (sharing);
                if (sharing)
                {
                    weights += child.minWidth;
                    lastSharing = i;
                }
            }

            const auto slack = area.getWidth() - node.minWidth;
            auto x = area.getX();
            float given = 0.0f;
            for (int i = 0; i < childCount; ++i)
            {
                const auto& child = node.children[(size_t) i];
                float extra = 0.0f;
                // Shares follow minimum width and are rounded, and the last sharer takes what is
                // left: 50 spare over 100, 200 and 300 gives 8, 17 and 25.
                if (i == lastSharing)
                    extra = slack - given;
                else if (shares[(size_t) i] && weights > 0.0f)
                    extra = (float) juce::roundToInt (slack * child.minWidth / weights);
                given += extra;
                const auto w = child.minWidth + extra;
                placeNode (child, { x, area.getY(), w, area.getHeight() });
                x += w + gap;
            }
            return;
        }

        // Indices rather than references, since both vectors may reallocate as they grow. This one
        // marks where the section's own placements begin.
        const auto firstPlacement = placements.size();
        sections.push_back ({ node.id, node.title, area, node.minHeight, {}, {} });
        const auto sectionIndex = sections.size() - 1;

        const auto slack = area.getHeight() - node.minHeight;
        const auto rowCount = node.subColumns.empty() ? node.rows.size() : node.subColumns.front().rows.size();
        // Each row gets an equal part of the spare height, half above and half below: 60 over two
        // rows gives 30 each, so the first row moves down 15. A shortage counts as zero.
        const auto perRow = rowCount > 0 ? juce::jmax (slack, 0.0f) / (float) rowCount : 0.0f;

        auto y = area.getY() + titleHeight;
        if (node.secondaryView.isNotEmpty())
        {
            placements.push_back ({ node.secondaryView, area.getX() + sectionPadding, y,
                                    area.getWidth() - 2.0f * sectionPadding, viewHeight, strip, view, -1 });
            y += viewHeight;
        }

        if (node.subColumns.empty())
        {
            for (const auto& row : node.rows)
            {
                placeRow (row, area.getX() + sectionPadding, y + perRow * 0.5f, area.getWidth() - 2.0f * sectionPadding,
                          false, -1);
                y += rowHeight (row.size, false) + perRow;
            }
        }
        else
        {
            const auto columnCount = (int) node.subColumns.size();
            const auto columnWidth = (area.getWidth() - 2.0f * sectionPadding) / (float) columnCount;
            for (int j = 0; j < columnCount; ++j)
            {
                const auto& column = node.subColumns[(size_t) j];
                const auto left = area.getX() + sectionPadding + (float) j * columnWidth;
                // Each placement in this column carries the index, which is how place() finds its
                // colour and dividerX() its extent.
                const auto colourIndex = column.colourIndex >= 0 ? column.colourIndex : j;

                // Icons take their room from the title: in a column of 200, two icons of 16 leave
                // 200 - 8 - 36 = 156 for it.
                float inlineWidth = 0.0f;
                for (const auto& item : column.items)
                    inlineWidth += (float) item.size + 2.0f;

                const juce::Rectangle<float> titleArea (left + 4.0f, y + 2.0f, columnWidth - 8.0f - inlineWidth, 16.0f);
                placements.push_back ({ column.name, titleArea.getX(), titleArea.getY(), titleArea.getWidth(),
                                        titleArea.getHeight(), strip, subTitle, colourIndex });
                subHeaders.push_back ({ column.name, column.title, titleArea.getX(), titleArea.getY(),
                                        titleArea.getWidth(), titleArea.getHeight(), colourIndex, column.emphasised });

                auto itemX = titleArea.getRight() + 2.0f;
                for (const auto& item : column.items)
                {
                    const auto size = (float) item.size;
                    placements.push_back ({ item.id, itemX, y + (subTitleHeight - size) * 0.5f, size, size, strip, icon,
                                            colourIndex });
                    itemX += size + 2.0f;
                }

                auto rowTop = y + subTitleHeight + perRow * 0.5f;
                for (const auto& row : column.rows)
                {
                    placeRow (row, left, rowTop, columnWidth, true, colourIndex);
                    rowTop += rowHeight (row.size, true) + perRow;
                }
            }
        }

        // Header items are laid out from the right edge leftwards: dice, then choice, then
        // buttons, each moving `right` past itself and its gap.
        auto right = area.getRight() - sectionPadding;
        juce::String diceName;
        if (node.dice)
        {
            right -= 18.0f;
            diceName = node.id + "$dice";
            placements.push_back ({ diceName, right, area.getY() + 3.0f, 18.0f, 18.0f, strip, icon, -1 });
            right -= 4.0f;
        }

        if (node.headerChoice.has_value())
        {
            float width = 0.0f;
            for (const auto& option : node.headerChoice->options)
                width += juce::jmax (headerTextWidth (option) + 24.0f, 16.0f);
            right -= width;
            placements.push_back ({ node.headerChoice->id, right, area.getY() + 3.0f, width, 20.0f, strip, headerControl, -1 });
            right -= 3.0f;
        }

        // Walked backwards, so that the buttons read from left to right in the order of the list.
        for (auto button = node.headerButtons.rbegin(); button != node.headerButtons.rend(); ++button)
        {
            const auto width = headerTextWidth (button->text) + 14.0f;
            right -= width;
            placements.push_back ({ button->id, right, area.getY() + 3.0f, width, 20.0f, strip,
                                    button->toggle ? headerControl : icon, -1 });
            right -= 3.0f;
        }

        auto& record = sections[sectionIndex];
        record.diceName = diceName;
        for (auto i = firstPlacement; i < placements.size(); ++i)
            if (diceName.isEmpty() || placements[i].name != diceName)
                record.names.add (placements[i].name);
    }

    // Takes the Spec by value because measuring writes into its nodes and a list of source items
    // replaces sourceWidth.
    Result solve (Spec spec)
    {
        Result result;

        if (! spec.sourceItems.empty())
        {
            // 16 is the strip's inner padding and 4 the gap between items, so a fixed 100 and a
            // flexible minimum of 60 need 180.
            float natural = 16.0f + 4.0f * (float) juce::jmax (0, (int) spec.sourceItems.size() - 1);
            for (const auto& item : spec.sourceItems)
                natural += item.width > 0.0f ? item.width : (float) item.minWidth;
            spec.sourceWidth = (int) std::ceil (natural);
        }

        float widestBand = 0.0f, bandHeights = 0.0f;
        for (auto& band : spec.bands)
        {
            band.measure();
            widestBand = juce::jmax (widestBand, band.minWidth);
            bandHeights += band.minHeight;
        }

        const auto widest = juce::jmax ((float) spec.sourceWidth + 24.0f, headerWidth (spec), widestBand + 24.0f);
        result.width = roundUpTo8 (widest);

        const auto bandCount = (int) spec.bands.size();
        // 86 is the 48 above the first strip plus 38 left below the last band; a source strip adds
        // 40 and a gap of 8.
        const auto natural = 86.0f + bandHeights + gap * (float) juce::jmax (0, bandCount - 1)
                             + (spec.sourceWidth != 0 ? 48.0f : 0.0f)
                             + (spec.workHeight != 0 ? (float) spec.workHeight + gap : 0.0f);
        result.height = roundUpTo8 (natural);
        const auto extraHeight = (float) result.height - natural;
        const auto width = (float) result.width;

        // The editor header takes the top 36 units.
        float y = 48.0f;

        if (spec.sourceWidth != 0)
        {
            result.placements.push_back ({ "$source", 12.0f, y, width - 24.0f, 40.0f, strip, view, -1 });

            const auto itemCount = (int) spec.sourceItems.size();
            float fixed = 4.0f * (float) juce::jmax (0, itemCount - 1);
            int flexible = 0;
            for (const auto& item : spec.sourceItems)
            {
                if (item.width > 0.0f)
                    fixed += item.width;
                else
                    ++flexible;
            }
            // Flexible items split the rest evenly; their minWidth counted only towards the
            // natural width. The lower limit of 1 avoids dividing by zero when all are fixed.
            const auto flexibleWidth = (width - 24.0f - 16.0f - fixed) / (float) juce::jmax (1, flexible);

            float x = 20.0f;
            for (const auto& item : spec.sourceItems)
            {
                const auto w = item.width > 0.0f ? item.width : flexibleWidth;
                // A spacer uses up width but leaves no placement to find.
                if (item.kind != spacer)
                {
                    const auto h = item.kind == subTitle ? 16.0f : 24.0f;
                    result.placements.push_back ({ item.id, x, 48.0f + (40.0f - h) * 0.5f, w, h, strip, item.kind, -1 });
                }
                x += w + 4.0f;
            }
            y = 96.0f;
        }

        if (spec.workHeight != 0)
        {
            const auto height = (float) spec.workHeight + extraHeight;
            const auto area = width - 24.0f;
            result.placements.push_back ({ "$work", 12.0f, y, area, height, strip, view, -1 });

            float fixed = gap * (float) juce::jmax (0, (int) spec.workItems.size() - 1);
            int flexible = 0;
            for (const auto& item : spec.workItems)
            {
                if (item.square)
                    fixed += height;
                else if (item.width > 0.0f)
                    fixed += item.width;
                else
                    ++flexible;
            }
            const auto flexibleWidth = (area - fixed) / (float) juce::jmax (1, flexible);

            float x = 12.0f;
            for (const auto& item : spec.workItems)
            {
                const auto w = item.square ? height : (item.width > 0.0f ? item.width : flexibleWidth);
                result.placements.push_back ({ item.id, x, y, w, height, strip, view, -1 });
                if (item.splits >= 1)
                {
                    const auto k = (float) item.splits;
                    // The parts lie inside the item, which keeps its own placement: a height of
                    // 204 in two parts gives 100 each, at 0 and 104, named with /0 and /1.
                    const auto part = (height - 4.0f * (k - 1.0f)) / k;
                    for (int j = 0; j < item.splits; ++j)
                        result.placements.push_back ({ item.id + "/" + juce::String (j), x, y + (float) j * (part + 4.0f),
                                                       w, part, strip, view, -1 });
                }
                x += w + gap;
            }
            y += height + gap;
        }

        for (int i = 0; i < bandCount; ++i)
        {
            const auto& band = spec.bands[(size_t) i];
            // Rounding the window height adds less than 8 units. The work area takes them if there
            // is one, otherwise the first band, so the margin below the last band stays 38.
            const auto extra = (i == 0 && spec.workHeight == 0) ? extraHeight : 0.0f;
            const juce::Rectangle<float> area (12.0f, y, width - 24.0f, band.minHeight + extra);
            result.placeNode (band, area);
            y += area.getHeight() + gap;
        }

        return result;
    }
}
