/*
 * Presses keys on the live controls of an editor and turns the outcomes into rows that can be
 * written as JSON. The factory functions return closures that hand a key straight to a control and
 * then look at its effect, answering with an empty string or a description of the failure.
 * probeKeys puts these closures in a table, runs them in order on the one editor it is given and
 * stops at the first failure. Because they share that editor's state, the closures that change a
 * value set their own starting point first instead of relying on what an earlier probe left.
 */
#include "KeyProbes.h"

#include "ambient/Knob.h"
#include "qv/ChoiceButtons.h"

namespace vexil
{

namespace
{
    using K = juce::KeyPress;

    struct Probe
    {
        const char* key;
        const char* on;
        std::function<juce::String()> attempt; // empty when it worked, else what went wrong; null: not tried
    };

    // The id must belong to the processor's parameter state, because the pointer found is
    // dereferenced straight away.
    juce::RangedAudioParameter& parameter (corvane::CorvaneEditor& editor, const char* id)
    {
        return *editor.processor.getParameterState().getParameter (id);
    }

    float plainValue (corvane::CorvaneEditor& editor, const char* id)
    {
        auto& p = parameter (editor, id);
        return p.convertFrom0to1 (p.getValue());
    }

    // The inverse of plainValue: takes the value in the parameter's own units and normalises it to
    // 0..1, which is what setValueNotifyingHost expects.
    void setPlainValue (corvane::CorvaneEditor& editor, const char* id, float value)
    {
        auto& p = parameter (editor, id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // The tolerance is inclusive, so 0 demands an exact match, as the switch and the ping-pong
    // side do with their whole numbers.
    juce::String expectNear (const juce::String& what, float actual, float expected, float tolerance)
    {
        if (std::abs (actual - expected) <= tolerance)
            return {};
        return what + " gave " + juce::String (actual) + " instead of " + juce::String (expected);
    }

    // A key on the Feedback knob, from a starting value.
    std::function<juce::String()> onKnob (corvane::CorvaneEditor& editor, K key, float from, float to)
    {
        // The editor is captured by reference and must outlive the closure; the key and the
        // numbers are copied.
        return [&editor, key, from, to]
        {
            // The cast gives null both when no control is found and when it is of another type, so
            // one check covers both.
            auto* knob = dynamic_cast<ambient::Knob*> (editor.findControl ("feedback"));
            if (knob == nullptr)
                return juce::String ("no Feedback knob");
            setPlainValue (editor, "feedback", from);
            if (! knob->slider.keyPressed (key))
                return "the knob ignored " + key.getTextDescription();
            // The tolerance of 0.02 absorbs rounding yet stays below the smallest step tried: with
            // Shift, a value stuck at 45.0 misses 45.1 by 0.1 and fails.
            return expectNear ("Feedback from " + juce::String (from) + " with " + key.getTextDescription(),
                               plainValue (editor, "feedback"), to, 0.02f);
        };
    }

    // Alt with an arrow on the Feedback knob widens or narrows its vary range by 5 %.
    std::function<juce::String()> onVaryRange (corvane::CorvaneEditor& editor, K key, float to)
    {
        return [&editor, key, to]
        {
            auto* knob = dynamic_cast<ambient::Knob*> (editor.findControl ("feedback"));
            const auto position = editor.processor.getVaryModulator().indexOf ("feedback");
            if (knob == nullptr || position < 0)
                return juce::String ("no Feedback knob with a vary range");
            editor.processor.setVaryRange (position, 0.3f);
            // The result of keyPressed is not needed: an ignored key leaves the range at 0.3,
            // which is 0.05 away from either expected value and far outside the tolerance.
            knob->slider.keyPressed (key);
            const auto range = editor.processor.getVaryRange (position);
            // The range goes back to zero before the comparison, so a failed probe leaves no vary
            // range behind either.
            editor.processor.setVaryRange (position, 0.0f);
            return expectNear ("The vary range from 30 % with " + key.getTextDescription(), range, to, 1.0e-4f);
        };
    }

    std::function<juce::String()> onPingSide (corvane::CorvaneEditor& editor, K key, float from, float to)
    {
        return [&editor, key, from, to]
        {
            auto* side = dynamic_cast<qv::ChoiceButtons*> (editor.findControl ("pingSide"));
            if (side == nullptr)
                return juce::String ("no Ping-Pong side buttons");
            setPlainValue (editor, "pingSide", from);
            // Gives messages queued by the new value 20 ms to be handled, so that the key acts on
            // buttons that already show the starting side.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            side->keyPressed (key);
            return expectNear ("Ping-Pong side with " + key.getTextDescription(), plainValue (editor, "pingSide"), to, 0.0f);
        };
    }

    // Enter on the Flip switch clicks it; the click arrives through the message loop.
    std::function<juce::String()> onSwitch (corvane::CorvaneEditor& editor)
    {
        return [&editor]
        {
            // Pressed as a window delivers it, through the component's public key handler.
            juce::Component* button = dynamic_cast<juce::Button*> (editor.findControl ("flip"));
            if (button == nullptr)
                return juce::String ("no Flip switch");
            // Starts from off, so that the expected 1 can come from the key press.
            setPlainValue (editor, "flip", 0.0f);
            button->keyPressed (K (K::returnKey));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            // Judged before the switch is turned off again, since the next line overwrites the
            // value being checked.
            const auto result = expectNear ("Flip with Return", plainValue (editor, "flip"), 1.0f, 0.0f);
            setPlainValue (editor, "flip", 0.0f);
            return result;
        };
    }

    // Space on the Random amount opens its text field.
    std::function<juce::String()> onAmount (corvane::CorvaneEditor& editor)
    {
        return [&editor]
        {
            auto& label = editor.randomBar.amountLabel;
            label.keyPressed (K (K::spaceKey));
            const auto opened = label.isBeingEdited();
            // Passing true discards the field's contents, so the probe closes the editor without
            // entering a new amount.
            label.hideEditor (true);
            return opened ? juce::String() : juce::String ("Space did not open the Random amount's text field");
        };
    }
}

juce::var probeKeys (corvane::CorvaneEditor& editor, juce::String& error)
{
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    // An empty {} makes a null function, which marks a key that is listed but not tried. The knob
    // rows expect steps of 1 for an arrow, 0.1 with Shift and 10 for a page key. Delete and
    // Backspace start from 80 because they should arrive at 45; starting there, a key that did
    // nothing would pass.
    const Probe probes[] = {
        { "Tab", "window", {} },
        { "Shift+Tab", "window", {} },
        { "Up", "knob", onKnob (editor, K (K::upKey), 45.0f, 46.0f) },
        { "Right", "knob", onKnob (editor, K (K::rightKey), 45.0f, 46.0f) },
        { "Down", "knob", onKnob (editor, K (K::downKey), 45.0f, 44.0f) },
        { "Left", "knob", onKnob (editor, K (K::leftKey), 45.0f, 44.0f) },
        { "Shift+Up", "knob", onKnob (editor, K (K::upKey, shift, 0), 45.0f, 45.1f) },
        { "Shift+Right", "knob", onKnob (editor, K (K::rightKey, shift, 0), 45.0f, 45.1f) },
        { "Shift+Down", "knob", onKnob (editor, K (K::downKey, shift, 0), 45.0f, 44.9f) },
        { "Shift+Left", "knob", onKnob (editor, K (K::leftKey, shift, 0), 45.0f, 44.9f) },
        { "Page Up", "knob", onKnob (editor, K (K::pageUpKey), 45.0f, 55.0f) },
        { "Page Down", "knob", onKnob (editor, K (K::pageDownKey), 45.0f, 35.0f) },
        { "Home", "knob", onKnob (editor, K (K::homeKey), 45.0f, 0.0f) },
        { "End", "knob", onKnob (editor, K (K::endKey), 45.0f, 100.0f) },
        { "Delete", "knob", onKnob (editor, K (K::deleteKey), 80.0f, 45.0f) },
        { "Backspace", "knob", onKnob (editor, K (K::backspaceKey), 80.0f, 45.0f) },
        { "Alt+Up", "knob", onVaryRange (editor, K (K::upKey, alt, 0), 0.35f) },
        { "Alt+Down", "knob", onVaryRange (editor, K (K::downKey, alt, 0), 0.25f) },
        { "Right", "buttons", onPingSide (editor, K (K::rightKey), 0.0f, 1.0f) },
        { "Left", "buttons", onPingSide (editor, K (K::leftKey), 1.0f, 0.0f) },
        { "Enter", "switch", onSwitch (editor) },
        { "Space", "switch", {} },
        { "Space", "amount", onAmount (editor) },
        { "Enter", "list", {} },
        { "Alt+Down", "list", {} },
        { "Escape", "window", {} },
    };

    juce::Array<juce::var> keys;
    for (const auto& probe : probes)
    {
        if (probe.attempt != nullptr)
        {
            if (const auto failure = probe.attempt(); failure.isNotEmpty())
            {
                error = juce::String ("key ") + probe.key + " on the " + probe.on + ": " + failure;
                // A void value rather than an empty array, which is how manualFacts recognises the
                // failure. Rows gathered so far are dropped.
                return {};
            }
        }
        // The raw pointer is handed to a juce::var below, which takes over its lifetime by
        // reference counting.
        auto* row = new juce::DynamicObject();
        row->setProperty ("key", probe.key);
        row->setProperty ("on", probe.on);
        row->setProperty ("tried", probe.attempt != nullptr);
        keys.add (juce::var (row));
    }
    return keys;
}

} // namespace vexil
