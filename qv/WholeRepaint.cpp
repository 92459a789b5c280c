/*
 * Turns a partial repaint of a component into a whole one through JUCE's cached-image hook:
 * invalidate() swaps the request for repaint(), which comes back through invalidateAll().
 */
#include "WholeRepaint.h"

namespace qv
{
    namespace
    {
        // Not an image: it paints the component as usual and only widens its repaints.
        class WholeRepaint : public juce::CachedComponentImage
        {
        public:
            explicit WholeRepaint (juce::Component& c) : owner (c) {}

            void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }

            bool invalidateAll() override
            {
                if (auto* window = owner.getParentComponent())
                    window->repaint (0, 0, 1, 1);
                return true;
            }

            bool invalidate (const juce::Rectangle<int>&) override
            {
                owner.repaint();
                // False ends the partial request here, while true in invalidateAll() lets the
                // whole one go on to the parent.
                return false;
            }

            void releaseResources() override {}

        private:
            juce::Component& owner;
        };
    }

    void repaintWhole (juce::Component& component)
    {
        component.setCachedComponentImage (new WholeRepaint (component));
    }
}
