// Paints the delay editor's solved layout without opening a window: backdrop, header, section
// panels, titles, captions, dividers and a help strip, into a PNG at a chosen scale. With
// --dump-layout it prints the solved layout as JSON instead; with --gallery it paints every control
// in its states instead; with --editor it paints the real editor after audio went through the delay.

#include "Gallery.h"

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
    };

    void printUsage()
    {
        std::cerr << "usage: vexil-snapshot [--scale S] [--output FILE.png] [--title T] [--value V] [--text X]\n"
                     "                      [--outlines] [--dump-layout] [--gallery]\n"
                     "       vexil-snapshot --editor [--program NAME|INDEX] [--set id=value]... [--signal NAME]\n"
                     "                      [--scale S] [--output FILE.png]\n"
                     "  --outlines     also outline every placement, to check the geometry\n"
                     "  --dump-layout  print the solved layout as JSON and paint nothing\n"
                     "  --gallery      paint every control side by side in its states instead of the editor\n"
                     "  --editor       paint the delay's editor after a signal went through the delay\n"
                     "  --program      the program loaded first (default: Init)\n"
                     "  --set          a parameter as a plain value or text, e.g. time=500 or division=1/8\n"
                     "  --signal       impulse, sine, noise, silence or pluck (default: pluck), played 2.5 s\n";
    }

    bool parse (int argc, char** argv, Options& options)
    {
        for (int i = 1; i < argc; ++i)
        {
            const juce::String arg (argv[i]);
            const auto next = [&] (juce::String& target)
            {
                if (i + 1 >= argc)
                    return false;
                target = juce::String::fromUTF8 (argv[++i]);
                return true;
            };

            juce::String scale, setting, signal;
            if (arg == "--dump-layout")
                options.dumpLayout = true;
            else if (arg == "--gallery")
                options.gallery = true;
            else if (arg == "--outlines")
                options.outlines = true;
            else if (arg == "--editor")
                options.editor = true;
            else if (arg == "--scale" && next (scale))
                options.scale = scale.getFloatValue();
            else if (arg == "--set" && next (setting))
                options.scene.settings.add (setting);
            else if (arg == "--signal" && next (signal))
            {
                const auto kind = vexil::signalKindFromName (signal);
                if (! kind.has_value())
                    return false;
                options.scene.signal = *kind;
            }
            else if (! ((arg == "--output" && next (options.output)) || (arg == "--title" && next (options.title))
                        || (arg == "--program" && next (options.scene.program))
                        || (arg == "--value" && next (options.value)) || (arg == "--text" && next (options.text))))
                return false;
        }
        return options.scale >= 0.1f && options.scale <= 8.0f;
    }

    juce::var rectangleJson (juce::Rectangle<float> r)
    {
        return juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
    }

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
        const juce::Rectangle<float> all (0.0f, 0.0f, (float) width, (float) height);

        g.fillAll (palette::background);
        if (auto backdrop = backdropImage (width, height); backdrop.isValid())
            g.drawImageAt (backdrop, 0, 0);

        juce::ColourGradient shade (palette::background.withAlpha ((juce::uint8) 230), 0.0f, 0.0f,
                                    palette::background.withAlpha ((juce::uint8) 46), 0.0f, (float) height, false);
        shade.addColour (0.28, palette::background.withAlpha ((juce::uint8) 97));
        shade.addColour (0.55, palette::background.withAlpha ((juce::uint8) 158));
        g.setGradientFill (shade);
        g.fillAll();

        const auto line = juce::jmax (0.75f * s, 1.0f);
        g.setGradientFill (juce::ColourGradient (palette::amber.withAlpha ((juce::uint8) 10), 0.0f, 0.0f,
                                                 palette::amber.withAlpha ((juce::uint8) 56), 0.0f, (float) height, false));
        g.fillAll();
        g.drawRect (all, line);

        const auto header = 36.0f * s;
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 117), 0.0f, 0.0f,
                                                 juce::Colours::black.withAlpha ((juce::uint8) 168), 0.0f, header, false));
        g.fillRect (all.withHeight (header));

        juce::ColourGradient rule (palette::amber.withAlpha ((juce::uint8) 0), 0.0f, 0.0f,
                                   palette::amber.withAlpha ((juce::uint8) 0), (float) width, 0.0f, false);
        rule.addColour (0.18, palette::amber.withAlpha ((juce::uint8) 76));
        rule.addColour (0.82, palette::amber.withAlpha ((juce::uint8) 31));
        g.setGradientFill (rule);
        g.fillRect (juce::Rectangle<float> (0.0f, header - line, (float) width, line));

        const auto titleFont = soraFont (juce::jmin (header / 2.0f, 17.0f * s), 0).withExtraKerningFactor (0.3f);
        g.setFont (titleFont);
        g.setColour (palette::cream);
        g.drawText ("VEXIL", juce::Rectangle<float> (14.0f * s, 0.0f, titleFont.getStringWidthFloat ("VEXIL") + 4.0f, header),
                    juce::Justification::centredLeft, false);

        const auto e = juce::jmin (0.42f * header, 12.5f * s);
        const auto a = brandLineWidth (e);
        drawBrandLine (g, { (float) width - 12.0f * s - a, header / 2.0f - e / 2.0f, a, e },
                       palette::cream.withAlpha ((juce::uint8) 209), juce::Justification::centredRight);
    }

    void paintOutlines (juce::Graphics& g, const qv::layout::Result& result, float s)
    {
        g.setColour (qv::palette::varyGreen.withAlpha (0.7f));
        for (const auto& placement : result.placements)
            g.drawRect (result.boundsOf (placement.name, s).toFloat(), 1.0f);
        g.setColour (qv::palette::accent.withAlpha (0.7f));
        for (const auto& label : result.labels)
            g.drawRect (label.bounds() * s, 1.0f);
    }

    juce::Image paintEditorLayout (const qv::layout::Result& result, const Options& options)
    {
        const auto s = options.scale;
        const auto width = juce::roundToInt ((float) result.width * s);
        const auto height = juce::roundToInt ((float) result.height * s);
        juce::Image image (juce::Image::ARGB, width, height, true);

        {
            juce::Graphics g (image);
            paintSurface (g, width, height, s);
            result.paint (g, s);
            corvane::paintTapeDivider (g, result, s);
            if (options.outlines)
                paintOutlines (g, result, s);

            qv::HelpBar helpBar;
            helpBar.idleText = "Stereo cassette delay with scrambled, reversed and frozen repeats";
            helpBar.scale = s;
            helpBar.setContent (options.title, options.text, options.value);
            const auto stripHeight = juce::jmin (height, juce::roundToInt (26.0f * s));
            helpBar.setBounds (0, height - stripHeight, width, stripHeight);

            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (helpBar.getPosition());
            helpBar.paintEntireComponent (g, true);
        }
        return image;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    Options options;
    if (! parse (argc, argv, options))
    {
        printUsage();
        return 2;
    }

    const auto result = qv::layout::solve (corvane::makeEditorSpec());

    if (options.dumpLayout)
    {
        std::cout << juce::JSON::toString (layoutJson (result)).toStdString() << std::endl;
        return 0;
    }

    qv::LookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    juce::Image image;
    if (options.editor)
    {
        juce::String error;
        auto scene = vexil::EditorScene::create (options.scene, error);
        if (scene == nullptr)
        {
            std::cerr << error << "\n";
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            return 2;
        }
        scene->setScale (options.scale);
        image = scene->picture();
    }
    else
    {
        image = options.gallery ? paintControlGallery (options.scale) : paintEditorLayout (result, options);
    }

    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (options.output));
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        return 1;
    }

    std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
