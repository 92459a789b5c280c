/*
 * Turns the embedded picture into a backdrop of the size asked for. The decoded source is kept for
 * good, while finished sizes go into a bounded cache that is searched first. On a miss, coverCrop
 * picks the part of the source with the target's proportions and scaleDownSharply brings it to
 * size. Both stores are static and have no lock, so calls must not overlap on different threads.
 */
#include "Backdrop.h"

#include <BinaryData.h>

#include <map>
#include <vector>

namespace qv
{
    namespace
    {
        juce::Image decodeResource (const juce::String& name)
        {
            int size = 0;
            const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
            if (data == nullptr || size < 5)
                return {};
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);
        }

        const juce::Image& decodedSource (const juce::String& name)
        {
            // A failed decode is stored as an invalid image, so it is not tried again. Adding to a
            // std::map leaves its other entries in place, so references returned earlier stay
            // valid.
            static std::map<juce::String, juce::Image> sources;
            auto found = sources.find (name);
            if (found == sources.end())
                found = sources.emplace (name, decodeResource (name)).first;
            return found->second;
        }

        // One finished size, found again by name and exact width and height; the image may be an
        // invalid one.
        struct CachedBackdrop
        {
            juce::String name;
            int width = 0, height = 0;
            juce::Image image;
        };
    }

    juce::Rectangle<int> coverCrop (int sourceWidth, int sourceHeight, int width, int height)
    {
        // The larger ratio is the one that covers both sides. A 1600 × 900 source for a 400 × 400
        // target gives max (0.444, 0.25), so the crop is 900 × 900 at x = 350, y = 0.
        const auto scale = juce::jmax ((double) height / sourceHeight, (double) width / sourceWidth);
        const auto cropWidth = juce::roundToInt (width / scale);
        const auto cropHeight = juce::roundToInt (height / scale);
        return { (sourceWidth - cropWidth) / 2, (sourceHeight - cropHeight) / 2, cropWidth, cropHeight };
    }

    namespace
    {
        // The image stretched over a new one of the given size. JUCE's Image::rescaled leaves a new
        // image without alpha uncleared and may not draw its last row or column, which would then
        // show whatever that memory held; here the new image starts cleared and the source is drawn
        // a little past its edges, so every pixel comes from it.
        juce::Image stretched (const juce::Image& image, int width, int height)
        {
            juce::Image result (image.getFormat(), width, height, true);
            juce::Graphics g (result);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (image, juce::Rectangle<float> (-0.5f, -0.5f, (float) width + 1.0f, (float) height + 1.0f),
                         juce::RectanglePlacement::stretchToFit);
            return result;
        }
    }

    juce::Image scaleDownSharply (juce::Image image, int width, int height)
    {
        // The width alone decides how often both sides are halved: 900 × 900 for 400 × 400 passes
        // through 450 × 450, and the last stretch does the rest. The second test ends the loop
        // even for a target width of 0.
        while (image.getWidth() >= 2 * width && image.getWidth() >= 2)
            image = stretched (image, image.getWidth() / 2, image.getHeight() / 2);

        if (image.getWidth() == width && image.getHeight() == height)
            return image;
        return stretched (image, width, height);
    }

    juce::Image backdropImage (int width, int height)
    {
        static const juce::String name ("backdrop_jpg");
        static std::vector<CachedBackdrop> cache; // oldest first
        constexpr size_t maxEntries = 25;

        for (const auto& entry : cache)
            if (entry.name == name && entry.width == width && entry.height == height)
                return entry.image;

        // Hits do not reorder the entries, so the front one is the size added first, not the one
        // used least recently.
        if (cache.size() >= maxEntries)
            cache.erase (cache.begin());

        juce::Image result;
        const auto& source = decodedSource (name);
        if (source.isValid() && width > 0 && height > 0)
        {
            const auto crop = coverCrop (source.getWidth(), source.getHeight(), width, height);
            result = scaleDownSharply (source.getClippedImage (crop), width, height);
        }

        // Invalid results are kept as well, so asking again for such a size costs only the search.
        cache.push_back ({ name, width, height, result });
        return result;
    }
}
