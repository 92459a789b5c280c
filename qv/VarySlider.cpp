#include "VarySlider.h"

#include "ComponentProperties.h"

namespace qv
{
    bool VarySlider::pollVary()
    {
        if (! hasVaryGestures())
            return false;

        const auto range = getRange();
        const auto live = getLive != nullptr ? getLive() : 0.0f;
        auto& properties = getProperties();
        if (range != (float) (double) properties.getWithDefault (props::varyRange, 0.0)
            || live != (float) (double) properties.getWithDefault (props::varyLive, 0.0))
        {
            properties.set (props::varyRange, range);
            properties.set (props::varyLive, live);
            repaint();
            return true;
        }
        return false;
    }

    void VarySlider::showRange (float range)
    {
        getProperties().set (props::varyRange, range);
        repaint();
        if (auto* parent = getParentComponent())
            parent->repaint();
    }

    void VarySlider::mouseDown (const juce::MouseEvent& e)
    {
        if (e.mods.isAltDown() && hasVaryGestures() && isEnabled())
        {
            varyDragging = true;
            rangeAtDragStart = getRange();
            dragStartY = e.position.y;
            if (onRangeEditStart != nullptr)
                onRangeEditStart();
            repaint();
            return;
        }
        juce::Slider::mouseDown (e);
    }

    void VarySlider::mouseDrag (const juce::MouseEvent& e)
    {
        if (! varyDragging)
        {
            juce::Slider::mouseDrag (e);
            return;
        }

        const auto speed = e.mods.isShiftDown() ? fineFactor : 1.0f;
        const auto range = juce::jlimit (0.0f, maximumRange, (dragStartY - e.position.y) / pixelsPerUnit * speed + rangeAtDragStart);
        setRange (range);
        showRange (range);
    }

    void VarySlider::mouseUp (const juce::MouseEvent& e)
    {
        if (! varyDragging)
        {
            juce::Slider::mouseUp (e);
            return;
        }

        varyDragging = false;
        if (onRangeEditEnd != nullptr)
            onRangeEditEnd();
        repaint();
        if (auto* parent = getParentComponent())
            parent->repaint();
    }

    void VarySlider::mouseDoubleClick (const juce::MouseEvent& e)
    {
        if (! (e.mods.isAltDown() && hasVaryGestures()))
        {
            juce::Slider::mouseDoubleClick (e);
            return;
        }

        if (onRangeEditStart != nullptr)
            onRangeEditStart();
        setRange (0.0f);
        getProperties().set (props::varyRange, 0.0f);
        if (onRangeEditEnd != nullptr)
            onRangeEditEnd();
        repaint();
    }
}
