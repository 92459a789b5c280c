/*
 * Describes the delay editor as data: bands of sections, each with rows of cells. A cell's name is
 * the parameter id from which effect_layout::Editor makes its control, so a renamed parameter has
 * to be renamed here too.
 */
#include "EditorSpec.h"

namespace corvane
{
    qv::layout::Spec makeEditorSpec()
    {
        using namespace qv::layout;

        // CorvaneEditor adds its tape display under the name `wave`, so the two names have to stay
        // the same.
        auto delay = Node::makeSection ("delay", "Delay",
                                        { Row (large, { Cell ("sync", 1, toggle, {}, true),
                                                        Cell ("division", 1, box, "Division", true),
                                                        "time", "feedback" }) },
                                        "wave");
        delay.grow = true;

        // paintTapeDivider() looks up this section's id and takes the rows' edges from `wow` and
        // `age`; keep one of them in each row.
        auto tape = Node::makeSection ("tape", "Tape / Filter",
                                       { Row (medium, { "wow", "flutter", "saturation" }),
                                         Row (medium, { "age", "tone", "lowCut", "highCut" }) });

        auto shuffle = Node::makeSection ("shuffle-section", "Shuffle",
                                          { Row (medium, { Cell ("shuffle", 1, toggle), Cell ("rate", 1, box), "fade",
                                                           Cell ("flip", 1, toggle), Cell ("freeze", 1, toggle) }) });

        auto ping = Node::makeSection ("ping", "Ping-Pong",
                                       { Row (medium, { Cell ("pingSide", 1, segmented), "pingAmount" }) });

        auto output = Node::makeSection ("output-section", "Output", { Row (medium, { "mix", "output" }) });

        Spec spec;
        spec.name = "Corvane";
        spec.headerLeftWide = true;
        spec.headerRightWide = true;
        spec.bands.push_back (Node::makeGroup ({ std::move (delay), std::move (tape) }));
        spec.bands.push_back (Node::makeGroup ({ std::move (shuffle), std::move (ping), std::move (output) }));
        return spec;
    }

    std::map<juce::String, juce::String> makeLabelOverrides()
    {
        return { { "pingAmount", "Amount" }, { "fade", "Fade" } };
    }
}
