/*
 * Puts a live editor into a requested state, paints it, and marks up and crops the result. The
 * scale is set first, because region positions are read in the editor's current pixels. Vary,
 * hover and focus options then change the scene's own components, which keep those changes
 * afterwards. Badge and crop positions are worked out before the picture is taken, and dimming,
 * outlines and badges are drawn onto the finished image. A failed step writes the error text and
 * makes the result a null image.
 */
#include "EditorPicture.h"

#include "Callouts.h"
#include "EditorRegions.h"

#include "ambient/Knob.h"
#include "qv/ComponentProperties.h"
#include "qv/FocusRing.h"

namespace vexil
{

namespace
{
    // The component that takes the keyboard or shows a value for a region: a knob's slider.
    juce::Component* innermost (juce::Component* component)
    {
        if (auto* knob = dynamic_cast<ambient::Knob*> (component))
            return &knob->slider;
        // A null component fails the cast and comes back as null, which controlFor relies on to
        // report an unknown name.
        return component;
    }

    // The option is only the prefix of the message. The error is left untouched when a control is
    // found.
    juce::Component* controlFor (corvane::CorvaneEditor& editor, const juce::String& name, const char* option, juce::String& error)
    {
        auto* component = innermost (componentOf (editor, name));
        if (component == nullptr)
            error = juce::String (option) + ": no control is called \"" + name + "\"";
        return component;
    }

    // Copies every knob's vary range and live offset into what its face draws, as the knob's own
    // poll would have done while the audio played.
    void showVaryRanges (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* knob = dynamic_cast<ambient::Knob*> (child))
                knob->slider.pollVary();
            // Goes down into knobs as well, so a knob nested at whatever depth is reached. The
            // parent passed in at the start is not itself tested.
            showVaryRanges (*child);
        }
    }

    // A call-out that has been parsed and placed; the centre is in editor pixels.
    struct Badge
    {
        int number;
        juce::Point<float> centre;
    };

    // Where each call-out's badge goes: on its anchor, kept inside the window.
    std::optional<std::vector<Badge>> placeBadges (const corvane::CorvaneEditor& editor, const PictureOptions& options,
                                                   float s, juce::String& error)
    {
        std::vector<Badge> badges;
        // The inset is a badge's radius plus two design units, so a centre held inside this
        // rectangle keeps the whole badge within the window.
        const auto inside = editor.getLocalBounds().toFloat().reduced (calloutRadius (s) + 2.0f * s);
        for (const auto& callout : options.callouts)
        {
            // "3=mix@tr" splits into number 3, name "mix" and anchor "tr". Text that doesn't start
            // with a number reads as 0, which the check below turns away.
            const auto number = callout.upToFirstOccurrenceOf ("=", false, false).getIntValue();
            const auto target = callout.fromFirstOccurrenceOf ("=", false, false);
            const auto name = target.upToFirstOccurrenceOf ("@", false, false);
            const auto anchor = target.contains ("@") ? target.fromFirstOccurrenceOf ("@", false, false) : juce::String ("tl");
            const auto area = regionOf (editor, name);
            const auto point = area.has_value() ? anchorPoint (*area, anchor, s) : std::nullopt;
            if (number <= 0 || ! point.has_value())
            {
                error = "--callout: expected N=REGION[@ANCHOR] with a region shown and an anchor of tl, t, tr, l, c, r, bl, b "
                        "or br, got \"" + callout + "\"";
                // An empty optional means failure. A list without call-outs returns an empty
                // vector instead, which the caller accepts.
                return {};
            }
            badges.push_back ({ number, inside.getConstrainedPoint (*point) });
        }
        return badges;
    }

    // Stops at the first name without a region. Outlines drawn before it are already in the image,
    // so the caller has to drop the image when this returns false.
    bool drawFrames (juce::Graphics& g, const corvane::CorvaneEditor& editor, const PictureOptions& options, float s,
                     juce::String& error)
    {
        for (const auto& name : options.frames)
        {
            const auto area = regionOf (editor, name);
            if (! area.has_value())
            {
                error = "--frame: no region is called \"" + name + "\" (or it is not shown)";
                return false;
            }
            drawFrame (g, *area, s);
        }
        return true;
    }

    // The union of the regions to crop to.
    std::optional<juce::Rectangle<float>> cropRegions (const corvane::CorvaneEditor& editor, const PictureOptions& options,
                                                       juce::String& error)
    {
        juce::Rectangle<float> area;
        for (const auto& name : options.crop)
        {
            const auto region = regionOf (editor, name);
            if (! region.has_value())
            {
                error = "--crop: no region is called \"" + name + "\" (or it is not shown)";
                return {};
            }
            // Gaps between regions are included: spans of 10 to 50 and 80 to 120 across give 10 to
            // 120. With no names the area stays empty, which is still a success.
            area = area.isEmpty() ? *region : area.getUnion (*region);
        }
        return area;
    }

    // The regions with the margin around them, and every badge whole.
    juce::Rectangle<int> cropArea (const corvane::CorvaneEditor& editor, juce::Rectangle<float> regions, const PictureOptions& options,
                                   const std::vector<Badge>& badges, float s)
    {
        // The width limit comes before the margin. At scale 2, a 500 pixel union with cropWidth
        // 200 and margin 8 becomes 400 wide, then 432 with 16 pixels added on each side.
        if (options.cropWidth > 0.0f)
            regions.setWidth (juce::jmin (regions.getWidth(), options.cropWidth * s));
        auto area = regions.expanded (options.margin * s);
        // One design unit more than the inset in placeBadges. A badge pushed against the window's
        // edge therefore reaches past it here, and the intersection below trims that off.
        const auto r = calloutRadius (s) + 3.0f * s;
        for (const auto& badge : badges)
            area = area.getUnion (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (badge.centre));
        // Rounds outwards to whole pixels, so no partly covered pixel is lost, then stays within
        // the window.
        return area.getSmallestIntegerContainer().getIntersection (editor.getLocalBounds());
    }
}

