/*
 * Runs the per-block path shared by the effects and keeps a readable value cell for each
 * parameter. A block first has its channels made ready, then the cells are refilled with modulated
 * values, and only then does the product's hook run. Parameter changes between blocks reach the
 * same cells through the listener callback. Host notifications raised off the message thread are
 * gathered as bits in one atomic and delivered there by a single posted call.
 */
#include "BaseProcessor.h"

namespace ambient
{

BaseProcessor::BaseProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                              juce::String descriptionToUse,
                              juce::Colour accent,
                              const std::vector<Program>& productPrograms,
                              double tail)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      vary (VaryModulator::seedFromTicks (juce::Time::getHighResolutionTicks())),
      parameterState (*this, nullptr, stateType, std::move (layout)),
      description (std::move (descriptionToUse)),
      accentColour (accent),
      tailSeconds (tail)
{
    // Index 0 carries no values, so applying it returns every ranged parameter to its default. The
    // product's own programs therefore start at index 1.
    programs.push_back ({ "Init", {} });
    programs.insert (programs.end(), productPrograms.begin(), productPrograms.end());

    excludeFromRandom ({ "output", "gain", "volume", "mix" });
    // Only holds the attribute's place in saved states; the amount itself is `randomAmount`.
    parameterState.state.setProperty ("randomAmount", randomAmount.load(), nullptr);

    const auto& parameters = getParameters();
    // Must come before the loop below, which asks the modulator which parameter positions have an
    // entry.
    vary.attach (parameters);

    valueCells = std::make_unique<std::atomic<float>[]> ((size_t) parameters.size());

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        auto* raw = ranged != nullptr ? parameterState.getRawParameterValue (ranged->getParameterID()) : nullptr;

        modulatable.push_back (vary.hasEntry (i));
        rawValues.push_back (raw);
        // The cell is filled before the listener is added, so a reader finds the parameter's plain
        // value even if no block has run yet. A parameter without a raw value keeps 0.
        valueCells[(size_t) i].store (raw != nullptr ? raw->load() : 0.0f);
        parameter->addListener (this);
    }

    // Creates the shared weak-reference master now, so that a state loaded on a host thread
    // never races the message thread to create it.
    [[maybe_unused]] const juce::WeakReference<BaseProcessor> warmUp (this);
}

BaseProcessor::~BaseProcessor()
{
    // The base class owns the parameters and outlives this part of the object, so they must not
    // keep a pointer to a listener that is gone.
    for (auto* parameter : getParameters())
        parameter->removeListener (this);

    // Posted calls that have not run yet now find a null reference and do nothing.
    masterReference.clear();
}

const juce::String BaseProcessor::getName() const
{
    return "Vostrande Vexil";
}

// Output must be stereo; input may be mono or stereo. A disabled input is refused.
bool BaseProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

void BaseProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numInputs = getTotalNumInputChannels();

    // A mono input is copied to the right channel, so the product's hook gets the same signal on
    // both sides. Otherwise output channels with no matching input are cleared, because the host
    // may leave old data in them.
    if (numInputs == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
    else
        for (auto channel = numInputs; channel < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++channel)
            buffer.clear (channel, 0, numSamples);

    if (buffer.getNumChannels() < 2)
        return;

    // Refilled before the hook, so that the product reads this block's modulation and not the
    // previous one's.
    updateValueCells (numSamples);
    processAudio (buffer, midi);
}

void BaseProcessor::updateValueCells (int numSamples)
{
    // Only the modulator's advance depends on beginBlock; the cells below are rewritten in every
    // block either way.
    if (vary.beginBlock (getSampleRate()))
        vary.advance (getTransport(), numSamples);

    for (size_t i = 0; i < rawValues.size(); ++i)
    {
        if (rawValues[i] == nullptr)
            continue;

        const auto plain = rawValues[i]->load (std::memory_order_relaxed);
        valueCells[i].store (vary.modulate ((int) i, plain), std::memory_order_relaxed);
    }
}

