#pragma once

#include "qv/LookAndFeel.h"

namespace ambient
{
    // The look-and-feel installed on the framework's editors. Once the editor lays itself out at
    // a scale it sets `fixedScale` and `useFixedScale`, and button and combo-box fonts follow that
    // scale instead of the control's height.
    class LookAndFeel : public qv::LookAndFeel
    {
    public:
        LookAndFeel();

        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        juce::Font getPopupMenuFont() override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        juce::Font getLabelFont (juce::Label&) override;

        float fixedScale = 1.0f;
        bool useFixedScale = false;
    };
}
