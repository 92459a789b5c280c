/*
 * Filters an LV2 atom sequence in place: the constructor has the host map four type URIs to
 * numbers once, and removeFrom walks the events with a read position and a write position, sliding
 * the kept ones down over those it drops.
 */
#include "OutputSequence.h"

#include <lv2/patch/patch.h>

#include <cstring>

namespace corvane::lv2
{

PatchSetRemover::PatchSetRemover (const LV2_URID_Map& map)
    : sequence (map.map (map.handle, LV2_ATOM__Sequence)),
      object (map.map (map.handle, LV2_ATOM__Object)),
      blank (map.map (map.handle, LV2_ATOM__Blank)),
      patchSet (map.map (map.handle, LV2_PATCH__Set))
{
}

void PatchSetRemover::removeFrom (LV2_Atom_Sequence& events) const noexcept
{
    if (events.atom.type != sequence || events.atom.size < sizeof (LV2_Atom_Sequence_Body))
        return;

    // Events follow the body's header, each padded to 8 bytes (lv2/atom/util.h, whose macros our
    // warnings refuse).
    auto* const begin = reinterpret_cast<char*> (&events.body + 1);
    const auto* const end = begin + (events.atom.size - sizeof (LV2_Atom_Sequence_Body));
    auto* kept = begin;

    for (auto* at = begin; at + sizeof (LV2_Atom_Event) <= end;)
    {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*> (at);
        // The 16-byte event header is already a multiple of 8, so only the body is rounded up: a
        // 13-byte body takes 16 + 16 = 32 bytes.
        const auto size = (uint32_t) sizeof (LV2_Atom_Event) + ((event->body.size + 7u) & ~7u);
        if (at + size > end)
            break;

        const auto isSet = (event->body.type == object || event->body.type == blank)
                        && event->body.size >= sizeof (LV2_Atom_Object_Body)
                        && reinterpret_cast<const LV2_Atom_Object*> (&event->body)->body.otype == patchSet;
        if (! isSet)
        {
            // The gap can be smaller than the event being moved, so the two areas may overlap,
            // which memcpy does not allow.
            if (kept != at)
                std::memmove (kept, at, size);
            kept += size;
        }
        at += size;
    }

    // The size counts the body's header too, so a sequence left without events still has that
    // size, not 0.
    events.atom.size = (uint32_t) (sizeof (LV2_Atom_Sequence_Body) + (size_t) (kept - begin));
}

} // namespace corvane::lv2
