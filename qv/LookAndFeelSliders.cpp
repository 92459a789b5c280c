// Linear bars and sliders, rotary knobs and slider text boxes.

#include "ComponentProperties.h"
#include "DrawingSupport.h"
#include "FocusRing.h"
#include "KnobFace.h"
#include "LookAndFeel.h"
#include "Palette.h"
#include "Typefaces.h"

namespace qv
{
    namespace
    {
        using juce::Colour;
        namespace p = palette;

        // The value fills the whole bar instead of moving a thumb. sliderPos is a pixel coordinate
        // in the same space as area, not a fraction.
        void drawBar (juce::Graphics& g, juce::Rectangle<float> area, float sliderPos, bool vertical, juce::Slider& slider)
        {
            const auto dark = isOnDark (slider);
            const auto e = enabledFactor (slider, 0.5f);
            g.setColour (dark ? p::raised : p::well);
            g.fillRoundedRectangle (area, 4.0f);

            // A horizontal bar fills from the left edge to sliderPos, a vertical one from
            // sliderPos down to the bottom. With an area from 0 to 100 and a position of 30, that
            // is 0 to 30 or 30 to 100.
            const auto value = vertical ? area.withTop (sliderPos) : area.withRight (sliderPos);
            const auto fill = slider.isColourSpecified (juce::Slider::trackColourId)
                                  ? slider.findColour (juce::Slider::trackColourId)
                                  : p::accent.withAlpha ((juce::uint8) 0x8c);
            {
                // The value is a plain rectangle, so the clip gives it the bar's round corners.
                // The scope ends before the outline, which must not be clipped.
                juce::Graphics::ScopedSaveState state (g);
                juce::Path shape;
                shape.addRoundedRectangle (area, 4.0f);
                g.reduceClipRegion (shape);
                g.setColour (timesAlpha (fill, e));
                // The intersection keeps a position beyond the bar from filling outside it.
                g.fillRect (value.getIntersection (area));
            }

            g.setColour (dark ? juce::Colours::black.withAlpha ((juce::uint8) 0x4c) : p::line);
            // Moved in by half a pixel, with the radius cut to match, so the 1 px line stays
            // inside the area.
            g.drawRoundedRectangle (area.reduced (0.5f), 3.5f, 1.0f);
        }

        // Draws a slider with a single value: a 4 px groove, the filled part, then the thumb on
        // top. Like drawBar it takes sliderPos in pixels.
        void drawTrackAndThumb (juce::Graphics& g, juce::Rectangle<float> area, float sliderPos, bool horizontal,
                                juce::Slider& slider)
        {
            const auto e = enabledFactor (slider, 0.5f);
            const auto track = horizontal ? area.withSizeKeepingCentre (area.getWidth(), 4.0f)
                                          : area.withSizeKeepingCentre (4.0f, area.getHeight());
            g.setColour (Colour (0xff2a2b31));
            g.fillRoundedRectangle (track, 2.0f);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
            g.drawRoundedRectangle (track, 2.0f, 0.75f);

            // A range with zero strictly inside fills from zero, any other from its minimum. So
            // -12 to 12 at 3 fills from 0 to 3, and 0 to 10 at 3 fills from the start.
            const auto minimum = slider.getMinimum(), maximum = slider.getMaximum();
            const auto from = minimum < 0.0 && maximum > 0.0 ? (float) slider.getPositionOfValue (0.0)
                                                             : (float) slider.getPositionOfValue (minimum);
            // The start can lie on either side of the thumb: values below zero sit before it, and
            // on a vertical slider y usually falls as the value rises. Sorting the two keeps the
            // filled rectangle from being empty.
            const auto low = juce::jmin (from, sliderPos), high = juce::jmax (from, sliderPos);
            const auto filled = horizontal ? track.withLeft (low).withRight (high) : track.withTop (low).withBottom (high);
            const auto fill = slider.isColourSpecified (juce::Slider::trackColourId)
                                  ? slider.findColour (juce::Slider::trackColourId) : p::accent;
            g.setColour (timesAlpha (fill, e));
            g.fillRoundedRectangle (filled, 2.0f);

            // The thumb is 9 px along the track and up to 16 px across, less when the slider
            // itself is thinner.
            const auto across = juce::jmin (16.0f, horizontal ? area.getHeight() : area.getWidth());
            const auto thumb = horizontal ? juce::Rectangle<float> (9.0f, across).withCentre ({ sliderPos, area.getCentreY() })
                                          : juce::Rectangle<float> (across, 9.0f).withCentre ({ area.getCentreX(), sliderPos });
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xb4));
            g.fillRoundedRectangle (thumb.translated (0.0f, 1.0f), 3.0f);
            // The gradient follows the direction of travel. verticalGradient covers only one of
            // the two, so the horizontal case is built by hand.
            g.setGradientFill (horizontal ? juce::ColourGradient (Colour (0xff111215), thumb.getX(), 0.0f,
                                                                  Colour (0xff2b2c31), thumb.getRight(), 0.0f, false)
                                          : verticalGradient (Colour (0xff111215), thumb.getY(), Colour (0xff2b2c31), thumb.getBottom()));
            g.fillRoundedRectangle (thumb, 3.0f);
            // Passing true counts child components too, so hovering over the slider's text box
            // also lights the edge.
            g.setColour (slider.isMouseOver (true) ? p::umber : Colour (0xff55504a));
            g.drawRoundedRectangle (thumb.reduced (0.5f), 2.5f, 1.0f);

