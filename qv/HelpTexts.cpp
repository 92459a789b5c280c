/*
 * Holds the texts shown as help and the rules for finding them. There are two independent lookups:
 * helpTextFor takes an effect name and a parameter id and consults a table per effect, while
 * genericHelpFor takes a displayed title and searches it for known words. setHelp stores a name
 * and text on a component, where the help strip finds them by property. Both tables are
 * function-local statics, built on first use and shared by later calls, and both lookups answer
 * with an empty string when nothing fits.
 */
#include "HelpTexts.h"

#include "ComponentProperties.h"

#include <map>
#include <utility>
#include <vector>

namespace qv
{
    namespace
    {
        using HelpTable = std::map<juce::String, std::map<juce::String, juce::String>>;

        const HelpTable& effectHelp()
        {
            // The outer key is the effect name and the inner key a parameter id, or the ending of
            // one. Both are compared with their case, so "lowCut" does not match an id ending in
            // "lowcut". No key here ends with another key, so at present an id can match one
            // ending at most.
            static const HelpTable table {
                { "Corvane", {
                    { "time", "Delay time" },
                    { "sync", "Lock the delay time to the host tempo" },
                    { "division", "Delay time as a note value" },
                    { "feedback", "How many repeats you hear" },
                    { "pingSide", "Side the ping-pong starts from" },
                    { "pingAmount", "Amount of ping-pong between left and right" },
                    { "lowCut", "Removes low frequencies from the repeats" },
                    { "highCut", "Removes high frequencies from the repeats" },
                    { "wow", "Slow tape pitch wobble on the repeats" },
                    { "flutter", "Fast tape pitch wobble on the repeats" },
                    { "saturation", "Tape saturation on the repeats" },
                    { "shuffle", "Scramble the order of the repeats" },
                    { "rate", "Size of the scrambled slices" },
                    { "fade", "Crossfade between scrambled slices" },
                    { "flip", "Play the repeats backwards" },
                    { "freeze", "Hold the current repeats" },
                    { "mix", "Balance between the dry signal and the repeats" },
                    { "output", "Output level" },
                    { "age", "Tape hiss and wear on the repeats" },
                    { "tone", "Tilt on the repeats: darker to the left, brighter to the right" },
                } },
            };
            return table;
        }

        // Searched in order, so longer phrases come before the words they contain.
        const std::vector<std::pair<const char*, const char*>>& genericHelp()
        {
            // Position decides which text wins, since a title may hold several of these words.
            // "Filter Cutoff" gets the cutoff text because "cutoff" stands above "filter", and
            // "LFO Rate" is caught before plain "rate". The broad words "time" and "amount" stand
            // last, so "Attack Time" is explained as an attack. Keywords must be in lower case,
            // because genericHelpFor lowers the title and not the keyword.
            static const std::vector<std::pair<const char*, const char*>> table {
                { "pre-delay", "Time before the reverb starts" },
                { "predelay", "Time before the reverb starts" },
                { "pitch drift", "Slow random pitch drift" },
                { "pitch rand", "Random pitch variation" },
                { "key track", "How much the sound follows the played note" },
                { "keytrack", "How much the sound follows the played note" },
                { "random", "Random variation" },
                { "rev size", "Size of the reverb space" },
                { "rev damp", "High-frequency damping of the reverb" },
                { "rev width", "Stereo width of the reverb" },
                { "rev mix", "Amount of reverb" },
                { "reverb", "Amount of reverb" },
                { "delay time", "Delay time" },
                { "delay mix", "Amount of delay" },
                { "delay feedback", "How many delay repeats you hear" },
                { "feedback", "How much of the output is fed back: more repeats" },
                { "lfo depth", "How much the LFO moves its target" },
                { "lfo rate", "Speed of the LFO" },
                { "depth", "Amount of modulation" },
                { "rate", "Speed" },
                { "attack", "Time to fade in after a note starts" },
                { "decay", "Time to fall from the peak to the sustain level" },
                { "sustain", "Level held while the note is down" },
                { "release", "Time to fade out after the note ends" },
                { "hold", "Time the level is held before it falls" },
                { "cutoff", "Filter cutoff frequency" },
                { "resonance", "Filter resonance: emphasis around the cutoff" },
                { "reso", "Filter resonance: emphasis around the cutoff" },
                { "high-pass", "Removes frequencies below this point" },
                { "highpass", "Removes frequencies below this point" },
                { "low-pass", "Removes frequencies above this point" },
                { "lowpass", "Removes frequencies above this point" },
                { "lp / hp", "Filter: low-pass to the left, high-pass to the right" },
                { "low cut", "Removes low frequencies" },
                { "high cut", "Removes high frequencies" },
                { "filter", "Filter setting" },
                { "drive", "Saturation: adds harmonics and warmth" },
                { "saturation", "Saturation: adds harmonics and warmth" },
                { "crush", "Bit and sample-rate reduction" },
                { "bits", "Bit depth: fewer bits, rougher sound" },
                { "downsample", "Sample-rate reduction" },
                { "dry/wet", "Balance between the dry and processed signal" },
                { "dry / wet", "Balance between the dry and processed signal" },
                { "mix", "Balance between the dry and processed signal" },
                { "master", "Output level" },
                { "output", "Output level" },
                { "input", "Input level" },
                { "gain", "Level" },
                { "volume", "Level" },
                { "level", "Level" },
                { "pan", "Stereo position" },
                { "width", "Stereo width" },
                { "spread", "Stereo spread" },
                { "fine", "Fine tuning in cents" },
                { "octave", "Octave shift" },
                { "transpose", "Pitch shift in semitones" },
                { "pitch", "Pitch shift" },
                { "tune", "Tuning" },
                { "glide", "Time to slide from one note to the next" },
                { "velocity", "How much velocity changes the sound" },
                { "voices", "Maximum number of notes at once" },
                { "density", "How many grains or events per second" },
                { "size", "Size" },
                { "spray", "Random position offset" },
                { "position", "Playback position" },
                { "scan", "Speed of movement through the sample" },
                { "window", "Shape of each grain" },
                { "reverse", "Play backwards" },
                { "loop", "Repeat the playback" },
                { "sync", "Lock the timing to the host tempo" },
                { "division", "Timing as a note value" },
                { "div", "Timing as a note value" },
                { "duty", "How long the gate stays open in each step" },
                { "gate", "Rhythmic gate" },
                { "shutter", "Rhythmic cut of the sound" },
                { "tape", "Tape effect" },
                { "vinyl", "Vinyl noise and wear" },
                { "grain", "Granular effect" },
                { "chance", "Probability of the effect on each slice" },
                { "intensity", "Strength of the effect" },
                { "slices", "Number of slices" },
                { "smooth", "Smoothing between changes" },
                { "morph", "Blend between the sources" },
                { "freeze", "Hold the current sound" },
                { "mono", "Play one note at a time" },
                { "choke", "Pads in the same group cut each other off" },
                { "sensitiv", "Detection sensitivity" },
                { "threshold", "Level above which the effect reacts" },
                { "time", "Time" },
                { "amount", "Amount" },
            };
            return table;
        }
    }

