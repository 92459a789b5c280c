/*
 * Derives text sizes for buttons, combo boxes and slider labels from the control's height, and
 * colours label and toggle text once at construction. With the fixed scale switched on, buttons
 * and combo boxes use that scale instead, and captions are no longer fitted to the button's width.
 */
#include "AmbientLookAndFeel.h"

#include "qv/Palette.h"
#include "qv/Typefaces.h"

namespace ambient
{
    LookAndFeel::LookAndFeel()
    {
        const auto text = qv::palette::cream.withAlpha ((juce::uint8) 0xd9);
        setColour (juce::Label::textColourId, text);
        setColour (juce::ToggleButton::textColourId, text);
    }

    juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
    {
        if (useFixedScale)
            return qv::fontOf (qv::uiTypeface(), 11.5f * fixedScale);

        auto size = juce::jlimit (9.0f, 36.0f, 0.46f * (float) buttonHeight);
        // A caption wider than 86% of the button shrinks in proportion: at height 50 the size
        // starts at 23, and a 120-wide caption on a 100-wide button gets 86 * 23 / 120, about
        // 16.5. The floor of 9 wins over the fit.
        const auto captionWidth = qv::fontOf (qv::uiTypeface(), size).getStringWidthFloat (captionOf (button));
        const auto room = 0.86f * (float) button.getWidth();
        if (captionWidth > room)
            size = juce::jmax (9.0f, room * size / captionWidth);
        return qv::fontOf (qv::uiTypeface(), size);
    }

    juce::Font LookAndFeel::getPopupMenuFont()
    {
        return qv::fontOf (qv::uiTypeface(), 15.0f);
    }

    juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
    {
        const auto size = useFixedScale ? 12.0f * fixedScale : juce::jlimit (9.0f, 36.0f, 0.46f * (float) box.getHeight());
        return qv::fontOf (qv::uiTypeface(), size);
    }

    juce::Font LookAndFeel::getLabelFont (juce::Label& label)
    {
        auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
        // Labels outside a slider, or without a height yet, keep their own font.
        if (slider == nullptr || label.getHeight() <= 0)
            return label.getFont();
        const auto ratio = slider->isRotary() ? 0.78f : 0.5f;
        return qv::fontOf (qv::uiTypeface(), juce::jlimit (9.0f, 40.0f, (float) label.getHeight() * ratio));
    }
}
