#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace corvane
{
namespace
{
using namespace corvane::testing;

// FNV-1a over the bits of every value added.
struct Fingerprint
{
    uint64_t hash = 1469598103934665603ull;

    void add (float value)
    {
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        add ((uint64_t) bits);
    }

    void add (uint64_t bits) { hash = (hash ^ bits) * 1099511628211ull; }
};

// One stretch of a session: its length, whether noise or silence comes in, and what changes at
// its start.
struct Segment
{
    double seconds;
    bool sound;
    void (*change) (EngineParams&, TapeEngine&);
};

// A session through every feature and mode, the settings left running (no saturation, age, wow
// or flutter, a frozen tape), a silence long enough for the repeats to die away, and the sound
// coming back; blocks of every size, none included.
const Segment session[] = {
    { 0.3, true, [] (EngineParams&, TapeEngine&) {} },
    { 0.2, true, [] (EngineParams& p, TapeEngine&) { p.saturation = 1.0f; p.tone = 0.7f; p.pingRight = false; } },
    { 0.3, true, [] (EngineParams& p, TapeEngine&) { p.shuffle = true; } },
    { 0.3, true, [] (EngineParams& p, TapeEngine&) { p.playing = true; } },
    { 0.25, true, [] (EngineParams& p, TapeEngine&) { p.flip = true; p.timeMs = 90.0; } },
    { 0.25, true, [] (EngineParams& p, TapeEngine&) { p.shuffle = false; } },
    { 0.25, true, [] (EngineParams& p, TapeEngine&) { p.freeze = true; } },
    { 0.25, true, [] (EngineParams& p, TapeEngine&) { p.flip = false; } },
    { 0.3, true, [] (EngineParams& p, TapeEngine&) { p.freeze = false; p.timeMs = 260.0; } },
    { 0.2, true, [] (EngineParams& p, TapeEngine&) { p.timeMs = 262.0; } },
    { 0.3, true, [] (EngineParams& p, TapeEngine&)
      {
          p.age = p.wow = p.flutter = p.saturation = 0.0f;
          p.feedback = 0.25f;
          p.timeMs = 40.0;
      } },
    { 2.0, false, [] (EngineParams&, TapeEngine&) {} },
    { 0.3, true, [] (EngineParams&, TapeEngine&) {} },
    { 0.2, true, [] (EngineParams& p, TapeEngine&)
      {
          p.age = 0.4f;
          p.wow = 0.5f;
          p.flutter = 0.3f;
          p.saturation = 0.5f;
      } },
    { 1.0, false, [] (EngineParams&, TapeEngine&) {} },
    { 0.2, false, [] (EngineParams& p, TapeEngine&) { p.freeze = true; } },
    { 0.2, true, [] (EngineParams& p, TapeEngine& engine) { p.freeze = false; engine.reset(); } },
};

struct Session
{
    uint64_t fingerprint;
    int blocksAtRest;
};

// The output and the snapshots of the band-limited engine over the session at one rate, and how
// many blocks went by at rest.
Session renderSession (double rate, bool plainSse2)
{
    TapeEngine engine;
    engine.prepare (rate, plainSse2);

    EngineParams p = everyColour();

    std::mt19937 generator (11);
    std::uniform_real_distribution<float> uniform (-0.4f, 0.4f);
    const int sizes[] = { 512, 1, 77, 300, 1024, 13, 4, 3, 64, 0, 256 };
    size_t block = 0;
    std::vector<float> left, right;
    TapeSnapshot snapshot;
    Fingerprint fingerprint;
    int blocksAtRest = 0;

    for (const auto& segment : session)
    {
        segment.change (p, engine);
        for (auto remaining = (int64_t) (segment.seconds * rate); remaining > 0;)
        {
            const int n = (int) std::min<int64_t> (sizes[block++ % std::size (sizes)], remaining);
            remaining -= std::max (n, 1);
            left.resize ((size_t) n);
            right.resize ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                left[(size_t) i] = segment.sound ? uniform (generator) : 0.0f;
                right[(size_t) i] = segment.sound ? uniform (generator) * 0.5f : 0.0f;
            }

            engine.process (left.data(), right.data(), n, p, snapshot);
            p.ppq += n * p.bpm / 60.0 / rate;
            blocksAtRest += engine.isResting() ? 1 : 0;

            for (int i = 0; i < n; ++i)
            {
                fingerprint.add (left[(size_t) i]);
                fingerprint.add (right[(size_t) i]);
            }
            fingerprint.add ((uint64_t) snapshot.writePos);
            fingerprint.add (snapshot.modulation);
            for (int h = 0; h < TapeSnapshot::numHeads; ++h)
            {
                fingerprint.add (snapshot.headDelay[(size_t) h]);
                fingerprint.add (snapshot.headGain[(size_t) h]);
            }
            fingerprint.add ((uint64_t) snapshot.primary);
        }
    }
    return { fingerprint.hash, blocksAtRest };
}

// The band-limited engine renders bit for bit what it rendered when this fingerprint was taken,
// with either build of the saturator's filters: every change to its arithmetic that is meant to
// be exact is checked here. The fingerprint was taken before the engine learnt to rest in
// silence; once the repeats have died away it does, and the sound still comes back exactly.
TEST (TapeEngine, RendersEverySettingBitForBitAsFingerprinted)
{
    struct Expected { double rate; uint64_t sse2, avx2; };
    const Expected expected[] = { { 44100.0, 0xd58071fcab5b93bbull, 0x8351a74bebdd5724ull },
                                  { 48000.0, 0x7b17b9ee4bbd3a76ull, 0x84f72c7b8d358c74ull },
                                  { 96000.0, 0xbea79d70c5cbb187ull, 0x46ab991aac4d81afull },
                                  { 192000.0, 0x9f4de691e7bd4463ull, 0x7d718f870cf8af60ull } };
    const bool hasAvx2 = BandLimitedSaturator::hasWideFilters();

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.rate);
        const auto sse2 = renderSession (e.rate, true);
        std::printf ("%g Hz: SSE2 0x%016llx", e.rate, (unsigned long long) sse2.fingerprint);
        EXPECT_EQ (sse2.fingerprint, e.sse2);
        EXPECT_GT (sse2.blocksAtRest, 0);
        if (hasAvx2) // elsewhere the AVX2 build is never chosen
        {
            const auto avx2 = renderSession (e.rate, false);
            std::printf (", AVX2 0x%016llx", (unsigned long long) avx2.fingerprint);
            EXPECT_EQ (avx2.fingerprint, e.avx2);
        }
        std::printf (", %d blocks at rest\n", sse2.blocksAtRest);
    }
}

} // namespace
} // namespace corvane
