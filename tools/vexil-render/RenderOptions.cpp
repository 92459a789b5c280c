/*
 * Turns the command line, and the automation files it names, into one RenderOptions value. A
 * single loop walks the arguments with an index that small lambdas advance whenever an option
 * takes a value. Parameter settings from every source go through the same parsing into one list,
 * in the order they are met. The first error fills the caller's string and ends the parsing with
 * an empty result, so no half-filled options get out. Names of parameters, programs and plug-ins
 * are kept as text or paths here and resolved by the caller.
 */
#include "RenderOptions.h"

#include "ambient/BoundedFile.h"
#include "ambient/Utf8.h"
#include "host/ParameterLookup.h"

namespace vexil
{

namespace
{
    // The check comes first because getDoubleValue gives 0 for text that isn't a number, which
    // couldn't be told from a typed 0.
    std::optional<double> parseNumber (const juce::String& text)
    {
        if (! isPlainNumber (text))
            return std::nullopt;
        return text.trim().getDoubleValue();
    }

    // "id=value" into its parts; the value may hold spaces ("time=1.5 s").
    std::optional<ParameterSetting> parseSetting (const juce::String& text)
    {
        // Splits at the first '=', so the value may contain more of them. "time=1.5 s" has it at 4
        // and gives "time" and "1.5 s". "mix" (-1), "=5" (0) and "mix=" (blank value) are refused.
        const auto equals = text.indexOfChar ('=');
        if (equals <= 0 || text.substring (equals + 1).trim().isEmpty())
            return std::nullopt;
        return ParameterSetting { text.substring (0, equals).trim(), text.substring (equals + 1).trim(), std::nullopt };
    }

    // Highest sample position accepted. It is far below 2^53, so a double holds each whole
    // position up to it exactly and the cast to int64 can't overflow.
    constexpr double lastSample = 1.0e12;

    // "SAMPLE" and "id=value" of an automation point, from --at or a line of an automation file.
    std::optional<ParameterSetting> parseAutomationPoint (const juce::String& sampleText, const juce::String& settingText,
                                                          juce::String& error)
    {
        const auto sample = parseNumber (sampleText);
        if (! sample.has_value() || *sample < 0.0 || *sample > lastSample)
        {
            error = "--at: not a number from 0 to " + juce::String (lastSample) + ": " + sampleText;
            return std::nullopt;
        }

        auto setting = parseSetting (settingText);
        if (! setting.has_value())
        {
            error = "expected id=value: " + settingText;
            return std::nullopt;
        }
        // This field is what makes the setting automation: without it the value would be applied
        // once before the render. The cast drops any fraction.
        setting->sample = (juce::int64) *sample;
        return setting;
    }

