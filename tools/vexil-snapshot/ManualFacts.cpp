/*
 * Gathers facts about the plug-in from a live processor and editor, without a window, into one
 * juce::var tree ready for JSON. manualFacts creates the pair, reads the tab order, lets probeKeys
 * try the keys, and then calls one helper per topic to build the rest. The helpers read texts,
 * ranges and help from the objects themselves, so the output follows the code. The tab order has
 * to be read before the probes change the editor's state, and a failed probe abandons the whole
 * result. Programs are loaded into a separate processor.
 */
#include "ManualFacts.h"

#include "KeyProbes.h"

#include "ambient/Knob.h"
#include "ambient/UndoHistory.h"
#include "ambient/UserPresets.h"
#include "ambient/VaryRates.h"
#include "corvane/CorvaneEditor.h"
#include "corvane/TapeMemory.h"
#include "dsp/NoteDivisions.h"
#include "plugin/CorvaneProcessor.h"
#include "qv/ChoiceButtons.h"
#include "qv/ComponentProperties.h"
#include "qv/HelpTexts.h"
#include "qv/IconButton.h"

namespace vexil
{

namespace
{
    using Object = juce::DynamicObject;

    // Builds a JSON object from name and value pairs, so that nested facts can be written as
    // nested braces. The returned var owns the object by reference counting.
    juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        auto* o = new Object();
        for (const auto& [name, value] : properties)
            o->setProperty (name, value);
        return juce::var (o);
    }

    juce::var strings (const juce::StringArray& texts)
    {
        juce::Array<juce::var> list;
        for (const auto& text : texts)
            list.add (text);
        return list;
    }

    // The help texts sit in the component's property set; a component without the property gives
    // an empty string.
    juce::String helpName (const juce::Component& c) { return c.getProperties()[qv::props::helpName].toString(); }
    juce::String helpText (const juce::Component& c) { return c.getProperties()[qv::props::helpText].toString(); }

    // The unit a value text ends in ("ms" of "375 ms"), empty for a bare number or a name.
    juce::String unitOf (const juce::String& text)
    {
        // Strips the leading sign, digits, dots and spaces, then refuses a remainder that still
        // has a digit. "375 ms" leaves "ms", while "1/8" leaves "/8" and counts as having no unit.
        const auto rest = text.trimCharactersAtStart ("+-0123456789. ").trim();
        return rest.containsAnyOf ("0123456789") ? juce::String() : rest;
    }

    // Accepts null, for a parameter without a control: every cast then fails and the answer is
    // "none". The general juce::Button test comes last, after the more specific kinds.
    juce::String controlKind (juce::Component* control)
    {
        if (dynamic_cast<ambient::Knob*> (control) != nullptr)
            return "knob";
        if (dynamic_cast<juce::ComboBox*> (control) != nullptr)
            return "list";
        if (dynamic_cast<qv::ChoiceButtons*> (control) != nullptr)
            return "buttons";
        if (dynamic_cast<juce::Button*> (control) != nullptr)
            return "switch";
        return "none";
    }

    // Returns the id of the first section that lists the parameter, or an empty string when no
    // section does.
    juce::String sectionOf (const qv::layout::Result& layout, const juce::String& id)
    {
        for (const auto& section : layout.sections)
            if (section.names.contains (id))
                return section.id;
        return {};
    }

