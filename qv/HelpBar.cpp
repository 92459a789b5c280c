/*
 * Shows a one-line explanation of one component, chosen anew on each timer tick. timerCallback
 * picks between the component under the mouse and the one showing a focus ring, showHelpFor climbs
 * from it towards the strip's parent to collect title, text and value, and setContent stores them
 * and triggers a repaint if they differ. paint and spokenText both read those stored strings, so
 * the screen and a screen reader get the same content. The strip must be a child of the component
 * whose controls it explains, since only that parent and what lies inside it are considered.
 */
#include "HelpBar.h"

#include "ComponentProperties.h"
#include "FocusRing.h"
#include "HelpTexts.h"
#include "Palette.h"
#include "Typefaces.h"

namespace qv
{
    namespace
    {
        const juce::Colour helpGrey (0xffa29684);

        juce::Component* componentUnderMouse()
        {
            const auto& desktop = juce::Desktop::getInstance();
            const juce::MouseInputSource* chosen = nullptr;
            for (auto& source : desktop.getMouseSources())
            {
                if (! source.isTouch())
                {
                    chosen = &source;
                    break;
                }
            }
            // Touch sources are passed over while another kind exists; with touch alone, the first
            // source is used.
            if (chosen == nullptr && desktop.getNumMouseSources() > 0)
                chosen = desktop.getMouseSource (0);
            return chosen != nullptr ? chosen->getComponentUnderMouse() : nullptr;
        }

        float textWidth (const juce::Font& font, const juce::String& s)
        {
            return font.getStringWidthFloat (s);
        }
    }

    HelpBar::HelpBar()
    {
        setTitle ("Help");
        setDescription ("Explains the control under the mouse or with the keyboard focus");
        startPolling();
    }

    HelpBar::~HelpBar()
    {
        stopTimer();
    }

    void HelpBar::timerCallback()
    {
        // Whichever moved last, the mouse to another control or the keyboard focus, is followed.
        auto* hovered = componentUnderMouse();
        if (hovered != lastHovered.getComponent())
        {
            lastHovered = hovered;
            followsFocus = false;
        }

        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != nullptr && ! showsFocusRing (*focused))
            focused = nullptr;
        // Checked after the mouse, so when both change within one tick the newly ringed control
        // wins. Focus without a ring was turned into null above and counts as none.
        if (focused != lastFocused.getComponent())
        {
            lastFocused = focused;
            followsFocus = focused != nullptr;
        }

