// The editing commands of the MIDI document: whole tracks, the From-Thru
// stretch, the time division and the track setters.
#include "mididoc/core/MidiDocModel.h"

#include "ui/core/ZibSettings.h"
#include "midi/MidiEventKind.h"
#include "midi/MidiVarLen.h"
#include "mididoc/core/EventClipboardBlock.h"
#include "mididoc/core/EventClipboardSupplement.h"
#include "mididoc/core/EventPasteEngine.h"
#include "mididoc/core/EventSnapshot.h"
#include "mididoc/core/MarkedEventShift.h"
#include "mididoc/core/MidiDocAllocator.h"
#include "mididoc/core/MidiDocMessages.h"
#include "mididoc/core/PairIndex.h"
#include "mididoc/core/SequenceEdits.h"
#include "mididoc/core/TrackPropertiesDlgModel.h"
#include "mididoc/core/WritableTime.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace zib {

namespace {

// The state value that marks events to be removed; RemoveMarkedEvents takes every event carrying
// it, and the delete commands write it just before they remove.
constexpr uint16_t kMarkDelete = 44;
// The state value that MarkFromThru writes for ShiftSelectedTracksFromThru; ShiftMarkedEvents
// moves the events carrying it.
constexpr uint16_t kMarkShift = 55;
// Events with any of these flags are a track's first values, which the track setters find and
// rewrite; MarkFromThru leaves them out, so a From-Thru delete or shift never takes them.
constexpr uint8_t kFirstOfKind = CMidiEvent::kInitialValue | CMidiEvent::kTrackName | CMidiEvent::kFirstPort;
// The data buffer given to each channel event a setter makes; the setters use one or two bytes of
// it and set the length to match.
constexpr size_t kChannelBuffer = 6;
constexpr const char* kTransposeCaption = "TransposeSelectedTracksFromThru";

// Keeps only rows 0..63, sorted ascending with duplicates dropped; for example {5, -1, 5, 2, 70}
// gives {2, 5}. Callers rely on the ascending order to walk rows from the highest down.
std::vector<int> validRows(const std::vector<int>& rows)
{
    std::vector<int> out;
    for (int r : rows)
        if (r >= 0 && r < MidiDocModel::kTrackRecordCount) out.push_back(r);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The flags are indexed by track number (row + 1), so entry 0, the master track, is never set; the
// rows must already be in 0..63, as validRows leaves them.
std::array<uint8_t, 65> trackFlags(const std::vector<int>& rows)
{
    std::array<uint8_t, 65> selected{};
    for (int r : rows)
        selected[size_t(r + 1)] = 1;
    return selected;
}

} // namespace

// ---- Whole tracks ----------------------------------------------------------

EditResult MidiDocModel::OnEditDeleteTrack(const std::vector<int>& selectedRows)
{
    // Each check comes before any view is touched, so a refused or empty call changes nothing.
    if (Playing()) return EditResult::RefusedWhilePlaying;
    if (m_tracks.empty()) return EditResult::Nothing;
    m_hooks.Views().CloseEditors();
    const std::vector<int> rows = validRows(selectedRows);
    if (rows.empty()) return EditResult::Nothing;
    WaitCursor wait(m_hooks.Reports());
    m_hooks.Views().Freeze();
    uint32_t groupStart = 1;
    // Rows go from the highest down, because removing a slot moves every later track one down and
    // would shift rows still to be removed.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int row = *it;
        const int track = row + 1;
        bool any = false;
        // Every event gets a state: the mark when it belongs to this track and 0 otherwise, so no
        // mark left by an earlier pass survives.
        for (const auto& ep : m_sequence.GetEvents()) {
            ep->state = ep->track == track ? kMarkDelete : 0;
            any = any || ep->track == track;
        }
        if (any) {
            // The track's tables as they are, for Undo to end with: putting
            // the events back sets first values and present flags again,
            // which need not be what the tables said.
            m_undo.RecordTrackAction(m_tracks[size_t(row)], *m_sequence.GetTrack(track), UndoModify, groupStart, row,
                                     row);
            // The track record opened the group, so each later action joins it.
            groupStart = 0;
            // The events are recorded from the last index down, each with the index it has now;
            // they all go at once afterwards.
            for (size_t i = m_sequence.GetEventCount(); i-- > 0;) {
                const CMidiEvent& e = *m_sequence.GetEvent(i);
                if (e.state != kMarkDelete) continue;
                m_undo.RecordAction(UndoTargetEvent, e, UndoDelete, groupStart, int32_t(i), int32_t(i));
                groupStart = 0;
            }
            m_sequence.RemoveMarkedEvents(kMarkDelete);
            // The record takes the emptied track's counts before it is recorded as deleted.
            RefreshTrackCounts(track);
        }
        // When the track had no events this action opens the group (groupStart is still 1);
        // otherwise it joins the group the track's events opened.
        m_undo.RecordTrackAction(m_tracks[size_t(row)], *m_sequence.GetTrack(track), UndoDelete, groupStart, row,
                                 row);
        groupStart = 0;
        // RemoveTrackSlot requires the track's events to be gone, which the removal above ensures.
        RemoveTrackSlot(row);
        m_sequence.Renumber(0);
        // Only a track the file holds leaves the file's count (the rows go
        // from the highest down, so the count always names the tracks left).
        if (m_format == 1 && track < m_fileTrackCount) --m_fileTrackCount;
    }
    m_hooks.Views().TrackRowsChanged();
    m_hooks.Views().Thaw();
    m_hooks.Views().Redraw();
    m_modified = true;
    return EditResult::Done;
}

EditResult MidiDocModel::InsertMidiTrack(int row)
{
    if (Playing()) return EditResult::RefusedWhilePlaying;
    m_hooks.Views().CloseEditors();
    // The editors are closed before this check, so an invalid row still closes them.
    if (row < 0 || row >= TrackRecordCount()) return EditResult::Nothing;
    WaitCursor wait(m_hooks.Reports());
    // Track 64 has no track to move up to.
    if (TrackHasEvents(CMidiParserEx::kMaxTracks - 1)) {
        Report(kMsgLimitReached, "InsertMidiTrack");
        return EditResult::Failed;
    }
    // Memory for a record is checked before any view is frozen or any slot is moved, so a failure
    // here leaves the document as it was.
    if (!MidiDocAllocator::Object(sizeof(CTrackInfo))) {
        Report(kMsgCannotCreateTrack, "InsertMidiTrack");
        return EditResult::Failed;
    }
    // A default record; passing no table lets InsertTrackSlot make the track's tables from it.
    const CTrackInfo record;
    m_hooks.Views().Freeze();
    if (!InsertTrackSlot(row, record, {})) {
        // The views are thawed before the message, because the slot insertion failed and nothing
        // was recorded.
        m_hooks.Views().Thaw();
        Report(kMsgCannotCreateTrack, "InsertMidiTrack");
        return EditResult::Failed;
    }
    // The record carries the count before the insertion, which Undo gives back.
    m_undo.RecordTrackAction(m_tracks[size_t(row)], *m_sequence.GetTrack(row + 1), UndoInsert, 1, row, row);
    // Only a format 1 file counts its tracks in the header; other formats leave the count
    // unchanged.
    if (m_format == 1) ++m_fileTrackCount;
    m_hooks.Views().TrackRowsChanged();
    m_hooks.Views().Thaw();
    m_hooks.Views().Redraw();
    m_modified = true;
    return EditResult::Done;
}