    // One "SAMPLE id=value" per line; blank lines and lines starting with '#' are skipped. An
    // error names the file and the line.
    bool readAutomationFile (const juce::File& file, std::vector<ParameterSetting>& settings, juce::String& error)
    {
        // The size limit also keeps the byte count within the int that fromUTF8 takes below.
        const auto data = ambient::readBoundedFile (file, maximumAutomationFileBytes, error);
        if (! data.has_value())
            return false;

        const auto* text = static_cast<const char*> (data->getData());
        // Checked before the bytes become a String, since fromUTF8 expects valid UTF-8.
        if (! ambient::isValidUtf8 (text, data->getSize()))
        {
            error = "not a text file: " + file.getFullPathName();
            return false;
        }

        const auto lines = juce::StringArray::fromLines (juce::String::fromUTF8 (text, (int) data->getSize()));
        for (int i = 0; i < lines.size(); ++i)
        {
            const auto line = lines[i].trim();
            if (line.isEmpty() || line.startsWithChar ('#'))
                continue;

            // The first space or tab ends the sample. Further blanks before the id are trimmed by
            // parseSetting, so columns may be aligned. A line with no blank gets an empty setting,
            // which is refused.
            const auto space = line.indexOfAnyOf (" \t");
            const auto point = parseAutomationPoint (space < 0 ? line : line.substring (0, space),
                                                     space < 0 ? juce::String() : line.substring (space + 1), error);
            if (! point.has_value())
            {
                // Puts the place before the reason: "480 mix" on the third line of fades.txt gives
                // "fades.txt:3: expected id=value: mix". Skipped lines count too, so the number
                // matches what an editor shows.
                error = file.getFileName() + ":" + juce::String (i + 1) + ": " + error;
                return false;
            }
            // Points read before a bad line stay in the list, which does no harm because the
            // caller then drops the whole result.
            settings.push_back (*point);
        }
        return true;
    }
}

// The defaults and size limits in this text are typed by hand, not taken from the constants, so a
// change to RenderOptions or to a limit must be repeated here. The raw string keeps its line
// breaks and ends with one, so the caller adds none.
juce::String renderHelpText()
{
    return R"(vexil-render: load a VST3 plug-in as a DAW does and render audio through it, or list it.

usage: vexil-render [options] [id=value ...]

Plug-in
  --plugin FILE          the VST3 bundle to load (default: the one this build made)
  --list                 print name, vendor, bus layouts, parameters and programs, then exit

Input
  --input FILE.wav       read the input from a WAV file (its length and rate unless given)
  --signal NAME          built-in input: impulse, sine, noise, silence or pluck (default: pluck)
  --frequency HZ         frequency of the sine and pluck signals (default: 440)
  --length SECONDS       length of the render (default: 8, or the input file's length)
  --rate HZ              sample rate (default: 48000, or the input file's rate)
  --block SAMPLES        block size (default: 512)
  --mono                 feed the plug-in a mono input (default: stereo)

Transport reported by the play head
  --tempo BPM            tempo (default: 120)
  --no-tempo             a play head that reports no tempo
  --playing | --stopped  transport state (default: playing)
  --ppq QUARTERS         start position in quarter notes, advancing while playing (default: 0)
  --no-playhead          give the plug-in no play head at all

Sound
  --load-state FILE      load a host state chunk before anything else
  --preset FILE          load a user preset file (.qvpreset) after the state
  --program INDEX|NAME   load a program after the preset
  --set id=value         set a parameter after the program, as a plain value (time=1500) or a
                         text the plug-in reads (time=1.5 s, division=1/8 D); also as a bare
                         id=value argument
  --at SAMPLE id=value   change a parameter at a sample position of the render (automation)
  --automation FILE      automation points from a text file, one "SAMPLE id=value" per line, as
                         for --at (blank lines and lines starting with # are skipped)
  --save-state FILE      save the host state chunk after rendering

Output
  --output FILE.wav      where to write the 32-bit float stereo result (default: vexil-render.wav)
  --help                 this text

Files read must be regular files of at most 16 MiB (--load-state), 1 MiB (--preset), 64 MiB
(--automation) or 4 GiB (--input).

Errors (a missing, unreadable or oversized file, an unknown parameter or program, a malformed
number) print one line on stderr, exit with a non-zero code and write no output file.
)";
}

// When an option that holds one value is repeated, the last one wins; --set, --at and --automation
// add to the list instead. After --no-tempo, a later --tempo brings the tempo back.
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& arguments, const juce::File& defaultPlugin,
                                                 juce::String& error)
{
    RenderOptions options;
    options.pluginFile = defaultPlugin;
    options.outputFile = juce::File::getCurrentWorkingDirectory().getChildFile ("vexil-render.wav");

    int index = 0;
    // Moves the shared index onto the value, and the loop's own increment then steps past it. The
    // value is taken as it is, even with a leading dash, which is what lets "--ppq -4" work. An
    // option in last place gets the "needs a value" error.
    auto nextValue = [&] (const juce::String& option) -> std::optional<juce::String>
    {
        if (index + 1 >= arguments.size())
        {
            error = option + " needs a value";
            return std::nullopt;
        }
        return arguments[++index];
    };

    // Both bounds are inclusive. An option stored as an int loses its fraction on assignment; the
    // block size still can't fall below 1, because 1.0 is its minimum.
    auto nextNumber = [&] (const juce::String& option, double minimum, double maximum) -> std::optional<double>
    {
        const auto text = nextValue (option);
        if (! text.has_value())
            return std::nullopt;
        const auto number = parseNumber (*text);
        if (! number.has_value() || *number < minimum || *number > maximum)
        {
            error = option + ": not a number from " + juce::String (minimum) + " to " + juce::String (maximum)
                  + ": " + *text;
            return std::nullopt;
        }
        return number;
    };

    // A relative path is taken from the working directory and an absolute one is kept. Whether the
    // file exists isn't checked here.
    auto fileArgument = [&] (const juce::String& option) -> std::optional<juce::File>
    {
        const auto text = nextValue (option);
        if (! text.has_value())
            return std::nullopt;
        return juce::File::getCurrentWorkingDirectory().getChildFile (*text);
    };

// The return leaves parseRenderOptions itself, with the error already filled by the lambda. The
// braces make it a complete statement, so it is used without a semicolon: one after it would cut
// off the "else" that follows in the chain below.
#define VEXIL_TAKE(target, expression) \
    { auto value = expression; if (! value.has_value()) return std::nullopt; target = *value; }

    // The index is declared outside the loop because nextValue advances it too.
    for (; index < arguments.size(); ++index)
    {
        // A reference to the option's own element, so it still names the option in error messages
        // after the index has moved on to the value.
        const auto& argument = arguments[index];

        if (argument == "--help" || argument == "-h")       options.help = true;
        else if (argument == "--list")                      options.list = true;
        else if (argument == "--plugin")                    VEXIL_TAKE (options.pluginFile, fileArgument (argument))
        else if (argument == "--input")                     VEXIL_TAKE (options.inputFile, fileArgument (argument))
        else if (argument == "--signal")
        {
            const auto name = nextValue (argument);
            if (! name.has_value())
                return std::nullopt;
            const auto kind = signalKindFromName (*name);
            if (! kind.has_value())
            {
                error = "--signal: unknown signal: " + *name;
                return std::nullopt;
            }
            options.signal = *kind;
        }
        else if (argument == "--frequency")                 VEXIL_TAKE (options.frequency, nextNumber (argument, 0.0, 1.0e6))
        else if (argument == "--length")
        {
            // The default of 8 seconds can't be told from a typed 8, so a flag records that a
            // length was given. Without the flag, an input file's own length is used.
            VEXIL_TAKE (options.seconds, nextNumber (argument, 0.0, 3600.0))
            options.secondsGiven = true;
        }
        else if (argument == "--rate")                      VEXIL_TAKE (options.sampleRate, nextNumber (argument, 8000.0, 384000.0))
        else if (argument == "--block")                     VEXIL_TAKE (options.blockSize, nextNumber (argument, 1.0, 65536.0))
        else if (argument == "--mono")                      options.monoInput = true;
        else if (argument == "--tempo")                     VEXIL_TAKE (options.transport.bpm, nextNumber (argument, 1.0, 10000.0))
        else if (argument == "--no-tempo")                  options.transport.bpm.reset();
        else if (argument == "--playing")                   options.transport.playing = true;
        else if (argument == "--stopped")                   options.transport.playing = false;
        else if (argument == "--ppq")                       VEXIL_TAKE (options.transport.startPpq, nextNumber (argument, -1.0e9, 1.0e9))
        else if (argument == "--no-playhead")               options.noPlayHead = true;
        else if (argument == "--program")                   VEXIL_TAKE (options.program, nextValue (argument))
        else if (argument == "--load-state")                VEXIL_TAKE (options.stateIn, fileArgument (argument))
        else if (argument == "--save-state")                VEXIL_TAKE (options.stateOut, fileArgument (argument))
        else if (argument == "--preset")                    VEXIL_TAKE (options.presetIn, fileArgument (argument))
        else if (argument == "--output")                    VEXIL_TAKE (options.outputFile, fileArgument (argument))
        else if (argument == "--automation")
        {
            // Read at once, so the file's points take their place among the other settings by the
            // option's position on the line.
            juce::File file;
            VEXIL_TAKE (file, fileArgument (argument))
            if (! readAutomationFile (file, options.settings, error))
                return std::nullopt;
        }
        else if (argument == "--at")
        {
            // Takes two arguments, so "--at 48000 mix=0.5" uses three places in the list. The
            // sample must come first.
            juce::String sample, text;
            VEXIL_TAKE (sample, nextValue (argument))
            VEXIL_TAKE (text, nextValue (argument))
            const auto point = parseAutomationPoint (sample, text, error);
            if (! point.has_value())
                return std::nullopt;
            options.settings.push_back (*point);
        }
        else if (argument == "--set" || ! argument.startsWith ("--"))
        {
            // A bare argument is the setting itself, while --set takes the next one. An argument
            // with a single dash, other than -h, also lands here and is reported as not being
            // id=value.
            juce::String text = argument;
            if (argument.startsWith ("--"))
                VEXIL_TAKE (text, nextValue (argument))

            auto setting = parseSetting (text);
            if (! setting.has_value())
            {
                error = "expected id=value: " + text;
                return std::nullopt;
            }
            options.settings.push_back (*setting);
        }
        else
        {
            // Reached only by arguments that start with "--" and match no option above.
            error = "unknown option: " + argument + " (see --help)";
            return std::nullopt;
        }
    }

#undef VEXIL_TAKE
    // Combinations aren't checked here. The caller settles them: --list goes before rendering, and
    // --input before --signal.
    return options;
}

} // namespace vexil
