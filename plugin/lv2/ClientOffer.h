#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <vector>

namespace corvane::lv2
{

// What JUCE's client is offered of a host's features, so that it makes an instance for every host:
// - a URID map of the module's own where the host offers none (ecasound and lilv's command-line
//   tools offer no features at all);
// - the host's options, with each 64-bit body typed atom:Int retyped atom:Long: JUCE's client
//   reads a maximum block length only where the size matches the type, and some hosts send
//   their size_t lengths so (Audacity 3.2), which left them without an instance;
// - a maximum block length where the host states none it can read, and bounded block lengths
//   where the host offers none: the instance then never runs longer blocks than that, since
//   the module cuts a host's longer blocks into pieces (command-line hosts such as ecasound and
//   lilv's own tools offer neither);
// - everything else as the host offers it.
// The offer lives only while JUCE's client makes the instance, which reads it then.
class ClientOffer
{
public:
    static constexpr int32_t defaultMaxBlockLength = 4096;

    explicit ClientOffer (const LV2_Feature* const* hostFeatures);

    ClientOffer (const ClientOffer&) = delete;
    ClientOffer& operator= (const ClientOffer&) = delete;

    const LV2_Feature* const* features() const noexcept { return offered.data(); }
    const LV2_URID_Map& map() const noexcept { return *uridMap; }

    // The longest block the instance is prepared for.
    int64_t maxBlockLength() const noexcept { return blockLength; }

private:
    const LV2_URID_Map* uridMap = nullptr;
    LV2_Feature mapFeature {};
    std::vector<LV2_Options_Option> options;
    int32_t ownMaxBlockLength = defaultMaxBlockLength;
    int64_t blockLength = defaultMaxBlockLength;
    LV2_Feature optionsFeature {}, boundedFeature {};
    std::vector<const LV2_Feature*> offered;
};

} // namespace corvane::lv2
