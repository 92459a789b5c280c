/*
 * Shows the current preset's name between two step buttons, with a save button beside them, and
 * turns clicks into PresetLibrary calls. The library objects are temporaries made for one action,
 * so nothing about presets is cached here. Processor change messages lead to refresh, which
 * updates the name and, in a centred bar, the layout. The menu and the save dialog both run
 * asynchronously, so their callbacks hold safe pointers and check them before touching the bar.
 */
#include "PresetBar.h"

#include "FolderBrowser.h"
#include "UserPresets.h"
#include "qv/FocusRing.h"
#include "qv/HelpTexts.h"
#include "qv/Palette.h"
#include "qv/Typefaces.h"

#include <map>

namespace ambient
{

PresetBar::NameButton::NameButton() : qv::IconButton ("preset", -1) {}

juce::Font PresetBar::NameButton::fontFor (float height)
{
    // The size follows the bar height, 12.5 at a height of 22. resized measures with this same
    // font, so the measured width matches what paintButton draws.
    return qv::fontOf (qv::uiMediumTypeface(), height * 12.5f / 22.0f);
}

void PresetBar::NameButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    g.setColour (highlighted ? juce::Colours::white : qv::palette::cream);
    g.setFont (fontFor ((float) getHeight()));
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1, 0.8f);

    if (qv::showsFocusRing (*this))
        qv::drawFocusRing (g, getLocalBounds().toFloat(), 0.25f * (float) getHeight(), qv::focusRingWidth ((float) getHeight()));
}

//==============================================================================
PresetBar::PresetBar (BaseProcessor& processorToUse) : processor (processorToUse)
{
    // The casts give the braced list one element type; the buttons are of different classes.
    for (auto* button : { static_cast<juce::Button*> (&previousButton), static_cast<juce::Button*> (&nextButton),
                          static_cast<juce::Button*> (&saveButton), static_cast<juce::Button*> (&nameButton) })
        addAndMakeVisible (button);

    qv::setHelp (nameButton, "Preset", "Click to browse factory and user presets");
    qv::setHelp (previousButton, "Previous preset", {});
    qv::setHelp (nextButton, "Next preset", {});
    qv::setHelp (saveButton, "Save preset", "Save the current sound as a user preset");

    previousButton.onClick = [this] { PresetLibrary (processor).step (-1); };
    nextButton.onClick = [this] { PresetLibrary (processor).step (1); };
    nameButton.onClick = [this] { showMenu(); };
    saveButton.onClick = [this] { showSaveDialog(); };

    processor.addChangeListener (this);
    refresh();
}

PresetBar::~PresetBar()
{
    // Unregisters first, so that no change message can reach a bar that is being destroyed.
    processor.removeChangeListener (this);

    // The dialog draws with the editor's look-and-feel and saves through this bar's processor.
    delete saveDialog.getComponent();
}

void PresetBar::refresh()
{
    nameButton.setButtonText (processor.getPresetName());
    nameButton.setTitle ("Preset: " + processor.getPresetName());
    // The handler is null while no accessibility client has asked for one or the button is not on
    // screen; otherwise a screen reader is told of the new name.
    if (auto* handler = nameButton.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
    // A centred group is as wide as its name needs, so a new name moves every button.
    if (centred)
        resized();
    repaint();
}

void PresetBar::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto textWidth = juce::roundToInt (NameButton::fontFor ((float) h).getStringWidthFloat (nameButton.getButtonText())
                                             + 16.0f * (float) h / 22.0f);
    // Name, two step squares, the save square and a quarter-square gap. With h = 22 and a text
    // width of 100 this is 100 + 44 + 22 + 5 = 171, which starts at x = 64 in a centred bar 300
    // wide. A narrower bar caps the group at its own width.
    const auto groupWidth = juce::jlimit (0, juce::jmax (0, w), textWidth + 2 * h + h + h / 4);

    auto x = centred ? (w - groupWidth) / 2 : 0;
    auto room = groupWidth;
    // Cuts the next piece off the left of the remaining room. Requests are clamped to 0..room, so
    // a negative width becomes empty and no piece leaves the group.
    const auto take = [&] (int wanted)
    {
        const auto width = juce::jlimit (0, room, wanted);
        const juce::Rectangle<int> area (x, 0, width, h);
        x += width;
        room -= width;
        return area;
    };

    // A long name shrinks (its text is fitted) rather than push the squares out of the group.
    previousButton.setBounds (take (h));
    // In a bar 150 wide with h = 22, the name gets 150 - 66 - 5 = 79 instead of its 100.
    nameButton.setBounds (take (juce::jmin (textWidth, groupWidth - 3 * h - h / 4)));
    nextButton.setBounds (take (h));
    // The returned area is dropped on purpose: this is the gap before the save button.
    take (h / 4);
    saveButton.setBounds (take (h));
}

