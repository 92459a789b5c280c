/*
 * Builds and runs the window frame that derived editors fill in: header, bars, help strip, cached
 * background and keyboard focus. initialiseLayout fixes the design size and then the window size.
 * Each resize goes through resized, which derives one scale from the width, places the bars, hands
 * the middle area to layoutContent and drops the cached image. paint rebuilds that image when it
 * no longer fits and draws it under paintContent. Key, mouse and focus callbacks all feed
 * focusRing: they set whether it is the keyboard's turn, then call update.
 */
#include "EditorBase.h"

#include "qv/Backdrop.h"
#include "qv/ComponentProperties.h"
#include "qv/Palette.h"
#include "qv/ScreenReaderTraverser.h"
#include "qv/SharedDrawing.h"
#include "qv/WholeRepaint.h"
#include "qv/Typefaces.h"

namespace ambient
{

namespace
{
    constexpr float headerHeight = 36.0f;
    constexpr float stripHeight = 26.0f;
    // Both thresholds are compared with the width divided by the scale, in design units. A design
    // of 800 shows the brand line (680) but no subtitle (900).
    constexpr float widthForSubtitle = 900.0f;
    constexpr float widthForBrandLine = 680.0f;
    const juce::Colour subtitleColour { 0xffa29684 };

    juce::Font titleFont (float height) { return qv::soraFont (height, 0).withExtraKerningFactor (0.3f); }
    juce::Font subtitleFont (float height) { return qv::soraFont (height, 1).withExtraKerningFactor (0.26f); }

    // The cast picks JUCE's overload for 0 to 255 instead of the float one for 0 to 1. Values
    // above 255 would wrap around.
    juce::Colour withAlpha (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }

    // Tab or Shift-Tab alone: with Ctrl, Alt or Command it belongs to the host or the system.
    bool isFocusTab (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        // isKeyCode compares the key alone, so Shift-Tab passes as well; the callers read Shift
        // themselves to choose the direction.
        return key.isKeyCode (juce::KeyPress::tabKey) && ! (mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown());
    }
}

const juce::String EditorBase::subtitle ("Cassette delay");

juce::String EditorBase::titleFor (const juce::AudioProcessor& processor)
{
    // The processor's name leads with the maker's; the header shows the product's own name.
    const auto name = processor.getName().trim();
    // Keeps the last word: "Maker Delay" gives "Delay". The trim above matters, as a trailing
    // space would leave an empty title. A product name of two words would lose its first.
    return name.containsChar (' ') ? name.fromLastOccurrenceOf (" ", false, false) : name;
}

// No size is set here. Setting one runs resized, which calls the pure virtual layoutContent, and
// the derived part of the object does not exist yet. The derived editor calls initialiseLayout
// once it is ready.
EditorBase::EditorBase (BaseProcessor& processorToUse)
    : juce::AudioProcessorEditor (processorToUse),
      processor (processorToUse),
      presetBar (processorToUse),
      randomBar (processorToUse),
      title (titleFor (processorToUse))
{
    setLookAndFeel (&lookAndFeel);
    // Opaque promises JUCE that paint covers every pixel, so nothing behind the editor is drawn.
    // The cached window image keeps that promise.
    setOpaque (true);

    // The casts give the braced list a single element type, as the two bars are of different
    // classes.
    for (auto* bar : { static_cast<juce::Component*> (&presetBar), static_cast<juce::Component*> (&randomBar) })
    {
        bar->getProperties().set (qv::props::onDark, true);
        addAndMakeVisible (bar);
    }

    helpBar.idleText = processor.getDescription();
    addAndMakeVisible (helpBar);

    // Tab and Shift-Tab visit the editor's controls: the header bars first, then whatever a
    // derived editor orders after them. The editor groups them for a screen reader but leaves
    // the Tab order open to the window around it, so Tab comes in from a host's or the
    // Standalone's own controls.
    setTitle (processor.getName());
    setFocusContainerType (FocusContainerType::focusContainer);
    presetBar.setExplicitFocusOrder (1);
    randomBar.setExplicitFocusOrder (2);
    // With true, clicks on nested children reach mouseDown too, not just clicks on bare
    // background.
    addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

EditorBase::~EditorBase()
{
    // window is a SafePointer, so it reads null if the window was deleted before the editor.
    if (auto* w = window.getComponent())
        w->removeKeyListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    // lookAndFeel is a member and is destroyed after this body, so the editor must let go of it
    // first.
    setLookAndFeel (nullptr);
}

void EditorBase::focusOfChildComponentChanged (FocusChangeType cause)
{
    // Focus that arrives from outside by Tab starts the keyboard's turn too.
    if (cause == focusChangedByTabKey)
        focusRing.setKeyboardTurn (true);
    focusRing.update (*this);
}

void EditorBase::globalFocusChanged (juce::Component*)
{
    // Focus changes in other JUCE windows arrive here as well, so the ring is checked even when
    // the focus lands outside the editor. Whose turn it is stays as it was.
    focusRing.update (*this);
}

void EditorBase::childrenChanged()
{
    // The resize corner (made anew whenever the limits change) works by mouse only; a screen
    // reader has nothing to read there.
    for (auto* child : getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            child->setAccessible (false);
}

void EditorBase::parentHierarchyChanged()
{
    auto* top = getTopLevelComponent();
    if (top == window.getComponent())
        return;
    // The listener moves from the old window to the new one. At most one window holds it, which is
    // why the destructor has just one to remove.
    if (auto* w = window.getComponent())
        w->removeKeyListener (this);
    // A component without a parent is its own top level. There is then no window around the editor
    // to listen to, and its own keyPressed does the work.
    window = top != this ? top : nullptr;
    if (window != nullptr)
        top->addKeyListener (this);
}

bool EditorBase::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    auto* focused = getCurrentlyFocusedComponent();
    // Goes on only when nothing has the focus, or when it sits on a component without a parent,
    // such as the window itself. A focused control anywhere deeper keeps its own Tab handling.
    if (! isFocusTab (key) || (focused != nullptr && (focused->getParentComponent() != nullptr || isParentOf (focused))))
        return false;

    const auto controls = createKeyboardFocusTraverser()->getAllComponents (this);
    // front and back of an empty vector are undefined, so with nothing to focus the key is passed
    // on.
    if (controls.empty())
        return false;
    // The turn starts before the focus moves, because grabKeyboardFocus runs
    // focusOfChildComponentChanged, and its cause there is not the Tab key, so that callback would
    // not start the turn.
    focusRing.setKeyboardTurn (true);
    (key.getModifiers().isShiftDown() ? controls.back() : controls.front())->grabKeyboardFocus();
    focusRing.update (*this);
    return true;
}

void EditorBase::mouseDown (const juce::MouseEvent&)
{
    // A click anywhere in the window ends the keyboard's turn: no control shows a ring.
    focusRing.setKeyboardTurn (false);
    focusRing.update (*this);
}

std::unique_ptr<juce::ComponentTraverser> EditorBase::createFocusTraverser()
{
    // This traverser serves accessibility. The Tab order comes from JUCE's separate keyboard focus
    // traverser.
    return std::make_unique<qv::ScreenReaderTraverser>();
}

// JUCE offers a key to the focused control first and then to its parents, so this sees what the
// controls left unused. False passes the key further out.
bool EditorBase::keyPressed (const juce::KeyPress& key)
{
    auto* focused = getCurrentlyFocusedComponent();
    if (focused == nullptr || ! isParentOf (focused))
        return false;

    // Tab and Shift-Tab start the keyboard's turn, in which the focused control shows its ring.
    if (isFocusTab (key))
    {
        focusRing.setKeyboardTurn (true);
        focused->moveKeyboardFocusToSibling (! key.getModifiers().isShiftDown());
        focusRing.update (*this);
        // Returning true also keeps JUCE from moving the focus a second time for the same Tab.
        return true;
    }

    // Escape hands the keyboard back to the host.
    if (key == juce::KeyPress::escapeKey)
    {
        focused->giveAwayKeyboardFocus();
        return true;
    }

    // JUCE's buttons press on Return themselves; Space presses them here.
    if (auto* button = dynamic_cast<juce::Button*> (focused); button != nullptr && key == juce::KeyPress::spaceKey)
    {
        // A disabled button still uses up the Space, so the key does not go on to the host, where
        // it often starts playback. triggerClick posts the click, so the button's action runs
        // after this method has returned.
        if (button->isEnabled())
            button->triggerClick();
        return true;
    }
    return false;
}

void EditorBase::paintContent (juce::Graphics&, juce::Rectangle<int>) {}
void EditorBase::paintCachedContent (juce::Graphics&, juce::Rectangle<int>) {}

float EditorBase::getScale() const noexcept
{
    // A width of 1200 on a design of 800 gives 1.5. A width of 0 gives 0, so code that divides by
    // the scale has to guard against it.
    return designWidth < 1 ? 1.0f : (float) getWidth() / (float) designWidth;
}

juce::Rectangle<int> EditorBase::contentArea() const
{
    const auto s = getScale();
    const auto top = (int) (headerHeight * s);
    const auto bottom = (int) (stripHeight * s);
    // At 800 by 500 and scale 1 this is y 36 and height 500 - 36 - 26 = 438. The nested jmax keeps
    // the height from going negative in a window shorter than its two bands.
    return { 0, top, getWidth(), juce::jmax (0, juce::jmax (0, getHeight() - top) - bottom) };
}

void EditorBase::initialiseLayout (const qv::layout::Result& layout)
{
    // Attached before the window is sized, because resized places the dice. The callbacks capture
    // this, which holds as long as sectionDice remains a member.
    sectionDice.attach (
        *this, layout,
        [this] (const juce::String& id) { return processor.isRandomizable (id); },
        [this] (const juce::String&, const juce::StringArray& ids) { processor.randomizeSection (ids); },
        {}, "Randomize only this section, by the Random amount; undo restores it");

    presetBar.centred = true;
    presetBar.nameButton.headerStyle = true;
    presetBar.resized();
    randomBar.useLayout();

    designWidth = layout.width;
    designHeight = layout.height;
    const auto w = designWidth, h = designHeight;

    setResizable (true, true);
    // A design of 800 by 500 may shrink to 480 by 300 and grow to 2000 by 1250.
    setResizeLimits (juce::roundToInt (0.6 * w), juce::roundToInt (0.6 * h),
                     juce::roundToInt (2.5 * w), juce::roundToInt (2.5 * h));
    // A ratio of 0 tells the constrainer to enforce none, which also avoids dividing by a height
    // of 0.
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio (w > 0 && h > 0 ? (double) w / (double) h : 0.0);
    // At this size the scale is 1. The design size and the bars' header form must be set by now,
    // since resized relies on them.
    setSize (w, h);

    // Runs last so that it also reaches children added above, such as the resize corner.
    for (auto* child : getChildren())
        qv::repaintWhole (*child);
}

void EditorBase::invalidateCachedBackground()
{
    cachedBackground = {};
    repaint();
}

//==============================================================================
void EditorBase::resized()
{
    const auto s = getScale();
    getProperties().set (qv::props::darkTop, juce::roundToInt (headerHeight * s));

    // Set before any child gets its new bounds, so that children resized below already find the
    // new scale.
    lookAndFeel.fixedScale = s;
    lookAndFeel.useFixedScale = true;

    // The header's form follows the design width alone, so it looks the same at every size.
    const auto f = s > 0.0f ? (float) getWidth() / s : (float) designWidth;
    // From here on measures are in design units, turned into pixels by scaled. The 17, 10 and 14
    // repeat the font heights and gaps of paintWindowSurface; change both together, or the preset
    // bar can end up over the title.
    auto titleBlock = titleFont (17.0f).getStringWidthFloat (title.toUpperCase()) + 14.0f;
    if (f >= widthForSubtitle)
        titleBlock += subtitleFont (10.0f).getStringWidthFloat (subtitle.toUpperCase()) + 14.0f;
    titleBlock += 20.0f;

    // The narrow case is the brand mark's width plus margins: 2.3 * 14 + 24 = 56.2, matching the
    // mark drawn by paintWindowSurface.
    const auto brandBlock = f >= widthForBrandLine ? qv::brandLineWidth (12.5f) + 24.0f : 56.2f;
    // The 256 is the random bar's 248 plus a gap of 8. For a design of 600 with a title block of
    // 120: free is 287.8, presetWidth 159.8 and centredX 220.1. Centred, the bar would run under
    // the random bar, so presetX becomes 287.8 - 159.8 = 128. The bar ends at 287.8, 8 before the
    // random bar at 295.8.
    const auto free = f - brandBlock - 256.0f;
    const auto presetWidth = juce::jmax (0.0f, juce::jmin (free - titleBlock - 8.0f, 244.0f));
    const auto centredX = f / 2.0f - presetWidth / 2.0f;
    // Clearing the title comes first, then clearing the random bar; centring applies when neither
    // is in the way.
    const auto presetX = titleBlock > centredX ? titleBlock : juce::jmin (free - presetWidth, centredX);

    const auto scaled = [s] (float v) { return juce::roundToInt (v * s); };
    presetBar.setBounds (scaled (presetX), scaled (7.0f), scaled (presetWidth), scaled (22.0f));
    randomBar.setBounds (scaled (f - brandBlock - 248.0f), scaled (7.0f), scaled (248.0f), scaled (22.0f));

    helpBar.scale = s;
    const auto strip = juce::jmin (getHeight(), scaled (stripHeight));
    helpBar.setBounds (0, getHeight() - strip, getWidth(), strip);

    layoutContent (contentArea());
    sectionDice.place (s);

    cachedBackground = {};
}

void EditorBase::paint (juce::Graphics& g)
{
    // On a display with scale 2, an 800 wide editor gets a 1600 wide image, so text stays sharp.
    // Below 1 the image keeps the logical size.
    const auto pixelScale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto imageWidth = juce::roundToInt ((float) getWidth() * pixelScale);
    const auto imageHeight = juce::roundToInt ((float) getHeight() * pixelScale);

    if (imageWidth > 0 && imageHeight > 0
        && (! cachedBackground.isValid() || cachedPixelScale != pixelScale
            || cachedBackground.getWidth() != imageWidth || cachedBackground.getHeight() != imageHeight))
    {
        // The image is left uncleared (false) because paintWindowSurface fills all of it first.
        cachedBackground = juce::Image (juce::Image::RGB, imageWidth, imageHeight, false);
        cachedPixelScale = pixelScale;

        juce::Graphics cache (cachedBackground);
        // Lets the painting code below work in the editor's own coordinates while the image holds
        // physical pixels.
        cache.addTransform (juce::AffineTransform::scale (pixelScale));
        paintWindowSurface (cache, getScale());
        paintCachedContent (cache, contentArea());
    }

    if (cachedBackground.isValid())
    {
        // Without scaling the image is copied straight, with no resampling.
        if (pixelScale == 1.0f)
            g.drawImageAt (cachedBackground, 0, 0);
        else
            g.drawImageTransformed (cachedBackground, juce::AffineTransform::scale (1.0f / pixelScale));
    }

    paintContent (g, contentArea());
}

void EditorBase::paintWindowSurface (juce::Graphics& g, float s)
{
    using namespace qv;
    const auto width = (float) getWidth(), height = (float) getHeight();
    const juce::Rectangle<float> window (width, height);

    g.fillAll (palette::background);

    // The transform set by paint counts here, so the backdrop is requested in physical pixels. If
    // no valid image comes back, the plain background colour stays.
    const auto p = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (const auto backdrop = backdropImage (juce::roundToInt (width * p), juce::roundToInt (height * p)); backdrop.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        // Images are drawn with the current opacity, so it is reset first. fillDestination keeps
        // the picture's proportions and lets the excess fall outside the window.
        g.setOpacity (1.0f);
        g.drawImageTransformed (backdrop, juce::RectanglePlacement (juce::RectanglePlacement::fillDestination)
                                              .getTransformToFit (backdrop.getBounds().toFloat(), window));
    }

    // The shade covers the backdrop most at the top (230 of 255), opens at 28 percent of the
    // height (97), thickens again at 55 percent (158) and thins to 46 at the bottom.
    juce::ColourGradient shade (withAlpha (palette::background, 230), 0.0f, 0.0f,
                                withAlpha (palette::background, 46), 0.0f, height, false);
    shade.addColour (0.28, withAlpha (palette::background, 97));
    shade.addColour (0.55, withAlpha (palette::background, 158));
    g.setGradientFill (shade);
    g.fillRect (window);

    // Never thinner than one unit: 0.75 * s passes 1 only above a scale of about 1.33.
    const auto line = juce::jmax (0.75f * s, 1.0f);
    g.setGradientFill (juce::ColourGradient (withAlpha (palette::amber, 10), 0.0f, 0.0f,
                                             withAlpha (palette::amber, 56), 0.0f, height, false));
    g.fillRect (window);
    g.drawRect (window, line);

    const auto h = juce::jmax (headerHeight * s, 0.0f);
    g.setGradientFill (juce::ColourGradient (withAlpha (juce::Colours::black, 117), 0.0f, 0.0f,
                                             withAlpha (juce::Colours::black, 168), 0.0f, h, false));
    g.fillRect (0.0f, 0.0f, width, h);

    juce::ColourGradient rule (withAlpha (palette::amber, 0), 0.0f, 0.0f, withAlpha (palette::amber, 0), width, 0.0f, false);
    rule.addColour (0.18, withAlpha (palette::amber, 76));
    rule.addColour (0.82, withAlpha (palette::amber, 31));
    g.setGradientFill (rule);
    g.fillRect (0.0f, h - line, width, line);

    const auto upperTitle = title.toUpperCase();
    // With h at 36 * s the cap is 18 * s, so 17 * s decides. The cap starts to matter if
    // headerHeight drops below 34.
    const auto font = titleFont (juce::jmin (h / 2.0f, 17.0f * s));
    const auto titleWidth = font.getStringWidthFloat (upperTitle);
    g.setFont (font);
    g.setColour (palette::cream);
    // The 4 extra units keep rounding from cutting off the last letter, as the box is otherwise
    // exactly the text's width.
    g.drawText (upperTitle, juce::Rectangle<float> (14.0f * s, 0.0f, titleWidth + 4.0f, h), juce::Justification::centredLeft, false);

    const auto designWidthShown = width / juce::jmax (s, 0.01f);
    if (designWidthShown >= widthForSubtitle)
    {
        // At scale 1 a title 100 wide puts the subtitle at 14 + 100 + 14 = 128 and the divider at
        // 121, halfway across the gap.
        const auto x1 = 14.0f * s + titleWidth + 14.0f * s;
        g.setColour (withAlpha (palette::amber, 64));
        g.fillRect (x1 - 7.0f * s, h / 2.0f - 6.0f * s, line, 12.0f * s);

        const auto upperSubtitle = subtitle.toUpperCase();
        const auto small = subtitleFont (10.0f * s);
        g.setFont (small);
        g.setColour (subtitleColour);
        g.drawText (upperSubtitle, juce::Rectangle<float> (x1, 0.0f, small.getStringWidthFloat (upperSubtitle) + 4.0f, h),
                    juce::Justification::centredLeft, false);
    }

    if (designWidthShown >= widthForBrandLine)
    {
        const auto e = juce::jmin (0.42f * h, 12.5f * s);
        const auto a = brandLineWidth (e);
        drawBrandLine (g, { width - 12.0f * s - a, h / 2.0f - e / 2.0f, a, e }, withAlpha (palette::cream, 209),
                       juce::Justification::centredRight);
    }
    else
    {
        const auto markWidth = 2.3f * 14.0f * s;
        drawBrandMark (g, { width - 12.0f * s - markWidth, h / 2.0f - 7.0f * s, markWidth, 14.0f * s }, palette::brandMarkColour);
    }
}

} // namespace ambient
