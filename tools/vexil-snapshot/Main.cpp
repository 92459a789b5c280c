// Paints the delay editor's solved layout without opening a window: backdrop, header, section
// panels, titles, captions, dividers and a help strip, into a PNG at a chosen scale. With
// --dump-layout it prints the solved layout as JSON instead; with --gallery it paints every control
// in its states instead; with --editor it paints the real editor after audio went through the delay,
// cut to a part of the window and marked with call-outs when asked. --batch paints a list of such
// pictures, and --manual-facts writes what the manual states about the product, as JSON.

#include "EditorPicture.h"
#include "Gallery.h"
#include "ManualFacts.h"

#include "host/EditorScene.h"

#include "corvane/EditorSpec.h"
#include "corvane/TapeDivider.h"
#include "qv/Backdrop.h"
#include "qv/HelpBar.h"
#include "qv/LookAndFeel.h"
#include "qv/Palette.h"
#include "qv/SharedDrawing.h"
#include "qv/Typefaces.h"

#include <iostream>

namespace
{
    // Holds everything one set of arguments asks for. The command line fills one of these, and
    // each picture line of a batch list fills another, starting again from these defaults.
    struct Options
    {
        float scale = 1.0f;
        juce::String output = "vexil-snapshot.png";
        juce::String title, value, text;
        bool dumpLayout = false;
        bool outlines = false;
        bool gallery = false;
        bool editor = false;
        vexil::EditorSceneOptions scene;
        vexil::PictureOptions picture;
        // An empty string means the mode was not asked for; main tests manualFacts before batch.
        juce::String batch, outputFolder, manualFacts;
    };

    // The stream is chosen by the caller: standard output when help was asked for, standard error
    // when the arguments could not be read.
    void printUsage (std::ostream& out)
    {
        out << "usage: vexil-snapshot [--scale S] [--output FILE.png] [--title T] [--value V] [--text X]\n"
               "                      [--outlines] [--dump-layout] [--gallery]\n"
               "       vexil-snapshot --editor [--program NAME|INDEX] [--set id=value]... [--signal NAME] [--seconds S]\n"
               "                      [--vary id=percent]... [--vary-rate LABEL] [--later SECONDS id=value]...\n"
               "                      [--crop REGION]... [--crop-width UNITS] [--margin UNITS] [--dim]\n"
               "                      [--callout N=REGION[@ANCHOR]]... [--frame REGION]...\n"
               "                      [--hover REGION] [--focus REGION] [--vary-drag ID] [--vary-live id=offset]...\n"
               "                      [--scale S] [--output FILE.png]\n"
               "       vexil-snapshot --batch LIST --output-folder FOLDER\n"
               "       vexil-snapshot --manual-facts FILE.json\n"
               "  --outlines     also outline every placement, to check the geometry\n"
               "  --dump-layout  print the solved layout as JSON and paint nothing\n"
               "  --gallery      paint every control side by side in its states instead of the editor\n"
               "  --editor       paint the delay's editor after a signal went through the delay\n"
               "  --program      the program loaded first (default: Init)\n"
               "  --set          a parameter as a plain value or text, e.g. time=500 or division=1/8\n"
               "  --signal       impulse, sine, noise, silence or pluck (default: pluck), played --seconds (2.5)\n"
               "  --vary         a knob's vary range in percent, as its Alt-drag sets it (after the signal has\n"
               "                 played); --vary-rate: the vary rate\n"
               "  --later        a setting made once SECONDS of the signal have played (freeze=1, say)\n"
               "  --crop         cut the picture to these regions and --margin design units around them (8)\n"
               "  --crop-width   keep at most this many design units of the crop's width, from its left\n"
               "  --dim          darken what lies outside the cropped regions\n"
               "  --callout      a numbered badge on a region: on its top left corner, or on the corner or centre an\n"
               "                 anchor tl, tr, bl, br or c names, or outside the side t, l, r or b names\n"
               "  --frame        outline a region\n"
               "  --hover        the help strip explains this region's control, as when the mouse is over it\n"
               "  --focus        this control shows the keyboard focus ring\n"
               "  --vary-drag    this knob shows its vary range as during an Alt-drag\n"
               "  --vary-live    where in its vary range the knob's value is now, from -1 to 1, as a dot on the arc\n"
               "  regions: header, help, preset-bar, previous, preset, next, save, random-bar, vary-rate, undo,\n"
               "           redo, random, amount, a section (delay, tape, shuffle-section, ping, output-section),\n"
               "           dice:SECTION, a parameter id, wave, tape:write-head, tape:read-head, tape:repeat-N,\n"
               "           tape:window, tape:state, tape:bars\n"
               "  --batch        paint one picture per line of LIST, \"NAME: OPTIONS\", into FOLDER/NAME.png\n"
               "                 (# starts a comment line)\n"
               "  --manual-facts write the parameters, programs, keys and the rest the manual states, as JSON\n"
               "  --help         this text\n";
    }

