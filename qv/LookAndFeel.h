/*
 * Declares the hooks through which JUCE's stock widgets get their colours, fonts and drawing. JUCE
 * calls them while widgets are laid out and painted; several of the fonts are used for measuring
 * as well as drawing, so changing one can move or resize things. The colour members are set before
 * the constructor body runs, which builds the scheme from them, and as constants they cannot drift
 * from it later.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // The toolkit's look-and-feel: the palette as JUCE's colour scheme and colour ids, the
    // embedded typefaces in place of the generic sans-serif font, and the product's drawing of
    // JUCE's standard widgets. Components steer it through the properties in ComponentProperties.h.
    class LookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        LookAndFeel();

        juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

        //==============================================================================
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;
        // JUCE calls this from ToggleButton::changeWidthToFitText, not while painting, so it is
        // the place to set the button's size.
        void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;

        //==============================================================================
        juce::Font getAlertWindowTitleFont() override;
        juce::Font getAlertWindowMessageFont() override;
        juce::Font getAlertWindowFont() override;

        //==============================================================================
        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        // JUCE's default item sizing measures with this font too, so it affects the menu's width
        // and row height.
        juce::Font getPopupMenuFont() override;

        //==============================================================================
        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

        //==============================================================================
        void drawLabel (juce::Graphics&, juce::Label&) override;
        // A label's text editor takes this font as well, so text keeps its look when editing
        // starts.
        juce::Font getLabelFont (juce::Label&) override;

        //==============================================================================
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                               juce::Slider&) override;
        // The position is a proportion from 0 to 1, and the angles are radians clockwise from 12
        // o'clock.
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
        // The slider takes ownership of the returned label, so it must be a new one each time.
        juce::Label* createSliderTextBox (juce::Slider&) override;

        //==============================================================================
        const juce::Colour background { 0xff0c0d10 };
        // The greys rise in brightness from background through surface and raised to outline, all
        // fully opaque.
        const juce::Colour surface { 0xff17181c };
        const juce::Colour raised { 0xff24252b };
        const juce::Colour outline { 0xff2e2f35 };
        const juce::Colour foreground { 0xffefe5d8 };
        const juce::Colour foregroundDim { 0xff9b8f81 };

    protected:
        // The caption as drawn; fonts are fitted to this text.
        static juce::String captionOf (const juce::Button& button);
    };
}
