/*
 * Checks the layout solver, which turns a Spec of bands, sections, rows and cells into a Result of
 * named rectangles in design units. The first tests pin the real editor's layout to exact numbers;
 * the LayoutSolver tests use small specs in which the sharing of spare space can be worked out by
 * hand. The fixed frame recurs in the sums: 12 units of margin left and right, 8 between
 * neighbours, and 48 above and 38 below the bands. Other tests cover the step from a Result to
 * components: scaling, property tags and slider tints.
 */
#include "corvane/EditorSpec.h"
#include "qv/Palette.h"
#include "qv/layout/Layout.h"

#include <gtest/gtest.h>

using namespace qv::layout;

namespace
{
    // Solved once on first use and shared by the tests that read it, which is why it is handed out
    // as const.
    const Result& delayLayout()
    {
        static const Result result = solve (corvane::makeEditorSpec());
        return result;
    }

    // The returned pointer refers into the result's own vector, so the result must outlive it and
    // stay unmodified. An unknown ID gives null.
    const SectionBox* sectionNamed (const Result& result, const juce::String& id)
    {
        for (const auto& section : result.sections)
            if (section.id == id)
                return &section;
        return nullptr;
    }

    // Comparing rectangles as text makes a failed check print readable coordinates.
    std::string describe (juce::Rectangle<float> r)
    {
        return r.toString().toStdString();
    }

    // One row of medium knobs, with cells named by the ID plus an index: "a" with 5 knobs gives a0
    // to a4. The grows flag marks the section as a taker of spare width.
    Node sectionOfKnobs (const juce::String& id, int knobs, bool grows = false)
    {
        std::vector<Cell> cells;
        for (int i = 0; i < knobs; ++i)
            cells.emplace_back (id + juce::String (i));
        auto node = Node::makeSection (id, id, { Row (medium, cells) });
        node.grow = grows;
        return node;
    }

    Spec oneBand (Node band)
    {
        Spec spec;
        spec.name = "X";
        spec.bands.push_back (std::move (band));
        return spec;
    }
}

TEST (DelayEditorLayout, DesignSizeAndSectionRectangles)
{
    const auto& result = delayLayout();
    EXPECT_EQ (result.width, 872);
    EXPECT_EQ (result.height, 440);

    // Both bands fill 872 - 24 = 848 units: 480 + 8 + 360 in the first, 446 + 8 + 193 + 8 + 193 in
    // the second. Downwards, 48 + 220 + 8 + 126 + 38 gives the height of 440.
    const std::vector<std::pair<const char*, juce::Rectangle<float>>> expected {
        { "delay", { 12, 48, 480, 220 } },          // takes band 1's 8 units of slack and the 4 extra rows
        { "tape", { 500, 48, 360, 220 } },
        { "shuffle-section", { 12, 276, 446, 126 } }, // band 2's slack of 4 shared 2, 1, 1 by width
        { "ping", { 466, 276, 193, 126 } },
        { "output-section", { 667, 276, 193, 126 } },
    };

    // The loop only looks up the expected IDs, so this count is what catches an additional
    // section.
    ASSERT_EQ (result.sections.size(), expected.size());
    for (const auto& [id, bounds] : expected)
    {
        const auto* section = sectionNamed (result, id);
        ASSERT_NE (section, nullptr) << id;
        EXPECT_EQ (describe (section->bounds), describe (bounds)) << id;
    }
}

TEST (DelayEditorLayout, ControlCaptionAndDicePlacements)
{
    const auto& result = delayLayout();

    // The wave spans the delay section less 12 units on each side: x = 12 + 12 and width = 480 -
    // 24. The sync button and the division combo differ in height but share the centre line y =
    // 170.
    const std::vector<std::pair<const char*, juce::Rectangle<float>>> expected {
        { "time", { 252, 136, 112, 104 } },
        { "wave", { 24, 72, 456, 48 } },
        { "delay$dice", { 462, 51, 18, 18 } },
        { "division", { 144, 157, 104, 26 } },
        { "sync", { 32, 158, 104, 24 } },
    };
    for (const auto& [name, bounds] : expected)
    {
        const auto* placement = result.find (name);
        ASSERT_NE (placement, nullptr) << name;
        EXPECT_EQ (describe (placement->bounds()), describe (bounds)) << name;
    }

    ASSERT_EQ (result.labels.size(), 1u);
    EXPECT_EQ (result.labels[0].text, "Division");
    // The caption ends at 143 + 14 = 157, exactly where the combo begins, and reaches 4 units past
    // it on both sides.
    EXPECT_EQ (describe (result.labels[0].bounds()), describe ({ 140, 143, 112, 14 }));

    for (const auto& section : result.sections)
    {
        EXPECT_EQ (section.diceName, section.id + "$dice");
        // The dice has a placement of its own but must stay out of the list of names in its
        // section.
        EXPECT_FALSE (section.names.contains (section.diceName)) << section.id;
        EXPECT_NE (result.find (section.diceName), nullptr);
    }
    EXPECT_EQ (sectionNamed (result, "delay")->names,
               juce::StringArray ({ "wave", "sync", "division", "time", "feedback" }));
}

