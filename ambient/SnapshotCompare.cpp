/*
 * Compares two snapshots by their EXTRA and VARY children, then by matching parameter children
 * through their id, whatever their order.
 */
#include "SnapshotCompare.h"

#include "StoredNumber.h"

#include <cmath>

namespace ambient
{

namespace
{
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    bool sameChild (const juce::ValueTree& a, const juce::ValueTree& b, const juce::Identifier& type)
    {
        // Two absent children are equivalent: both invalid trees compare equal.
        return a.getChildWithName (type).isEquivalentTo (b.getChildWithName (type));
    }

    bool closeEnough (const juce::var& a, const juce::var& b)
    {
        // A missing or unreadable value counts as 0 on either side.
        const auto x = readStoredNumber (a).value_or (0.0), y = readStoredNumber (b).value_or (0.0);
        // The tolerance scales with the first value: 0.01 at 1000, and 0.00001 for magnitudes up
        // to 1.
        return std::abs (x - y) <= juce::jmax (std::abs (x), 1.0) * 0.00001;
    }
}

bool isSameSound (const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (! sameChild (a, b, "EXTRA") || ! sameChild (a, b, "VARY"))
        return false;

    int matched = 0;
    for (const auto& child : a)
    {
        if (! child.hasProperty (idProperty))
            continue;

        const auto other = b.getChildWithProperty (idProperty, child[idProperty]);
        if (! other.isValid() || ! closeEnough (child[valueProperty], other[valueProperty]))
            return false;
        ++matched;
    }

    // The loop above can't notice parameters that only b has. With two ids in a and three in b,
    // both matches succeed but the counts differ.
    int withId = 0;
    for (const auto& child : b)
        if (child.hasProperty (idProperty))
            ++withId;

    return withId == matched;
}

} // namespace ambient
