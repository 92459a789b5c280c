/*
 * Turns a solved layout into a working editor. The constructor makes a control for each placement
 * whose name is a parameter id and finds out which placement each caption belongs to. The
 * `components` map then links names to controls for positioning, grouping and caption visibility,
 * while ownedControls keeps them alive. On a timer tick the derived class's rules run, and the
 * cached background is thrown away only if they changed which captions show.
 */
#include "LayoutEditor.h"

#include "ambient/Knob.h"
#include "ambient/ParamButton.h"
#include "qv/AnimatedComponent.h"
#include "qv/ChoiceButtons.h"
#include "qv/HelpTexts.h"
#include "qv/KnobFace.h"
#include "qv/SectionGroup.h"
#include "qv/TitledComboBox.h"

#include <algorithm>
#include <limits>

namespace effect_layout
{
    namespace
    {
        // Large rows give role 0, small rows 2 and any other size 1. makeControl() uses the number
        // for both the metrics and the role, so the two agree.
        int knobRoleFor (int rowSize)
        {
            return rowSize == qv::layout::large ? 0 : rowSize == qv::layout::small ? 2 : 1;
        }

        // The placement a caption names: the nearest below it within the caption's width.
        juce::String placementUnder (const qv::layout::Result& result, const qv::layout::Label& label)
        {
            const auto bounds = label.bounds();
            juce::String owner;
            auto nearest = std::numeric_limits<float>::max();
            for (const auto& placement : result.placements)
            {
                // A placement may start up to one unit above the caption's bottom edge. For a
                // caption ending at 112, placements at 111.5 and 180 have gaps of -0.5 and 68, and
                // the first wins.
                const auto gap = placement.y - bounds.getBottom();
                if (placement.x >= bounds.getX() && placement.x + placement.w <= bounds.getRight() && gap > -1.0f
                    && gap < nearest)
                {
                    nearest = gap;
                    owner = placement.name;
                }
            }
            return owner;
        }
    }

    Editor::Editor (ambient::BaseProcessor& processorToEdit, qv::layout::Spec description,
                    const std::map<juce::String, juce::String>& labelOverrides)
        : ambient::EditorBase (processorToEdit), result (qv::layout::solve (std::move (description)))
    {
        const auto& vary = processor.getVaryModulator();

        for (const auto& placement : result.placements)
        {
            auto* parameter = processor.getParameterState().getParameter (placement.name);
            // Names without a parameter are left for a derived editor to fill through
            // addPlacedComponent(). A name placed twice keeps its first control.
            if (parameter == nullptr || components.count (placement.name) > 0)
                continue;

            const auto id = placement.name;
            const auto overridden = labelOverrides.find (id);
            const auto caption = overridden != labelOverrides.end() ? overridden->second : parameter->getName (32);

            auto control = makeControl (placement, *parameter, caption);
            qv::layout::tagControl (*control, id, placement.name);

            const auto isKnob = dynamic_cast<ambient::Knob*> (control.get()) != nullptr;
            // The index is tested first, so hasEntry() is not asked about a parameter the
            // modulator does not know.
            const auto varies = vary.indexOf (id) >= 0 && vary.hasEntry (vary.indexOf (id));
            qv::setHelp (*control, parameter->getName (64),
                         qv::helpTextFor ("Corvane", id) + (isKnob && varies ? " (Alt+drag: random range)" : ""));

            addPlacedComponent (std::move (control), placement.name);
        }

        // One owner for each label, in the same order: paintCachedContent() uses one index for
        // both lists.
        for (const auto& label : result.labels)
            captionOwners.push_back (placementUnder (result, label));
    }

    Editor::~Editor()
    {
        // The timer base class is destroyed after this class's members, so the callbacks that read
        // them have to end here.
        stopTimer();
    }

    // The parameter's type picks the control: a bool gets a button, a choice gets buttons or a
    // box, and the rest get a knob.
    std::unique_ptr<juce::Component> Editor::makeControl (const qv::layout::Placement& placement,
                                                          juce::RangedAudioParameter& parameter,
                                                          const juce::String& caption)
    {
        const auto id = parameter.getParameterID();

        if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
            return std::make_unique<ambient::ParamButton> (processor, id, caption);

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        {
            // Five choices still fit as buttons and six become a box, unless the layout asks for a
            // box anyway.
            if (choice->choices.size() > 5 || placement.kind == qv::layout::box)
            {
                auto box = std::make_unique<qv::TitledComboBox>();
                // Item ids start at 1 because a ComboBox keeps 0 for "nothing selected".
                box->addItemList (choice->choices, 1);
                box->setJustificationType (juce::Justification::centred);
                // `attachments` is declared after ownedControls and so is destroyed first, while
                // the box that the attachment listens to still exists.
                attachments.push_back (std::make_unique<juce::ComboBoxParameterAttachment> (*choice, *box));
                return box;
            }

            auto buttons = std::make_unique<qv::ChoiceButtons> (choice->choices);
            buttons->attach (*choice, placement.name);
            return buttons;
        }

        auto knob = std::make_unique<ambient::Knob> (processor, id, caption);
        auto metrics = qv::knobRoleMetrics (knobRoleFor (placement.rowSize));
        // The role supplies the general metrics, and the width solved for this cell replaces
        // theirs.
        metrics.designWidth = placement.w;
        knob->setRole (knobRoleFor (placement.rowSize));
        knob->setMetrics (metrics);
        return knob;
    }

