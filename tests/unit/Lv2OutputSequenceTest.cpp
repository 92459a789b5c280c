/*
 * Checks that PatchSetRemover takes patch:Set objects out of an LV2 atom sequence in place,
 * closing the gaps and leaving the order and times of the other events alone. SequenceWriter
 * builds the sequence in its own buffer and hands its own URI map to the remover, so both sides
 * agree on the ids. Events are appended first, the remover then edits the buffer, and events()
 * walks what is left by the sizes stored in it.
 */
#include "plugin/lv2/OutputSequence.h"

#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vexil::test
{
namespace
{

// A sequence as a plug-in writes it into a host's buffer: events one after the other, each padded
// to 8 bytes, with room to spare.
class SequenceWriter
{
public:
    LV2_URID map (const char* uri)
    {
        // A URI seen before keeps its first id, since emplace leaves an existing entry alone. New
        // ids count up from 1 because LV2 reserves 0 for "no URID".
        const auto [it, added] = urids.emplace (uri, (LV2_URID) urids.size() + 1);
        return it->second;
    }

    LV2_URID_Map uridMap { this, [] (LV2_URID_Map_Handle self, const char* uri) { return static_cast<SequenceWriter*> (self)->map (uri); } };

    SequenceWriter()
    {
        // An atom's size leaves out its own header but includes the sequence body, so an empty
        // sequence has size 8, not 0.
        sequence().atom = { sizeof (LV2_Atom_Sequence_Body), map (LV2_ATOM__Sequence) };
        sequence().body = { 0, 0 };
    }

    LV2_Atom_Sequence& sequence() { return *reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }

    // An object event of the given type, its body `extra` bytes longer than an empty object's.
    void addObject (int64_t frames, const char* objectType, uint32_t extra = 0, const char* atomType = LV2_ATOM__Object)
    {
        const auto bodySize = (uint32_t) sizeof (LV2_Atom_Object_Body) + extra;
        auto* event = append (frames, map (atomType), bodySize);
        reinterpret_cast<LV2_Atom_Object*> (&event->body)->body = { 0, map (objectType) };
    }

    // Any other atom: three bytes of MIDI, say.
    void addMidi (int64_t frames)
    {
        auto* event = append (frames, map ("http://lv2plug.in/ns/ext/midi#MidiEvent"), 3);
        std::memcpy (&event->body + 1, "\x90\x40\x7f", 3);
    }

    // The events left, as (frames, type or object type) in order.
    std::vector<std::pair<int64_t, LV2_URID>> events()
    {
        std::vector<std::pair<int64_t, LV2_URID>> found;
        // The first event starts right after the 8-byte sequence body, which is why that body is
        // taken off the size when the end is worked out.
        auto* at = reinterpret_cast<char*> (&sequence().body + 1);
        const auto* end = at + sequence().atom.size - sizeof (LV2_Atom_Sequence_Body);
        while (at < end)
        {
            const auto* event = reinterpret_cast<const LV2_Atom_Event*> (at);
            const auto isObject = event->body.type == map (LV2_ATOM__Object) || event->body.type == map (LV2_ATOM__Blank);
            found.emplace_back (event->time.frames, isObject ? reinterpret_cast<const LV2_Atom_Object*> (&event->body)->body.otype : event->body.type);
            // The stored size is unpadded, so it is rounded up here: a 3-byte MIDI body takes 8
            // bytes and the whole event 16 + 8 = 24.
            at += sizeof (LV2_Atom_Event) + ((event->body.size + 7u) & ~7u);
        }
        return found;
    }

private:
    LV2_Atom_Event* append (int64_t frames, LV2_URID type, uint32_t bodySize)
    {
        // The size counts from the start of the sequence body, so body plus size is the first free
        // byte.
        auto* at = reinterpret_cast<char*> (&sequence().body) + sequence().atom.size;
        auto* event = reinterpret_cast<LV2_Atom_Event*> (at);
        event->time.frames = frames;
        event->body = { bodySize, type };
        sequence().atom.size += (uint32_t) sizeof (LV2_Atom_Event) + ((bodySize + 7u) & ~7u);
        return event;
    }

    std::map<std::string, LV2_URID> urids;
    // 64-bit words give the buffer the 8-byte alignment atoms need.
    std::vector<uint64_t> storage = std::vector<uint64_t> (1024);
};

TEST (Lv2OutputSequence, LosesItsPatchSetsAndKeepsEverythingElseInOrder)
{
    SequenceWriter writer;
    writer.addObject (0, LV2_PATCH__Set, 40);
    writer.addObject (0, LV2_STATE__StateChanged);
    // Body 8 + 44 = 52 bytes, padded to 56: a remover that skipped the rounding would lose its
    // place here. Blank is the older object type and has to be recognised too.
    writer.addObject (0, LV2_PATCH__Set, 44, LV2_ATOM__Blank);
    writer.addMidi (17);
    writer.addObject (20, LV2_PATCH__Set, 36);
    writer.addObject (30, LV2_PATCH__Get);

    const corvane::lv2::PatchSetRemover remover (writer.uridMap);
    remover.removeFrom (writer.sequence());

    const std::vector<std::pair<int64_t, LV2_URID>> expected {
        { 0, writer.map (LV2_STATE__StateChanged) },
        { 17, writer.map ("http://lv2plug.in/ns/ext/midi#MidiEvent") },
        { 30, writer.map (LV2_PATCH__Get) },
    };
    EXPECT_EQ (writer.events(), expected);

    remover.removeFrom (writer.sequence());
    EXPECT_EQ (writer.events(), expected) << "nothing more to take";

    SequenceWriter onlySets;
    onlySets.addObject (0, LV2_PATCH__Set, 40);
    corvane::lv2::PatchSetRemover (onlySets.uridMap).removeFrom (onlySets.sequence());
    EXPECT_EQ (onlySets.sequence().atom.size, sizeof (LV2_Atom_Sequence_Body));
}

} // namespace
} // namespace vexil::test
