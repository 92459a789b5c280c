/*
 * Builds the factory programs as lists of parameter ids and plain values. Values are in each
 * parameter's own units, such as milliseconds, hertz or percent, and note lengths are looked up by
 * name when the list is made.
 */
#include "FactoryPresets.h"

#include "dsp/NoteDivisions.h"

namespace corvane
{

std::vector<ambient::Program> makeFactoryPresets()
{
    // A choice parameter's value is its index, so the name is turned into a position in the shared
    // division table and stored as a float. Looking it up keeps a preset on the same note length
    // if the table is reordered, as long as the name is spelled as it is there.
    const auto division = [] (const char* name) { return (float) findDivision (name); };

    // Each preset sets either a time or sync with a division, since the processor ignores time
    // while sync is on. Switches use 0 and 1, pingSide 0 is left and 1 is right, and percentages
    // stay on the 0 to 100 scale: a feedback of 40 reaches the engine as 0.4. Position in the list
    // decides the program number, so an entry inserted in the middle shifts those after it.
    return {
        { "Clean Slate", { { "sync", 1 }, { "division", division ("1/4") }, { "feedback", 40 }, { "wow", 0 },
                           { "flutter", 0 }, { "saturation", 0 }, { "lowCut", 20 }, { "highCut", 20000 },
                           { "mix", 30 } } },
        { "Shoebox Tapes", { { "time", 420 }, { "feedback", 52 }, { "wow", 45 }, { "flutter", 35 },
                             { "saturation", 50 }, { "lowCut", 150 }, { "highCut", 4200 }, { "age", 35 },
                             { "tone", -20 }, { "mix", 40 } } },
        { "Memory Shuffle", { { "sync", 1 }, { "division", division ("1/2") }, { "feedback", 55 }, { "shuffle", 1 },
                              { "rate", division ("1/8") }, { "fade", 15 }, { "wow", 20 }, { "flutter", 15 },
                              { "saturation", 25 }, { "mix", 45 } } },
        { "Backwards Glance", { { "sync", 1 }, { "division", division ("1/2") }, { "feedback", 35 }, { "flip", 1 },
                                { "wow", 10 }, { "highCut", 9000 }, { "mix", 45 } } },
        { "Left Hand First", { { "sync", 1 }, { "division", division ("1/8 D") }, { "feedback", 55 },
                               { "pingSide", 0 }, { "pingAmount", 100 }, { "wow", 8 }, { "flutter", 5 },
                               { "highCut", 8000 }, { "mix", 40 } } },
        { "Tremolo Ghost", { { "sync", 1 }, { "division", division ("1/1") }, { "feedback", 60 }, { "shuffle", 1 },
                             { "rate", division ("1/16") }, { "fade", 100 }, { "saturation", 30 }, { "mix", 50 } } },
        { "Long Hallway", { { "time", 8000 }, { "feedback", 70 }, { "pingSide", 1 }, { "pingAmount", 60 },
                            { "lowCut", 200 }, { "highCut", 3500 }, { "wow", 25 }, { "flutter", 10 },
                            { "saturation", 35 }, { "mix", 35 } } },
        { "Warped Lullaby", { { "time", 600 }, { "feedback", 45 }, { "wow", 85 }, { "flutter", 20 },
                              { "saturation", 30 }, { "highCut", 6000 }, { "age", 20 }, { "mix", 40 } } },
        { "Splice Room", { { "sync", 1 }, { "division", division ("2 bar") }, { "feedback", 50 }, { "shuffle", 1 },
                           { "rate", division ("1/4") }, { "fade", 40 }, { "flip", 1 }, { "pingSide", 1 },
                           { "pingAmount", 50 }, { "wow", 15 }, { "mix", 45 } } },
        { "Dotted Drift", { { "sync", 1 }, { "division", division ("1/4 D") }, { "feedback", 62 },
                            { "pingAmount", 35 }, { "wow", 30 }, { "flutter", 22 }, { "saturation", 40 },
                            { "lowCut", 120 }, { "highCut", 5500 }, { "rate", division ("1/4 T") }, { "mix", 38 } } },
    };
}

} // namespace corvane