// ---- From-Thru -------------------------------------------------------------

// The selected rows of a transpose or shift; none (after the message) when
// From is not before Thru or no row is selected
std::vector<int> MidiDocModel::FromThruRows(const std::vector<int>& selectedRows, uint32_t from, uint32_t thru)
{
    // The From-Thru order is checked first, so an empty stretch is reported even when no row is
    // selected; in either case callers get an empty list and stop.
    if (from >= thru) {
        Report(kMsgFromThruEqual, kTransposeCaption);
        return {};
    }
    std::vector<int> rows = validRows(selectedRows);
    if (rows.empty()) Report(kMsgNoSelectedItem, kTransposeCaption);
    return rows;
}

// Marks the events of the selected tracks from From to Thru that are not the
// first of their kind, with the note-offs of their notes (also past Thru).
void MidiDocModel::MarkFromThru(const std::vector<int>& rows, uint32_t from, uint32_t thru, uint16_t mark)
{
    const auto selected = trackFlags(rows);
    // Numbering comes before the PairIndex is built, so that the indices it returns match the
    // events' places.
    m_sequence.Renumber(0);
    const PairIndex pairs(m_sequence);
    const size_t n = m_sequence.GetEventCount();
    for (size_t i = 0; i < n; ++i) {
        m_sequence.PrefetchAhead(i);
        CMidiEvent& e = *m_sequence.GetEvent(i);
        // Master events, tracks past 64, unselected tracks, first values and events before From
        // are skipped.
        if (e.track == 0 || e.track > 64 || !selected[e.track] || (e.flags & kFirstOfKind) || e.time < from) continue;
        // Events are in time order, so the first event past Thru ends the scan.
        if (e.time > thru) break;
        e.state = mark;
        if (isNoteOn(e) && e.paired) {
            // A paired note-on takes its note-off along even when the note-off lies past Thru, so
            // a shift or delete never leaves half a note.
            const int64_t partner = pairs.LaterPartner(i);
            if (partner >= 0) m_sequence.GetEvent(size_t(partner))->state = mark;
        }
    }
}

std::vector<int32_t> MidiDocModel::NoteOffsMarkedAlone(uint16_t mark) const
{
    // The marked note-ons' pair ids: one bit per id (ids are numbered from 0
    // as notes are read and made), a set for any id far beyond the events
    const size_t bitIds = 4 * m_sequence.GetEventCount() + 1024;
    std::vector<bool> markedNotes;
    std::unordered_set<int32_t> farNotes;
    for (const auto& ep : m_sequence.GetEvents()) {
        if (ep->state != mark || ep->pairId < 0 || !isNoteOn(*ep)) continue;
        const size_t id = size_t(ep->pairId);
        if (id >= bitIds) {
            farNotes.insert(ep->pairId);
            continue;
        }
        // The vector grows to twice the id plus 64, capped at bitIds; id 10 grows it to 84
        // entries.
        if (id >= markedNotes.size()) markedNotes.resize(std::min(bitIds, 2 * id + 64));
        markedNotes[id] = true;
    }
    auto marked = [&](int32_t pairId) {
        const size_t id = size_t(pairId);
        // An id past the vector but below bitIds was never marked, since marking it would have
        // grown the vector; only ids at or above bitIds are looked up in the set.
        return id < markedNotes.size() ? bool(markedNotes[id]) : id >= bitIds && farNotes.count(pairId) > 0;
    };
    std::vector<int32_t> alone;
    for (const auto& ep : m_sequence.GetEvents())
        if (ep->state == mark && ep->pairId >= 0 && isNoteOff(*ep) && !marked(ep->pairId))
            alone.push_back(ep->pairId);
    return alone;
}

// The value returned is a duration, not a tick: the end minus the note's time, or 0 when the end
// is not after the note.
uint32_t MidiDocModel::OpenNoteEnd(const CMidiEvent& noteOn) const
{
    // Format 1: the end of the note's track as the writer ends it (where the
    // file had it, or at its last event); format 0: the last event of the file.
    uint32_t end = 0;
    if (m_format == 1) {
        // For format 1 the end is the later of the track's stored end time and its last event.
        // Scanning from the end, the first event of the track found is its last one. For example,
        // an end time of 1920, a last event at 2400 and a note at 1000 give 1400.
        if (const CMidiParserEx::Track* table = m_sequence.GetTrack(noteOn.track)) end = table->endTime;
        for (size_t i = m_sequence.GetEventCount(); i-- > 0;)
            if (m_sequence.GetEvent(i)->track == noteOn.track) {
                end = std::max(end, m_sequence.GetEvent(i)->time);
                break;
            }
    } else if (m_sequence.GetEventCount() > 0) {
        // Every format other than 1 uses the time of the file's last event.
        end = m_sequence.GetEvent(m_sequence.GetEventCount() - 1)->time;
    }
    return end > noteOn.time ? end - noteOn.time : 0;
}

void MidiDocModel::MendNotePairs(const std::vector<int32_t>& pairIds, bool record)
{
    if (pairIds.empty()) return;
    // Both positions start at -1, meaning the event was not found.
    std::unordered_map<int32_t, std::pair<int64_t, int64_t>> where; // pair id -> (note-on, note-off)
    for (int32_t id : pairIds)
        where.emplace(id, std::pair<int64_t, int64_t>(-1, -1));
    for (size_t i = 0; i < m_sequence.GetEventCount(); ++i) {
        const CMidiEvent& e = *m_sequence.GetEvent(i);
        const auto it = e.pairId >= 0 ? where.find(e.pairId) : where.end();
        if (it == where.end()) continue;
        (isNoteOn(e) ? it->second.first : it->second.second) = int64_t(i);
    }
    for (int32_t id : pairIds) {
        const auto [on, off] = where[id];
        // A note whose note-on is gone needs no mending.
        if (on < 0) continue;
        CMidiEvent& note = *m_sequence.GetEvent(size_t(on));
        // The pair holds only when the note-off still exists and is not before its note-on.
        const bool keepsPair = off >= 0 && m_sequence.GetEvent(size_t(off))->time >= note.time;
        // The note is recorded before it changes, with group start 0, so the action joins the
        // command's open group.
        if (record) m_undo.RecordAction(UndoTargetEvent, note, UndoModify, 0, int32_t(on), int32_t(on));
        if (keepsPair) {
            // For example, a note at 480 with its note-off at 960 gets a duration of 480.
            note.duration = m_sequence.GetEvent(size_t(off))->time - note.time;
            continue;
        }
        note.paired = 0;
        note.pairId = -1;
        // An open note lasts to where the file ends it, as OpenNoteEnd computes.
        note.duration = OpenNoteEnd(note);
        if (off < 0) continue;
        // The note-off before its note stands alone: it goes out and comes
        // back unpaired, so that its track counts it as a listed event.
        EventSnapshot alone;
        // When no snapshot or new event can be made, the note-off is left as it is, still carrying
        // its pair id.
        if (!EventSnapshot::Take(*m_sequence.GetEvent(size_t(off)), alone)) continue;
        alone.paired = 0;
        alone.pairId = -1;
        std::unique_ptr<CMidiEvent> lone = alone.MakeEvent();
        if (!lone) continue;
        if (record)
            m_undo.RecordAction(UndoTargetEvent, *m_sequence.GetEvent(size_t(off)), UndoDelete, 0, int32_t(off),
                                int32_t(off));
        // The note-off is taken out and replaced at the same index by the unpaired copy; each step
        // is recorded as a delete and then an insert.
        m_sequence.RemoveEvent(size_t(off));
        m_sequence.InsertEvent(size_t(off), std::move(lone));
        if (record)
            m_undo.RecordAction(UndoTargetEvent, *m_sequence.GetEvent(size_t(off)), UndoInsert, 0, int32_t(off), -1);
    }
    // Numbering is brought back in line after the replacements.
    m_sequence.Renumber(0);
}

