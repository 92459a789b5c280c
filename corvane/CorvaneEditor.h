#pragma once

#include "LayoutEditor.h"

namespace corvane
{
    class CorvaneProcessor;
    class TapeMemory;

    // The delay's editor: its layout with the live tape display under the Delay title, a rule
    // between the two rows of the Tape / Filter section, and controls shown only while they
    // matter (time or division by sync, the shuffle rate while shuffle is on).
    class CorvaneEditor : public effect_layout::Editor
    {
    public:
        explicit CorvaneEditor (CorvaneProcessor& processor);
        ~CorvaneEditor() override;

        void layoutContent (juce::Rectangle<int> content) override;
        void paintCachedContent (juce::Graphics& g, juce::Rectangle<int> content) override;
        void refreshControls() override;

        TapeMemory* tapeMemory = nullptr;

    private:
        // The tape display's bounds in design units: its placement, grown down towards whatever
        // lies below it.
        juce::Rectangle<int> tapeMemoryBounds (float s) const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneEditor)
    };
}
