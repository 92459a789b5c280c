#pragma once

#include "Program.h"
#include "Transport.h"
#include "UndoHistory.h"
#include "VaryModulator.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace ambient
{

// The audio processor every effect of the framework derives from. It owns the parameter tree,
// the program list, Random with its undo history, the vary modulation and the bus policy, and
// wraps the host's block call so that a product only prepares, resets and implements one
// per-block hook.
class BaseProcessor : public juce::AudioProcessor,
                      public juce::ChangeBroadcaster,
                      private juce::AudioProcessorParameter::Listener
{
public:
    BaseProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                   juce::String description,
                   juce::Colour accentColour,
                   const std::vector<Program>& productPrograms,
                   double tailSeconds);
    ~BaseProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return tailSeconds; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return nullptr; }
    bool hasEditor() const override { return true; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // The product's per-block hook, called for buffers of at least two channels.
    virtual void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    virtual void writeExtraState (juce::ValueTree&) {}
    virtual void readExtraState (const juce::ValueTree&) {}
    virtual void programLoaded (int /*programIndex*/) {}

    //==============================================================================
    // The parameter's current plain value, vary modulation applied for modulatable parameters;
    // null for an unknown id. Safe to read on the audio thread.
    const std::atomic<float>* getValuePointer (const juce::String& parameterId) const;

    //==============================================================================
    // The current sound: parameters, extra and vary state, without the Random amount and the
    // preset name, which belong to the session rather than the sound.
    juce::ValueTree captureSnapshot();
    void applySnapshot (const juce::ValueTree& snapshot);
    static bool isSameSnapshot (const juce::ValueTree& a, const juce::ValueTree& b);

    float getRandomAmount() const;
    void setRandomAmount (float amount);

    //==============================================================================
    const std::vector<Program>& getPrograms() const noexcept { return programs; }
    juce::String getPresetName() const;
    void setPresetName (const juce::String& name);

    // Parses a preset file and applies it as one undoable edit; false leaves everything as it was.
    bool loadUserPreset (const juce::File& file);
    // Presets the plug-in writes are a few kilobytes; anything far larger is not one of them.
    static constexpr juce::int64 maximumPresetFileBytes = 1 << 20;

    //==============================================================================
    void excludeFromRandom (const juce::StringArray& ids);
    bool isRandomizable (const juce::String& parameterId) const;
    const std::set<juce::String>& getRandomExcluded() const noexcept { return randomExcluded; }

    // Message thread: each one undoable edit moving parameters by the Random amount.
    void randomize();
    void randomizeSection (const juce::StringArray& ids);

    // Records the sound, runs `action`, records again and tells listeners the sound changed; a
    // state loaded or saved on another thread meanwhile sees all of it or none of it. Records are
    // only made on the message thread; the action runs on any.
    void performEdit (const std::function<void()>& action);
    void pushHistory();
    void undo();
    void redo();
    bool canUndo();
    bool canRedo() const;
    const UndoHistory& getHistory() const noexcept { return history; }

    //==============================================================================
    float getVaryRange (int position) const noexcept { return vary.getDepth (position); }
    void setVaryRange (int position, float depth) noexcept { vary.setDepth (position, depth); }
    float getVaryOffset (int position) const noexcept { return vary.getDisplayOffset (position); }
    VaryModulator& getVaryModulator() noexcept { return vary; }
    const VaryModulator& getVaryModulator() const noexcept { return vary; }

    //==============================================================================
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameterState; }
    const juce::String& getDescription() const noexcept { return description; }
    juce::Colour getAccentColour() const noexcept { return accentColour; }

protected:
    // Reads the host's play head: playing, position in quarter notes, tempo (120 without one).
    Transport getTransport() const;

    // updateHostDisplay for calls from any thread: VST3 lets a plug-in restart its component only
    // on the message thread, so calls from elsewhere are merged and posted there.
    void notifyHost (const ChangeDetails& details);

    static bool isOnMessageThread();

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    void applyProgram (int index);
    void updateValueCells (int numSamples);
    void randomizeWhere (const std::function<bool (const juce::String&)>& include);
    void writeExtraAndVary (juce::ValueTree& state);
    void restartHistory();
    void flushHostChanges();

    // The parameter tree's type: a constant, so that reading it takes no lock.
    static constexpr const char* stateType = "PARAMS";

    VaryModulator vary;
    juce::AudioProcessorValueTreeState parameterState;
    const juce::String description;
    const juce::Colour accentColour;
    std::vector<Program> programs;
    const double tailSeconds;
    std::set<juce::String> randomExcluded;

    // Host threads load programs and states while the editor reads these. The Random amount
    // lives here rather than in the parameter tree, which only its own lock guards.
    std::atomic<int> currentProgram { 0 };
    std::atomic<double> randomAmount { 0.3 };
    juce::String presetName { "Init" };
    juce::CriticalSection presetNameLock;

    // Held for every install of a whole sound or state (host loads, programs, presets, undo, redo,
    // Random) and every capture of one (host saves, snapshots), so that each sees or leaves one
    // state whole. Recursive: an edit captures snapshots inside its own install. The audio thread
    // never takes it.
    juce::CriticalSection installLock;

    // Message thread only.
    UndoHistory history;
    juce::Random randomSource;

    // Position i of these refers to parameter i of getParameters().
    std::vector<std::atomic<float>*> rawValues;
    std::unique_ptr<std::atomic<float>[]> valueCells;
    std::vector<bool> modulatable;

    // Host notifications waiting for the message thread, as ChangeDetails flags.
    std::atomic<int> pendingHostChanges { 0 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (BaseProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseProcessor)
};

} // namespace ambient