EditResult MidiDocModel::DeleteFromThru(const std::vector<int>& selectedRows, uint32_t from, uint32_t thru)
{
    size_t removed = 0;
    return DeleteFromThru(selectedRows, from, thru, removed);
}

EditResult MidiDocModel::DeleteFromThru(const std::vector<int>& selectedRows, uint32_t from, uint32_t thru,
                                        size_t& removed)
{
    // The count is reset first, so every early return reports 0 removed.
    removed = 0;
    if (Playing()) return EditResult::RefusedWhilePlaying;
    const std::vector<int> rows = validRows(selectedRows);
    // From after Thru passes this check but marks nothing, and then ends as Nothing once no marked
    // event is found.
    if (from == thru || rows.empty() || m_tracks.empty()) return EditResult::Nothing;
    m_hooks.Views().CloseEditors();
    WaitCursor wait(m_hooks.Reports());
    MarkFromThru(rows, from, thru, kMarkDelete);
    // The lone note-offs must be found before the removal, because they are identified by their
    // marks.
    const std::vector<int32_t> widowed = NoteOffsMarkedAlone(kMarkDelete);
    uint32_t groupStart = 1;
    std::array<uint8_t, 65> touched{};
    // Marked events are recorded from the last index down, each with its current index.
    for (size_t i = m_sequence.GetEventCount(); i-- > 0;) {
        const CMidiEvent& e = *m_sequence.GetEvent(i);
        if (e.state != kMarkDelete) continue;
        // The views freeze only at the first marked event, so the Nothing return below leaves them
        // unfrozen.
        if (groupStart) m_hooks.Views().Freeze();
        m_undo.RecordAction(UndoTargetEvent, e, UndoDelete, groupStart, int32_t(i), int32_t(i));
        groupStart = 0;
        // The track index is capped at 64 so that the entry stays within the array.
        touched[std::min<size_t>(e.track, 64)] = 1;
    }
    if (groupStart) return EditResult::Nothing;
    // The removal takes all marked events at once and returns their count.
    removed = m_sequence.RemoveMarkedEvents(kMarkDelete);
    m_sequence.Renumber(0);
    // Notes whose note-off was removed become open notes, recorded in this command's group.
    MendNotePairs(widowed, true);
    for (int t = 1; t <= 64; ++t)
        if (touched[size_t(t)]) RefreshTrackCounts(t);
    m_hooks.Views().Thaw();
    m_hooks.Views().Redraw();
    m_modified = true;
    return EditResult::Done;
}

EditResult MidiDocModel::CopyToClipboardFromThru(uint32_t from, uint32_t thru)
{
    EventClipboard& clipboard = m_hooks.Clipboard();
    // Copying needs the event clipboard format, a MIDI document (midi flag 1) and its track
    // records.
    if (!clipboard.HasPrivateFormat() || m_midiFlag != 1 || m_tracks.empty()) return EditResult::Unavailable;
    if (std::none_of(m_RowSelected.begin(), m_RowSelected.end(), [](uint8_t f) { return f != 0; }))
        return EditResult::Nothing;
    // The dialog starts from default kinds, and its choice filters the events below.
    const auto kinds = m_hooks.Dialogs().CopyMidiEvents(CopyEventKinds{});
    if (!kinds) return EditResult::Cancelled;
    WaitCursor wait(m_hooks.Reports());

    EventClipboardBlock block;
    std::vector<const CMidiEvent*> copied; // the event of each record
    int firstTrack = -1;
    bool oneTrack = true;
    bool tracksHold = false; // whether a selected track has an event from From to Thru
    for (const auto& ep : m_sequence.GetEvents()) {
        const CMidiEvent& e = *ep;
        // Events are in time order, so the first event past Thru ends the walk.
        if (e.time > thru) break;
        if (e.time < from) continue;
        // Master track events pass whatever the selection; other events pass only when the row of
        // their track (track - 1) is flagged.
        if (e.track != 0 && (e.track > 64 || !m_RowSelected[e.track - 1u])) continue;
        if (e.track != 0) tracksHold = true;
        const int type = MetaType(e);
        const bool master = e.track == 0;
        // Without markers, the master track's meta types 1, 5 and 6 are dropped; with markers, its
        // type 3 is dropped.
        if (!kinds->markers && master && (type == 1 || type == 5 || type == 6)) continue;
        if (kinds->markers && master && type == 3) continue;
        // Tempo (0x51) and time signature (0x58) events go only when their kind is chosen.
        if (!kinds->tempo && type == 0x51) continue;
        if (!kinds->tact && type == 0x58) continue;
        // Without track events, only meta types 1, 5, 6, 0x51 and 0x58 remain, on any track.
        if (!kinds->trackEvents && type != 1 && type != 5 && type != 6 && type != 0x51 && type != 0x58) continue;
        // The note carries its note-off.
        if (isChannelStatus(e.status) && isNoteOff(e) && e.paired) continue;
        ClipboardEventRecord r;
        // Times are relative to From; an event at 1200 with From at 960 is stored at 240.
        r.time = e.time - from;
        r.status = e.status;
        // Only the event's length in bytes is copied, and never more than its buffer holds.
        r.data.assign(e.data.begin(), e.data.begin() + std::ptrdiff_t(std::min<size_t>(e.length, e.data.size())));
        r.paired = e.paired;
        r.duration = e.duration;
        r.track = e.track;
        r.flags = e.flags;
        copied.push_back(&e);
        if (firstTrack < 0) firstTrack = e.track;
        // oneTrack stays set only while every copied record has the first record's track; the
        // master track counts as track 0.
        oneTrack = oneTrack && firstTrack == e.track;
        if (type == 0x51) {
            block.tempo = true;
        } else if (type == 0x58) {
            block.tact = true;
        } else if (master && (type == 1 || type == 5 || type == 6)) {
            block.markers = true;
        } else {
            block.trackEvents = true;
        }
        block.records.push_back(std::move(r));
    }
    // The master track's events come with what the tracks hold: of tracks
    // that hold nothing there, the copy is nothing.
    if (block.records.empty() || !tracksHold) return EditResult::Nothing;
    block.oneTrack = oneTrack;
    EventClipboardSupplement supplement = EventClipboardSupplement::Of(m_sequence, copied);
    // Headers and first values follow the flagged rows in row order, one entry per flagged row.
    for (int row = 0; row < TrackRecordCount(); ++row) {
        if (!m_RowSelected[size_t(row)]) continue;
        const CTrackInfo& t = m_tracks[size_t(row)];
        block.headers.push_back({t.name, t.index, t.port, t.channel, t.bank, t.program, t.volume, t.pan});
        supplement.firstValues.push_back(EventClipboardSupplement::FirstValuesOf(m_sequence, row + 1));
    }
    std::vector<uint8_t> bytes;
    // Enough memory for the encoded size is claimed first, so a shortage is reported before
    // encoding; the buffer is then replaced by the encoding.
    if (!MidiDocAllocator::Resize(bytes, block.EncodedSize())) {
        Report(kMsgNoMemory, "CopyToClipboardFromThru");
        return EditResult::Failed;
    }
    bytes = block.Encode();
    // The supplement is encoded with the main block's size and record count, and the paste decodes
    // it with the same numbers.
    std::vector<uint8_t> supplementBytes = supplement.Encode(bytes.size(), block.records.size());
    if (clipboard.PutWithSupplement(std::move(bytes), std::move(supplementBytes)) != EventClipboard::Result::Ok) {
        Report(kMsgCannotAttach, "");
        return EditResult::Failed;
    }
    return EditResult::Done;
}

