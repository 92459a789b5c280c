// Paints the editor's artwork (the backdrop and the knob bodies) and writes the files embedded in
// resources/, and draws the application icon the packages install (an SVG and PNGs rendered from
// it). Everything comes from fixed seeds and closed formulas, so a rerun gives the same pixels; the
// files are committed and the normal build never runs this.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <iostream>

namespace
{
    // Smooth value noise on an integer lattice, so the texture has soft blotches rather than
    // per-pixel grain only.
    class ValueNoise
    {
    public:
        explicit ValueNoise (juce::int64 seed)
        {
            juce::Random random (seed);
            for (auto& v : lattice)
                v = random.nextFloat();
        }

        float at (float x, float y) const
        {
            const auto xi = (int) std::floor (x);
            const auto yi = (int) std::floor (y);
            const auto fx = smooth (x - (float) xi);
            const auto fy = smooth (y - (float) yi);
            const auto a = juce::jmap (fx, cell (xi, yi), cell (xi + 1, yi));
            const auto b = juce::jmap (fx, cell (xi, yi + 1), cell (xi + 1, yi + 1));
            return juce::jmap (fy, a, b);
        }

        // Each octave adds finer detail at half the strength of the one before, and dividing by
        // the summed weights (1.9375 for five octaves) keeps the result in the lattice's 0 .. 1
        // range. The factor 2.03 instead of 2 lets the octaves' lattice lines drift apart. octaves
        // must be at least 1, or this divides 0 by 0.
        float fractal (float x, float y, int octaves) const
        {
            float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
            for (int i = 0; i < octaves; ++i)
            {
                sum += amplitude * at (x, y);
                weight += amplitude;
                x *= 2.03f;
                y *= 2.03f;
                amplitude *= 0.5f;
            }
            return sum / weight;
        }

    private:
        // Must stay a power of two: cell() wraps with a bit mask, so 256 becomes 0 and -1 becomes
        // 255, and the noise repeats every 256 cells.
        static constexpr int size = 256;
        std::array<float, size * size> lattice {};

        // The slope is zero at 0 and 1, so neighbouring cells meet without a crease; 0.25 gives
        // 0.15625 and 0.5 gives 0.5.
        static float smooth (float t) { return t * t * (3.0f - 2.0f * t); }
        float cell (int x, int y) const { return lattice[(size_t) ((y & (size - 1)) * size + (x & (size - 1)))]; }
    };

    // Cheap integer hash for per-pixel grain that does not depend on the order of evaluation.
    float hashNoise (juce::uint32 x, juce::uint32 y, juce::uint32 seed)
    {
        // Unsigned products wrap by definition. The shifts that follow bring high bits down,
        // because only the low 16 bits make up the result, from 0 to 1 inclusive.
        auto h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return (float) (h & 0xffffu) / 65535.0f;
    }

    juce::Image paintBackdrop (int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, false);
        const ValueNoise blotches (0x5eed0001), streaks (0x5eed0002);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto u = (float) x / (float) width;
                const auto v = (float) y / (float) height;

                // A warm, dark base with a soft light from the upper middle and darker corners.
                const auto dx = (u - 0.5f) * 1.25f, dy = (v - 0.32f) * 1.1f;
                // Light is 1 at the point half across and 0.32 down, and about 0.12 in the bottom
                // corners, where the vignette has reached its floor of 0.55.
                const auto light = std::exp (-(dx * dx + dy * dy) * 2.2f);
                const auto vignette = 1.0f - 0.45f * juce::jlimit (0.0f, 1.0f, (dx * dx + dy * dy) * 1.2f);

                // Taking 0.5 off centres the noise on zero, so it can darken as well as brighten.
                const auto cloud = blotches.fractal ((float) x / 220.0f, (float) y / 220.0f, 5) - 0.5f;
                // Cells 380 pixels wide and 3.5 high stretch the noise into horizontal streaks.
                const auto brushed = streaks.fractal ((float) x / 380.0f, (float) y / 3.5f, 3) - 0.5f;
                const auto grain = hashNoise ((juce::uint32) x, (juce::uint32) y, 7) - 0.5f;

                // The noise terms together move the level by at most a quarter either way, half of
                // 0.34 + 0.1 + 0.06. Without them it runs from 1.3 at the light's centre to about
                // 0.45 in the bottom corners, which makes red about 35 and 11 of 255.
                const auto level = (0.75f + 0.55f * light) * vignette
                                   * (1.0f + 0.34f * cloud + 0.1f * brushed + 0.06f * grain);