    // Reads the arguments from left to right into options and returns false on the first one it
    // cannot use. Options may then be partly filled, so callers give up on them. It serves both
    // the command line and the lines of a batch list.
    bool parse (const juce::StringArray& args, Options& options)
    {
        auto& picture = options.picture;
        auto& scene = options.scene;
        // Options that take one text. Each entry points at the field to fill, so a new text option
        // needs just a row here, and a repeated one overwrites the earlier value.
        const std::pair<const char*, juce::String*> texts[] = {
            { "--output", &options.output },      { "--title", &options.title },        { "--value", &options.value },
            { "--text", &options.text },          { "--program", &scene.program },      { "--vary-rate", &scene.varyRate },
            { "--hover", &picture.hover },        { "--focus", &picture.focus },        { "--vary-drag", &picture.varyDrag },
            { "--batch", &options.batch },        { "--output-folder", &options.outputFolder },
            { "--manual-facts", &options.manualFacts },
        };
        // Options that may be repeated: each use appends to the list instead of replacing it, so
        // two --crop options give two regions.
        const std::pair<const char*, juce::StringArray*> lists[] = {
            { "--set", &scene.settings }, { "--vary", &scene.varyRanges }, { "--crop", &picture.crop },
            { "--callout", &picture.callouts }, { "--frame", &picture.frames }, { "--vary-live", &picture.varyLive },
        };

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            // Says that another argument follows, not what it looks like. A value is taken as it
            // stands, even one that starts with a dash, such as a negative number.
            const auto hasValue = i + 1 < args.size();
            const auto* text = std::find_if (std::begin (texts), std::end (texts), [&] (const auto& t) { return arg == t.first; });
            const auto* list = std::find_if (std::begin (lists), std::end (lists), [&] (const auto& l) { return arg == l.first; });

            // The flags without a value come before the hasValue test, so that they can stand last
            // on the line. Past that test, args[++i] has an element to read, and the increment
            // keeps the loop from reading the value as an option.
            if (arg == "--dump-layout")
                options.dumpLayout = true;
            else if (arg == "--gallery")
                options.gallery = true;
            else if (arg == "--outlines")
                options.outlines = true;
            else if (arg == "--editor")
                options.editor = true;
            else if (arg == "--dim")
                picture.dim = true;
            else if (! hasValue)
                return false;
            else if (text != std::end (texts))
                *text->second = args[++i];
            else if (list != std::end (lists))
                list->second->add (args[++i]);
            else if (arg == "--scale")
                options.scale = args[++i].getFloatValue();
            else if (arg == "--seconds")
                scene.seconds = juce::jlimit (0.1, 30.0, args[++i].getDoubleValue());
            else if (arg == "--margin")
                picture.margin = args[++i].getFloatValue();
            else if (arg == "--crop-width")
                picture.cropWidth = args[++i].getFloatValue();
            else if (arg == "--later" && i + 2 < args.size())
            {
                scene.laterSeconds = args[++i].getDoubleValue();
                scene.laterSettings.add (args[++i]);
            }
            else if (arg == "--signal")
            {
                // An unknown signal name makes the whole parse fail instead of falling back to the
                // default signal.
                const auto kind = vexil::signalKindFromName (args[++i]);
                if (! kind.has_value())
                    return false;
                scene.signal = *kind;
            }
            else
                return false;
        }
        // Checked once at the end, whatever the order of the options. Text that is not a number
        // reads as 0 and is refused here.
        return options.scale >= 0.1f && options.scale <= 8.0f;
    }

    // The order is x, y, width, height, so a rectangle at (14, 0) that is 20 wide and 36 high
    // becomes [14, 0, 20, 36].
    juce::var rectangleJson (juce::Rectangle<float> r)
    {
        return juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
    }

    // Writes the solver's result as it is, in unscaled layout units; --scale plays no part in it.
    // Every object made here is a raw DynamicObject that passes to a juce::var, which then owns it
    // by reference counting.
    juce::var layoutJson (const qv::layout::Result& result)
    {
        auto* root = new juce::DynamicObject();
        root->setProperty ("width", result.width);
        root->setProperty ("height", result.height);

        juce::Array<juce::var> sections;
        for (const auto& section : result.sections)
        {
            auto* s = new juce::DynamicObject();
            s->setProperty ("id", section.id);
            s->setProperty ("title", section.title);
            s->setProperty ("bounds", rectangleJson (section.bounds));
            s->setProperty ("minHeight", section.minHeight);
            // Copied one by one, because a juce::var array holds var elements rather than strings.
            juce::Array<juce::var> names;
            for (const auto& name : section.names)
                names.add (name);
            s->setProperty ("names", names);
            s->setProperty ("diceName", section.diceName);
            sections.add (juce::var (s));
        }
        root->setProperty ("sections", sections);

        juce::Array<juce::var> placements;
        for (const auto& placement : result.placements)
        {
            auto* p = new juce::DynamicObject();
            p->setProperty ("name", placement.name);
            p->setProperty ("bounds", rectangleJson (placement.bounds()));
            p->setProperty ("rowSize", placement.rowSize);
            p->setProperty ("kind", placement.kind);
            p->setProperty ("colourIndex", placement.colourIndex);
            placements.add (juce::var (p));
        }
        root->setProperty ("placements", placements);

        juce::Array<juce::var> subHeaders;
        for (const auto& header : result.subHeaders)
        {
            auto* h = new juce::DynamicObject();
            h->setProperty ("name", header.name);
            h->setProperty ("title", header.title);
            h->setProperty ("bounds", rectangleJson (header.bounds()));
            h->setProperty ("colourIndex", header.colourIndex);
            h->setProperty ("emphasised", header.emphasised);
            subHeaders.add (juce::var (h));
        }
        root->setProperty ("subHeaders", subHeaders);

        juce::Array<juce::var> labels;
        for (const auto& label : result.labels)
        {
            auto* l = new juce::DynamicObject();
            l->setProperty ("text", label.text);
            l->setProperty ("bounds", rectangleJson (label.bounds()));
            labels.add (juce::var (l));
        }
        root->setProperty ("labels", labels);

        return juce::var (root);
    }

    // The window surface under the panels: backdrop, darkening and warm wash, header band.
    void paintSurface (juce::Graphics& g, int width, int height, float s)
    {
        using namespace qv;
        // The width and height are already in pixels; s is needed just for the measures given in
        // design units below. The layers depend on their order, since each translucent one tints
        // what lies beneath it.
        const juce::Rectangle<float> all (0.0f, 0.0f, (float) width, (float) height);

        g.fillAll (palette::background);
        // Without a valid backdrop the plain background colour stays visible, and the layers above
        // are painted all the same.
        if (auto backdrop = backdropImage (width, height); backdrop.isValid())
            g.drawImageAt (backdrop, 0, 0);

        // A vertical shade of the background colour over the backdrop. Its alpha runs from 230 at
        // the top to 97 at 28 % of the height, up again to 158 at 55 %, and down to 46 at the
        // bottom. The cast to uint8 selects the withAlpha overload that counts from 0 to 255; the
        // one for floats takes 0 to 1.
        juce::ColourGradient shade (palette::background.withAlpha ((juce::uint8) 230), 0.0f, 0.0f,
                                    palette::background.withAlpha ((juce::uint8) 46), 0.0f, (float) height, false);
        shade.addColour (0.28, palette::background.withAlpha ((juce::uint8) 97));
        shade.addColour (0.55, palette::background.withAlpha ((juce::uint8) 158));
        g.setGradientFill (shade);
        g.fillAll();

        // Hairlines grow with the scale but stay at least one pixel thick: 1 at scale 1, 1.5 at
        // scale 2.
        const auto line = juce::jmax (0.75f * s, 1.0f);
        g.setGradientFill (juce::ColourGradient (palette::amber.withAlpha ((juce::uint8) 10), 0.0f, 0.0f,
                                                 palette::amber.withAlpha ((juce::uint8) 56), 0.0f, (float) height, false));
        g.fillAll();
        // The amber gradient is still the current fill, so the border is drawn with it on top of
        // the wash and stands out as a stronger line of the same tint.
        g.drawRect (all, line);

        const auto header = 36.0f * s;
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 117), 0.0f, 0.0f,
                                                 juce::Colours::black.withAlpha ((juce::uint8) 168), 0.0f, header, false));
        g.fillRect (all.withHeight (header));

        // Fully transparent at both ends and strongest at 18 % of the width, so the line under the
        // header fades out before it reaches the window's edges.
        juce::ColourGradient rule (palette::amber.withAlpha ((juce::uint8) 0), 0.0f, 0.0f,
                                   palette::amber.withAlpha ((juce::uint8) 0), (float) width, 0.0f, false);
        rule.addColour (0.18, palette::amber.withAlpha ((juce::uint8) 76));
        rule.addColour (0.82, palette::amber.withAlpha ((juce::uint8) 31));
        g.setGradientFill (rule);
        // Lies inside the header band, against its lower edge: at scale 1 it covers the pixel row
        // from 35 to 36.
        g.fillRect (juce::Rectangle<float> (0.0f, header - line, (float) width, line));

        // With a header of 36 units the second limit decides: at scale 1 it is 17 against 18. Half
        // the header height takes over once the header is lower than 34 units.
        const auto titleFont = soraFont (juce::jmin (header / 2.0f, 17.0f * s), 0).withExtraKerningFactor (0.3f);
        g.setFont (titleFont);
        g.setColour (palette::cream);
        // The box is as wide as the measured text plus four pixels of slack, so that rounding does
        // not squeeze the title.
        g.drawText ("VEXIL", juce::Rectangle<float> (14.0f * s, 0.0f, titleFont.getStringWidthFloat ("VEXIL") + 4.0f, header),
                    juce::Justification::centredLeft, false);

        // The height of the brand line. At scale 1 it is the smaller of 15.12 and 12.5, and the
        // width below is derived from it.
        const auto e = juce::jmin (0.42f * header, 12.5f * s);
        const auto a = brandLineWidth (e);
        // Placed by its right edge, 12 units from the window's side, and centred in the header: at
        // scale 1 the top is 18 - 6.25 = 11.75.
        drawBrandLine (g, { (float) width - 12.0f * s - a, header / 2.0f - e / 2.0f, a, e },
                       palette::cream.withAlpha ((juce::uint8) 209), juce::Justification::centredRight);
    }

    // Shows placements in green and labels in the accent colour. Placements go through boundsOf,
    // which applies the scale itself, whereas label bounds are in layout units and are multiplied
    // here. The lines stay one pixel wide at every scale, so they don't hide the geometry they are
    // meant to show.
    void paintOutlines (juce::Graphics& g, const qv::layout::Result& result, float s)
    {
        g.setColour (qv::palette::varyGreen.withAlpha (0.7f));
        for (const auto& placement : result.placements)
            g.drawRect (result.boundsOf (placement.name, s).toFloat(), 1.0f);
        g.setColour (qv::palette::accent.withAlpha (0.7f));
        for (const auto& label : result.labels)
            g.drawRect (label.bounds() * s, 1.0f);
    }

    // Paints the solved layout without an editor or a processor. The layers go from back to front:
    // surface, panels, tape divider, outlines when asked for, and last the help strip along the
    // bottom edge.
    juce::Image paintEditorLayout (const qv::layout::Result& result, const Options& options)
    {
        const auto s = options.scale;
        // The layout is scaled to whole pixels here, once, and the painting below uses these
        // sizes, so the surface fills the image exactly.
        const auto width = juce::roundToInt ((float) result.width * s);
        const auto height = juce::roundToInt ((float) result.height * s);
        juce::Image image (juce::Image::ARGB, width, height, true);

        {
            // The Graphics lives in a block of its own, so it is gone, and its drawing finished,
            // before the image is returned.
            juce::Graphics g (image);
            paintSurface (g, width, height, s);
            result.paint (g, s);
            corvane::paintTapeDivider (g, result, s);
            if (options.outlines)
                paintOutlines (g, result, s);

            // The strip has no parent and no window, so it needs its scale, contents and bounds
            // set by hand before it is painted.
            qv::HelpBar helpBar;
            helpBar.idleText = "Stereo cassette delay with scrambled, reversed and frozen repeats";
            helpBar.scale = s;
            // The order here is title, text, value, which differs from the order of the fields in
            // Options.
            helpBar.setContent (options.title, options.text, options.value);
            // 26 units at the bottom, but no more than the image is high.
            const auto stripHeight = juce::jmin (height, juce::roundToInt (26.0f * s));
            helpBar.setBounds (0, height - stripHeight, width, stripHeight);

            juce::Graphics::ScopedSaveState state (g);
            // A component paints from its own top left corner, so the origin moves to the strip's
            // position first. The saved state puts it back at the end of the block.
            g.setOrigin (helpBar.getPosition());
            helpBar.paintEntireComponent (g, true);
        }
        return image;
    }

    // Returns false when the file cannot be opened or encoded, after reporting it. A relative path
    // counts from the working directory; getChildFile takes an absolute one as it is, which
    // paintList relies on.
    bool writePng (const juce::Image& image, const juce::String& path)
    {
        const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));
        // A FileOutputStream appends to a file that exists, so without this the new picture would
        // follow the bytes of the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        // The stream is tested first, so that the encoder does not run on a file that failed to
        // open.
        if (! out.openedOk() || ! png.writeImageToStream (image, out))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }
        std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
        return true;
    }

    // Paints the one picture the options ask for; returns the exit code.
    int paintPicture (const Options& options, const qv::layout::Result& result)
    {
        // Stays invalid until something is painted. A scene that could not be created and a
        // picture that could not be painted are therefore caught by the same isValid test below,
        // with the reason in error.
        juce::Image image;
        if (options.editor)
        {
            juce::String error;
            auto scene = vexil::EditorScene::create (options.scene, error);
            if (scene != nullptr)
                image = vexil::paintEditorPicture (*scene, options.scale, options.picture, error);
            if (! image.isValid())
            {
                std::cerr << error << "\n";
                return 2;
            }
        }
        else if (options.picture.any())
        {
            // These options act on the real editor. Asking for them without it is refused instead
            // of giving a picture that silently lacks them.
            std::cerr << "--crop, --dim, --callout, --frame, --hover, --focus, --vary-drag and --vary-live need --editor\n";
            return 2;
        }
        else
        {
            image = options.gallery ? paintControlGallery (options.scale) : paintEditorLayout (result, options);
        }
        // Exit code 1 means the file could not be written, and 2 above means the request itself
        // could not be met.
        return writePng (image, options.output) ? 0 : 1;
    }

    // One picture per line "NAME: OPTIONS" of the list, into the folder as NAME.png.
    int paintList (const Options& options, const qv::layout::Result& result)
    {
        // Works through the list from top to bottom and stops at the first line that fails,
        // returning its exit code. Pictures written before that stay in the folder. The solved
        // layout is shared by all lines, since it does not depend on their options.
        const auto list = juce::File::getCurrentWorkingDirectory().getChildFile (options.batch);
        if (! list.existsAsFile() || options.outputFolder.isEmpty())
        {
            std::cerr << "--batch needs a list file and --output-folder\n";
            return 2;
        }
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (options.outputFolder);
        folder.createDirectory();

        juce::StringArray lines;
        list.readLines (lines);
        for (const auto& line : lines)
        {
            if (line.trim().isEmpty() || line.trimStart().startsWith ("#"))
                continue;
            // Only the first colon separates the name, so region names may contain colons: "reels:
            // --editor --crop tape:window" gives the name "reels" and keeps "tape:window" whole.
            const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
            juce::StringArray arguments;
            // Spaces inside double quotes do not split, so a title of several words stays one
            // argument. The quotes remain on the token until they are stripped below.
            arguments.addTokens (line.fromFirstOccurrenceOf (":", false, false), " ", "\"");
            // Removes the gaps left by repeated spaces. It runs before the quotes are stripped, so
            // an explicit "" is still two characters long here and survives as an empty value.
            arguments.removeEmptyStrings();
            for (auto& argument : arguments)
                argument = argument.unquoted();

            // Fresh options for every line: neither the command line's scale nor a setting from an
            // earlier line carries over.
            Options picture;
            // The colon is tested separately because upToFirstOccurrenceOf returns the whole line
            // when there is none, which would pass for a name.
            if (name.isEmpty() || ! line.contains (":") || ! parse (arguments, picture))
            {
                std::cerr << list.getFileName() << ": cannot read \"" << line << "\"\n";
                return 2;
            }
            // Set after parsing, so the name decides the file even if the line has an --output of
            // its own.
            picture.output = folder.getChildFile (name + ".png").getFullPathName();
            if (const auto code = paintPicture (picture, result); code != 0)
            {
                std::cerr << "in " << list.getFileName() << ", picture " << name << "\n";
                return code;
            }
        }
        return 0;
    }

    // The file is touched only once the facts are complete, so a failed key probe leaves an
    // earlier file as it was.
    int writeManualFacts (const Options& options)
    {
        juce::String error;
        const auto facts = vexil::manualFacts (error);
        // A void value is the failure signal of manualFacts, and error then holds the reason.
        if (facts.isVoid())
        {
            std::cerr << error << "\n";
            return 1;
        }
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.manualFacts);
        if (! file.replaceWithText (juce::JSON::toString (facts) + "\n"))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << file.getFullPathName() << "\n";
        return 0;
    }
}

