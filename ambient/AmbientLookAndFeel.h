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

        float fixedScale = 1.0f;
        bool useFixedScale = false;
    };
}