                // Light adds most to red and nothing to blue, so the lit area is also the warmer
                // one.
                const auto r = 24.0f * level + 4.0f * light;
                const auto g = 19.5f * level + 2.0f * light;
                const auto b = 16.0f * level;
                pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (r / 255.0f, g / 255.0f, b / 255.0f, 1.0f));
            }
        }
        return image;
    }

    // Colour is not multiplied by alpha; over() and the averaging in paintKnobBody() both depend
    // on that.
    struct Rgba { float r = 0, g = 0, b = 0, a = 0; };

    // Two layers of alpha 0.5 give 0.75, and the top one makes up 0.5 / 0.75, two thirds, of the
    // colour. Where both are clear the early return avoids a division by zero.
    Rgba over (Rgba top, Rgba bottom)
    {
        const auto a = top.a + bottom.a * (1.0f - top.a);
        if (a <= 0.0f)
            return {};
        const auto mix = [&] (float t, float u) { return (t * top.a + u * bottom.a * (1.0f - top.a)) / a; };
        return { mix (top.r, bottom.r), mix (top.g, bottom.g), mix (top.b, bottom.b), a };
    }

    Rgba grey (float level, float alpha, float warmth = 0.0f)
    {
        return { level * (1.0f + warmth), level, level * (1.0f - warmth), alpha };
    }

    // One sample of the knob body, in units of the body radius with the centre at 0,0 and y down.
    Rgba knobSample (float x, float y)
    {
        const auto r = std::sqrt (x * x + y * y);
        // With y pointing down, the top of the knob is at -pi/2, where the sine is -1; the fromTop
        // terms turn that into 1 at the top and 0 at the bottom.
        const auto angle = std::atan2 (y, x);
        constexpr auto pi = juce::MathConstants<float>::pi;

        // Soft contact shadow, a little lower than the body.
        const auto shadowDistance = std::sqrt (x * x + (y - 0.07f) * (y - 0.07f));
        // Full strength up to 0.98 from the shadow's centre and gone at 1.12. Squaring it as alpha
        // softens the outer edge and makes the maximum 0.25, not 0.5.
        const auto shadow = 0.5f * juce::jlimit (0.0f, 1.0f, (1.12f - shadowDistance) / 0.14f);
        Rgba result { 0.04f, 0.03f, 0.02f, shadow * shadow };

        if (r > 1.0f)
            return result;

        Rgba body;
        if (r > 0.84f)
        {
            // Knurled skirt: fine grooves around the rim, lit from above.
            const auto groove = 0.5f + 0.5f * std::sin (angle * 72.0f);
            const auto fromTop = 0.5f - 0.5f * std::sin (angle);
            const auto rim = (r - 0.84f) / 0.16f;
            // 72 is a whole number of grooves, so the pattern closes without a seam where the
            // angle jumps from pi to -pi. The level stays between 0.02 (bottom, outer edge) and
            // 0.25 (top, inner edge, on a ridge).
            const auto level = 0.05f + 0.13f * fromTop + 0.05f * groove * (0.4f + fromTop) - 0.03f * rim;
            body = grey (level, 1.0f, 0.05f);
        }
        else if (r > 0.8f)
        {
            // Chamfer between skirt and cap: a bright edge on the top, dark below.
            const auto fromTop = 0.5f - 0.5f * std::sin (angle);
            body = grey (0.04f + 0.3f * fromTop * fromTop, 1.0f, 0.04f);
        }
        else
        {
            // Cap with concentric machining rings and the conical sheen of turned metal.
            const auto rings = hashNoise ((juce::uint32) (r * 900.0f), 3, 11) - 0.5f;
            // Peaks towards the lower right and the upper left; the sixth power narrows both
            // lobes, leaving 0.125 of the peak 45 degrees away.
            const auto sheen = std::pow (std::abs (std::cos (angle - pi * 0.25f)), 6.0f);
            const auto fromTop = 0.5f - 0.5f * y / 0.8f;
            const auto level = 0.085f + 0.05f * fromTop + 0.09f * sheen + 0.018f * rings;
            body = grey (level, 1.0f, 0.03f);
        }

        // The body is opaque, so the shadow shows only beyond radius 1.
        return over (body, result);
    }

    juce::Image paintKnobBody (int size)
    {
        // Cleared first, because pixels that no sample covers are skipped below.
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        const auto centre = (float) size * 0.5f;
        // Half the image is 1.33 body radii, which leaves room for the shadow: it reaches 0.07 +
        // 1.12 = 1.19 below the centre.
        const auto radius = (float) size * 0.375f;
        constexpr int grid = 4;

        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                Rgba sum;
                for (int sy = 0; sy < grid; ++sy)
                {
                    for (int sx = 0; sx < grid; ++sx)
                    {
                        const auto px = ((float) x + ((float) sx + 0.5f) / grid - centre) / radius;
                        const auto py = ((float) y + ((float) sy + 0.5f) / grid - centre) / radius;
                        const auto s = knobSample (px, py);
                        // Weighting by alpha keeps clear samples from tinting the edge. With 8 of
                        // 16 samples opaque at red 0.2 and 8 clear, the sums are 1.6 and 8, which
                        // gives red 0.2 at alpha 0.5.
                        sum.r += s.r * s.a;
                        sum.g += s.g * s.a;
                        sum.b += s.b * s.a;
                        sum.a += s.a;
                    }
                }

                if (sum.a <= 0.0f)
                    continue;

                pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (sum.r / sum.a, sum.g / sum.a,
                                                                          sum.b / sum.a, sum.a / (grid * grid)));
            }
        }
        return image;
    }

    // The application icon: the editor's knob in its warm dark colours on a tile of the backdrop's
    // brown, with the accent-coloured value arc and pointer of a knob turned two thirds up.
    juce::String iconSvg()
    {
        constexpr float centre = 128.0f, arcRadius = 100.0f, knobRadius = 76.0f;
        constexpr auto degrees = juce::MathConstants<float>::pi / 180.0f;
        // The cosine is subtracted because SVG's y points down: angle 60 at radius 100 gives
        // 214.60,78.00.
        const auto point = [] (float radius, float angle)
        {
            // Angles run clockwise from twelve o'clock, as on the knobs.
            return juce::String (centre + radius * std::sin (angle * degrees), 2) + ","
                   + juce::String (centre - radius * std::cos (angle * degrees), 2);
        };
        const auto arc = [&] (float from, float to)
        {
            // The first flag picks the longer way round and must be 1 above 180 degrees; the
            // second asks for clockwise.
            return "M" + point (arcRadius, from) + " A" + juce::String (arcRadius) + "," + juce::String (arcRadius)
                   + " 0 " + (to - from > 180.0f ? "1" : "0") + ",1 " + point (arcRadius, to);
        };
        const auto circle = [&] (float radius, const char* fill, float dy = 0.0f)
        {
            return "  <circle cx=\"" + juce::String (centre) + "\" cy=\"" + juce::String (centre + dy) + "\" r=\""
                   + juce::String (radius) + "\" fill=\"" + fill + "\"/>\n";
        };
        constexpr float start = -135.0f, end = 135.0f, value = 60.0f;

        // The gradients repeat the constants above as plain numbers: the skirt runs from 52 to 204
        // (128 ± 76), the chamfer from 64 to 192, and the shadow is centred at 136 with radius 88.
        // A change to centre or knobRadius has to be made there too. Later shapes cover earlier
        // ones, so the pointer comes last.
        return juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n")
             + "  <defs>\n"
               "    <radialGradient id=\"tile\" cx=\"128\" cy=\"82\" r=\"200\" gradientUnits=\"userSpaceOnUse\">\n"
               "      <stop offset=\"0\" stop-color=\"#3b2f25\"/><stop offset=\"1\" stop-color=\"#110d0a\"/>\n"
               "    </radialGradient>\n"
               "    <radialGradient id=\"shadow\" cx=\"128\" cy=\"136\" r=\"88\" gradientUnits=\"userSpaceOnUse\">\n"
               "      <stop offset=\"0.8\" stop-color=\"#000000\" stop-opacity=\"0.6\"/><stop offset=\"1\" stop-color=\"#000000\" stop-opacity=\"0\"/>\n"
               "    </radialGradient>\n"
               "    <linearGradient id=\"skirt\" x1=\"0\" y1=\"52\" x2=\"0\" y2=\"204\" gradientUnits=\"userSpaceOnUse\">\n"
               "      <stop offset=\"0\" stop-color=\"#4b4540\"/><stop offset=\"1\" stop-color=\"#131110\"/>\n"
               "    </linearGradient>\n"
               "    <linearGradient id=\"chamfer\" x1=\"0\" y1=\"64\" x2=\"0\" y2=\"192\" gradientUnits=\"userSpaceOnUse\">\n"
               "      <stop offset=\"0\" stop-color=\"#8a837c\"/><stop offset=\"0.55\" stop-color=\"#2a2623\"/><stop offset=\"1\" stop-color=\"#0c0b0a\"/>\n"
               "    </linearGradient>\n"
               "    <radialGradient id=\"cap\" cx=\"112\" cy=\"108\" r=\"70\" gradientUnits=\"userSpaceOnUse\">\n"
               "      <stop offset=\"0\" stop-color=\"#3a3632\"/><stop offset=\"1\" stop-color=\"#191715\"/>\n"
               "    </radialGradient>\n"
               "  </defs>\n"
               "  <rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"44\" fill=\"url(#tile)\"/>\n"
             + "  <path d=\"" + arc (start, end) + "\" fill=\"none\" stroke=\"#000000\" stroke-opacity=\"0.45\" stroke-width=\"14\" stroke-linecap=\"round\"/>\n"
             + "  <path d=\"" + arc (start, value) + "\" fill=\"none\" stroke=\"#ffc24a\" stroke-width=\"14\" stroke-linecap=\"round\"/>\n"
             + circle (knobRadius + 12.0f, "url(#shadow)", 8.0f)
             + circle (knobRadius, "url(#skirt)")
             + circle (knobRadius * 0.84f, "url(#chamfer)")
             + circle (knobRadius * 0.8f, "url(#cap)")
             + "  <path d=\"M" + point (knobRadius * 0.3f, value) + " L" + point (knobRadius * 0.72f, value)
             + "\" stroke=\"#ffc24a\" stroke-width=\"10\" stroke-linecap=\"round\"/>\n"
             + "</svg>\n";
    }

    // Draws the vector shapes afresh at each size instead of shrinking a larger picture.
    juce::Image renderIcon (const juce::Drawable& drawable, int size)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        drawable.drawWithin (g, { 0.0f, 0.0f, (float) size, (float) size }, juce::RectanglePlacement::centred, 1.0f);
        return image;
    }

    bool write (juce::ImageFileFormat& format, const juce::Image& image, const juce::File& file)
    {
        // FileOutputStream appends to a file that exists, so without this the new image would land
        // behind the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! format.writeImageToStream (image, out))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }
        std::cout << file.getFullPathName() << "\n";
        return true;
    }
}

