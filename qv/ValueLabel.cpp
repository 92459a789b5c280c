/*
 * Opens a label's text field from the keyboard and presents the label to assistive technology as
 * editable text. The handler's press action opens the same field, while a value set through
 * TypedValue goes into the label directly and notifies its listeners.
 */
#include "ValueLabel.h"

namespace qv
{
    namespace
    {
        class TypedValue : public juce::AccessibilityTextValueInterface
        {
        public:
            explicit TypedValue (ValueLabel& l) : label (l) {}
            bool isReadOnly() const override { return ! label.isEditable(); }
            juce::String getCurrentValueAsString() const override { return label.getText(); }
            void setValueAsString (const juce::String& text) override
            {
                // Checked again here, so a label that is not editable ignores the text even if the
                // caller did not ask isReadOnly first.
                if (label.isEditable())
                    label.setText (text, juce::sendNotificationSync);
            }

        private:
            ValueLabel& label;
        };

        class Handler : public juce::AccessibilityHandler
        {
        public:
            explicit Handler (ValueLabel& l)
                : juce::AccessibilityHandler (l, juce::AccessibilityRole::editableText,
                                              juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                                                      [&l] { l.showEditor(); }),
                                              Interfaces { std::make_unique<TypedValue> (l) }),
                  label (l)
            {
            }

            // The empty state carries no focus flags, so the label does not report focus alongside
            // its open text field.
            juce::AccessibleState getCurrentState() const override
            {
                // While the text field is open the focus belongs to it.
                return label.isBeingEdited() ? juce::AccessibleState() : juce::AccessibilityHandler::getCurrentState();
            }

        private:
            ValueLabel& label;
        };
    }

    bool ValueLabel::keyPressed (const juce::KeyPress& key)
    {
        // When the label is disabled or not editable, the key goes to the base class and is not
        // consumed here.
        if ((key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey) && isEditable() && isEnabled())
        {
            showEditor();
            return true;
        }
        return juce::Label::keyPressed (key);
    }

    std::unique_ptr<juce::AccessibilityHandler> ValueLabel::createAccessibilityHandler()
    {
        return std::make_unique<Handler> (*this);
    }
}
