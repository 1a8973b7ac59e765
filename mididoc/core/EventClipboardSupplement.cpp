/*
 * Builds, writes and reads back the side data kept beside an event clipboard block: the source
 * song's ticks per quarter, the note-off paired with each copied note-on, and one byte per track
 * header telling which first values that track had. Of walks the copied events in record order and
 * asks a PairIndex, built once and only when a first candidate appears, for each note-on's later
 * partner. Encode writes the fixed head and the note-off list, and the header bytes only when
 * there are any. Decode checks every field against the block it is given and returns an empty
 * supplement on any mismatch. NoteOffOf then serves lookups by record with a cursor that only
 * moves forward, which relies on the rising order that Decode enforces.
 */
#include "mididoc/core/EventClipboardSupplement.h"

#include "midi/CMidiParserEx.h"
#include "midi/MidiEventKind.h"
#include "mididoc/core/PairIndex.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"

#include <optional>

namespace zib {

namespace {

// Ticks per quarter note; a division in SMPTE frames has no quarter to scale by
uint16_t quarterDivision(uint16_t division)
{
    // For example, 480 returns 480, while any value with bit 15 set returns 0, which the layout
    // reads as not known.
    return (division & 0x8000) ? 0 : division;
}

// Checks raw bytes read from a supplement, where no event object exists yet: a 0x8n status with a
// 7-bit velocity, or a 0x9n status with velocity 0, counts. For example, (0x93, 0) passes, while
// (0x93, 64) and (0x80, 0x80) fail.
bool isNoteOffBytes(uint8_t status, uint8_t velocity)
{
    return velocity < 0x80 && ((status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && velocity == 0));
}

} // namespace

EventClipboardSupplement EventClipboardSupplement::Of(const CMidiParserEx& sequence,
                                                      std::span<const CMidiEvent* const> copied)
{
    EventClipboardSupplement s;
    s.division = quarterDivision(sequence.GetDivision());
    // Empty until the first note-on that passes the checks below, so a copy without notes never
    // indexes the song.
    std::optional<PairIndex> pairs;
    for (size_t k = 0; k < copied.size(); ++k) {
        const CMidiEvent* on = copied[k];
        // Skipped slots still advance k, so the record number written below stays equal to the
        // record's position in the block.
        if (!on || !on->paired || on->pairId < 0 || !isChannelStatus(on->status) || !isNoteOn(*on)) continue;
        if (sequence.GetEvent(on->index) != on) continue; // not where its number says: no partner to find
        if (!pairs) pairs.emplace(sequence);
        const int64_t at = pairs->LaterPartner(on->index);
        // A note-on whose partner is not found gets no entry.
        if (at < 0) continue;
        const CMidiEvent& off = *sequence.GetEvent(size_t(at));
        if (!isChannelStatus(off.status) || !isNoteOff(off)) continue;
        // k is the record number, so entries come out in rising record order, which Decode
        // requires. The velocity is the note-off's second data byte.
        s.noteOffs.push_back({uint32_t(k), off.status, eventDataByte(off, 1)});
    }
    return s;
}

uint8_t EventClipboardSupplement::FirstValuesOf(const CMidiParserEx& sequence, int track)
{
    const CMidiParserEx::Track* t = sequence.GetTrack(track);
    if (!t) return 0;
    // For example, a track that set only a name and a program yields 0x01 | 0x10 = 0x11. A track
    // number the sequence does not have yields 0.
    return uint8_t((t->nameSeen ? kName : 0) | (t->portSeen ? kPort : 0) | (t->bankMsbSeen ? kBankMsb : 0) |
                   (t->bankLsbSeen ? kBankLsb : 0) | (t->programSeen ? kProgram : 0) |
                   (t->volumeSeen ? kVolume : 0) | (t->panSeen ? kPan : 0));
}

std::vector<uint8_t> EventClipboardSupplement::Encode(size_t blockSize, size_t recordCount) const
{
    ByteWriter out;
    // The estimate counts 4 bytes for the header count plus one byte per header, even when that
    // section is left out.
    out.reserve(kHeadSize + kNoteOffSize * noteOffs.size() + 4 + firstValues.size());
    out.u32le(kKind);
    out.u32le(uint32_t(blockSize));
    out.u32le(uint32_t(recordCount));
    out.u16le(division);
    // The head is 4 + 4 + 4 + 2 + 4 = 18 bytes, matching kHeadSize.
    out.u32le(uint32_t(noteOffs.size()));
    for (const NoteOff& n : noteOffs) {
        out.u32le(n.record);
        out.u8(n.status);
        out.u8(n.velocity);
    }
    // Leaving the section out makes FirstValuesOfHeader answer kAllFirstValues for every header.
    if (!firstValues.empty()) {
        out.u32le(uint32_t(firstValues.size()));
        for (uint8_t values : firstValues)
            out.u8(values);
    }
    return out.take();
}

EventClipboardSupplement EventClipboardSupplement::Decode(std::span<const uint8_t> bytes, size_t blockSize,
                                                          size_t recordCount, size_t headerCount)
{
    ByteCursor in(bytes);
    // failed() is tested after the comparisons, so a buffer too short for the three words is
    // refused as well.
    if (in.u32le() != kKind || in.u32le() != blockSize || in.u32le() != recordCount || in.failed()) return {};
    EventClipboardSupplement s;
    s.division = quarterDivision(in.u16le());
    const uint32_t count = in.u32le();
    // The product is taken in 64 bits, so a huge count cannot wrap. The count is checked against
    // the bytes present before anything is reserved.
    if (in.failed() || uint64_t(count) * kNoteOffSize > in.remaining()) return {};
    s.noteOffs.reserve(count);
    for (uint32_t k = 0; k < count; ++k) {
        NoteOff n;
        n.record = in.u32le();
        n.status = in.u8();
        n.velocity = in.u8();
        // Records must strictly rise, so duplicates are refused. For example, records 2, 5, 5 fail
        // at the third.
        const bool rising = s.noteOffs.empty() || n.record > s.noteOffs.back().record;
        // One bad entry discards the whole supplement, not only that entry.
        if (!rising || n.record >= recordCount || !isNoteOffBytes(n.status, n.velocity)) return {};
        s.noteOffs.push_back(n);
    }
    if (in.remaining() == 0) return s; // written before supplements told the first values
    const uint32_t headers = in.u32le();
    // The header count must equal the block's own, and one byte per header must still be present.
    if (in.failed() || headers != headerCount || headers > in.remaining()) return {};
    s.firstValues.reserve(headers);
    for (uint32_t k = 0; k < headers; ++k) {
        const uint8_t values = in.u8();
        // Bit 7 belongs to no FirstValue, so any byte of 0x80 or above rejects the supplement.
        if (values & ~kAllFirstValues) return {};
        s.firstValues.push_back(values);
    }
    // Bytes after the header flags are left unread.
    return s;
}

const EventClipboardSupplement::NoteOff* EventClipboardSupplement::NoteOffOf(uint32_t record,
                                                                             size_t& from) const
{
    // Because from is kept between calls, a caller asking for records in rising order walks the
    // list once in total rather than once per call.
    while (from < noteOffs.size() && noteOffs[from].record < record)
        ++from;
    // from stops at the first entry not below record, so a later call resumes there. Asking for a
    // smaller record than before finds nothing.
    return from < noteOffs.size() && noteOffs[from].record == record ? &noteOffs[from] : nullptr;
}

} // namespace zib
