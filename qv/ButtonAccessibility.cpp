/*
 * Presents a toggling button to a screen reader. State, value and title are read from the button
 * at each call, so there is no copy to keep in step. The value is read-only, and changes go
 * through the press and toggle actions instead. The handler, its value object and its actions hold
 * references to the button, which must outlive them.
 */
#include "ButtonAccessibility.h"

namespace qv
{
    namespace
    {
        class OnOffValue : public juce::AccessibilityTextValueInterface
        {
        public:
            explicit OnOffValue (juce::Button& b) : button (b) {}
            bool isReadOnly() const override { return true; }
            juce::String getCurrentValueAsString() const override { return button.getToggleState() ? "On" : "Off"; }
            void setValueAsString (const juce::String&) override {}

        private:
            juce::Button& button;
        };

        // triggerClick posts the click rather than running it here, so the toggle state has not
        // changed yet when the action returns.
        juce::AccessibilityActions clickActions (juce::Button& button)
        {
            return juce::AccessibilityActions()
                .addAction (juce::AccessibilityActionType::press, [&button] { button.triggerClick(); })
                .addAction (juce::AccessibilityActionType::toggle, [&button] { button.triggerClick(); });
        }
    }

    ToggleAccessibilityHandler::ToggleAccessibilityHandler (juce::Button& b, juce::AccessibilityRole role)
        : juce::AccessibilityHandler (b, role, clickActions (b), Interfaces { std::make_unique<OnOffValue> (b) }),
          button (b)
    {
    }

    juce::AccessibleState ToggleAccessibilityHandler::getCurrentState() const
    {
        // Checkable is set in both states; without it an unchecked button would look like one that
        // cannot be checked.
        auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return button.getToggleState() ? state.withChecked() : state;
    }

    juce::String ToggleAccessibilityHandler::getTitle() const
    {
        // A title set on the component wins over the button's text.
        const auto title = juce::AccessibilityHandler::getTitle();
        return title.isNotEmpty() ? title : button.getButtonText();
    }
}
