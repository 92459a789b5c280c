/*
 * Supplies the small concrete processor and the message pump that the sound tests share.
 * SmallProcessor hands a fixed layout and program list to the base class and adds no audio work,
 * so what a test observes is the base class's behaviour. Helpers translate between plain units and
 * the 0 to 1 range of the parameters.
 */
#pragma once

#include "ambient/BaseProcessor.h"

#include <gtest/gtest.h>

namespace vexil::test
{

// A processor with one parameter of each kind the framework treats differently: two floats, an
// integer, a switch and a choice. Its programs include one that lists a parameter twice.
class SmallProcessor : public ambient::BaseProcessor
{
public:
    SmallProcessor() : ambient::BaseProcessor (makeLayout(), "test", juce::Colours::white, makePrograms(), 1.0) {}

    void prepareToPlay (double, int) override {}
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        // The id must be one of those in makeLayout, because the pointer is dereferenced directly.
        return *getParameterState().getParameter (id);
    }

    float plain (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    void setPlain (const juce::String& id, float value)
    {
        // The host interface takes 0 to 1, so steps = 9 is sent as 0.9 and mode = 3, the last of
        // four choices, as 1.0.
        parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value));
    }

    // Reads the value as processing sees it, which can differ from plain() while a vary offset is
    // applied.
    float cell (const juce::String& id) { return getValuePointer (id)->load(); }

private:
    // Static, like makePrograms, because both run before the base class is constructed. Cutoff
    // must stay first and steps second: tests address their vary entries as 0 and 1.
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "cutoff", 1 }, "Cutoff",
                                                                 juce::NormalisableRange<float> (0.0f, 100.0f), 50.0f));
        layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "steps", 1 }, "Steps", 0, 10, 5));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "on", 1 }, "On", false));
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                                  juce::StringArray { "A", "B", "C", "D" }, 0));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "mix", 1 }, "Mix",
                                                                 juce::NormalisableRange<float> (0.0f, 100.0f), 35.0f));
        return layout;
    }

    static std::vector<ambient::Program> makePrograms()
    {
        // Program numbers start at 1 here, so setCurrentProgram (1) loads "Bright".
        return { { "Bright", { { "cutoff", 90.0f }, { "on", 1.0f } } },
                 { "Twice", { { "cutoff", 10.0f }, { "mode", 2.0f }, { "cutoff", 70.0f } } } };
    }
};

// Runs the messages posted so far, as the host's message loop would between calls.
inline void runMessageLoop()
{
    // Dispatches for 30 ms. A test needs it after setStateInformation, whose history restart is
    // posted and not done in the call.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

} // namespace vexil::test
