/*
 * Turns a raw parameter value or a division's name into an index of one fixed table of note
 * lengths, and that index into a delay in milliseconds at a tempo. The table and the name list are
 * built on first use and then shared.
 */
#include "NoteDivisions.h"

#include <algorithm>
#include <cmath>

namespace corvane
{

const std::array<NoteDivision, numNoteDivisions>& noteDivisions()
{
    static const std::array<NoteDivision, numNoteDivisions> table { {
        { "1/64 T", 1.0 / 24.0 }, { "1/64", 1.0 / 16.0 }, { "1/64 D", 3.0 / 32.0 },
        { "1/32 T", 1.0 / 12.0 }, { "1/32", 1.0 / 8.0 },  { "1/32 D", 3.0 / 16.0 },
        { "1/16 T", 1.0 / 6.0 },  { "1/16", 1.0 / 4.0 },  { "1/16 D", 3.0 / 8.0 },
        { "1/8 T", 1.0 / 3.0 },   { "1/8", 1.0 / 2.0 },   { "1/8 D", 3.0 / 4.0 },
        { "1/4 T", 2.0 / 3.0 },   { "1/4", 1.0 },         { "1/4 D", 3.0 / 2.0 },
        { "1/2 T", 4.0 / 3.0 },   { "1/2", 2.0 },         { "1/2 D", 3.0 },
        { "1/1 T", 8.0 / 3.0 },   { "1/1", 4.0 },         { "1/1 D", 6.0 },
        { "2 bar", 8.0 },         { "4 bar", 16.0 },      { "8 bar", 32.0 },
        { "16 bar", 64.0 },
    } };
    return table;
}

const std::array<std::string, numNoteDivisions>& divisionNames()
{
    // Filled in table order, so an index found among the names also picks the right length.
    static const auto names = []
    {
        std::array<std::string, numNoteDivisions> result;
        for (int i = 0; i < numNoteDivisions; ++i)
            result[(size_t) i] = noteDivisions()[(size_t) i].name;
        return result;
    }();
    return names;
}

int findDivision (const std::string& name)
{
    const auto& names = divisionNames();
    const auto found = std::find (names.begin(), names.end(), name);
    return found == names.end() ? 0 : (int) (found - names.begin());
}

int divisionIndex (float rawValue)
{
    if (! (rawValue > 0.0f)) // negative and NaN alike
        return 0;
    // Capped before the cast, since converting a float too large for int is undefined: 13.9 gives
    // 13, 30 gives 24.
    return std::min ((int) std::min (rawValue, 1000.0f), numNoteDivisions - 1);
}

double divisionMs (int index, double bpm)
{
    const auto beats = noteDivisions()[(size_t) std::clamp (index, 0, numNoteDivisions - 1)].beats;
    // 1/8 D at 120 bpm gives 375 ms; 16 bar at 60 bpm, 64000 ms, is held to 60000.
    return std::clamp (beats * 60000.0 / bpm, 1.0, 60000.0);
}

} // namespace corvane