    // Describes each parameter by its range, its default and its control. It does not read current
    // values, so what the key probes leave behind does not show up here.
    juce::var parameterFacts (corvane::CorvaneEditor& editor)
    {
        auto& processor = editor.processor;
        juce::Array<juce::var> list;
        for (auto* p : processor.getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
            if (parameter == nullptr)
                continue;
            const auto id = parameter->getParameterID();
            auto* control = editor.findControl (id);

            juce::StringArray units;
            const auto isFloat = dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr;
            // The unit is taken from the texts at the minimum, the default and the maximum,
            // because a text may change its unit along the range. Each unit is listed once, and
            // parameters that are not floats get none.
            for (const auto& text : { parameter->getText (0.0f, 64), parameter->getText (parameter->getDefaultValue(), 64),
                                      parameter->getText (1.0f, 64) })
                if (const auto unit = unitOf (text); isFloat && unit.isNotEmpty())
                    units.addIfNotAlreadyThere (unit);

            juce::StringArray choices;
            if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
                choices = choice->choices;

            // The words shown with the control, known for knobs and switches. It stays empty for
            // lists, button rows and parameters without a control.
            juce::String caption;
            if (auto* knob = dynamic_cast<ambient::Knob*> (control))
                caption = knob->name;
            else if (auto* button = dynamic_cast<juce::Button*> (control); button != nullptr && controlKind (control) == "switch")
                caption = button->getButtonText();

            // "min", "max", "default" and "middle" are display texts, while the entries ending in
            // "Value" are plain numbers. "middle" is the text at the normalised position 0.5,
            // which on a skewed range is not halfway between the two ends.
            list.add (object ({
                { "id", id },
                { "name", parameter->getName (64) },
                { "caption", caption },
                { "control", controlKind (control) },
                { "section", sectionOf (editor.getLayoutResult(), id) },
                { "min", parameter->getText (0.0f, 64) },
                { "max", parameter->getText (1.0f, 64) },
                { "default", parameter->getText (parameter->getDefaultValue(), 64) },
                // Plain numbers, as a host gives them: a choice's index, 0 or 1 for a switch.
                { "defaultValue", (double) parameter->convertFrom0to1 (parameter->getDefaultValue()) },
                { "minValue", (double) parameter->getNormalisableRange().start },
                { "maxValue", (double) parameter->getNormalisableRange().end },
                { "middle", parameter->getText (0.5f, 64) },
                { "units", strings (units) },
                { "choices", strings (choices) },
                { "help", qv::helpTextFor ("Corvane", id) },
                { "vary", processor.getVaryModulator().indexOf (id) >= 0 },
                { "random", processor.isRandomizable (id) },
                { "automatable", parameter->isAutomatable() },
            }));
        }
        return list;
    }

    juce::var sectionFacts (const corvane::CorvaneEditor& editor)
    {
        juce::Array<juce::var> list;
        for (const auto& section : editor.getLayoutResult().sections)
        {
            // A section's names may include things that are not parameters, so just those the
            // parameter state knows are kept.
            juce::StringArray parameters;
            for (const auto& name : section.names)
                if (editor.processor.getParameterState().getParameter (name) != nullptr)
                    parameters.add (name);
            // Null when the section names no dice or no button is found for the name; "dice" is
            // then false and its help empty.
            const auto* dice = section.diceName.isNotEmpty() ? editor.sectionDice.findButton (section.diceName) : nullptr;
            list.add (object ({ { "id", section.id }, { "title", section.title }, { "parameters", strings (parameters) },
                                { "dice", dice != nullptr }, { "diceHelp", dice != nullptr ? helpText (*dice) : juce::String() } }));
        }
        return list;
    }

    // Each program as loaded into a fresh delay: the settings that differ from the defaults.
    juce::var programFacts()
    {
        // A processor of its own, so that loading programs does not change the one behind the
        // editor.
        corvane::CorvaneProcessor processor;
        juce::Array<juce::var> list;
        for (int i = 0; i < processor.getNumPrograms(); ++i)
        {
            processor.setCurrentProgram (i);
            juce::StringArray settings;
            // Values are compared as display texts, so a difference too small to show in the text
            // is not listed as a setting.
            for (auto* p : processor.getParameters())
                if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
                    if (const auto text = parameter->getCurrentValueAsText();
                        text != parameter->getText (parameter->getDefaultValue(), 64))
                        settings.add (parameter->getName (64) + " " + text);
            // The number is the program's index and counts from 0.
            list.add (object ({ { "number", i }, { "name", processor.getProgramName (i) }, { "settings", strings (settings) } }));
        }
        return list;
    }

    juce::var headerFacts (corvane::CorvaneEditor& editor)
    {
        juce::Array<juce::var> list;
        // From left to right, as the header shows them.
        const juce::Component* parts[] = {
            &editor.presetBar.previousButton, &editor.presetBar.nameButton, &editor.presetBar.nextButton,
            &editor.presetBar.saveButton,     &editor.randomBar.varyRateBox, &editor.randomBar.undoButton,
            &editor.randomBar.redoButton,     &editor.randomBar.randomButton, &editor.randomBar.amountLabel,
        };
        for (const auto* part : parts)
            list.add (object ({ { "name", helpName (*part) }, { "help", helpText (*part) } }));
        return list;
    }