int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last, after the images and drawables that use JUCE.
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc != 3)
    {
        std::cerr << "usage: make-artwork <resources folder> <icons folder>\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File icons (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    folder.createDirectory();
    icons.createDirectory();

    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);
    juce::PNGImageFormat png;

    // The chain stops at the first failure, and files written before it stay. The backdrop is
    // opaque and can be a JPEG, while the knob needs the alpha channel of a PNG.
    const auto ok = write (jpeg, paintBackdrop (1536, 1024), folder.getChildFile ("backdrop.jpg"))
                    && write (png, paintKnobBody (512), folder.getChildFile ("knob-body.png"))
                    && write (png, paintKnobBody (256), folder.getChildFile ("knob-body-small.png"));
    if (! ok)
        return 1;

    // The PNGs are rendered from the very SVG that is installed as the scalable icon.
    const auto svg = iconSvg();
    const auto svgFile = icons.getChildFile ("vostrande-vexil.svg");
    const auto xml = juce::parseXML (svg);
    // Built before the file is written, so text that gives no drawable does not replace the SVG on
    // disk.
    const auto drawable = xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
    if (drawable == nullptr || ! svgFile.replaceWithText (svg))
    {
        std::cerr << "cannot write " << svgFile.getFullPathName() << "\n";
        return 1;
    }
    std::cout << svgFile.getFullPathName() << "\n";

    for (const auto size : { 48, 128, 256 })
        if (! write (png, renderIcon (*drawable, size), icons.getChildFile ("vostrande-vexil-" + juce::String (size) + ".png")))
            return 1;
    return 0;
}
