/*
 * Sets up a processor and its editor, plays a generated signal through them block by block, and
 * keeps both so that the result can be painted. The order in `create` matters: program, settings
 * and vary rate come before the audio, later settings arrive during it, and vary ranges follow it.
 * A request that cannot be met ends `create` with null, and the half-built scene is destroyed.
 * Painting uses the editor's current size, which `setScale` changes.
 */
#include "EditorScene.h"

#include "ParameterLookup.h"
#include "RenderPlayHead.h"
#include "ambient/VaryRates.h"
#include "corvane/TapeMemory.h"

namespace vexil
{

namespace
{
    // One rate serves the processor, the signal and the play head, so times in seconds convert to
    // samples the same way throughout: 0.5 s is 24000 samples.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Splits at the first "=", so "a=b=c" gives the id "a" and the value "b=c". The checks come
    // before the parameter is touched, so a refused setting changes nothing.
    bool apply (juce::AudioProcessor& processor, const juce::String& setting, juce::String& error)
    {
        const auto id = setting.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = setting.fromFirstOccurrenceOf ("=", false, false).trim();
        auto* parameter = findParameter (processor, id);
        if (! setting.contains ("=") || value.isEmpty() || parameter == nullptr)
        {
            error = "--set: expected id=value with a parameter id, got \"" + setting + "\"";
            return false;
        }

        // The gesture brackets the change, so listeners see one complete edit.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalisedValueFor (*parameter, value));
        parameter->endChangeGesture();
        return true;
    }

    // Applies settings in the order given, so the last one for a parameter wins. It stops at the
    // first failure and leaves the earlier ones applied, which does no harm because `create` then
    // drops the scene.
    bool applyAll (juce::AudioProcessor& processor, const juce::StringArray& settings, juce::String& error)
    {
        for (const auto& setting : settings)
            if (! apply (processor, setting, error))
                return false;
        return true;
    }

    // "id=percent": the range an Alt-drag on that knob would set.
    bool applyVaryRange (corvane::CorvaneProcessor& processor, const juce::String& setting, juce::String& error)
    {
        const auto id = setting.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto percent = setting.fromFirstOccurrenceOf ("=", false, false).trim();
        const auto position = processor.getVaryModulator().indexOf (id);
        // Text without a digit would convert to 0 and pass for a real percentage, so it is refused
        // here.
        if (! setting.contains ("=") || ! percent.containsAnyOf ("0123456789") || position < 0)
        {
            error = "--vary: expected id=percent with the id of a knob that can vary, got \"" + setting + "\"";
            return false;
        }
        // Percent becomes a fraction: 25 gives 0.25.
        processor.setVaryRange (position, percent.getFloatValue() * 0.01f);
        return true;
    }

    // The label must match exactly; its position in the rate table is what the modulator receives.
    bool applyVaryRate (corvane::CorvaneProcessor& processor, const juce::String& label, juce::String& error)
    {
        const auto& rates = ambient::varyRates();
        for (size_t i = 0; i < rates.size(); ++i)
        {
            if (label == rates[i].label)
            {
                processor.getVaryModulator().setRateIndex ((int) i);
                return true;
            }
        }
        error = "--vary-rate: no vary rate is called \"" + label + "\"";
        return false;
    }
}

std::unique_ptr<EditorScene> EditorScene::create (const EditorSceneOptions& options, juce::String& error)
{
    // The constructor is private, so `std::make_unique` cannot call it.
    std::unique_ptr<EditorScene> scene (new EditorScene());
    auto& processor = scene->processor;

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    if (options.program.isNotEmpty())
    {
        const auto index = programIndexFor (processor, options.program);
        if (! index.has_value())
        {
            error = "unknown program: " + options.program;
            return nullptr;
        }
        processor.setCurrentProgram (*index);
    }

    // Settings follow the program, so they change single values on top of it.
    if (! applyAll (processor, options.settings, error))
        return nullptr;
    if (options.varyRate.isNotEmpty() && ! applyVaryRate (processor, options.varyRate, error))
        return nullptr;

    // The editor is open while the audio plays, so its display takes the snapshots as they come.
    scene->editor = std::make_unique<corvane::CorvaneEditor> (processor);

    RenderPlayHead playHead ({}, sampleRate);
    processor.setPlayHead (&playHead);
    const auto length = (int) std::llround (options.seconds * sampleRate);
    auto input = makeSignal (options.signal, 2, length, sampleRate, 440.0);
    // Copies the left channel over the right, so both carry the same signal.
    input.copyFrom (1, 0, input, 0, 0, length);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    const auto laterAt = (int) std::llround (options.laterSeconds * sampleRate);
    auto laterDone = options.laterSettings.isEmpty();
    for (int start = 0; start < length; start += blockSize)
    {
        // Later settings land on a block boundary, not on the exact sample. For 1 s, sample 48000
        // falls inside the block that starts at 47616, so they apply from 48128.
        if (! laterDone && start >= laterAt)
        {
            laterDone = true;
            if (! applyAll (processor, options.laterSettings, error))
                return nullptr;
        }

        const auto n = juce::jmin (blockSize, length - start);
        // Shrinks the block without reallocating when the last one is short: 2.5 s is 120000
        // samples, which leaves 192 after 234 full blocks.
        block.setSize (2, n, false, false, true);
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input, channel, start, n);
        processor.processBlock (block, midi);
        playHead.advance (n);
        // One animation step per block keeps the display in step with the audio, whatever the
        // speed of the loop. The step is a fixed 1/60 s, not the block's own 10.7 ms.
        scene->editor->tapeMemory->animate (1.0 / 60.0);
    }
    // The play head is local to this function while the processor lives on in the scene, so the
    // pointer must not stay behind.
    processor.setPlayHead (nullptr);

    for (const auto& range : options.varyRanges)
        if (! applyVaryRange (processor, range, error))
            return nullptr;

    // The vary ranges were set after the last block, so the controls are brought up to date before
    // the scene is handed over.
    scene->editor->refreshControls();
    return scene;
}

EditorScene::~EditorScene()
{
    // The editor was built on the processor and must go first; the explicit reset keeps that order
    // even if the members are rearranged.
    editor.reset();
}

void EditorScene::setScale (float scale)
{
    editor->setSize (juce::roundToInt ((float) editor->designWidth * scale),
                     juce::roundToInt ((float) editor->designHeight * scale));
}

void EditorScene::paint (juce::Graphics& g)
{
    // `true` tells JUCE to disregard the editor component's own alpha level.
    editor->paintEntireComponent (g, true);
}

juce::Image EditorScene::picture()
{
    // The image starts out transparent, so whatever the editor leaves unpainted stays so.
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

} // namespace vexil