bool PictureOptions::any() const
{
    // The margin and cropWidth are not asked about, since they only shape a crop that is already
    // requested.
    return ! crop.isEmpty() || dim || ! callouts.isEmpty() || ! frames.isEmpty() || hover.isNotEmpty() || focus.isNotEmpty()
           || varyDrag.isNotEmpty() || ! varyLive.isEmpty();
}

juce::Image paintEditorPicture (EditorScene& scene, float scale, const PictureOptions& options, juce::String& error)
{
    scene.setScale (scale);
    auto& editor = *scene.editor;
    // Converts design units to the pixels of the editor as it now stands.
    const auto s = editor.getScale();

    // Has to come before the varyLive options, because the poll writes the live offset too and
    // would replace the one set there.
    showVaryRanges (editor);
    for (const auto& live : options.varyLive)
    {
        auto* knob = dynamic_cast<ambient::Knob*> (componentOf (editor, live.upToFirstOccurrenceOf ("=", false, false)));
        const auto offset = live.fromFirstOccurrenceOf ("=", false, false);
        // The digit test is needed because text without a number converts to 0, so "mix=abc" would
        // otherwise pass as an offset of 0.
        if (knob == nullptr || ! live.contains ("=") || ! offset.containsAnyOf ("0123456789"))
        {
            error = "--vary-live: expected id=offset with the id of a knob and an offset from -1 to 1, got \"" + live + "\"";
            return {};
        }
        // Offsets outside the range are clamped, not refused: "mix=1.7" is shown as 1.
        knob->slider.getProperties().set (qv::props::varyLive, juce::jlimit (-1.0, 1.0, offset.getDoubleValue()));
    }
    if (options.varyDrag.isNotEmpty())
    {
        auto* knob = dynamic_cast<ambient::Knob*> (componentOf (editor, options.varyDrag));
        if (knob == nullptr || ! knob->slider.hasVaryGestures())
        {
            error = "--vary-drag: \"" + options.varyDrag + "\" is not a knob with a vary range";
            return {};
        }
        // The flag is set before the label is updated, so that the new text is made with the drag
        // in effect.
        knob->slider.varyDragging = true;
        knob->updateLabel();
    }
    if (options.hover.isNotEmpty())
    {
        auto* control = controlFor (editor, options.hover, "--hover", error);
        if (control == nullptr)
            return {};
        // For a knob this is its slider, as controlFor has already stepped inside.
        editor.helpBar.showHelpFor (control);
    }
    if (options.focus.isNotEmpty())
    {
        auto* control = controlFor (editor, options.focus, "--focus", error);
        if (control == nullptr)
            return {};
        qv::setFocusRing (*control, true);
    }

    const auto badges = placeBadges (editor, options, s, error);
    if (! badges.has_value())
        return {};

    const auto regions = cropRegions (editor, options, error);
    if (! regions.has_value())
        return {};

    // Taken only now, so that it shows the states set above.
    auto image = scene.picture();
    {
        // The block ends the drawing context before the image is cropped or returned.
        juce::Graphics g (image);
        // Dimming without crop regions does nothing, as there would be no bright part to leave.
        if (options.dim && ! regions->isEmpty())
        {
            // Restores the clip afterwards, so outlines and badges can also be drawn over the
            // darkened part.
            juce::Graphics::ScopedSaveState state (g);
            g.excludeClipRegion (regions->expanded (2.0f * s).getSmallestIntegerContainer());
            g.fillAll (juce::Colours::black.withAlpha (0.88f));
        }
        // Outlines go first, so that badges lie on top of them.
        if (! drawFrames (g, editor, options, s, error))
            return {};
        for (const auto& badge : *badges)
            drawCallout (g, badge.centre, badge.number, s);
    }

    if (options.crop.isEmpty())
        return image;
    // A clipped image still refers to the full picture's pixels; the copy gives the crop its own.
    return image.getClippedImage (cropArea (editor, *regions, options, *badges, s)).createCopy();
}

} // namespace vexil