TEST (DelayEditorLayout, BoundsOfScalesBothEdges)
{
    Result result;
    result.placements.push_back ({ "a", 12, 48, 100, 40 });
    result.placements.push_back ({ "b", 0.3f, 0.3f, 1.0f, 1.0f });

    // Left and right edges 12 and 112 scale to 18 and 168, top and bottom 48 and 88 to 72 and 132,
    // which leaves 150 by 60.
    EXPECT_EQ (result.boundsOf ("a", 1.5f), juce::Rectangle<int> (18, 72, 150, 60));
    // 0.3 and 1.3 round to 0 and 1 at scale 1: the far edge is rounded, not the size.
    EXPECT_EQ (result.boundsOf ("b", 1.0f), juce::Rectangle<int> (0, 0, 1, 1));
    // An unknown name gives an empty rectangle, not an error.
    EXPECT_EQ (result.boundsOf ("missing", 2.0f), juce::Rectangle<int>());

    EXPECT_EQ (delayLayout().boundsOf ("time", 2.0f), juce::Rectangle<int> (504, 272, 224, 208));
}

TEST (LayoutSolver, HorizontalSlackGoesToGrowingChildOnly)
{
    // 5 knobs (444) + 2 knobs (192) + gap = 644 wide; the header estimate makes the editor wider.
    auto spec = oneBand (Node::makeGroup ({ sectionOfKnobs ("a", 5), sectionOfKnobs ("b", 2, true) }));
    spec.headerLeftWide = spec.headerRightWide = true;

    const auto result = solve (spec);
    ASSERT_EQ (result.sections.size(), 2u);
    // Spare width is what remains after the two margins (24) and the natural content: 444 + 8 +
    // 192 = 644.
    const auto slack = (float) result.width - 24.0f - 644.0f;
    // Without spare width the checks below would pass whether or not the growing child was
    // preferred.
    ASSERT_GT (slack, 0.0f);
    EXPECT_EQ (result.sections[0].bounds.getWidth(), 444.0f);
    EXPECT_EQ (result.sections[1].bounds.getWidth(), 192.0f + slack);
    EXPECT_EQ (result.sections[1].bounds.getRight(), (float) result.width - 12.0f);
}

TEST (LayoutSolver, WithoutGrowingChildSlackIsSharedByWidth)
{
    auto spec = oneBand (Node::makeGroup ({ sectionOfKnobs ("a", 5), sectionOfKnobs ("b", 2) }));
    spec.headerLeftWide = spec.headerRightWide = true;

    const auto result = solve (spec);
    const auto slack = (float) result.width - 24.0f - 644.0f;
    // The share is in proportion to natural width, and the gap does not count: 444 + 192 = 636.
    // Only the first share is rounded; the second section takes the remainder, so the right edge
    // still meets the margin exactly.
    const auto first = (float) juce::roundToInt (slack * 444.0f / 636.0f);
    EXPECT_EQ (result.sections[0].bounds.getWidth(), 444.0f + first);
    EXPECT_EQ (result.sections[1].bounds.getWidth(), 192.0f + slack - first);
    EXPECT_EQ (result.sections[1].bounds.getRight(), (float) result.width - 12.0f);
}

TEST (LayoutSolver, KnobCaptionSitsAboveFullCellAndHeightRoundsIntoFirstBand)
{
    auto section = Node::makeSection ("s", "S", { Row (large, { Cell ("k", 1, knob, "Caption") }) });
    // Switching the dice off has to leave both the section's dice name empty and the placement
    // absent, as checked at the end.
    section.dice = false;
    const auto result = solve (oneBand (section));

    // 86 + 36 + 104 = 226 rounds up to 232; the first band takes the 6 extra units.
    EXPECT_EQ (result.height, 232);
    EXPECT_EQ (describe (result.sections[0].bounds), describe ({ 12, 48, (float) result.width - 24, 146 }));

    const auto* knobPlacement = result.find ("k");
    ASSERT_NE (knobPlacement, nullptr);
    EXPECT_EQ (knobPlacement->h, 104.0f);
    // Section top, then 24 units above the row, then half of the 6 extra units, because the slack
    // is split evenly above and below the row.
    EXPECT_EQ (knobPlacement->y, 48.0f + 24.0f + 3.0f);
    ASSERT_EQ (result.labels.size(), 1u);
    // The caption is placed in the 14 units above the knob and takes nothing from its full cell
    // height of 104.
    EXPECT_EQ (result.labels[0].y, knobPlacement->y - 14.0f);
    EXPECT_TRUE (result.sections[0].diceName.isEmpty());
    EXPECT_EQ (result.find ("s$dice"), nullptr);
}

