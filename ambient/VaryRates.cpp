/*
 * Supplies the one table that turns a rate index into a label and a step length in quarter notes;
 * it is built on the first call and shared by reference.
 */
#include "VaryRates.h"

namespace ambient
{

const std::array<VaryRate, numVaryRates>& varyRates()
{
    // Positions are the indices, so inserting a row shifts defaultVaryRateIndex: 13 is now "1/1",
    // 4.0 beats.
    static const std::array<VaryRate, numVaryRates> rates {{
        { "1/64",   1.0 / 16.0 },
        { "1/32 T", 1.0 / 12.0 },
        { "1/32",   1.0 / 8.0 },
        { "1/16 T", 1.0 / 6.0 },
        { "1/16",   1.0 / 4.0 },
        { "1/16 D", 3.0 / 8.0 },
        { "1/8 T",  1.0 / 3.0 },
        { "1/8",    1.0 / 2.0 },
        { "1/8 D",  3.0 / 4.0 },
        { "1/4 T",  2.0 / 3.0 },
        { "1/4",    1.0 },
        { "1/4 D",  3.0 / 2.0 },
        { "1/2",    2.0 },
        { "1/1",    4.0 },
        { "2 bar",  8.0 },
        { "4 bar",  16.0 },
        { "8 bar",  32.0 },
    }};
    return rates;
}

} // namespace ambient