    // The controls in the order Tab visits them, by the title a screen reader gives each: its own,
    // or that of the control it is part of (a knob's slider reads as the knob).
    juce::var tabOrder (corvane::CorvaneEditor& editor)
    {
        juce::StringArray titles;
        for (auto* c : editor.createKeyboardFocusTraverser()->getAllComponents (&editor))
        {
            auto title = c->getTitle();
            // Climbs until a title is found and stops below the editor, so the editor's own title
            // is not used for an untitled control. If no parent has one, the entry is empty, which
            // keeps the stop in the list.
            for (auto* parent = c->getParentComponent(); title.isEmpty() && parent != nullptr && parent != &editor;
                 parent = parent->getParentComponent())
                title = parent->getTitle();
            titles.add (title);
        }
        return strings (titles);
    }

    juce::var varyRateFacts()
    {
        juce::StringArray labels;
        for (const auto& rate : ambient::varyRates())
            labels.add (rate.label);
        return object ({ { "labels", strings (labels) }, { "default", ambient::varyRates()[(size_t) ambient::defaultVaryRateIndex].label } });
    }

    juce::var presetFolderFacts()
    {
        juce::StringArray parts;
        // Climbs from the preset folder to the documents folder and puts each name in front, so
        // Documents/A/B gives "A", "B". The second condition ends the loop at the root of the file
        // system, whose parent is itself, in case the documents folder is not on the way.
        for (auto folder = ambient::getUserPresetFolder(); folder != ambient::getDocumentsFolder() && folder != folder.getParentDirectory();
             folder = folder.getParentDirectory())
            parts.insert (0, folder.getFileName());
        return object ({ { "folders", strings (parts) }, { "extension", ambient::userPresetExtension },
                         { "defaultCategory", ambient::defaultUserCategory } });
    }
}

// Returns void when a tried key fails, with the reason that probeKeys put into error.
juce::var manualFacts (juce::String& error)
{
    // Declared before the editor, which refers to it, so that it is destroyed after it.
    corvane::CorvaneProcessor processor;
    corvane::CorvaneEditor editor (processor);

    // Read before the keys are tried, which leave something to undo.
    const auto tabs = tabOrder (editor);
    const auto keys = probeKeys (editor, error);
    if (keys.isVoid())
        return {};

    juce::StringArray divisions;
    for (const auto& name : corvane::divisionNames())
        divisions.add (name);

    // May be null, in which case the smallest and largest widths below are given as 0.
    const auto* constrainer = editor.getConstrainer();
    // Sizes are the editor's design width and height. The random amount is turned from a fraction
    // into whole percent, so 0.25 is written as 25.
    return object ({
        { "product", processor.getName() },
        { "maker", JucePlugin_Manufacturer },
        { "version", JucePlugin_VersionString },
        // The kind hosts file the plug-in under: the last of its VST3 categories ("Fx|Delay").
        { "category", juce::String (JucePlugin_Vst3Category).fromLastOccurrenceOf ("|", false, false) },
        { "description", processor.getDescription() },
        { "parameters", parameterFacts (editor) },
        { "sections", sectionFacts (editor) },
        { "programs", programFacts() },
        { "header", headerFacts (editor) },
        { "tapeDisplay", object ({ { "name", helpName (*editor.tapeMemory) }, { "help", helpText (*editor.tapeMemory) } }) },
        { "tabOrder", tabs },
        { "keys", keys },
        { "varyRates", varyRateFacts() },
        { "noteValues", strings (divisions) },
        { "randomAmount", juce::roundToInt (processor.getRandomAmount() * 100.0f) },
        { "undoSteps", ambient::UndoHistory::maxEntries },
        { "presetFolder", presetFolderFacts() },
        { "window", object ({ { "width", editor.designWidth }, { "height", editor.designHeight },
                              { "minWidth", constrainer != nullptr ? constrainer->getMinimumWidth() : 0 },
                              { "maxWidth", constrainer != nullptr ? constrainer->getMaximumWidth() : 0 } }) },
    });
}

} // namespace vexil