EditResult MidiDocModel::OnEditPaste(uint32_t startTick)
{
    if (Playing()) return EditResult::RefusedWhilePlaying;
    if (m_midiFlag != 1 || m_tracks.empty()) return EditResult::Unavailable;
    std::vector<uint8_t> bytes, supplementBytes;
    switch (m_hooks.Clipboard().GetWithSupplement(bytes, supplementBytes)) {
    case EventClipboard::Result::Ok:
        break;
    case EventClipboard::Result::CannotAttach:
        Report(kMsgCannotAttach, "");
        return EditResult::Failed;
    case EventClipboard::Result::CannotGetData:
        Report(kMsgCannotGetData, "");
        return EditResult::Failed;
    // An empty clipboard or one holding another format is not an error and gives no message.
    case EventClipboard::Result::NoBlock:
        return EditResult::Nothing;
    }
    EventClipboardBlock block;
    switch (EventClipboardBlock::Decode(bytes, block)) {
    case EventClipboardBlock::Decoded::Ok:
        break;
    // Data that is not an event block is ignored without a message; a damaged block is reported.
    case EventClipboardBlock::Decoded::NotEventBlock:
        return EditResult::Nothing;
    case EventClipboardBlock::Decoded::Malformed:
        Report(kMsgCannotPaste, "OnEditPaste");
        return EditResult::Failed;
    }
    PasteDlgValues values;
    values.mode = 1;
    values.startTick = startTick;
    // The paste starts on the track of the first flagged row, or on track 1 when no row is
    // flagged.
    values.startTrack = 1;
    for (int row = 0; row < kTrackRecordCount; ++row)
        if (m_RowSelected[size_t(row)]) {
            values.startTrack = row + 1;
            break;
        }
    values.oneTrack = block.oneTrack;
    values.trackEvents = block.trackEvents;
    values.markers = block.markers;
    values.tempo = block.tempo;
    values.tact = block.tact;
    // The dialog starts from the bar view's position and the block's kinds; Cancel ends here
    // before anything is frozen.
    const auto choice = m_hooks.Dialogs().PasteEvents(m_sequence, values);
    if (!choice) return EditResult::Cancelled;
    WaitCursor wait(m_hooks.Reports());
    m_hooks.Views().Freeze();
    // The engine writes into this document's sequence and undo manager, with this model as its
    // owner.
    EventPasteEngine engine(EventPasteEngine::Mode::Document, m_sequence, m_undo, this);
    const EditResult result = engine.Paste(
        block,
        EventClipboardSupplement::Decode(supplementBytes, bytes.size(), block.records.size(), block.headers.size()),
        *choice);
    // The views are thawed before the outcome is reported, whatever the result.
    m_hooks.Views().Thaw();
    engine.ReportOutcome(m_hooks.Reports(), result);
    // A failed paste only refills the views and leaves the document's modified flag alone.
    if (result == EditResult::Failed) {
        m_hooks.Views().Refill();
        return result;
    }
    // Only a completed paste marks the document as modified and rebuilds the bar list; Nothing and
    // Cancelled change nothing here.
    if (result == EditResult::Done) {
        m_modified = true;
        m_hooks.Views().Redraw();
        m_hooks.Views().RebuildBarList();
        m_hooks.Views().Refill();
    }
    return result;
}

EditResult MidiDocModel::TransposeSelectedTracksFromThru(const std::vector<int>& selectedRows, uint32_t from,
                                                         uint32_t thru)
{
    if (Playing()) return EditResult::RefusedWhilePlaying;
    const std::vector<int> rows = FromThruRows(selectedRows, from, thru);
    if (rows.empty()) return EditResult::Nothing;
    const auto amount = m_hooks.Dialogs().TransposeAmount();
    if (!amount) return EditResult::Cancelled;
    // A zero amount ends the command before any wait cursor or freeze.
    if (*amount == 0) return EditResult::Nothing;
    WaitCursor wait(m_hooks.Reports());
    m_hooks.Views().Freeze();
    const auto selected = trackFlags(rows);
    m_sequence.Renumber(0);
    const PairIndex pairs(m_sequence);
    uint32_t groupStart = 1;
    for (size_t i = 0; i < m_sequence.GetEventCount(); ++i) {
        CMidiEvent& e = *m_sequence.GetEvent(i);
        // The same range as MarkFromThru, except that first values are not left out.
        if (e.track == 0 || e.track > 64 || !selected[e.track] || e.time < from) continue;
        if (e.time > thru) break;
        const uint8_t group = e.status & 0xF0;
        // Only note-off (0x80), note-on (0x90) and polyphonic key pressure (0xA0) events carry a
        // key.
        if (group != 0x80 && group != 0x90 && group != 0xA0) continue;
        // A paired note-off is transposed together with its note-on below, so it is not changed
        // twice.
        if (group != 0xA0 && isNoteOff(e) && e.paired) continue; // its note-on moves it
        // The sum wraps in uint8_t: key 60 transposed by -70 gives 246 and key 120 by +12 gives
        // 132, both above 127, so those events keep their key.
        const uint8_t key = uint8_t(eventDataByte(e, 0) + *amount);
        // An unchanged key records nothing.
        if (key > 127 || key == eventDataByte(e, 0)) continue;
        m_sequence.SetTrackModified(e.track, 1);
        m_undo.RecordAction(UndoTargetEvent, e, UndoModify, groupStart, int32_t(i), int32_t(i));
        groupStart = 0;
        e.data[0] = key;
        if (isNoteOn(e) && e.paired) {
            // The note-off takes the same key even when it lies past Thru, keeping the pair
            // matched.
            const int64_t partner = pairs.LaterPartner(i);
            if (partner >= 0) {
                CMidiEvent& off = *m_sequence.GetEvent(size_t(partner));
                m_undo.RecordAction(UndoTargetEvent, off, UndoModify, 0, int32_t(partner), int32_t(partner));
                off.data[0] = key;
            }
        }
    }
    m_hooks.Views().Thaw();
    m_hooks.Views().Redraw();
    m_hooks.Views().Refill();
    // groupStart still being 1 means no event changed; the views have been refreshed anyway.
    if (groupStart) return EditResult::Nothing;
    m_modified = true;
    return EditResult::Done;
}

