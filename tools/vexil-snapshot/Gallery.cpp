/*
 * Paints one tall picture of the plug-in's controls in their various states, without opening a
 * window. The add functions each place one group on a shared Sheet, starting at the height they
 * are given and returning the height where the next group begins. Real components are used where a
 * state can be set on them; hovered, pressed and focused knobs and the popup menu are drawn by
 * stored callbacks instead. Once the last group is placed, the sheet gets its background panel and
 * its size, and is painted into an image.
 */
#include "Gallery.h"

#include "ambient/AmbientLookAndFeel.h"
#include "ambient/Knob.h"
#include "ambient/KnobText.h"
#include "ambient/ParamButton.h"
#include "qv/ChoiceButtons.h"
#include "plugin/CorvaneProcessor.h"
#include "qv/ComponentProperties.h"
#include "qv/FocusRing.h"
#include "qv/IconButton.h"
#include "qv/Palette.h"
#include "qv/SharedDrawing.h"
#include "qv/TitledComboBox.h"
#include "qv/Typefaces.h"

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
    // The sheet's full width before scaling; the positions given to the sheet are in these units.
    constexpr float designWidth = 1020.0f;

    // Lays controls out in design units and paints them at the gallery's scale.
    class Sheet : public juce::Component
    {
    public:
        explicit Sheet (float scaleToUse) : s (scaleToUse) {}

        // Creates a control, makes it a child of the sheet and keeps ownership. The returned
        // reference stays valid as more controls are added, because the vector moves only the
        // pointers and not the controls.
        template <typename ComponentType, typename... Args>
        ComponentType& add (juce::Rectangle<float> designBounds, Args&&... args)
        {
            auto owned = std::make_unique<ComponentType> (std::forward<Args> (args)...);
            auto& c = *owned;
            addAndMakeVisible (c);
            // At scale 1.5, design bounds of 16, 30, 84, 24 become 24, 45, 126, 36 pixels.
            c.setBounds ((designBounds * s).toNearestInt());
            owned_.push_back (std::move (owned));
            return c;
        }

        // Paints something of the sheet's own at a design rectangle, after the panels.
        void painter (juce::Rectangle<float> designBounds, std::function<void (juce::Graphics&, juce::Rectangle<float>)> paintIt)
        {
            // Only stored here and run during paint, so the callback must not refer to locals of
            // the function that adds it.
            painters.push_back ({ designBounds, std::move (paintIt) });
        }

        void caption (float x, float y, const juce::String& text) { captions.push_back ({ { x, y }, text }); }
        void darkBand (juce::Rectangle<float> designBounds) { darkBands.push_back (designBounds); }
        void panel (juce::Rectangle<float> designBounds) { panels.push_back (designBounds); }

        // The order is the layering: panels, dark bands, painters, then captions. The child
        // controls are painted after this returns and so lie above all of it.
        void paint (juce::Graphics& g) override
        {
            g.fillAll (qv::palette::background);
            for (const auto& p : panels)
                qv::drawSectionPanel (g, p * s, s, true);
            for (const auto& band : darkBands)
            {
                g.setColour (juce::Colours::black.withAlpha (0.6f));
                g.fillRect (band * s);
            }

            // The callback gets its rectangle already in pixels.
            for (const auto& [bounds, paintIt] : painters)
                paintIt (g, bounds * s);

            g.setFont (qv::fontOf (qv::uiTypeface(), 11.0f * s));
            g.setColour (qv::palette::muted);
            // The caption's x is also its right margin, so one at 16 has 988 design units for its
            // text.
            for (const auto& [at, text] : captions)
                g.drawText (text, juce::Rectangle<float> (at.x, at.y, designWidth - 2.0f * at.x, 14.0f) * s, juce::Justification::centredLeft, false);
        }

        // Public because the add functions need it for sizes that don't follow from a control's
        // bounds, such as fonts.
        const float s;

    private:
        // Being a member, this is destroyed before the Component base, so the controls can still
        // detach themselves from their parent.
        std::vector<std::unique_ptr<juce::Component>> owned_;
        std::vector<std::pair<juce::Point<float>, juce::String>> captions;
        std::vector<juce::Rectangle<float>> darkBands, panels;
        std::vector<std::pair<juce::Rectangle<float>, std::function<void (juce::Graphics&, juce::Rectangle<float>)>>> painters;
    };

    // Marks a control as sitting on the dark header band.
    template <typename ComponentType>
    ComponentType& onDark (ComponentType& c)
    {
        // A property on the component, so it works for different control types. Returning the
        // reference lets the call wrap Sheet::add.
        c.getProperties().set (qv::props::onDark, true);
        return c;
    }

    // A knob in a state a picture cannot reach through the mouse (hovered, pressed, focused),
    // painted with the same routines the knob component uses.
    void paintKnobInState (juce::Graphics& g, juce::Rectangle<float> cell, int role, const qv::KnobState& state,
                           const juce::String& name, const juce::String& value)
    {
        const auto& m = qv::knobRoleMetrics (role);
        // The cell is already in pixels, so the scale is recovered from its width: a cell twice
        // the role's design width gives 2.
        const auto s = cell.getWidth() / m.designWidth;
        // The face is centred across the cell, and its top comes from the role's metrics.
        const auto face = juce::Rectangle<float> (s * m.diameter, s * m.diameter)
                              .withPosition (cell.getX() + (cell.getWidth() - s * m.diameter) / 2.0f, cell.getY() + s * m.knobTop);
        qv::drawKnobFace (g, face, state, role);

        // The value's text gets the same active, hovered and position values as the face, so the
        // two agree.
        ambient::KnobTextLook look;
        look.active = state.active;
        look.hovered = state.hovered;
        look.proportion = state.pos;
        ambient::drawKnobName (g, { cell.getX(), cell.getY() + s * m.nameTop, cell.getWidth(), s * m.nameHeight }, s, name, true);
        ambient::drawValuePill (g, { cell.getX(), cell.getY() + s * m.valueTop, cell.getWidth(), s * m.valueHeight }, s, value, look);
    }

    // One row per role: six real knobs, then three painted ones. The rows share the same six
    // parameters, so they show the same values at different sizes.
    float addKnobs (Sheet& sheet, corvane::CorvaneProcessor& processor, float top)
    {
        sheet.caption (16, top, "Knobs of roles 0, 1, 2: minimum, default, mid-range, bipolar negative, vary range with live dot, "
                                "disabled; hovered, pressed, focused");
        top += 18;

        struct Setting { const char* id; float value; const char* label; };
        const Setting settings[] { { "pingAmount", 0.0f, "Amount" }, { "mix", 35.0f, "" }, { "wow", 50.0f, "" },
                                   { "tone", -40.0f, "" }, { "flutter", 40.0f, "" }, { "saturation", 60.0f, "" } };
        for (const auto& [id, value, label] : settings)
        {
            auto& parameter = *processor.getParameterState().getParameter (id);
            // Settings are in the parameter's own units, while the host call takes 0 to 1, hence
            // the conversion.
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
        }
        // Set before the knobs are polled below, as the poll is what brings the range to the
        // knob's face.
        processor.setVaryRange (processor.getVaryModulator().indexOf ("flutter"), 0.25f);

        for (int role = 0; role < 3; ++role)
        {
            const auto& m = qv::knobRoleMetrics (role);
            float x = 16.0f;
            for (const auto& [id, value, label] : settings)
            {
                auto& knob = sheet.add<ambient::Knob> ({ x, top, m.designWidth, m.designHeight }, processor, id, juce::String (label));
                knob.setRole (role);
                // Polled by hand, because the sheet is painted before this thread gets back to a
                // message loop that could run timers.
                knob.slider.pollVary();
                // After the poll, which would otherwise replace this live offset with the
                // processor's own.
                if (juce::String (id) == "flutter")
                    knob.slider.getProperties().set (qv::props::varyLive, 0.6);
                if (juce::String (id) == "saturation")
                    knob.setEnabled (false);
                x += m.designWidth;
            }

            for (int i = 0; i < 3; ++i)
            {
                qv::KnobState state;
                state.start = -2.3561945f;
                state.end = 2.3561945f;
                state.pos = 0.62f;
                state.defaultPos = 0.45f;
                // Hover stays on for the three of them: the second adds pressed and the third adds
                // the focus ring.
                state.hovered = true;
                state.active = i == 1;
                state.focused = i == 2;
                // Role and state are captured by value, since the callback runs long after this
                // loop has ended.
                sheet.painter ({ x, top, m.designWidth, m.designHeight },
                               [role, state] (juce::Graphics& g, juce::Rectangle<float> cell)
                               { paintKnobInState (g, cell, role, state, "Feedback", "62 %"); });
                x += m.designWidth;
            }
            // Rows are as high as their role's metrics say, with four units between them.
            top += m.designHeight + 4.0f;
        }
        return top + 6.0f;
    }

    // The processor is needed for the segment control and the two buttons in the second row, which
    // are tied to parameters.
    float addTextButtons (Sheet& sheet, corvane::CorvaneProcessor& processor, float top)
    {
        sheet.caption (16, top, "Text buttons: off, hovered, on, pressed, disabled, disabled on; on the dark band; segments (one hovered, "
                                "one disabled) and parameter buttons");
        top += 18;
        const char* names[] { "Off", "Hovered", "On", "Pressed", "Disabled", "Disabled on" };
        for (int i = 0; i < 6; ++i)
        {
            // Buttons are 84 wide at steps of 92, leaving gaps of 8. The index picks the state: 2
            // and 5 are on, 4 and 5 disabled, so the last one is both.
            auto& b = sheet.add<juce::TextButton> ({ 16.0f + 92.0f * (float) i, top, 84, 24 }, names[i]);
            b.setToggleState (i == 2 || i == 5, juce::dontSendNotification);
            // Forces the hovered look without a mouse; the next line does the same for pressed.
            if (i == 1) b.setState (juce::Button::buttonOver);
            if (i == 3) b.setState (juce::Button::buttonDown);
            b.setEnabled (i < 4);
        }
        for (int i = 0; i < 3; ++i)
        {
            auto& b = onDark (sheet.add<juce::TextButton> ({ 580.0f + 70.0f * (float) i, top, 64, 24 }, i == 0 ? "SAVE" : i == 1 ? "<" : ">"));
            b.setToggleState (i == 0, juce::dontSendNotification);
        }
        top += 34;

        auto& division = sheet.add<qv::ChoiceButtons> ({ 16, top, 240, 22 }, juce::StringArray { "1/4", "1/8", "1/16", "Triplet" });
        division.setSelectedIndex (1);
        // Index 1 is selected and index 2 hovered, so the two looks stand side by side.
        division.getSegment (2).setState (juce::Button::buttonOver);
        auto& side = sheet.add<qv::ChoiceButtons> ({ 276, top, 120, 22 }, juce::StringArray { "Left", "Right" });
        // Shows the parameter's value, which is why no index is selected here as it is for its
        // neighbours.
        side.attach (*processor.getParameterState().getParameter ("pingSide"), {});
        auto& disabled = sheet.add<qv::ChoiceButtons> ({ 416, top, 120, 22 }, juce::StringArray { "Off", "On" });
        disabled.setSelectedIndex (1);
        disabled.setEnabled (false);

        for (int i = 0; i < 2; ++i)
        {
            auto& freeze = sheet.add<ambient::ParamButton> ({ 556.0f + 92.0f * (float) i, top - 1, 84, 24 }, processor,
                                                            i == 0 ? "freeze" : "flip", juce::String());
            // The second button is switched on with a synchronous notification, so its listeners
            // have run before the sheet is painted.
            freeze.setToggleState (i == 1, juce::sendNotificationSync);
        }
        return top + 34;
    }

    float addSwitchesCombosBars (Sheet& sheet, float top)
    {
        sheet.caption (16, top, "Switches off and on, with and without caption; combo boxes wide and narrow; linear bars; labels");
        top += 18;
        for (int i = 0; i < 4; ++i)
        {
            // The first two are 92 wide with a caption at 16 and 116; the other two are 36 wide
            // without one at 216 and 256. Odd ones are on.
            auto& t = sheet.add<juce::ToggleButton> ({ 16.0f + (i < 2 ? 100.0f * (float) i : 200.0f + 40.0f * (float) (i - 2)), top, i < 2 ? 92.0f : 36.0f, 22 },
                                                     i < 2 ? "Sync" : "");
            t.setToggleState (i % 2 == 1, juce::dontSendNotification);
        }

        auto& wide = sheet.add<juce::ComboBox> ({ 300, top, 120, 24 });
        // Item ids start at 1, as a combo box uses 0 for no selection.
        wide.addItem ("1/8 dotted", 1);
        wide.setSelectedId (1, juce::dontSendNotification);
        auto& narrow = sheet.add<juce::ComboBox> ({ 430, top, 50, 24 });
        narrow.addItem ("1/4", 1);
        narrow.setSelectedId (1, juce::dontSendNotification);
        auto& darkCombo = onDark (sheet.add<juce::ComboBox> ({ 490, top, 150, 24 }));
        darkCombo.addItem ("Init", 1);
        darkCombo.setSelectedId (1, juce::dontSendNotification);

        auto& bar = sheet.add<juce::Slider> ({ 660, top + 2, 120, 18 }, juce::Slider::LinearBar, juce::Slider::NoTextBox);
        // The range has to come before the value, because a slider clamps a new value to the range
        // it has at that moment.
        bar.setRange (0.0, 100.0);
        bar.setValue (62.0);
        auto& darkBar = onDark (sheet.add<juce::Slider> ({ 790, top + 2, 120, 18 }, juce::Slider::LinearBar, juce::Slider::NoTextBox));
        darkBar.setRange (0.0, 100.0);
        darkBar.setValue (30.0);
        // Shows that a bar's track colour can be set for a single control, apart from the
        // look-and-feel.
        darkBar.setColour (juce::Slider::trackColourId, qv::palette::varyGreen.withAlpha (0.7f));
        top += 34;

        auto& linear = sheet.add<juce::Slider> ({ 16, top, 180, 22 }, juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        linear.setRange (-1.0, 1.0);
        linear.setValue (-0.4);
        auto& label = sheet.add<juce::Label> ({ 220, top, 140, 22 }, "label", "Label on a panel");
        // The font does not follow from the label's bounds, so its size is scaled here.
        label.setFont (qv::fontOf (qv::uiTypeface(), 12.0f * sheet.s));
        auto& darkLabel = onDark (sheet.add<juce::Label> ({ 370, top, 160, 22 }, "dark", "Label on the dark band"));
        darkLabel.setFont (qv::fontOf (qv::uiTypeface(), 12.0f * sheet.s));
        auto& withBox = sheet.add<juce::Slider> ({ 550, top, 200, 22 }, juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
        withBox.setRange (0.0, 100.0, 0.1);
        withBox.setValue (42.5);
        // The text box is read-only and sized in pixels, so 60 by 22 becomes 120 by 44 at scale 2.
        withBox.setTextBoxStyle (juce::Slider::TextBoxRight, true, juce::roundToInt (60 * sheet.s), juce::roundToInt (22 * sheet.s));
        return top + 34;
    }

    // The ring a control draws while it holds the keyboard focus from Tab; a click never shows it.
    float addFocusRings (Sheet& sheet, corvane::CorvaneProcessor& processor, float top)
    {
        sheet.caption (16, top, "Keyboard focus rings: knob, parameter button, switch, segment, combo box, icon buttons on the "
                                "dark band and on a panel");
        top += 18;

        const auto& m = qv::knobRoleMetrics (1);
        auto& knob = sheet.add<ambient::Knob> ({ 16, top, m.designWidth, m.designHeight }, processor, "feedback", juce::String());
        knob.setRole (1);
        // The ring goes on the slider inside the knob, as that is the part that takes the
        // keyboard.
        qv::setFocusRing (knob.slider, true);

        // Starts the smaller controls 20 units down, beside the taller knob.
        const auto y = top + 20.0f;
        auto& button = sheet.add<ambient::ParamButton> ({ 120, y, 84, 24 }, processor, "freeze", juce::String());
        auto& toggle = sheet.add<juce::ToggleButton> ({ 220, y, 92, 22 }, "Sync");
        auto& segments = sheet.add<qv::ChoiceButtons> ({ 330, y, 120, 22 }, juce::StringArray { "Left", "Right" });
        segments.setSelectedIndex (1);
        auto& combo = sheet.add<qv::TitledComboBox> ({ 470, y, 120, 24 });
        combo.addItem ("1/8 D", 1);
        combo.setSelectedId (1, juce::dontSendNotification);
        // Leaves 12 units at the sides and 6 above and below the 24 unit icon button placed on it
        // next.
        sheet.darkBand ({ 610, y - 6, 50, 36 });
        auto& darkIcon = onDark (sheet.add<qv::IconButton> ({ 622, y, 24, 24 }, "dice", 7));
        auto& lightIcon = sheet.add<qv::IconButton> ({ 680, y - 2, 28, 28 }, "save", 6);
        // The list is of base pointers, so controls of different types can share one loop.
        for (auto* c : std::initializer_list<juce::Component*> { &button, &toggle, &segments, &combo, &darkIcon, &lightIcon })
            qv::setFocusRing (*c, true);

        // The knob is the tallest control here, so its height sets where the next group starts.
        return top + m.designHeight + 10.0f;
    }

    // A popup menu, which opens as a window of its own in the plug-in, painted in place here at
    // the gallery's scale.
    float addMenu (Sheet& sheet, juce::LookAndFeel& lookAndFeel, float top)
    {
        sheet.caption (16, top, "Popup menu: section header, ticked, highlighted, disabled, separator");
        top += 18;

        // The flags follow the order of the look-and-feel's own arguments, except for header,
        // which picks the drawing call instead.
        struct Item { const char* text; bool header, separator, active, highlighted, ticked; };
        const Item items[] { { "Factory", true, false, true, false, false },
                             { "Init", false, false, true, false, true },
                             { "Dub Echo", false, false, true, true, false },
                             { "Broken Reel", false, false, false, false, false },
                             { "", false, true, true, false, false },
                             { "Save preset...", false, false, true, false, false } };
        const auto menuWidth = 180.0f, itemHeight = 24.0f;
        // Six rows of 24 plus 8 make 152, which leaves 4 units above the first row and 4 below the
        // last.
        const auto menuHeight = itemHeight * (float) std::size (items) + 8.0f;
        // The items and sizes are copied into the callback. The look-and-feel is held by
        // reference, so it must live until the sheet has been painted.
        sheet.painter ({ 16, top, menuWidth, menuHeight }, [&lookAndFeel, items, menuWidth, itemHeight, menuHeight, s = sheet.s]
                       (juce::Graphics& g, juce::Rectangle<float> area)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (area.getSmallestIntegerContainer()); // the background fills the whole clip
            // Rows are laid out in whole design units and scaled by this transform: at scale 2 the
            // second row, at 28, lands 56 pixels below the menu's top. The clip above is set first
            // because it is in pixels.
            g.addTransform (juce::AffineTransform::scale (s).translated (area.getPosition()));
            lookAndFeel.drawPopupMenuBackground (g, (int) menuWidth, (int) menuHeight);
            auto y = 4;
            for (const auto& item : items)
            {
                const juce::Rectangle<int> row (0, y, (int) menuWidth, (int) itemHeight);
                if (item.header)
                    lookAndFeel.drawPopupMenuSectionHeader (g, row, item.text);
                else
                    lookAndFeel.drawPopupMenuItem (g, row, item.separator, item.active, item.highlighted, item.ticked, false,
                                                   item.text, {}, nullptr, nullptr);
                // A separator takes a full row too, which the menu's height counts on.
                y += (int) itemHeight;
            }
        });

        return top + menuHeight + 10.0f;
    }

    float addIconButtons (Sheet& sheet, float top)
    {
        sheet.caption (16, top, "Icon buttons 0-7: on the dark band and on a panel, small (20) and large (28); hovered, toggled, disabled");
        top += 18;
        // Drawn beneath the buttons, it holds both rows of dark icons, the last ending 60 units
        // down, and the three state buttons at its right.
        sheet.darkBand ({ 16, top, 460, 64 });
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 8; ++i)
            {
                // The first row is the small size, the second the large; the eight columns show
                // icons 0 to 7.
                const auto size = row == 0 ? 20.0f : 28.0f;
                const auto y = top + 4.0f + (float) row * 28.0f;
                auto& dark = onDark (sheet.add<qv::IconButton> ({ 24.0f + 40.0f * (float) i, y, size, size }, "icon", i));
                auto& light = sheet.add<qv::IconButton> ({ 500.0f + 40.0f * (float) i, y, size, size }, "icon", i);
                juce::ignoreUnused (dark, light);
            }
        for (int i = 0; i < 3; ++i)
        {
            // The dark ones sit at 350, 390 and 430, right of the eight icon columns and still
            // inside the band, which ends at 476.
            auto& dark = onDark (sheet.add<qv::IconButton> ({ 350.0f + 40.0f * (float) i, top + 20, 24, 24 }, "state", 0));
            auto& light = sheet.add<qv::IconButton> ({ 830.0f + 40.0f * (float) i, top + 4, 28, 28 }, "state", 7);
            for (auto* b : { &dark, &light })
            {
                // One state for each column, applied to the dark and the light button alike:
                // hovered, toggled, disabled.
                if (i == 0) b->setState (juce::Button::buttonOver);
                if (i == 1) b->setToggleState (true, juce::dontSendNotification);
                if (i == 2) b->setEnabled (false);
            }
        }
        return top + 74;
    }
}