        // Runs on every tick even when the target is the same, so a slider being dragged shows its
        // changing value.
        showHelpFor (followsFocus ? focused : hovered);
    }

    juce::String HelpBar::spokenText() const
    {
        // An empty title means there is nothing to explain, here and in paint. Otherwise the parts
        // join up as in "Cutoff, 800 Hz. Filter cutoff frequency".
        if (title.isEmpty())
            return idleText;
        auto spoken = title;
        if (value.isNotEmpty())
            spoken << ", " << value;
        if (text.isNotEmpty())
            spoken << ". " << text;
        return spoken;
    }

    std::unique_ptr<juce::AccessibilityHandler> HelpBar::createAccessibilityHandler()
    {
        class ShownText : public juce::AccessibilityTextValueInterface
        {
        public:
            explicit ShownText (const HelpBar& b) : bar (b) {}
            bool isReadOnly() const override { return true; }
            juce::String getCurrentValueAsString() const override { return bar.spokenText(); }
            void setValueAsString (const juce::String&) override {}

        private:
            const HelpBar& bar;
        };

        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText, juce::AccessibilityActions(),
                                                             juce::AccessibilityHandler::Interfaces { std::make_unique<ShownText> (*this) });
    }

    void HelpBar::setContent (const juce::String& newTitle, const juce::String& newText, const juce::String& newValue)
    {
        // Without this test the strip would repaint and announce itself about 15 times a second,
        // once per poll of 66 ms.
        if (newTitle == title && newText == text && newValue == value)
            return;
        title = newTitle;
        text = newText;
        value = newValue;
        repaint();

        // The strip is a live region: a screen reader hears what it shows now.
        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }

    void HelpBar::showHelpFor (juce::Component* hovered)
    {
        auto* root = getParentComponent();
        // The parent itself passes this test, but both walks below stop before it, so hovering it
        // yields an empty title and the idle text.
        if (root == nullptr || hovered == nullptr || ! (hovered == root || root->isParentOf (hovered)))
        {
            setContent ({}, {}, {});
            return;
        }

        juce::String newTitle, newText, newValue;
        juce::Slider* slider = nullptr;

        for (auto* c = hovered; c != nullptr && c != root; c = c->getParentComponent())
        {
            // Noted before the checks that can end the walk, so a slider carrying its own help
            // still supplies its value. Hovering a part inside the slider, such as its text box,
            // finds it on the way up.
            if (slider == nullptr)
                slider = dynamic_cast<juce::Slider*> (c);

            const auto& properties = c->getProperties();
            // The property's presence decides, not its content: an empty name or text still ends
            // this walk and is filled in further down where possible.
            if (properties.contains (props::helpName))
            {
                newTitle = properties[props::helpName].toString();
                newText = properties[props::helpText].toString();
                break;
            }

            if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
            {
                const auto tooltip = client->getTooltip();
                if (tooltip.isNotEmpty())
                {
                    newText = tooltip;
                    if (c->getName().isNotEmpty())
                        newTitle = c->getName();
                    else if (auto* button = dynamic_cast<juce::Button*> (c))
                        newTitle = button->getButtonText();
                    break;
                }
            }
        }

        if (slider != nullptr)
            newValue = slider->getTextFromValue (slider->getValue());

        // Runs only when no title was found, starting again from the hovered component. A combo
        // box's selected item replaces any slider value.
        for (auto* c = hovered; newTitle.isEmpty() && c != nullptr && c != root; c = c->getParentComponent())
        {
            if (auto* button = dynamic_cast<juce::Button*> (c))
            {
                newTitle = button->getButtonText().isNotEmpty() ? button->getButtonText() : button->getName();
            }
            else if (auto* combo = dynamic_cast<juce::ComboBox*> (c))
            {
                newTitle = combo->getName().isNotEmpty() ? combo->getName() : juce::String ("Choice");
                newValue = combo->getText();
            }
        }

        newTitle = displayCase (newTitle);
        if (newText.isEmpty() && newTitle.isNotEmpty())
            newText = genericHelpFor (newTitle);

        setContent (newTitle, newText, newValue);
    }

    void HelpBar::paint (juce::Graphics& g)
    {
        const auto width = (float) getWidth(), height = (float) getHeight();
        const auto s = scale;

        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
        g.setColour (palette::amber.withAlpha ((juce::uint8) 0x1f));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, width, juce::jmax (0.75f * s, 1.0f)));

        // At scale 1 a strip 30 high gets a 14 pixel badge; one 20 high is limited to 11.
        const auto badge = juce::jmin (14.0f * s, 0.55f * height);
        const juce::Rectangle<float> badgeArea (14.0f * s, (height - badge) * 0.5f, badge, badge);
        g.setColour (helpGrey);
        g.fillEllipse (badgeArea);
        g.setColour (juce::Colour (0xff0b0c0f));
        g.setFont (fontOf (uiMediumTypeface(), 0.78f * badge, true));
        g.drawText ("i", badgeArea, juce::Justification::centred, false);

        g.setColour (helpGrey.withAlpha ((juce::uint8) 0x99));
        for (int i = 0; i < 3; ++i)
        {
            // Reaches of 5, 9 and 13 times the scale give three parallel diagonals in the bottom
            // right corner, each longer than the one before.
            const auto reach = (float) (4 * i + 5) * s;
            g.drawLine (width - reach, height - 3.0f * s, width - 3.0f * s, height - reach, juce::jmax (1.3f * s, 1.0f));
        }

        auto x = 14.0f * s + badge + 10.0f * s;
        const auto right = width - 28.0f * s;
        // Captures x by reference, so it shrinks as the parts are laid out from left to right. It
        // stops at zero, so parts past the right edge get an empty width instead of a negative
        // one.
        const auto remaining = [&] { return juce::jmax (0.0f, right - x); };
        const auto baseFont = fontOf (uiTypeface(), juce::jmin (height * 0.5f, 12.5f * s));

        if (title.isEmpty())
        {
            g.setFont (baseFont);
            g.setColour (helpGrey);
            g.drawText (idleText, juce::Rectangle<float> (x, 0.0f, remaining(), height), juce::Justification::centredLeft, true);
            return;
        }

        const auto strongFont = fontOf (uiMediumTypeface(), baseFont.getHeight(), true);
        g.setFont (strongFont);

        const auto titleWidth = juce::jmin (remaining(), textWidth (strongFont, title) + 2.0f);
        g.setColour (palette::amber);
        g.drawText (title, juce::Rectangle<float> (x, 0.0f, titleWidth, height), juce::Justification::centredLeft, false);
        x += titleWidth;
        x += juce::jmin (remaining(), 10.0f * s);

        if (value.isNotEmpty())
        {
            const auto valueWidth = juce::jmin (remaining(), textWidth (strongFont, value) + 2.0f);
            g.setColour (palette::cream);
            g.drawText (value, juce::Rectangle<float> (x, 0.0f, valueWidth, height), juce::Justification::centredLeft, false);
            x += valueWidth;
            x += juce::jmin (remaining(), 12.0f * s);
        }

        g.setFont (baseFont);
        g.setColour (helpGrey);
        // The explanation takes what the title and value leave, and is shortened with an ellipsis
        // when that is too little.
        g.drawText (text, juce::Rectangle<float> (x, 0.0f, remaining(), height), juce::Justification::centredLeft, true);
    }
}