EditResult MidiDocModel::OnUtilTranspose()
{
    if (Playing()) return EditResult::RefusedWhilePlaying;
    if (m_tracks.empty()) return EditResult::Unavailable;
    const auto amount = m_hooks.Dialogs().TransposeAmount();
    if (!amount) return EditResult::Cancelled;
    if (*amount == 0) return EditResult::Nothing;
    WaitCursor wait(m_hooks.Reports());
    m_hooks.Views().Freeze();
    // Bit n set leaves channel n (the status's low nibble) untouched; for example 0x200 leaves
    // status nibble 9 alone.
    const uint32_t leftAlone = uint32_t(m_settings.TransposeChannelSettings);
    uint32_t groupStart = 1;
    // The whole song is transposed, paired note-offs included: each one is visited itself rather
    // than through its note-on.
    for (size_t i = 0; i < m_sequence.GetEventCount(); ++i) {
        CMidiEvent& e = *m_sequence.GetEvent(i);
        const uint8_t group = e.status & 0xF0;
        if (group != 0x80 && group != 0x90 && group != 0xA0) continue;
        if (leftAlone & (1u << (e.status & 0x0F))) continue;
        const uint8_t key = uint8_t(eventDataByte(e, 0) + *amount);
        if (key > 127 || key == eventDataByte(e, 0)) continue;
        m_sequence.SetTrackModified(e.track, 1);
        m_undo.RecordAction(UndoTargetEvent, e, UndoModify, groupStart, int32_t(i), int32_t(i));
        groupStart = 0;
        e.data[0] = key;
    }
    m_hooks.Views().Thaw();
    m_hooks.Views().Redraw();
    m_hooks.Views().Refill();
    // The document becomes modified only when some event changed.
    m_modified = m_modified || groupStart == 0;
    // The finished message is shown even when nothing changed.
    Report(kMsgActionFinished, "OnUtilTranspose", DocMessage::Icon::Information);
    return groupStart ? EditResult::Nothing : EditResult::Done;
}

EditResult MidiDocModel::ShiftSelectedTracksFromThru(const std::vector<int>& selectedRows, uint32_t from,
                                                     uint32_t thru)
{
    if (Playing()) return EditResult::RefusedWhilePlaying;
    const std::vector<int> rows = FromThruRows(selectedRows, from, thru);
    if (rows.empty()) return EditResult::Nothing;
    // The dialog proposes From itself as the target, which gives a zero amount if it is kept.
    const auto to = m_hooks.Dialogs().ShiftTo(m_sequence, from, from);
    if (!to) return EditResult::Cancelled;
    // The amount is signed: moving From at 960 to 480 gives -480.
    const int64_t amount = int64_t(*to) - int64_t(from);
    if (amount == 0) return EditResult::Nothing;
    WaitCursor wait(m_hooks.Reports());
    MarkFromThru(rows, from, thru, kMarkShift); // clears the other marks
    // The lone note-offs are found before the shift, while the marks still identify them.
    const std::vector<int32_t> movedAlone = NoteOffsMarkedAlone(kMarkShift);
    m_hooks.Views().Freeze();
    // The undo count before the shift shows whether the shift recorded anything; MendNotePairs
    // records only then, so its actions join an existing group.
    const size_t records = m_undo.UndoCount();
    const EditResult moved = ShiftMarkedEvents(m_sequence, m_undo, m_hooks.Reports(), kMarkShift, amount);
    if (moved == EditResult::Done) {
        MendNotePairs(movedAlone, m_undo.UndoCount() > records);
        // A shift can move events of every selected track, so all 64 tracks take their counts
        // again.
        for (int t = 1; t <= 64; ++t)
            RefreshTrackCounts(t);
    }
    m_hooks.Views().Thaw();
    // A shift that did not complete returns its own result, after the views are thawed.
    if (moved != EditResult::Done) return moved;
    m_hooks.Views().Redraw();
    m_hooks.Views().Refill();
    m_modified = true;
    return EditResult::Done;
}

std::optional<FromThruTicks> MidiDocModel::SetFromThru(uint32_t from, uint32_t thru)
{
    // While playing, no dialog opens and the markers stay as they were.
    if (Playing()) return std::nullopt;
    const auto chosen = m_hooks.Dialogs().FromThru(m_sequence, FromThruTicks{from, thru});
    // A marker past the song's last position is refused as every time a command sets.
    if (chosen && std::max(chosen->from, chosen->thru) > LastWritableTick(m_sequence)) {
        m_hooks.Reports().Report(LateTimeMessage(m_sequence, "SetFromThru"));
        return std::nullopt;
    }
    return chosen;
}

EditResult MidiDocModel::ChangeDivision()
{
    if (Playing()) return EditResult::RefusedWhilePlaying;
    if (m_tracks.empty()) return EditResult::Unavailable;
    const auto division = m_hooks.Dialogs().MidiClock(m_division);
    if (!division) return EditResult::Cancelled;
    // The same division or zero changes nothing.
    if (*division == m_division || *division == 0) return EditResult::Nothing;
    // The song's times change with the division: the last one stays within
    // the limit of a song at the new division.
    const uint64_t last = m_sequence.GetEventCount() ? m_sequence.GetEvents().back()->time : 0;
    // The time is scaled with rounding in 64 bits: the last event at 9600 going from 480 to 960
    // gives (9600 * 960 + 240) / 480 = 19200.
    if ((last * *division + m_division / 2) / m_division > LastWritableTickAt(m_sequence, *division)) {
        DocMessage m;
        m.uiText = "At %s ticks per quarter note the song would run past the last position of a song that the "
                   "program can save and open again.";
        m.extra = std::to_string(*division);
        m.caption = "ChangeDivision";
        m_hooks.Reports().Report(m);
        return EditResult::Failed;
    }
    // A failed conversion returns before the division is stored, so the document keeps its old
    // division.
    if (m_sequence.ChangeDivision(m_division, *division) != 0) return EditResult::Failed;
    m_division = *division;
    // The recorded ticks are in the old division.
    m_undo.ClearAll();
    m_hooks.Views().RebuildBarList();
    m_hooks.Views().Redraw();
    m_hooks.Views().Refill();
    m_modified = true;
    return EditResult::Done;
}

