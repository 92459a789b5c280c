/*
 * Sets up JUCE's default colours and fonts for the toolkit. The constructor sets the scheme, then
 * a table of individual colour ids on top of it, and a component with no colour of its own falls
 * back to these values. getTypefaceForFont swaps in the embedded faces when JUCE asks for the
 * generic sans-serif font, and leaves other fonts to the base class.
 */
#include "LookAndFeel.h"

#include "Palette.h"
#include "Typefaces.h"

namespace qv
{
    LookAndFeel::LookAndFeel()
    {
        using namespace juce;
        namespace p = palette;

        // When uiTypeface returns null, JUCE's own default sans-serif stays in place.
        if (auto face = uiTypeface())
            setDefaultSansSerifTypeface (face);

        // The nine colours are positional, in ColourScheme's own order. This has to come before
        // the table below: setting the scheme resets the colour ids it covers, which would wipe
        // out those entries.
        setColourScheme ({ background, surface, raised, outline, foreground, p::accent, foreground,
                           Colour (0xff1d1e23), foreground });

        const std::initializer_list<std::pair<int, Colour>> colours {
            { ResizableWindow::backgroundColourId, background },
            { DocumentWindow::textColourId, foreground },
            { Label::textColourId, p::sand },
            { Label::backgroundWhenEditingColourId, raised },
            { Label::textWhenEditingColourId, foreground },
            { Label::outlineWhenEditingColourId, p::accent },
            { Slider::rotarySliderFillColourId, p::accent },
            { Slider::rotarySliderOutlineColourId, Colour (0xff2a2b31) },
            { Slider::trackColourId, p::accent },
            { Slider::backgroundColourId, p::well },
            { Slider::thumbColourId, raised },
            { Slider::textBoxTextColourId, p::sand },
            { Slider::textBoxOutlineColourId, p::transparent },
            { Slider::textBoxBackgroundColourId, p::transparent },
            { Slider::textBoxHighlightColourId, p::accent.withAlpha ((uint8) 0x59) },
            { TextButton::buttonColourId, raised },
            { TextButton::buttonOnColourId, p::accent },
            { TextButton::textColourOffId, p::cream },
            { TextButton::textColourOnId, p::cream },
            { ToggleButton::textColourId, p::sand },
            { ToggleButton::tickColourId, p::accent },
            { ToggleButton::tickDisabledColourId, p::faint },
            { ComboBox::backgroundColourId, p::transparent },
            { ComboBox::outlineColourId, p::transparent },
            { ComboBox::textColourId, p::cream },
            { ComboBox::arrowColourId, p::sand },
            { ComboBox::buttonColourId, raised },
            { PopupMenu::backgroundColourId, Colour (0xff18191d) },
            { PopupMenu::textColourId, p::cream },
            { PopupMenu::headerTextColourId, p::muted },
            { PopupMenu::highlightedBackgroundColourId, p::accent },
            { PopupMenu::highlightedTextColourId, p::cream },
            { TextEditor::backgroundColourId, raised },
            { TextEditor::textColourId, foreground },
            { TextEditor::outlineColourId, p::line },
            { TextEditor::focusedOutlineColourId, p::accent },
            { TextEditor::highlightColourId, p::accent.withAlpha ((uint8) 0x4c) },
            { CaretComponent::caretColourId, foreground },
            { AlertWindow::backgroundColourId, surface },
            { AlertWindow::textColourId, foreground },
            { AlertWindow::outlineColourId, p::line },
            { TooltipWindow::backgroundColourId, Colour (0xff131418) },
            { TooltipWindow::textColourId, p::cream },
            { TooltipWindow::outlineColourId, Colour (0xff0b0c0f) },
            { ScrollBar::thumbColourId, p::umber.withAlpha ((uint8) 0x99) },
            { ListBox::backgroundColourId, surface },
            { ListBox::outlineColourId, p::transparent },
            { TabbedButtonBar::tabTextColourId, p::muted },
            { TabbedButtonBar::frontTextColourId, foreground },
            { TabbedComponent::outlineColourId, p::line },
            { GroupComponent::outlineColourId, p::line },
            { GroupComponent::textColourId, p::muted },
        };

        // Ids not listed keep the value the scheme gave them. A new entry affects the components
        // that use this look-and-feel and have not set that id themselves.
        for (const auto& [id, colour] : colours)
            setColour (id, colour);
    }

    juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
    {
        // This is the placeholder name JUCE gives to fonts made without a typeface, so a font that
        // names its own family skips the block.
        if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        {
            const auto style = font.getTypefaceStyle();
            juce::Typeface::Ptr face;
            // Italic is tested before bold, so "Bold Italic" gets the italic face; plain "Bold"
            // gets the medium one.
            if (style.contains ("Italic") || style.contains ("Oblique"))
                face = uiItalicTypeface();
            else if (style.contains ("Bold"))
                face = uiMediumTypeface();
            else
                face = uiTypeface();

            // A null face falls through to JUCE's own lookup, so the text still gets a typeface.
            if (face != nullptr)
                return face;
        }
        return juce::LookAndFeel_V4::getTypefaceForFont (font);
    }
}
