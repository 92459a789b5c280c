#pragma once

#include "AmbientLookAndFeel.h"
#include "BaseProcessor.h"
#include "PresetBar.h"
#include "RandomBar.h"
#include "qv/FocusRing.h"
#include "qv/HelpBar.h"
#include "qv/SectionDice.h"
#include "qv/layout/Layout.h"

namespace ambient
{

// The editor window every effect of the framework derives from: a dark header with the title, the
// preset bar, the random bar and the maker's brand, the help strip at the bottom, and the content
// area between them, which the derived editor lays out and paints. Geometry is designed at scale 1
// and scaled by width / designWidth.
//
// Controls repaint only themselves when they change, and every such repaint paints the window
// under them first, so everything that changes only with the size (backdrop, gradients, header,
// title, brand and whatever paintCachedContent draws) is painted once per size and pixel scale
// into an image whose covered part each repaint blits. A control whose keyboard focus ring
// comes or goes repaints itself through the ring (qv/FocusRing).
class EditorBase : public juce::AudioProcessorEditor, private juce::FocusChangeListener, private juce::KeyListener
{
public:
    explicit EditorBase (BaseProcessor& processor);
    ~EditorBase() override;

    // Lays out the content area; called on every resize.
    virtual void layoutContent (juce::Rectangle<int> content) = 0;

    // Paints what changes between frames in the content area, over the controls' background.
    virtual void paintContent (juce::Graphics& g, juce::Rectangle<int> content);

    // Paints what changes only with the size in the content area. It is drawn into the cached
    // window image, so it runs again only after a resize or invalidateCachedBackground.
    virtual void paintCachedContent (juce::Graphics& g, juce::Rectangle<int> content);

    // The area between the header band and the help strip.
    juce::Rectangle<int> contentArea() const;

    // Attaches the section dice, puts the bars in their header form and sizes the window to the
    // layout's design size, resizable from 0.6 to 2.5 times with a fixed aspect ratio; from then
    // on every child of the window repaints whole. `layout` must live as long as the editor.
    void initialiseLayout (const qv::layout::Result& layout);

    // width / designWidth, or 1 while the design width is not positive.
    float getScale() const noexcept;

    // Makes the next paint redraw the cached window image, for content whose static look changed.
    void invalidateCachedBackground();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;
    void childrenChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

    // The control that shows the keyboard focus ring, or null.
    juce::Component* getKeyboardFocusRinged() const noexcept { return focusRing.getRinged(); }

    // The title drawn at the left of the header and the subtitle shown beside it on wide designs.
    static juce::String titleFor (const juce::AudioProcessor& processor);
    static const juce::String subtitle;

    BaseProcessor& processor;
    LookAndFeel lookAndFeel;
    PresetBar presetBar;
    RandomBar randomBar;
    qv::HelpBar helpBar;
    int designWidth = 800, designHeight = 500;
    qv::SectionDice sectionDice;

private:
    void paintWindowSurface (juce::Graphics& g, float s);
    void globalFocusChanged (juce::Component* focused) override;

    // Tab pressed in the window around the editor while nothing inside has the focus: the
    // keyboard comes in at the first control (Shift-Tab: the last).
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    juce::Component::SafePointer<juce::Component> window;

    const juce::String title;
    qv::KeyboardFocusRing focusRing;
    juce::Image cachedBackground;
    float cachedPixelScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBase)
};

} // namespace ambient