EditResult MidiDocModel::GoToPosition(uint32_t tick)
{
    if (Playing()) return EditResult::RefusedWhilePlaying;
    const auto chosen = m_hooks.Dialogs().GoTo(m_sequence, tick);
    if (!chosen) return EditResult::Cancelled;
    // The check applies to the chosen position, not to the one passed in.
    if (*chosen > LastWritableTick(m_sequence)) {
        m_hooks.Reports().Report(LateTimeMessage(m_sequence, "GoToPosition"));
        return EditResult::Failed;
    }
    m_hooks.Views().GoToPosition(*chosen);
    return EditResult::Done;
}

EditResult MidiDocModel::TrackRecordInput(int focusedRow)
{
    if (Playing()) return EditResult::RefusedWhilePlaying;
    if (m_tracks.empty()) return EditResult::Unavailable;
    // There are always 64 codes, one per track record; the check above ensures the records exist.
    std::array<uint32_t, 64> codes{};
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = m_tracks[i].recordChannel;
    const auto chosen =
        m_hooks.Dialogs().RecordInput(codes, focusedRow >= 0 && focusedRow < kTrackRecordCount ? focusedRow : 64);
    if (!chosen) return EditResult::Cancelled;
    // All 64 record input channels take the dialog's answer; this records no undo and leaves the
    // document's modified flag unchanged.
    for (size_t i = 0; i < codes.size(); ++i)
        m_tracks[i].recordChannel = (*chosen)[i];
    m_hooks.Views().Redraw();
    return EditResult::Done;
}

EditResult MidiDocModel::MidiRecordSettings()
{
    if (Playing()) return EditResult::RefusedWhilePlaying;
    const auto chosen = m_hooks.Dialogs().RecordSettings(m_RecordEchoChannels);
    if (!chosen) return EditResult::Cancelled;
    // The echo mask is replaced whole; bit n echoes channel n + 1.
    m_RecordEchoChannels = *chosen;
    return EditResult::Done;
}

// ---- Track properties ------------------------------------------------------

EditResult MidiDocModel::OnEditMidiTrackProperties(int focusedRow, int column)
{
    if (Playing()) return EditResult::RefusedWhilePlaying;
    // A missing record, whether no row is focused or the row is out of range, gives a message
    // here, unlike EditMidiTrackProperties, which returns Nothing silently.
    if (!TrackRecord(focusedRow)) {
        Report(kMsgNoFocusedItem, "OnEditMidiTrackProperties");
        return EditResult::Nothing;
    }
    return EditMidiTrackProperties(focusedRow, column);
}

EditResult MidiDocModel::EditMidiTrackProperties(int row, int column)
{
    if (Playing()) return EditResult::RefusedWhilePlaying;
    CTrackInfo* record = TrackRecord(row);
    if (!record) return EditResult::Nothing;
    TrackPropertiesValues values;
    values.track = row + 1;
    values.column = column;
    values.name = cp1252ToUtf8(record->name);
    values.input = record->recordChannel;
    values.channel = record->channel;
    values.port = record->port;
    values.bank = record->bank;
    values.program = record->program;
    values.volume = record->volume;
    values.pan = record->pan;
    const int track = row + 1;
    // Channel events exist when the record names a channel (0..15) or the track's table has seen
    // channel events.
    const bool channelEvents = record->channel < 16 || m_sequence.GetTrack(track)->channelSeen;
    values.channelEvents = channelEvents;
    const auto chosen = m_hooks.Dialogs().TrackProperties(values);
    if (!chosen) return EditResult::Cancelled;
    if (!chosen->changed) return EditResult::Nothing;
    // A track without channel events stores its first values only as events
    // of the channel chosen for it: without one they would be lost, so
    // nothing changes and the user is asked for a channel.
    if (!channelEvents && chosen->channel >= 16 &&
        (chosen->bank != record->bank || chosen->program != record->program || chosen->volume != record->volume ||
         chosen->pan != record->pan)) {
        DocMessage m;
        m.uiText = TrackPropertiesDlgModel::kNeedsChannelText;
        m.caption = "EditMidiTrackProperties";
        m_hooks.Reports().Report(m);
        return EditResult::Failed;
    }

    // The setters work on the track's events of the channel it has now; a
    // new channel is the last change. A track without channel events (a new
    // one) has its first values written as events of the channel chosen for it.
    const uint8_t channel = channelEvents ? record->channel : chosen->channel;
    const bool hadEvents = record->totalEvents > 0;
    std::string name = utf8ToCp1252(chosen->name);
    // The name is cut to 256 bytes after conversion to Windows-1252, the most the name event
    // stores.
    if (name.size() > 256) name.resize(256);
    // The record goes first into the group, so that Undo gives the track
    // back the values it shows.
    uint32_t groupStart = 1;
    // A record that succeeds (a result of 0 or more) opens the group, and each setter then joins
    // it; when it fails, the first setter that writes opens the group.
    if (m_undo.RecordTrackAction(*record, *m_sequence.GetTrack(track), UndoModify, 1, row, row) >= 0) groupStart = 0;
    bool ok = true;
    // The changes run in order (name, port, bank, program, volume, pan), each only when it
    // differs, and the first failure stops the rest.
    if (ok && name != record->name) ok = SetTrackName(name, track, groupStart) != 0;
    if (ok && chosen->port != record->port) ok = SetTrackPort(uint8_t(chosen->port), track, groupStart) != 0;
    if (ok && chosen->bank != record->bank) ok = SetTrackBank(chosen->bank, track, channel, groupStart) != 0;
    if (ok && chosen->program != record->program)
        ok = SetTrackProgram(chosen->program, track, channel, groupStart) != 0;
    if (ok && chosen->volume != record->volume) ok = SetTrackVolume(chosen->volume, track, channel, groupStart) != 0;
    if (ok && chosen->pan != record->pan) ok = SetTrackPan(chosen->pan, track, channel, groupStart) != 0;
    if (!ok) {
        // What the command changed is taken back; the document stays open.
        m_undo.RollBackOpenGroup();
        m_sequence.Renumber(0);
        RefreshTrackCounts(track);
        Report(kMsgCannotChangeTrackProperties, "EditMidiTrackProperties", DocMessage::Icon::Stop);
        return EditResult::Failed;
    }
    // The record is fetched again after the setters ran, before its fields are written.
    record = TrackRecord(row);
    // The record keeps only the first kTrackNameLength characters, while the event keeps up to 256
    // bytes.
    record->name = name.substr(0, kTrackNameLength);
    record->port = uint8_t(chosen->port);
    record->bank = chosen->bank;
    record->program = chosen->program;
    record->volume = chosen->volume;
    record->pan = chosen->pan;
    // The input channel is only a record field, so no setter runs for it.
    record->recordChannel = chosen->input;
    if (chosen->channel != record->channel) {
        record->channel = chosen->channel;
        m_sequence.GetTrack(track)->channel = chosen->channel;
        // The channel counts as seen only when it is a real channel, 0..15.
        m_sequence.GetTrack(track)->channelSeen = chosen->channel < 16 ? 1 : 0;
    }
    m_sequence.Renumber(0);
    RefreshTrackCounts(track);
    if (!hadEvents && record->totalEvents > 0) {
        // The prepared track is in use and sounds.
        record->hasEvents = 1;
        record->play = 1;
    }
    m_hooks.Views().Redraw();
    m_hooks.Views().Refill();
    m_modified = true;
    return EditResult::Done;
}

