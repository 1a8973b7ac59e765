#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zib {

class CMidiEvent;
class CMidiParserEx;

// What a copy keeps beside its event clipboard block, under a clipboard
// format of its own: the block's layout stays as every running copy of the
// program reads it, and a reader that asks for the block alone never sees
// this. It holds the division of the copied song, so that a paste into a
// song of another division keeps the music in its places, the note-off of
// each copied note as it was (its status and release velocity), which the
// block's note-on carries only as a duration, and which first values each
// copied track has: a track header carries a name, port, bank, program,
// volume and pan whether the track set them or not, and a paste writes only
// those the track had.
//
// Layout, little-endian, nothing aligned:
//   0  u32  kind 1
//   4  u32  size in bytes of the block it belongs to
//   8  u32  number of event records of that block
//   12 u16  ticks per quarter note of the copied song (0: not known)
//   14 u32  number of note-offs n
//   18 n x 6 bytes, in rising record order:
//        u32 index of the note-on's record, u8 the note-off's status, u8 its velocity
//   then, when the supplement tells the first values (a supplement that ends
//   after its note-offs does not, and the headers are pasted whole):
//      u32  number of track headers h (the block's)
//      h x u8  the first values of each header's track (FirstValue bits)
// A reader ignores bytes after them.
class EventClipboardSupplement {
public:
    static constexpr uint32_t kKind = 1;
    static constexpr size_t kHeadSize = 18;
    static constexpr size_t kNoteOffSize = 6;

    // The first values a track has
    enum FirstValue : uint8_t {
        kName = 0x01,
        kPort = 0x02,
        kBankMsb = 0x04,
        kBankLsb = 0x08,
        kProgram = 0x10,
        kVolume = 0x20,
        kPan = 0x40,
        kAllFirstValues = 0x7F,
    };

    struct NoteOff {
        uint32_t record = 0;
        uint8_t status = 0x80;
        uint8_t velocity = 0;
        bool operator==(const NoteOff&) const = default;
    };

    uint16_t division = 0;
    std::vector<NoteOff> noteOffs;
    // One entry per track header (FirstValue bits), or none when not known
    std::vector<uint8_t> firstValues;

    // The supplement of a copy: the song's division and, for each copied
    // note-on (`copied`, one per record of the block, in its order), the
    // note-off of its pair in the song
    static EventClipboardSupplement Of(const CMidiParserEx& sequence,
                                       std::span<const CMidiEvent* const> copied);

    // The first values that sequence track `track` has
    static uint8_t FirstValuesOf(const CMidiParserEx& sequence, int track);

    // Its bytes for a block of `blockSize` bytes and `recordCount` records
    // (the first values only when there are any)
    std::vector<uint8_t> Encode(size_t blockSize, size_t recordCount) const;
    // Reads the supplement of the block of that size and record and header
    // counts. A supplement of another block, of another kind, short, with
    // note-offs out of order, past the records or that are no note-offs, or
    // with first values cut short, of another number of headers or with bits
    // of no value is not used: the result is then empty, and the block pastes
    // as it would alone.
    static EventClipboardSupplement Decode(std::span<const uint8_t> bytes, size_t blockSize,
                                           size_t recordCount, size_t headerCount);

    // The first values of the track of header `header`: all of them when the
    // supplement does not tell
    uint8_t FirstValuesOfHeader(size_t header) const
    {
        return header < firstValues.size() ? firstValues[header] : uint8_t(kAllFirstValues);
    }

    // The note-off of record `record`, or null; `from` walks on with
    // rising records (start it at 0)
    const NoteOff* NoteOffOf(uint32_t record, size_t& from) const;

    bool operator==(const EventClipboardSupplement&) const = default;
};

} // namespace zib
