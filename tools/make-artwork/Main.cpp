// Paints the editor's artwork (the backdrop and the knob bodies) and writes the files embedded in
// resources/. Everything comes from fixed seeds and closed formulas, so a rerun gives the same
// pixels; the files are committed and the normal build never runs this.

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
        static constexpr int size = 256;
        std::array<float, size * size> lattice {};

        static float smooth (float t) { return t * t * (3.0f - 2.0f * t); }
        float cell (int x, int y) const { return lattice[(size_t) ((y & (size - 1)) * size + (x & (size - 1)))]; }
    };

    // Cheap integer hash for per-pixel grain that does not depend on the order of evaluation.
    float hashNoise (juce::uint32 x, juce::uint32 y, juce::uint32 seed)
    {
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
                const auto light = std::exp (-(dx * dx + dy * dy) * 2.2f);
                const auto vignette = 1.0f - 0.45f * juce::jlimit (0.0f, 1.0f, (dx * dx + dy * dy) * 1.2f);

                const auto cloud = blotches.fractal ((float) x / 220.0f, (float) y / 220.0f, 5) - 0.5f;
                const auto brushed = streaks.fractal ((float) x / 380.0f, (float) y / 3.5f, 3) - 0.5f;
                const auto grain = hashNoise ((juce::uint32) x, (juce::uint32) y, 7) - 0.5f;

                const auto level = (0.75f + 0.55f * light) * vignette
                                   * (1.0f + 0.34f * cloud + 0.1f * brushed + 0.06f * grain);

                const auto r = 24.0f * level + 4.0f * light;
                const auto g = 19.5f * level + 2.0f * light;
                const auto b = 16.0f * level;
                pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (r / 255.0f, g / 255.0f, b / 255.0f, 1.0f));
            }
        }
        return image;
    }

    struct Rgba { float r = 0, g = 0, b = 0, a = 0; };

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
        const auto angle = std::atan2 (y, x);
        constexpr auto pi = juce::MathConstants<float>::pi;

        // Soft contact shadow, a little lower than the body.
        const auto shadowDistance = std::sqrt (x * x + (y - 0.07f) * (y - 0.07f));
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
            const auto sheen = std::pow (std::abs (std::cos (angle - pi * 0.25f)), 6.0f);
            const auto fromTop = 0.5f - 0.5f * y / 0.8f;
            const auto level = 0.085f + 0.05f * fromTop + 0.09f * sheen + 0.018f * rings;
            body = grey (level, 1.0f, 0.03f);
        }

        return over (body, result);
    }

    juce::Image paintKnobBody (int size)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        const auto centre = (float) size * 0.5f;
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

    bool write (juce::ImageFileFormat& format, const juce::Image& image, const juce::File& file)
    {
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
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc != 2)
    {
        std::cerr << "usage: make-artwork <resources folder>\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);
    juce::PNGImageFormat png;

    const auto ok = write (jpeg, paintBackdrop (1536, 1024), folder.getChildFile ("backdrop.jpg"))
                    && write (png, paintKnobBody (512), folder.getChildFile ("knob-body.png"))
                    && write (png, paintKnobBody (256), folder.getChildFile ("knob-body-small.png"));
    return ok ? 0 : 1;
}
