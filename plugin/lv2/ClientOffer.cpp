/*
 * Builds, wholly in the constructor, a null-ended feature array to stand in for the host's. Most
 * entries are the host's own pointers, but the URID map, the options and an added bounded block
 * length are structs held in the object, so the array is valid only while the object lives. The
 * map is settled first, since option keys and types are compared by its numbers.
 */
#include "ClientOffer.h"

#include "FeatureData.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace corvane::lv2
{

namespace
{

// The map for hosts that offer none: one table for the process. URIs are mapped only while an
// instance is made, never on the audio thread.
const LV2_URID_Map& ownUridMap()
{
    struct Table
    {
        std::mutex lock;
        std::vector<std::string> uris;
    };
    // Static, so the numbers stay valid after the offer that first asked for them is gone.
    static Table table;
    static const LV2_URID_Map map { &table, [] (LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID
    {
        auto& t = *static_cast<Table*> (handle);
        const std::lock_guard<std::mutex> guard (t.lock);
        const auto found = std::find (t.uris.begin(), t.uris.end(), uri);
        // Numbers are index plus one, as 0 means no URID: the first URI lands at index 0 and gets
        // 1, both when added and when found again.
        if (found != t.uris.end())
            return (LV2_URID) (found - t.uris.begin()) + 1;
        t.uris.emplace_back (uri);
        return (LV2_URID) t.uris.size();
    } };
    return map;
}

template <typename Value>
Value bodyOf (const LV2_Options_Option& option)
{
    // Copied bytewise, as the void pointer promises no alignment; the caller must first check that
    // the size fits Value.
    Value value;
    std::memcpy (&value, option.value, sizeof (Value));
    return value;
}

// A block length as the option gives it, in whichever numeric atom the host chose.
std::optional<int64_t> lengthIn (const LV2_Options_Option& option, const LV2_URID_Map& map)
{
    const auto is = [&] (const char* type, size_t size) { return option.type == map.map (map.handle, type) && option.size == size; };
    std::optional<double> value;
    if (is (LV2_ATOM__Int, sizeof (int32_t)))
        value = bodyOf<int32_t> (option);
    else if (is (LV2_ATOM__Int, sizeof (int64_t)) || is (LV2_ATOM__Long, sizeof (int64_t)))
        value = (double) bodyOf<int64_t> (option);
    else if (is (LV2_ATOM__Float, sizeof (float)))
        value = bodyOf<float> (option);
    else if (is (LV2_ATOM__Double, sizeof (double)))
        value = bodyOf<double> (option);

    // The upper bound also keeps the cast below in range. A fraction is cut, so 512.7 gives 512,
    // while 0.5 is refused.
    if (! value.has_value() || ! std::isfinite (*value) || *value < 1.0 || *value > 1.0e9)
        return std::nullopt;
    return (int64_t) *value;
}

} // namespace

ClientOffer::ClientOffer (const LV2_Feature* const* hostFeatures)
    : uridMap (static_cast<const LV2_URID_Map*> (featureData (hostFeatures, LV2_URID__map)))
{
    for (auto* const* feature = hostFeatures; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_OPTIONS__options) != 0 && std::strcmp ((*feature)->URI, LV2_URID__map) != 0)
            offered.push_back (*feature);

    if (uridMap == nullptr)
        uridMap = &ownUridMap();
    mapFeature = { LV2_URID__map, const_cast<LV2_URID_Map*> (uridMap) };
    offered.push_back (&mapFeature);

    const auto maxBlockKey = uridMap->map (uridMap->handle, LV2_BUF_SIZE__maxBlockLength);
    const auto atomInt = uridMap->map (uridMap->handle, LV2_ATOM__Int);
    const auto atomLong = uridMap->map (uridMap->handle, LV2_ATOM__Long);

    std::optional<int64_t> hostLength;
    const auto* hostOptions = static_cast<const LV2_Options_Option*> (featureData (hostFeatures, LV2_OPTIONS__options));
    for (auto* option = hostOptions; option != nullptr && option->key != 0 && option->value != nullptr; ++option)
    {
        if (option->key == maxBlockKey)
        {
            hostLength = lengthIn (*option, *uridMap);
            if (! hostLength.has_value())
                continue; // replaced by a length the client can read
        }
        options.push_back (*option);
        // Applies to every option kept, not just the block length; only the copy is retyped.
        if (option->type == atomInt && option->size == sizeof (int64_t))
            options.back().type = atomLong;
    }

    // Without a readable length, blockLength keeps its default, the same 4096 that
    // ownMaxBlockLength states to the client.
    if (hostLength.has_value())
        blockLength = *hostLength;
    else
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, maxBlockKey, sizeof (int32_t), atomInt, &ownMaxBlockLength });
    options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });

    // Taken only once the last option is in, since push_back may move the vector's storage.
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    offered.push_back (&optionsFeature);
    // Must run before the closing null is added, as it reads each entry's URI.
    if (std::none_of (offered.begin(), offered.end(), [] (auto* f) { return std::strcmp (f->URI, LV2_BUF_SIZE__boundedBlockLength) == 0; }))
    {
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        offered.push_back (&boundedFeature);
    }
    offered.push_back (nullptr);
}

} // namespace corvane::lv2
