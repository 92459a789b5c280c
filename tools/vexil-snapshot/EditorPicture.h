#pragma once

#include "host/EditorScene.h"

namespace vexil
{

// How a picture of the editor is taken for the manual: what the window shows besides the sound
// (the help strip explaining a control, a keyboard focus ring, a knob's vary range as an Alt-drag
// shows it), numbered call-outs and outlines on named regions (EditorRegions.h), and the part of
// the window it is cut to.
struct PictureOptions
{
    juce::StringArray crop;         // region names; the picture is their union plus the margin
    float margin = 8.0f;            // around the crop, in design units
    float cropWidth = 0.0f;         // when above 0: at most this wide from the crop's left edge, in design units
    bool dim = false;               // darken what lies outside the cropped regions
    juce::StringArray callouts;     // "N=REGION" or "N=REGION@ANCHOR" (tl, t, tr, l, c, r, bl, b, br; tl when left out)
    juce::StringArray frames;       // regions outlined
    juce::String hover;             // the help strip explains this region's control
    juce::String focus;             // this control shows the keyboard focus ring
    juce::String varyDrag;          // this knob shows its vary range and "Vary ±N %" as during an Alt-drag
    juce::StringArray varyLive;     // "id=offset": where in its vary range the knob's value is now, -1 to 1

    bool any() const;
};

// Paints the scene's editor at `scale` times its design size as the options ask. Null image, with
// `error` saying why, for a region that names nothing.
juce::Image paintEditorPicture (EditorScene& scene, float scale, const PictureOptions& options, juce::String& error);

} // namespace vexil