TEST (LayoutSolver, TagControlReplacesParameterList)
{
    juce::Component control;
    // Leaves a list behind, as if the control had served several parameters; tagging it with a
    // single one must remove that list, not sit beside it.
    control.getProperties().set ("qvParameterIDs", juce::Array<juce::var> { "a", "b" });

    // An empty cell name falls back to the parameter ID; the second call shows that a given name
    // wins.
    tagControl (control, "mix", {});
    EXPECT_FALSE (control.getProperties().contains ("qvParameterIDs"));
    EXPECT_EQ (control.getProperties()["qvParameterID"].toString(), "mix");
    EXPECT_EQ (control.getProperties()["qvLayoutCell"].toString(), "mix");

    tagControl (control, "mix", "cell");
    EXPECT_EQ (control.getProperties()["qvLayoutCell"].toString(), "cell");
}

TEST (LayoutSolver, SubColumnsSplitTheSectionAndCarryTheirColours)
{
    auto section = Node::makeSection ("s", "S", {});
    // The first column asks for colour -1 and has two knobs; the second asks for colour 4, has one
    // knob and an inline icon, and is emphasised. The differences let the checks tell the columns
    // apart.
    section.subColumns.push_back ({ "a", "A", { Row (small, { "k1", "k2" }) }, -1, {}, false });
    section.subColumns.push_back ({ "b", "B", { Row (small, { "k3" }) }, 4, { { "i", {}, false, 14 } }, true });

    const auto result = solve (oneBand (section));

    // Two columns of 128 (the widest row) + 24; 36 + 20 + 60 = 116 high, rounded up to 122.
    EXPECT_EQ (result.width, 304);
    EXPECT_EQ (describe (result.sections[0].bounds), describe ({ 12, 48, 280, 122 }));

    // The columns cover x = 24 to 152 and 152 to 280. Header b loses 16 of its 120 units to the 14
    // unit icon and a gap of 2, and k3 starts at 152 + (128 - 64) / 2 = 184.
    const std::vector<std::tuple<const char*, juce::Rectangle<float>, int>> expected {
        { "a", { 28, 74, 120, 16 }, 0 },   // a negative colour index takes the column's position
        { "b", { 156, 74, 104, 16 }, 4 },  // narrowed by the inline icon
        { "i", { 262, 75, 14, 14 }, 4 },
        { "k1", { 24, 95, 64, 60 }, 0 },   // small rows are 60 high in a sub-column; 6 units of slack split round the row
        { "k3", { 184, 95, 64, 60 }, 4 },  // centred in its column
    };
    for (const auto& [name, bounds, colour] : expected)
    {
        const auto* placement = result.find (name);
        ASSERT_NE (placement, nullptr) << name;
        EXPECT_EQ (describe (placement->bounds()), describe (bounds)) << name;
        EXPECT_EQ (placement->colourIndex, colour) << name;
    }

    ASSERT_EQ (result.subHeaders.size(), 2u);
    EXPECT_EQ (result.subHeaders[0].colourIndex, 0);
    EXPECT_TRUE (result.subHeaders[1].emphasised);
    // Names run column by column: the header, its inline icons, then the cells of its rows.
    EXPECT_EQ (result.sections[0].names, juce::StringArray ({ "a", "k1", "k2", "b", "i", "k3" }));
}

TEST (LayoutSolver, PlaceSetsBoundsAndTintsTheSliderInside)
{
    Result result;
    // The last value is the colour index: 5 asks for a tint and -1 for none.
    result.placements.push_back ({ "tinted", 10, 20, 30, 40, medium, knob, 5 });
    result.placements.push_back ({ "plain", 1, 2, 3, 4, medium, knob, -1 });

    juce::Component holder;
    juce::Label first;
    juce::Slider slider;
    // The label goes in first, so the slider has to be found among the children and not assumed to
    // be child 0.
    holder.addChildComponent (first);
    holder.addChildComponent (slider);

    result.place (holder, "tinted", 2.0f);
    EXPECT_EQ (holder.getBounds(), juce::Rectangle<int> (20, 40, 60, 80));
    // An opaque ARGB value does not fit a signed int and turns negative. Going through int before
    // widening gives the expected side the same sign as the stored property.
    EXPECT_EQ ((juce::int64) slider.getProperties()["arcColour"], (juce::int64) (int) qv::sectionColour (5).getARGB());

    // Here the slider itself is placed, with no holder, and the negative index must leave its
    // properties untouched.
    juce::Slider alone;
    result.place (alone, "plain", 1.0f);
    EXPECT_EQ (alone.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_FALSE (alone.getProperties().contains ("arcColour"));
}