int main (int argc, char** argv)
{
    // Starts JUCE's message manager and GUI, and shuts them down when main returns. It is declared
    // first so that it outlives every component, font and image used below.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray arguments;
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    // Looked for before parsing, so help is printed even when the other arguments could not be
    // read.
    if (arguments.contains ("--help"))
    {
        printUsage (std::cout);
        return 0;
    }

    Options options;
    if (! parse (arguments, options))
    {
        printUsage (std::cerr);
        return 2;
    }

    const auto result = qv::layout::solve (corvane::makeEditorSpec());

    // Takes precedence over the other modes and returns before the look and feel is set up, as
    // nothing is painted.
    if (options.dumpLayout)
    {
        std::cout << juce::JSON::toString (layoutJson (result)).toStdString() << std::endl;
        return 0;
    }

    qv::LookAndFeel lookAndFeel;
    // Set before any editor or gallery is built, so that the components find it as their default.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // The modes exclude one another: manual facts win over a batch list, and a list over a single
    // picture.
    const auto code = options.manualFacts.isNotEmpty() ? writeManualFacts (options)
                      : options.batch.isNotEmpty()    ? paintList (options, result)
                                                       : paintPicture (options, result);
    // The default must be cleared while lookAndFeel still exists, because it is a local object
    // that is destroyed when main returns.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return code;
}
