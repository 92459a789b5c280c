/*
 * Adds menu-opening keys and an accessibility handler to JUCE's combo box. The handler's press and
 * show-menu actions open the popup, and text it receives goes to selectItemWithText, which selects
 * the matching item and notifies listeners. Keys that do not open the menu go on to the base
 * class.
 */
#include "TitledComboBox.h"

namespace qv
{
    namespace
    {
        class ItemValue : public juce::AccessibilityTextValueInterface
        {
        public:
            explicit ItemValue (TitledComboBox& b) : box (b) {}
            bool isReadOnly() const override { return false; }
            juce::String getCurrentValueAsString() const override { return box.getText(); }
            // The result is dropped, so text that matches no item leaves the selection as it was.
            void setValueAsString (const juce::String& text) override { box.selectItemWithText (text); }

        private:
            TitledComboBox& box;
        };

        class Handler : public juce::AccessibilityHandler
        {
        public:
            explicit Handler (TitledComboBox& b)
                : juce::AccessibilityHandler (b, juce::AccessibilityRole::comboBox,
                                              juce::AccessibilityActions()
                                                  .addAction (juce::AccessibilityActionType::press, [&b] { b.showPopup(); })
                                                  .addAction (juce::AccessibilityActionType::showMenu, [&b] { b.showPopup(); }),
                                              Interfaces { std::make_unique<ItemValue> (b) }),
                  box (b)
            {
            }

            // Read from the popup on each query, so no separate flag has to be kept in step with
            // the menu.
            juce::AccessibleState getCurrentState() const override
            {
                const auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
                return box.isPopupActive() ? state.withExpanded() : state.withCollapsed();
            }

        private:
            TitledComboBox& box;
        };
    }

    bool TitledComboBox::keyPressed (const juce::KeyPress& key)
    {
        const auto opens = key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey
                           || key == juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::altModifier, 0);
        // A disabled box leaves even the opening keys to the base class.
        if (opens && isEnabled())
        {
            showPopup();
            return true;
        }
        return juce::ComboBox::keyPressed (key);
    }

    std::unique_ptr<juce::AccessibilityHandler> TitledComboBox::createAccessibilityHandler()
    {
        return std::make_unique<Handler> (*this);
    }

    bool TitledComboBox::selectItemWithText (const juce::String& text)
    {
        for (int i = 0; i < getNumItems(); ++i)
        {
            // Spaces around the requested text are ignored, those in the item text are not. With
            // duplicate texts the first item wins.
            if (getItemText (i).equalsIgnoreCase (text.trim()))
            {
                // Item ids need not equal their indices, so the id is looked up. The synchronous
                // notification lets listeners react before this returns.
                setSelectedId (getItemId (i), juce::sendNotificationSync);
                return true;
            }
        }
        return false;
    }
}
