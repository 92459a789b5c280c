#pragma once

#include "qv/KnobFace.h"
#include "qv/VarySlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace ambient
{
    class BaseProcessor;

    // The control for a float parameter: a rotary slider bound to the parameter, its name and
    // value, and the parameter's vary range, which Alt-drag sets and the face shows. Given a
    // role, the knob paints its name and a value pill itself and its label stays hidden.
    class Knob : public juce::Component, public juce::Slider::Listener, public juce::Timer
    {
    public:
        Knob (BaseProcessor& processor, const juce::String& parameterID, const juce::String& labelText);
        ~Knob() override;

        // Role 0 large, 1 medium, 2 small.
        void setRole (int role);
        void setMetrics (const qv::KnobMetrics& newMetrics);
        void setMetrics (float diameter, float designWidth, float designHeight, float knobTop, float nameTop,
                         float nameHeight, float valueTop, float valueHeight);

        // Recomputes the label's text and colour: the vary text while Alt shows or sets a
        // range, the value while hovered, else the name.
        void updateLabel();

        void paint (juce::Graphics&) override;
        void resized() override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void timerCallback() override;
        void enablementChanged() override;
        void sliderValueChanged (juce::Slider*) override;
        void sliderDragStarted (juce::Slider*) override;
        void sliderDragEnded (juce::Slider*) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        // The slider's text with "Vary ±N %" while a vary range is shown; what the value row shows.
        juce::String varyText() const;

        static constexpr int varyPollMilliseconds = 66;

        qv::VarySlider slider;
        juce::Label label;
        qv::KnobMetrics metrics = qv::knobRoleMetrics (0);
        bool hasMetrics = false;
        juce::String name;
        std::unique_ptr<juce::SliderParameterAttachment> attachment;

    private:
        bool showsVaryText (bool hovered) const;
        bool fitsTwoRows (float scale) const;

        // Whether the last label update showed the vary text: pressing or releasing Alt over the
        // knob sends no event, so the vary poll looks for the change.
        bool varyTextShown = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
    };
}
