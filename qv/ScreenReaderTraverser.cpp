/*
 * Lists a container's visible descendants for assistive technology by walking down the component
 * tree, sorting the children at each level before descending.
 */
#include "ScreenReaderTraverser.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace qv
{
    namespace
    {
        // Hiding a component leaves out everything inside it, as its children are not visited.
        void findShown (juce::Component& parent, std::vector<juce::Component*>& found)
        {
            std::vector<juce::Component*> shown;
            for (auto* child : parent.getChildren())
                if (child->isVisible())
                    shown.push_back (child);

            // As JUCE orders focus: explicit order first, then always-on-top, then top to bottom
            // and left to right.
            const auto key = [] (const juce::Component* c)
            {
                const auto order = c->getExplicitFocusOrder();
                // An order of 0 means none was set, so it sorts after all explicit ones.
                return std::make_tuple (order > 0 ? order : std::numeric_limits<int>::max(), c->isAlwaysOnTop() ? 0 : 1,
                                        c->getY(), c->getX());
            };
            // Stable, so children with equal keys keep their child order.
            std::stable_sort (shown.begin(), shown.end(), [&] (auto* a, auto* b) { return key (a) < key (b); });

            for (auto* c : shown)
            {
                found.push_back (c);
                // A nested focus container is listed itself but not entered.
                if (! c->isFocusContainer())
                    findShown (*c, found);
            }
        }
    }

    std::vector<juce::Component*> ScreenReaderTraverser::getAllComponents (juce::Component* parentComponent)
    {
        std::vector<juce::Component*> found;
        if (parentComponent != nullptr)
            findShown (*parentComponent, found);
        return found;
    }
}
