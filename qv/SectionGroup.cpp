/*
 * Sets up a section's container as a titled focus group and gives it the handler and traverser
 * through which assistive technology reaches the controls inside.
 */
#include "SectionGroup.h"

#include "ScreenReaderTraverser.h"

namespace qv
{
    SectionGroup::SectionGroup (const juce::String& sectionTitle)
    {
        setTitle (sectionTitle);
        // False covers the group's own area, true its children, which keep receiving clicks.
        setInterceptsMouseClicks (false, true);
        setFocusContainerType (FocusContainerType::focusContainer);
    }

    std::unique_ptr<juce::ComponentTraverser> SectionGroup::createFocusTraverser()
    {
        return std::make_unique<ScreenReaderTraverser>();
    }

    std::unique_ptr<juce::AccessibilityHandler> SectionGroup::createAccessibilityHandler()
    {
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
    }
}