EditResult MidiDocModel::RenameTrack(int row, const std::string& nameUtf8)
{
    if (Playing()) return EditResult::RefusedWhilePlaying;
    CTrackInfo* record = TrackRecord(row);
    if (!record) return EditResult::Nothing;
    // The name is stored in Windows-1252, cut to 256 bytes as in the properties dialog.
    std::string name = utf8ToCp1252(nameUtf8);
    if (name.size() > 256) name.resize(256);
    if (name == record->name) return EditResult::Nothing;
    const int track = row + 1;
    // The record goes first into the group, so that Undo gives the row its name back.
    uint32_t groupStart = 1;
    const bool recorded = m_undo.RecordTrackAction(*record, *m_sequence.GetTrack(track), UndoModify, 1, row, row) >= 0;
    if (recorded) groupStart = 0;
    // If the record could not be made, no group is open, so there is nothing to roll back.
    if (!recorded || SetTrackName(name, track, groupStart) == 0) {
        if (recorded) m_undo.RollBackOpenGroup();
        m_sequence.Renumber(0);
        RefreshTrackCounts(track);
        Report(kMsgCannotChangeTrackProperties, "RenameTrack", DocMessage::Icon::Stop);
        return EditResult::Failed;
    }
    TrackRecord(row)->name = name.substr(0, kTrackNameLength);
    m_sequence.Renumber(0);
    RefreshTrackCounts(track);
    m_hooks.Views().Redraw();
    m_modified = true;
    return EditResult::Done;
}

// ---- Track setters ---------------------------------------------------------

int64_t MidiDocModel::FindFirstOfKind(int track, uint8_t group, int controller, uint8_t channel) const
{
    // This returns the first event in the sequence that is a first value of the track with the
    // given status group. A controller of -1 matches any controller, and a channel of 16 or more
    // matches any channel. It returns -1 when there is none.
    for (size_t i = 0; i < m_sequence.GetEventCount(); ++i) {
        const CMidiEvent& e = *m_sequence.GetEvent(i);
        if (e.track != track || !(e.flags & CMidiEvent::kInitialValue) || (e.status & 0xF0) != group) continue;
        if (controller >= 0 && eventDataByte(e, 0) != controller) continue;
        if (channel < 16 && (e.status & 0x0F) != channel) continue;
        return int64_t(i);
    }
    return -1;
}

size_t MidiDocModel::InitialValuePlace() const
{
    for (size_t i = 0; i < m_sequence.GetEventCount(); ++i) {
        const CMidiEvent& e = *m_sequence.GetEvent(i);
        const uint8_t group = e.status & 0xF0;
        // The place is the first event that is either not at time 0 or a note-on or note-off. New
        // first values therefore go after every time-0 non-note event and before the first note:
        // in [tempo at 0, CC7 at 0, note-on at 0] it is 2.
        if (e.time != 0 || (isChannelStatus(e.status) && (group == 0x80 || group == 0x90))) return i;
    }
    // With no such event, and in an empty sequence, the place is the end of the sequence.
    return m_sequence.GetEventCount();
}

bool MidiDocModel::InsertInitialEvent(std::unique_ptr<CMidiEvent> e, uint32_t& groupStart)
{
    const int track = e->track;
    const size_t at = InitialValuePlace();
    m_sequence.InsertEvent(at, std::move(e));
    // Numbering runs before the insertion is recorded, so the recorded event carries its new
    // number and place; this always returns true.
    m_sequence.Renumber(0);
    m_undo.RecordAction(UndoTargetEvent, *m_sequence.GetEvent(at), UndoInsert, groupStart, int32_t(at), -1);
    groupStart = 0;
    RefreshTrackCounts(track);
    return true;
}

uint32_t MidiDocModel::SetTrackController(uint8_t controller, uint8_t value, int track, uint8_t channel,
                                          uint32_t& groupStart)
{
    CMidiParserEx::Track* table = m_sequence.GetTrack(track);
    if (track < 1 || track > 64 || !table) return 0;
    // Controller 7 checks the volume flag, 10 the pan flag and 0 the bank MSB flag; any other
    // controller, here 32, checks the bank LSB flag.
    const bool present = controller == 7 ? table->volumeSeen : controller == 10 ? table->panSeen
                         : controller == 0 ? table->bankMsbSeen : table->bankLsbSeen;
    // The events are searched only when the table says such a first value exists.
    const int64_t found = present ? FindFirstOfKind(track, 0xB0, controller, channel) : -1;
    if (found >= 0) {
        CMidiEvent& e = *m_sequence.GetEvent(size_t(found));
        m_undo.RecordAction(UndoTargetEvent, e, UndoModify, groupStart, int32_t(found), int32_t(found));
        groupStart = 0;
        // The found event is rewritten whole, controller and value with a length of 2, and the
        // table takes the new value.
        e.data[0] = controller;
        e.data[1] = value;
        e.length = 2;
        switch (controller) {
        case 7:
            table->volume = value;
            break;
        case 10:
            table->pan = value;
            break;
        case 0:
            table->bankMsb = value;
            break;
        default:
            table->bankLsb = value;
            break;
        }
    } else if (channel < 16) {
        auto e = MidiDocAllocator::NewEvent();
        if (!e || !MidiDocAllocator::Resize(e->data, kChannelBuffer)) return 0;
        e->status = uint8_t(0xB0 | channel);
        e->data[0] = controller;
        e->data[1] = value;
        e->length = 2;
        e->paired = 1;
        e->flags = CMidiEvent::kInitialValue;
        e->track = uint8_t(track);
        // The event goes at the first-value place, and the insertion joins or opens the group.
        InsertInitialEvent(std::move(e), groupStart);
    }
    m_sequence.SetTrackModified(track, 1);
    m_modified = true;
    return 1;
}

uint32_t MidiDocModel::SetTrackVolume(uint8_t value, int track, uint8_t channel, uint32_t& groupStart)
{
    return SetTrackController(7, value, track, channel, groupStart);
}

uint32_t MidiDocModel::SetTrackPan(uint8_t value, int track, uint8_t channel, uint32_t& groupStart)
{
    return SetTrackController(10, value, track, channel, groupStart);
}