            // The ring hugs the thumb, so it moves with the value instead of framing the whole
            // slider.
            if (showsFocusRing (slider))
            {
                g.setColour (p::accent);
                g.drawRoundedRectangle (thumb.expanded (1.5f), 3.5f, 1.0f);
            }
        }
    }

    // Sends each style to its painter. Sliders with two or three values go to JUCE's own drawing,
    // since drawTrackAndThumb knows one thumb and takes no minimum or maximum position.
    void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                        juce::Slider& slider)
    {
        const juce::Rectangle<int> area (x, y, width, height);
        if (slider.isBar())
            drawBar (g, area.toFloat(), sliderPos, style == juce::Slider::LinearBarVertical, slider);
        else if (slider.isTwoValue() || slider.isThreeValue())
            juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        else
            drawTrackAndThumb (g, area.toFloat(), sliderPos, style == juce::Slider::LinearHorizontal, slider);
    }

    // The knobRole property chooses the face and also how much of the area it gets.
    void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float start,
                                        float end, juce::Slider& slider)
    {
        const juce::Rectangle<float> area ((float) x, (float) y, (float) width, (float) height);
        const auto& role = slider.getProperties()[props::knobRole];
        // A missing property becomes -1, because converting a void var to int would give 0, which
        // is a real role.
        const auto roleValue = role.isVoid() ? -1 : (int) role;

        const auto state = gatherKnobState (slider, pos, start, end);
        // Roles 0 to 2 get the full area. Any other value, including a missing one, uses face 0 in
        // a centred square, so 60 by 40 becomes 40 by 40, and nothing is drawn if the shorter side
        // is under 8 px.
        if (roleValue >= 0 && roleValue <= 2)
            drawKnobFace (g, area, state, roleValue);
        else if (juce::jmin (width, height) >= 8)
            drawKnobFace (g, area.withSizeKeepingCentre (juce::jmin (area.getWidth(), area.getHeight()),
                                                         juce::jmin (area.getWidth(), area.getHeight())),
                          state, 0);
    }

    // Adjusts the label that JUCE creates and passes it on to the caller. The changes must follow
    // the base call, which sets colours of its own. The height of 12.5 matters later as well,
    // because drawLabel reads it back when it paints a slider's label.
    juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
    {
        auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
        label->setFont (monoFont (12.5f, false));
        label->setColour (juce::Label::outlineColourId, p::transparent);
        label->setColour (juce::Label::backgroundColourId, p::transparent);
        // The one outline left visible, so the box shows a frame only while a value is being
        // typed.
        label->setColour (juce::Label::outlineWhenEditingColourId, p::accent);
        return label;
    }
}