//==============================================================================
juce::PopupMenu PresetBar::buildMenu (const std::vector<PresetLibrary::Entry>& entries) const
{
    // The tick goes by name alone, so a program and a user preset that share a name are both
    // ticked.
    const auto current = processor.getPresetName();

    juce::PopupMenu factory;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].programIndex >= 0)
            factory.addItem ((int) i + 1, entries[i].name, true, entries[i].name == current);

    // Entries carry no category, so the files are scanned again and matched to entries by path. A
    // file found in only one of the two scans gets no item, and the item ID still points into
    // `entries`. The map lists the categories in sorted order.
    std::map<juce::String, juce::PopupMenu> categories;
    for (const auto& preset : scanUserPresets())
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].programIndex < 0 && entries[i].file == preset.file)
                categories[preset.category].addItem ((int) i + 1, preset.name, true, preset.name == current);

    juce::PopupMenu menu;
    menu.addSectionHeader ("Factory");
    menu.addSubMenu ("Factory", factory);
    if (! categories.empty())
    {
        menu.addSectionHeader ("User");
        for (auto& [category, subMenu] : categories)
            menu.addSubMenu (category, subMenu);
    }
    menu.addSeparator();
    menu.addItem (saveAsItem, "Save as...");
    menu.addItem (openFolderItem, "Open preset folder");
    return menu;
}

void PresetBar::showMenu()
{
    // The callback keeps the very list the menu was built from, so an item ID still means the same
    // entry if preset files change while the menu is open. The menu must be built before the list
    // is moved away.
    auto entries = PresetLibrary (processor).buildEntries();
    auto menu = buildMenu (entries);
    menu.setLookAndFeel (&getLookAndFeel());

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&nameButton),
                        [bar = SafePointer<PresetBar> (this), entries = std::move (entries)] (int result)
                        {
                            if (bar != nullptr)
                                bar->handleMenuResult (result, entries);
                        });
}

void PresetBar::handleMenuResult (int result, const std::vector<PresetLibrary::Entry>& entries)
{
    if (result == saveAsItem)
    {
        showSaveDialog();
    }
    else if (result == openFolderItem)
    {
        // Creates the folder on first use; if that fails, no browser is opened.
        const auto folder = getUserPresetFolder();
        folder.createDirectory();
        if (folder.isDirectory())
            showFolderInBrowser (folder);
    }
    else if (result >= 1 && result <= (int) entries.size())
    {
        // IDs start at 1 because the menu reports 0 when it is dismissed; ID 1 is entries[0].
        PresetLibrary (processor).loadEntry (entries[(size_t) result - 1]);
    }
}

void PresetBar::showSaveDialog()
{
    // Opening the dialog again replaces the one still open. The safe pointer is null once a dialog
    // is gone, and deleting null does nothing.
    delete saveDialog.getComponent();

    auto* dialog = new juce::AlertWindow ("Save preset", "Name and category", juce::MessageBoxIconType::NoIcon);
    dialog->setLookAndFeel (&getLookAndFeel());
    dialog->addTextEditor ("name", processor.getPresetName(), "Name");
    dialog->addTextEditor ("category", defaultUserCategory, "Category");
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    saveDialog = dialog;

    // The final `true` makes JUCE delete the dialog when it is dismissed, after this callback has
    // read its text fields. Cancel and Escape return 0 and save nothing.
    dialog->enterModalState (true, juce::ModalCallbackFunction::create (
                                 [bar = SafePointer<PresetBar> (this), dialog = SafePointer<juce::AlertWindow> (dialog)] (int result)
                                 {
                                     if (result == 1 && bar != nullptr && dialog != nullptr)
                                         PresetLibrary (bar->processor).save (dialog->getTextEditorContents ("name"),
                                                                              dialog->getTextEditorContents ("category"));
                                 }),
                             true);

    // Typing replaces the name at once; Return saves under what was typed.
    if (auto* name = dialog->getTextEditor ("name"))
    {
        // enterModalState shows the dialog and takes the keyboard focus itself, so the name field
        // has to claim it afterwards.
        name->grabKeyboardFocus();
        name->selectAll();
    }
}

} // namespace ambient
