#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // Holds one section's controls so that a screen reader finds them grouped under the
    // section's title. It is transparent, covers its whole parent and lets every click through,
    // so the controls keep the bounds and the look they have without it.
    class SectionGroup : public juce::Component
    {
    public:
        explicit SectionGroup (const juce::String& sectionTitle);

        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
        std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;
    };
}
