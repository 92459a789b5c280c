/*
 * Gives each suitable layout section a dice button that passes the section's parameter IDs to a
 * callback. attach must come first: it stores the callbacks and creates the buttons, which place
 * then positions and findButton looks up. The IDs are not stored but gathered from the owner's
 * component tree, at attach to see if a button is needed and again at each click.
 */
#include "SectionDice.h"

#include "ComponentProperties.h"
#include "HelpTexts.h"
#include "IconButton.h"

namespace qv
{
    namespace
    {
        constexpr int diceIcon = 7;

        // A single ID comes before those from the list, which matters because collectFrom may use
        // the first one as the component's name.
        juce::StringArray parameterIDsOf (const juce::Component& c)
        {
            juce::StringArray ids;
            const auto& properties = c.getProperties();
            if (const auto* id = properties.getVarPointer (props::parameterID))
                ids.add (id->toString());
            if (const auto* list = properties.getVarPointer (props::parameterIDs); list != nullptr && list->isArray())
                for (const auto& id : *list->getArray())
                    ids.add (id.toString());
            return ids;
        }
    }

    SectionDice::SectionDice() = default;
    // Defined where IconButton.h is included, since destroying the owned buttons needs the
    // complete type.
    SectionDice::~SectionDice() = default;

    void SectionDice::attach (juce::Component& ownerToUse, const layout::Result& layoutToUse,
                              IsRandomizable isRandomizableToUse, RandomizeSection randomizeSectionToUse,
                              const Overrides& overrides, const juce::String& defaultHelpText)
    {
        // Only the addresses are kept, so the owner and the layout must outlive their use here.
        owner = &ownerToUse;
        layout = &layoutToUse;
        isRandomizable = std::move (isRandomizableToUse);
        randomizeSection = std::move (randomizeSectionToUse);
        // Attaching again replaces the earlier buttons instead of adding to them.
        buttons.clear();

        for (const auto& section : layout->sections)
        {
            if (section.diceName.isEmpty())
                continue;

            const auto override = overrides.find (section.id);
            const auto overridden = override != overrides.end();
            // Hidden controls count here, so a section whose controls are hidden for now still
            // gets its dice. isRandomizable must be stored by this point because collect uses it.
            if (! overridden && collect (section.id, false).isEmpty())
                continue;

            auto button = std::make_unique<IconButton> (section.diceName, diceIcon);
            setHelp (*button, "Random " + section.title, overridden ? override->second.first : defaultHelpText);

            if (overridden)
                button->onClick = override->second.second;
            else
                button->onClick = [this, id = section.id]
                {
                    if (! randomizeSection)
                        return;
                    // Only controls visible at the moment of the click are randomized; if there
                    // are none, the callback is not called.
                    if (const auto ids = collect (id, true); ! ids.isEmpty())
                        randomizeSection (id, ids);
                };

            owner->addAndMakeVisible (*button);
            buttons.emplace_back (section.diceName, std::move (button));
        }
    }

    // Returns an empty list before attach or for an unknown section ID.
    juce::StringArray SectionDice::collect (const juce::String& sectionID, bool visibleOnly) const
    {
        juce::StringArray result;
        if (owner == nullptr || layout == nullptr)
            return result;

        for (const auto& section : layout->sections)
        {
            if (section.id == sectionID)
            {
                collectFrom (*owner, section.names, visibleOnly, result);
                break;
            }
        }
        return result;
    }

    void SectionDice::collectFrom (const juce::Component& parent, const juce::StringArray& names, bool visibleOnly,
                                   juce::StringArray& result) const
    {
        for (const auto* child : parent.getChildren())
        {
            // Skips the whole subtree, so controls inside a hidden panel are left out even if they
            // are visible themselves.
            if (visibleOnly && ! child->isVisible())
                continue;

            if (const auto ids = parameterIDsOf (*child); ! ids.isEmpty())
            {
                const auto* cell = child->getProperties().getVarPointer (props::layoutCell);
                // A component is matched by its layout cell or, without one, by its first ID. A
                // match offers all its IDs, filtered by isRandomizable and without duplicates.
                if (names.contains (cell != nullptr ? cell->toString() : ids[0]))
                    for (const auto& id : ids)
                        if ((! isRandomizable || isRandomizable (id)) && ! result.contains (id))
                            result.add (id);
            }

            // Descends whether or not the child matched, so nested controls are found too.
            collectFrom (*child, names, visibleOnly, result);
        }
    }

    // Does nothing before attach. Call it again after a change of scale, as no position is stored
    // here.
    void SectionDice::place (float scale) const
    {
        if (layout == nullptr)
            return;
        for (const auto& [name, button] : buttons)
            layout->place (*button, name, scale);
    }

    // Returns null for an unknown name; the button stays owned by this object.
    IconButton* SectionDice::findButton (const juce::String& diceName) const
    {
        for (const auto& [name, button] : buttons)
            if (name == diceName)
                return button.get();
        return nullptr;
    }
}
