#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
    // The toolkit's look-and-feel: the palette as JUCE's colour scheme and colour ids, and the
    // embedded typefaces in place of the generic sans-serif font.
    class LookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        LookAndFeel();

        juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

        const juce::Colour background { 0xff0c0d10 };
        const juce::Colour surface { 0xff17181c };
        const juce::Colour raised { 0xff24252b };
        const juce::Colour outline { 0xff2e2f35 };
        const juce::Colour foreground { 0xffefe5d8 };
        const juce::Colour foregroundDim { 0xff9b8f81 };
    };
}
