// Built only where the tests know the LV2 bundle (not in the sanitizer builds).
#ifdef VEXIL_TEST_LV2_PATH

#include "BareLv2Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace vexil::test
{
namespace
{

// Hosts state their block lengths in more than one form, and a plug-in that takes none of them
// gets no instance (Audacity 3.2 then files it as incompatible); command-line hosts state none,
// offer no features and connect no sequences. Each must give an instance that plays: an impulse
// comes back after the default 375 ms.
TEST (Lv2HostOffers, EachFormOfBlockLengthsGivesAnInstanceThatEchoes)
{
    const BuiltLv2Bundle bundle (juce::File (VEXIL_TEST_LV2_PATH), "https://vostrande.audio/plugins/vexil");
    ASSERT_NE (bundle.plugin, nullptr);

    const Lv2HostOffer offers[] = {
        plainLv2Host,
        audacity32,
        { "host with 64-bit atom:Long block lengths", 96000.0, 4096, LV2_ATOM__Long, 8, {} },
        commandLineHost,
    };

    for (const auto& offer : offers)
    {
        SCOPED_TRACE (offer.host);
        BareLv2Host host (*bundle.plugin, *bundle.world, offer);
        ASSERT_TRUE (host.hasInstance()) << "the plug-in refused the offer";

        const auto blockLength = (int) std::min<int64_t> (offer.maxBlockLength, BareLv2Host::maxRunLength);
        const auto [loudest, loudestLevel] = echoOfAnImpulse (host, (int) (0.5 * offer.sampleRate), blockLength);

        const auto expected = 0.375 * offer.sampleRate;
        std::cout << offer.host << " (" << offer.sampleRate << " Hz, blocks of up to " << offer.maxBlockLength
                  << "): echo at " << loudest << " samples = " << 1000.0 * loudest / offer.sampleRate << " ms, "
                  << 20.0 * std::log10 (loudestLevel) << " dB\n";
        EXPECT_GT (loudestLevel, 0.1f);
        EXPECT_NEAR (loudest, expected, 0.002 * offer.sampleRate) << "within 2 ms of 375 ms";
    }
}

} // namespace
} // namespace vexil::test

#endif