// The callback delivers a normalised value, while the cells hold plain ones, hence the conversion
// before modulating. It may run on whichever thread changed the parameter, so it touches just the
// one atomic cell.
void BaseProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    const auto& parameters = getParameters();
    if (! juce::isPositiveAndBelow (parameterIndex, parameters.size()))
        return;

    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[parameterIndex]))
        valueCells[(size_t) parameterIndex].store (vary.modulate (parameterIndex, ranged->convertFrom0to1 (newValue)),
                                                   std::memory_order_relaxed);
}

// Searches the parameters one by one, so look a pointer up once and keep it: the cells are
// allocated only in the constructor, and the pointer stays good for the processor's lifetime. A
// parameter the modulator has no entry for yields the tree's own raw value instead of a cell.
const std::atomic<float>* BaseProcessor::getValuePointer (const juce::String& parameterId) const
{
    const auto& parameters = getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        if (ranged == nullptr || ranged->getParameterID() != parameterId)
            continue;

        return modulatable[(size_t) i] ? &valueCells[(size_t) i] : rawValues[(size_t) i];
    }
    return nullptr;
}

bool BaseProcessor::isOnMessageThread()
{
    // Asks without creating, since a manager created here would take the calling thread for the
    // message thread.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->isThisTheMessageThread();
}

namespace
{
    // One bit per kind of change, so that merging is a plain OR: a latency change and a program
    // change together give 1 | 4 = 5.
    enum HostChange
    {
        latencyChange = 1,
        parameterInfoChange = 2,
        programChange = 4,
        nonParameterStateChange = 8
    };
}

void BaseProcessor::notifyHost (const ChangeDetails& details)
{
    // With no message manager there is nothing to post to, so the host is told directly.
    if (isOnMessageThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        updateHostDisplay (details);
        return;
    }

    const auto flags = (details.latencyChanged ? latencyChange : 0)
                     | (details.parameterInfoChanged ? parameterInfoChange : 0)
                     | (details.programChanged ? programChange : 0)
                     | (details.nonParameterStateChanged ? nonParameterStateChange : 0);

    // Only the first change since the last delivery posts a message; later ones join it.
    if (flags != 0 && pendingHostChanges.fetch_or (flags) == 0)
        juce::MessageManager::callAsync ([processor = juce::WeakReference<BaseProcessor> (this)]
        {
            if (auto* p = processor.get())
                p->flushHostChanges();
        });
}

void BaseProcessor::flushHostChanges()
{
    // A host may change the program on its own thread meanwhile. JUCE's VST3 wrapper reads the
    // current program and the program its host has set one after the other, and on a mismatch
    // sets the one it read first back: a program change between the two reads would be undone.
    // Held here, no program change or state install can come between them.
    const juce::ScopedLock lock (installLock);
    // Emptied before the host is told: a change arriving during the update finds 0 again and posts
    // its own message instead of being lost.
    const auto flags = pendingHostChanges.exchange (0);
    if (flags != 0)
        updateHostDisplay (ChangeDetails().withLatencyChanged ((flags & latencyChange) != 0)
                                          .withParameterInfoChanged ((flags & parameterInfoChange) != 0)
                                          .withProgramChanged ((flags & programChange) != 0)
                                          .withNonParameterStateChanged ((flags & nonParameterStateChange) != 0));
}

// Without a play head or a position the default Transport is returned unchanged.
Transport BaseProcessor::getTransport() const
{
    Transport transport;
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return transport;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return transport;

    transport.playing = position->getIsPlaying();
    transport.ppq = position->getPpqPosition().orFallback (0.0);
    // The finite check is needed because jlimit lets NaN through. A missing or non-finite tempo
    // keeps the default; a reported 0 becomes 20.
    if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
        transport.bpm = juce::jlimit (20.0, 999.0, *bpm);
    return transport;
}

} // namespace ambient