juce::Image paintControlGallery (float s)
{
    // Declared before the processor and the sheet, so it is destroyed last. The controls on the
    // sheet use both, and the sheet goes first.
    ambient::LookAndFeel lookAndFeel;
    // Gives the drawing code the gallery's scale directly, in place of one worked out otherwise.
    lookAndFeel.fixedScale = s;
    lookAndFeel.useFixedScale = true;

    corvane::CorvaneProcessor processor;
    Sheet sheet (s);
    // Set before controls are added, so they find it through their parent from the start.
    sheet.setLookAndFeel (&lookAndFeel);

    float top = 12.0f;
    // The running height passes through each call, so groups can be reordered or resized without
    // changing positions elsewhere.
    top = addKnobs (sheet, processor, top);
    top = addTextButtons (sheet, processor, top);
    top = addSwitchesCombosBars (sheet, top);
    top = addIconButtons (sheet, top);
    top = addFocusRings (sheet, processor, top);
    top = addMenu (sheet, lookAndFeel, top);

    // Added last, when the height is known, yet drawn first because paint begins with the panels.
    // It runs from 6 to top + 2, and the sheet ends at top + 8, so the border is 6 units at both
    // ends.
    sheet.panel ({ 8, 6, designWidth - 16, top - 4 });
    const auto height = top + 8.0f;
    sheet.setSize (juce::roundToInt (designWidth * s), juce::roundToInt (height * s));

    // Cleared on creation, so the sheet is painted onto transparent pixels.
    juce::Image image (juce::Image::ARGB, sheet.getWidth(), sheet.getHeight(), true);
    {
        juce::Graphics g (image);
        // Paints the sheet and its children straight into the image, which needs no window on
        // screen.
        sheet.paintEntireComponent (g, true);
    }
    // Lets go of the look-and-feel before the locals are destroyed, as JUCE expects of a component
    // that was given one.
    sheet.setLookAndFeel (nullptr);
    return image;
}
