// Combo boxes, labels, popup menus and alert windows.

#include "ComponentProperties.h"
#include "DrawingSupport.h"
#include "FocusRing.h"
#include "LookAndFeel.h"
#include "Palette.h"
#include "Typefaces.h"

namespace qv
{
    namespace p = palette;

    juce::Font LookAndFeel::getAlertWindowTitleFont() { return fontOf (uiMediumTypeface(), 15.0f, true); }
    juce::Font LookAndFeel::getAlertWindowMessageFont() { return fontOf (uiTypeface(), 12.5f); }
    juce::Font LookAndFeel::getAlertWindowFont() { return fontOf (uiTypeface(), 12.5f); }

    // The outline is drawn after the fill and inside the given size, so it takes up the outermost
    // pixel of the menu.
    void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
    {
        g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
        g.setColour (p::line);
        g.drawRect (0, 0, width, height, 1);
    }

    juce::Font LookAndFeel::getPopupMenuFont() { return fontOf (uiTypeface(), 13.5f); }

    //==============================================================================
    namespace
    {
        // At a height of 20 the box needs a width of 48 for an arrow. drawComboBox and
        // positionComboBoxText both ask here, so space is reserved exactly when an arrow is drawn.
        bool hasArrow (float width, float height) { return width >= 2.4f * height; }
    }

    // Draws the body, the arrow and the focus ring; the text is a separate label placed by
    // positionComboBoxText. The button bounds that JUCE passes are ignored, and the arrow is
    // placed from the width.
    void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool down, int, int, int, int,
                                    juce::ComboBox& box)
    {
        const auto w = (float) width, h = (float) height;
        const auto e = enabledFactor (box, 0.45f);
        const auto radius = juce::jmin (0.3f * h, 5.0f);
        const auto dark = isOnDark (box);
        const auto over = box.isMouseOver (true);
        // Outside dark surroundings the body is 1 px shorter, which makes room for the shadow
        // below it.
        const juce::Rectangle<float> area (0.5f, 0.5f, w - 1.0f, dark ? h - 1.0f : h - 2.0f);

        if (dark)
        {
            g.setColour (timesAlpha (p::raised.brighter (down ? 0.1f : over ? 0.06f : 0.0f), e));
            g.fillRoundedRectangle (area, radius);
        }
        else
        {
            g.setColour (juce::Colours::black.withAlpha (0.32f * e));
            g.fillRoundedRectangle (area.translated (0.5f, 1.5f), radius);
            // Pressing reverses the gradient: at rest it gets lighter towards the bottom, pressed
            // it gets darker, so the box looks pushed in.
            g.setGradientFill (verticalGradient (timesAlpha (juce::Colour (down ? 0xff1a1b1f : 0xff18191d), e), area.getY(),
                                                 timesAlpha (juce::Colour (down ? 0xff131417 : 0xff24252b), e), area.getBottom()));
            g.fillRoundedRectangle (area, radius);
            g.setColour (timesAlpha (over ? p::umber.withAlpha ((juce::uint8) 0xb2) : juce::Colour (0xff3a3a3d), e));
            g.drawRoundedRectangle (area.reduced (0.5f), radius - 0.5f, 1.0f);
        }

        if (hasArrow (w, h))
        {
            const auto k = juce::jmin (0.3f * h, 8.0f);
            // The x of the arrow's point. At 100 by 20 px k is 6 and a is 88, so the arms reach
            // from about 85.5 to 90.5.
            const auto a = w - k - 6.0f;
            g.setColour (timesAlpha (dark ? p::cream : p::sand, e));
            strokeChevron (g, { a - 0.42f * k, h / 2.0f - 0.2f * k }, { a, h / 2.0f + 0.22f * k },
                           { a + 0.42f * k, h / 2.0f - 0.2f * k }, 1.25f);
        }

        if (showsFocusRing (box))
            drawFocusRing (g, { 0.0f, 0.0f, w, h }, radius, focusRingWidth (h));
    }

    // Sized by height alone, so 20 px gives 10.4. Unlike getTextButtonFont it does not shrink for
    // long text.
    juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
    {
        return fontOf (uiTypeface(), juce::jlimit (9.0f, 13.0f, 0.52f * (float) box.getHeight()));
    }

    // Reserves up to 20 px on the right for the arrow. At 100 by 20 px the margin is 8 and the
    // label 64 px wide, starting at 8.
    void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
    {
        const auto w = (float) box.getWidth(), h = (float) box.getHeight();
        const auto arrow = hasArrow (w, h) ? juce::jmin (h + 2.0f, 20.0f) : 0.0f;
        const auto margin = juce::jmin (w / 10.0f, 8.0f);
        const auto centred = box.getJustificationType().testFlags (juce::Justification::horizontallyCentred);
        // Centred text starts half the arrow's space further right. In the same example it spans
        // 18 to 82, so its middle is the middle of the box.
        const auto x = centred ? margin + arrow / 2.0f : margin;

        label.setBounds (juce::Rectangle<float> (x, 0.0f, juce::jmax (0.0f, w - 2.0f * margin - arrow), h).toNearestInt());
        label.setFont (getComboBoxFont (box));
        label.setColour (juce::Label::textColourId, p::cream);
        // Without a border of its own, the label's only side margins are those worked out above.
        label.setBorderSize ({});
    }

    //==============================================================================
    void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
    {
        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        const auto alpha = enabledFactor (label, 0.5f);

        // While editing, JUCE's version leaves the text out, so it does not show behind the
        // editor.
        if (label.isBeingEdited())
        {
            juce::LookAndFeel_V4::drawLabel (g, label);
            return;
        }

        // Slider values are drawn in the monospaced font. This path paints text only, with no
        // background or outline.
        if (dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr)
        {
            const auto font = monoFont (getLabelFont (label).getHeight(), false);
            g.setFont (font);
            g.setColour (timesAlpha (label.findColour (juce::Label::textColourId), alpha));
            // Uses as many lines as fit, but at least one: an area 30 px high with a 14 px font
            // allows two.
            g.drawFittedText (label.getText(), area, label.getJustificationType(),
                              juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                              label.getMinimumHorizontalScale());
            return;
        }

        // Labels in dark surroundings turn cream unless they have their own text colour, which
        // falls through to JUCE's drawing below.
        if (isOnDark (label) && ! label.isColourSpecified (juce::Label::textColourId))
        {
            g.setFont (label.getFont());
            g.setColour (timesAlpha (p::cream, alpha));
            g.drawFittedText (label.getText(), area, label.getJustificationType(), 1, label.getMinimumHorizontalScale());
            return;
        }

        juce::LookAndFeel_V4::drawLabel (g, label);
    }

    // Keeps only the height of the label's font and replaces its typeface and style. JUCE's
    // drawLabel asks for this font too.
    juce::Font LookAndFeel::getLabelFont (juce::Label& label)
    {
        return fontOf (uiTypeface(), label.getFont().getHeight());
    }
}
