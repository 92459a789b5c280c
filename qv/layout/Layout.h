#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

// A declarative editor description (Spec) and its solved form (Result) in design units, i.e.
// pixels at scale 1. An editor builds its Spec once, solves it once and only rescales the Result.
namespace qv::layout
{
    // Row sizes; any other value behaves like a strip.
    enum RowSize { large = 0, medium = 1, small = 2, strip = 3 };

    // Cell kinds. The engine emits icon, view, subTitle and headerControl itself.
    enum CellKind
    {
        knob = 0,
        box = 1,
        toggle = 2,
        icon = 3,
        view = 4,
        segmented = 5,
        subTitle = 7,
        headerControl = 9,
        spacer = 11,
        panel = 12
    };

    struct Cell
    {
        Cell (juce::String cellId) : id (std::move (cellId)) {}
        Cell (const char* cellId) : id (cellId) {}
        Cell (juce::String cellId, int cellSpan, int cellKind, juce::String caption = {}, bool captionBelow = false)
            : id (std::move (cellId)), span (cellSpan), kind (cellKind), label (std::move (caption)), labelBelow (captionBelow) {}

        juce::String id;
        int span = 1;
        int kind = knob;
        juce::String label;
        bool labelBelow = false;
    };

    struct Row
    {
        Row (int rowSize, std::vector<Cell> rowCells)
            : size (rowSize), cells (std::move (rowCells)), unitClass (rowSize) {}

        int size = large;
        std::vector<Cell> cells;
        int unitClass = large;
    };

    struct HeaderButton
    {
        juce::String id;
        juce::String text;
        bool toggle = false;
        int size = 0;
    };

    struct HeaderChoice
    {
        juce::String id;
        juce::StringArray options;
    };

    struct SubColumn
    {
        juce::String name;
        juce::String title;
        std::vector<Row> rows;
        int colourIndex = -1; // negative: the sub-column's position in its section
        std::vector<HeaderButton> items;
        bool emphasised = false;
    };

    struct SourceItem
    {
        juce::String id;
        juce::String text;
        int kind = 0;
        float width = 0.0f; // > 0 fixed, else flexible
        int minWidth = 0;
        juce::StringArray options;
    };

    struct WorkItem
    {
        juce::String id;
        float width = 0.0f; // > 0 fixed, else flexible
        bool square = false;
        int splits = 0;
    };

    struct Node
    {
        enum Kind { section = 0, horizontal = 1, vertical = 2 };

        Node() = default;

        static Node makeSection (juce::String id, juce::String title, std::vector<Row> rows,
                                 juce::String secondaryView = {});
        static Node makeGroup (std::vector<Node> children, int kind = horizontal);

        // Fills minWidth, minHeight and subColumnWidth here and below.
        void measure();

        int kind = section;
        juce::String id;
        juce::String title;
        juce::String secondaryView;
        std::vector<Row> rows;
        std::vector<SubColumn> subColumns;
        std::vector<HeaderButton> headerButtons;
        std::vector<Node> children;
        bool grow = false;
        bool dice = true;
        float minWidth = 0.0f, minHeight = 0.0f;
        float subColumnWidth = 0.0f;
        std::optional<HeaderChoice> headerChoice;
    };

    struct Spec
    {
        juce::String name;
        std::vector<Node> bands;
        bool headerLeftWide = false;
        bool headerRightWide = false;
        int sourceWidth = 0;
        int workHeight = 0;
        std::vector<SourceItem> sourceItems;
        std::vector<WorkItem> workItems;
    };

    struct SectionBox
    {
        juce::String id, title;
        juce::Rectangle<float> bounds;
        float minHeight = 0.0f;
        juce::StringArray names; // every placement of the section but its dice
        juce::String diceName;
    };

    struct Placement
    {
        juce::String name;
        float x = 0, y = 0, w = 0, h = 0;
        int rowSize = strip;
        int kind = knob;
        int colourIndex = -1;

        juce::Rectangle<float> bounds() const { return { x, y, w, h }; }
    };

    struct SubHeader
    {
        juce::String name, title;
        float x = 0, y = 0, w = 0, h = 0;
        int colourIndex = 0;
        bool emphasised = false;

        juce::Rectangle<float> bounds() const { return { x, y, w, h }; }
    };

    struct Label
    {
        juce::String text;
        float x = 0, y = 0, w = 0, h = 14;

        juce::Rectangle<float> bounds() const { return { x, y, w, h }; }
    };

    struct Result
    {
        int width = 0, height = 0;
        std::vector<SectionBox> sections;
        std::vector<Placement> placements;
        std::vector<SubHeader> subHeaders;
        std::vector<Label> labels;

        const Placement* find (const juce::String& name) const;

        // The placement's rectangle at the scale, with both edges rounded so neighbours meet.
        juce::Rectangle<int> boundsOf (const juce::String& name, float scale) const;

        // Sets c's bounds from the placement, converted into its parent's space when the parent
        // is not the editor itself, and tints a slider in c with the placement's section colour.
        void place (juce::Component& c, const juce::String& name, float scale) const;

        void paint (juce::Graphics& g, float scale,
                    const std::function<bool (const SubHeader&)>& isActive = {}) const;

        void placeNode (const Node& node, juce::Rectangle<float> area);
        void placeRow (const Row& row, float left, float top, float width, bool inSubColumn, int colourIndex);
    };

    Result solve (Spec spec);

    // Binds a control to its parameter and layout cell (the cell is the parameter id when empty).
    void tagControl (juce::Component& control, const juce::String& parameterID, const juce::String& cellName);

    // An editor built from a solved layout.
    class Editor
    {
    public:
        virtual ~Editor() = default;
        virtual const Result& getLayoutResult() const = 0;
    };
}