uint32_t MidiDocModel::SetTrackMeta(uint8_t type, std::span<const uint8_t> data, uint8_t flag, int track,
                                    uint32_t& groupStart)
{
    CMidiParserEx::Track* table = m_sequence.GetTrack(track);
    if (track < 1 || track > 64 || !table) return 0;
    uint8_t lengthBytes[4];
    // The data length is written as a MIDI variable-length number of one to four bytes.
    const int n = WriteMidiVarLen(uint32_t(data.size()), lengthBytes);
    const size_t rawLength = 2 + size_t(n) + data.size();
    std::vector<uint8_t> raw;
    if (!MidiDocAllocator::Resize(raw, rawLength)) return 0;
    // A name "Bass" gives FF 03 04 'B' 'a' 's' 's', a raw length of 7.
    raw[0] = 0xFF;
    raw[1] = type;
    std::copy(lengthBytes, lengthBytes + n, raw.begin() + 2);
    std::copy(data.begin(), data.end(), raw.begin() + 2 + n);
    int64_t found = -1;
    // Name events (type 3) are looked for only when the table has seen a name, and port events
    // only when it has seen a port; a match needs the track, the meta type and the flag.
    if (type == 0x03 ? table->nameSeen : table->portSeen)
        for (size_t i = 0; i < m_sequence.GetEventCount() && found < 0; ++i) {
            const CMidiEvent& e = *m_sequence.GetEvent(i);
            if (e.track == track && MetaType(e) == type && (e.flags & flag)) found = int64_t(i);
        }
    if (found >= 0) {
        CMidiEvent& e = *m_sequence.GetEvent(size_t(found));
        m_undo.RecordAction(UndoTargetEvent, e, UndoModify, groupStart, int32_t(found), int32_t(found));
        groupStart = 0;
        // The event's data is replaced by the new bytes through a swap.
        e.data.swap(raw);
        e.length = uint32_t(rawLength);
        if (type == 0x03) {
            // The table keeps at most kTrackNameLength bytes of the name.
            table->name.assign(data.begin(), data.begin() + std::ptrdiff_t(std::min(data.size(), kTrackNameLength)));
        } else if (!data.empty()) {
            table->port = data[0];
        }
    } else if (type != 0x03 || !data.empty()) {
        auto e = MidiDocAllocator::NewEvent();
        if (!e) return 0;
        e->data.swap(raw);
        e->length = uint32_t(rawLength);
        e->status = 0xFF;
        e->paired = 1;
        e->flags = flag;
        e->track = uint8_t(track);
        InsertInitialEvent(std::move(e), groupStart);
    }
    m_sequence.SetTrackModified(track, 1);
    m_modified = true;
    return 1;
}

uint32_t MidiDocModel::SetTrackName(const std::string& name, int track, uint32_t& groupStart)
{
    // The name is cut to 256 bytes and passed as raw bytes, with no conversion.
    const std::string_view cut = std::string_view(name).substr(0, 256);
    return SetTrackMeta(0x03, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(cut.data()), cut.size()),
                        CMidiEvent::kTrackName, track, groupStart);
}

uint32_t MidiDocModel::SetTrackPort(uint8_t port, int track, uint32_t& groupStart)
{
    // The port event carries one data byte, the port number.
    const uint8_t data[1] = {port};
    return SetTrackMeta(0x21, data, CMidiEvent::kFirstPort, track, groupStart);
}

uint32_t MidiDocModel::SetTrackProgram(uint8_t program, int track, uint8_t channel, uint32_t& groupStart)
{
    CMidiParserEx::Track* table = m_sequence.GetTrack(track);
    if (track < 1 || track > 64 || !table) return 0;
    const int64_t found = table->programSeen ? FindFirstOfKind(track, 0xC0, -1, channel) : -1;
    // A program below 0xFF is set or made; 0xFF removes the track's first program change.
    if (program < 0xFF) {
        if (found >= 0) {
            CMidiEvent& e = *m_sequence.GetEvent(size_t(found));
            m_undo.RecordAction(UndoTargetEvent, e, UndoModify, groupStart, int32_t(found), int32_t(found));
            groupStart = 0;
            e.data[0] = program;
        } else if (channel < 16) {
            auto e = MidiDocAllocator::NewEvent();
            if (!e || !MidiDocAllocator::Resize(e->data, kChannelBuffer)) return 0;
            e->status = uint8_t(0xC0 | channel);
            e->data[0] = program;
            e->length = 1;
            e->paired = 1;
            e->flags = CMidiEvent::kInitialValue;
            e->track = uint8_t(track);
            InsertInitialEvent(std::move(e), groupStart);
        }
        table->program = program;
        table->programSeen = 1;
    } else if (found >= 0) {
        m_undo.RecordAction(UndoTargetEvent, *m_sequence.GetEvent(size_t(found)), UndoDelete, groupStart,
                            int32_t(found), -1);
        groupStart = 0;
        m_sequence.RemoveEvent(size_t(found));
        m_sequence.Renumber(0);
        RefreshTrackCounts(track);
        // The removal is recorded before the event goes, and the table then says no program is
        // present.
        table->programSeen = 0;
    } else {
        table->programSeen = 0;
    }
    m_sequence.SetTrackModified(track, 1);
    m_modified = true;
    return 1;
}

uint32_t MidiDocModel::SetTrackBank(uint16_t bank, int track, uint8_t channel, uint32_t& groupStart)
{
    CMidiParserEx::Track* table = m_sequence.GetTrack(track);
    if (track < 1 || track > 64 || !table) return 0;
    // The bank splits into MSB and LSB: 0x0105 gives an MSB of 1 and an LSB of 5.
    const uint8_t msb = uint8_t(bank >> 8), lsb = uint8_t(bank & 0xFF);
    if (msb != 0xFF) {
        // The MSB controller (0) is written before the LSB (32), each found or made through
        // SetTrackController.
        if (!SetTrackController(0, msb, track, channel, groupStart)) return 0;
        if (!SetTrackController(32, lsb, track, channel, groupStart)) return 0;
        table->bankMsb = msb;
        table->bankLsb = lsb;
        table->bankMsbSeen = table->bankLsbSeen = 1;
        return 1;
    }
    // A bank MSB of 255: the track has no bank
    for (int controller : {0, 32}) {
        const bool present = controller == 0 ? table->bankMsbSeen : table->bankLsbSeen;
        const int64_t found = present ? FindFirstOfKind(track, 0xB0, controller, channel) : -1;
        if (found < 0) continue;
        m_undo.RecordAction(UndoTargetEvent, *m_sequence.GetEvent(size_t(found)), UndoDelete, groupStart,
                            int32_t(found), -1);
        groupStart = 0;
        m_sequence.RemoveEvent(size_t(found));
        m_sequence.Renumber(0);
    }
    table->bankMsbSeen = table->bankLsbSeen = 0;
    RefreshTrackCounts(track);
    m_sequence.SetTrackModified(track, 1);
    m_modified = true;
    // A nonzero result that differs from 1, so callers such as EditMidiTrackProperties treat it as
    // success.
    return 0xFF00;
}

} // namespace zib