    void setHelp (juce::Component& component, const juce::String& name, const juce::String& text)
    {
        // Both properties are set together, even when empty. HelpBar checks for the name property
        // alone and then reads the text, and it stops climbing at a component that has the name,
        // so a control with help hides the help of the components around it.
        component.getProperties().set (props::helpName, name);
        component.getProperties().set (props::helpText, text);

        // A screen reader reads the same name and explanation as the help strip shows.
        component.setTitle (name);
        component.setDescription (text);
    }

    juce::String helpTextFor (const juce::String& effect, const juce::String& parameterID)
    {
        const auto& table = effectHelp();
        const auto found = table.find (effect);
        // An unknown effect ends the search here; the generic table is not consulted, so the
        // caller gets an empty string.
        if (found == table.end())
            return {};

        const auto& keys = found->second;
        // An id that is itself a key needs no scan. Others, such as "fx1_feedback", go on to the
        // loop, where the ending "feedback" supplies the text.
        if (const auto exact = keys.find (parameterID); exact != keys.end())
            return exact->second;

        // Points into the static table, whose strings outlive this call; null means that no key
        // has matched so far.
        const juce::String* best = nullptr;
        int bestLength = 0;
        for (const auto& [key, text] : keys)
        {
            // Were both "Cut" and "lowCut" keys, an id ending in "lowCut" would match both, and
            // the longer, more specific one would win whatever the map's order. The minimum of two
            // characters stops a one-letter key from matching every id that happens to end in that
            // letter.
            if (key.length() >= 2 && key.length() > bestLength && parameterID.endsWith (key))
            {
                best = &text;
                bestLength = key.length();
            }
        }
        return best != nullptr ? *best : juce::String();
    }

    juce::String genericHelpFor (const juce::String& title)
    {
        // Lowering the title lets "CUTOFF" and "Cutoff" match the same keyword.
        const auto lower = title.toLowerCase();
        // The keyword may sit anywhere in the title, also inside a longer word: "sensitiv" covers
        // both "Sensitivity" and "Sensitive". The first hit ends the loop, so the table's order is
        // its ranking. An empty title contains no keyword and falls through to the empty result.
        for (const auto& [keyword, text] : genericHelp())
            if (lower.contains (keyword))
                return text;
        return {};
    }
}