    void Editor::addPlacedComponent (std::unique_ptr<juce::Component> component, const juce::String& name)
    {
        // The map holds a plain pointer, stored before the move hands ownership to ownedControls.
        components[name] = component.get();
        addAndMakeVisible (*component);
        ownedControls.push_back (std::move (component));
    }

    void Editor::startRefreshing()
    {
        startTimer (refreshMilliseconds);

        // Timers that fall due at the same moment are called from one wake-up of the message
        // thread. Each poll's period is a multiple of the refresh's, so restarted here in the same
        // instant they all fall due with it; started one by one, each would wake the thread alone.
        static_assert (ambient::Knob::varyPollMilliseconds % refreshMilliseconds == 0
                       && qv::HelpBar::pollMilliseconds % refreshMilliseconds == 0
                       && ambient::RandomBar::pollMilliseconds % refreshMilliseconds == 0
                       && qv::AnimatedComponent::fallbackMilliseconds % refreshMilliseconds == 0);
        helpBar.startPolling();
        randomBar.startPolling();
        for (const auto& control : ownedControls)
        {
            // A knob whose timer is not running is left that way: this lines up polls already in
            // use and starts no new ones.
            if (auto* knob = dynamic_cast<ambient::Knob*> (control.get()); knob != nullptr && knob->isTimerRunning())
                knob->startTimer (ambient::Knob::varyPollMilliseconds);
            if (auto* animated = dynamic_cast<qv::AnimatedComponent*> (control.get()))
                animated->restartFallbackTick();
        }
    }

    juce::Component* Editor::findControl (const juce::String& name) const
    {
        const auto found = components.find (name);
        return found != components.end() ? found->second : nullptr;
    }

    void Editor::groupSections()
    {
        for (const auto& section : result.sections)
        {
            // Each group covers the whole editor, so a control keeps the same coordinates when it
            // moves into one, and layoutContent() can place it without knowing its parent.
            auto& group = *sectionGroups.emplace_back (std::make_unique<qv::SectionGroup> (section.title));
            group.setBounds (getLocalBounds());
            // The new group is already counted, so the first section gets 1 + 2 = 3.
            group.setExplicitFocusOrder ((int) sectionGroups.size() + 2);
            addAndMakeVisible (group);

            // Inside a section the dice in its header comes first, then the controls in the
            // order the layout lists them: row by row, left to right.
            if (auto* dice = sectionDice.findButton (section.diceName))
            {
                group.addChildComponent (*dice);
                dice->setExplicitFocusOrder (1);
            }

            for (size_t i = 0; i < result.placements.size(); ++i)
            {
                const auto& name = result.placements[i].name;
                auto* control = section.names.contains (name) ? findControl (name) : nullptr;
                // A control that has moved into a group has another parent, so a name listed in
                // two sections stays in the first.
                if (control == nullptr || control->getParentComponent() != this)
                    continue;
                // addChildComponent() leaves the visible flag alone, so a control hidden by the
                // rules stays hidden.
                group.addChildComponent (*control);
                // Numbers start at 2, after the dice. Placements of other sections leave gaps,
                // which do no harm because only the order counts.
                control->setExplicitFocusOrder ((int) i + 2);
            }
        }
    }

    void Editor::layoutContent (juce::Rectangle<int>)
    {
        const auto s = getScale();
        for (auto& group : sectionGroups)
            group->setBounds (getLocalBounds());
        for (const auto& [name, component] : components)
            result.place (*component, name, s);
    }

    // A caption without a control counts as shown. isVisible() is the control's own flag, so a
    // hidden parent does not change the answer.
    std::vector<bool> Editor::shownCaptions() const
    {
        std::vector<bool> shown;
        for (const auto& owner : captionOwners)
        {
            const auto* control = findControl (owner);
            shown.push_back (control == nullptr || control->isVisible());
        }
        return shown;
    }

    void Editor::paintCachedContent (juce::Graphics& g, juce::Rectangle<int>)
    {
        const auto shown = shownCaptions();
        // With nothing hidden, the layout is painted directly and the copy below is saved.
        if (std::find (shown.begin(), shown.end(), false) == shown.end())
        {
            result.paint (g, getScale(), subHeaderActive);
            return;
        }

        // Filtering happens on a copy, because `result.labels` has to stay in step with
        // captionOwners.
        auto withoutHidden = result;
        withoutHidden.labels.clear();
        for (size_t i = 0; i < result.labels.size(); ++i)
            if (shown[i])
                withoutHidden.labels.push_back (result.labels[i]);
        withoutHidden.paint (g, getScale(), subHeaderActive);
    }

    void Editor::timerCallback()
    {
        // Captions are part of the cached background, so it needs redrawing when one appears or
        // goes, and only then.
        const auto captionsBefore = shownCaptions();
        refreshControls();
        if (shownCaptions() != captionsBefore)
            invalidateCachedBackground();

        // Nothing else is repainted here: a control shown or hidden repaints what it covers, and
        // every control repaints itself when its value, hover, focus or vary state changes.
    }
}
