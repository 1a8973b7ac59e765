// The edits of the event lists: committed cells, the event code, create,
// delete, transpose, shift and the text dump.
#include "mididoc/core/EventListModel.h"

#include "midi/CMidiParserEx.h"
#include "midi/MidiEventKind.h"
#include "midi/MidiVarLen.h"
#include "mididoc/core/CUndoManager.h"
#include "mididoc/core/EventListDump.h"
#include "mididoc/core/EventListOwner.h"
#include "mididoc/core/EventSnapshot.h"
#include "mididoc/core/MarkedEventShift.h"
#include "mididoc/core/MidiDocAllocator.h"
#include "mididoc/core/MidiDocMessages.h"
#include "mididoc/core/MidiDocModel.h"
#include "mididoc/core/PairIndex.h"
#include "mididoc/core/SequenceEdits.h"
#include "mididoc/core/WritableTime.h"
#include "platform/Cp1252.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <limits>

namespace zib {

namespace {

// Channel events get six data bytes however few they use. This lets later edits write data[0] and
// data[1], and switch an event's kind, without growing the buffer.
constexpr size_t kChannelBuffer = 6;

// True for note-off (0x8n) and note-on (0x9n) statuses on any channel.
bool isNoteGroup(uint8_t status)
{
    return (status & 0xF0) == 0x80 || (status & 0xF0) == 0x90;
}

// A channel event with the six-byte buffer of its kind
std::unique_ptr<CMidiEvent> newChannelEvent(uint8_t status, uint8_t data1, uint8_t data2, uint32_t length)
{
    // Returns null when either the event or its buffer cannot be allocated, so callers test one
    // pointer.
    auto e = MidiDocAllocator::NewEvent();
    if (!e || !MidiDocAllocator::Resize(e->data, kChannelBuffer)) return nullptr;
    e->status = status;
    e->data[0] = data1;
    e->data[1] = data2;
    // length counts the data bytes in use, separate from the buffer size: 2 for note events, 1 for
    // program change and channel pressure.
    e->length = length;
    return e;
}

} // namespace

// ---- Shared steps of the edits ---------------------------------------------

void EventListModel::Modified(int track)
{
    // The track number is masked to 0-255 for the sequence. A negative track skips the sequence
    // flag, but the document is still marked modified.
    if (CMidiParserEx* sequence = Sequence(); sequence && track >= 0) sequence->SetTrackModified(track & 255, 1);
    m_owner.ListSetModified();
}

void EventListModel::TrackCountsChanged(int track)
{
    // Only a document owner keeps per-track counts; without one, this does nothing.
    if (MidiDocModel* doc = m_owner.ListDocument()) doc->RefreshTrackCounts(track);
}

bool EventListModel::RecordModify(const CMidiEvent& e, uint32_t groupStart, size_t index, size_t second)
{
    // Success means the undo manager returned a non-negative result. Callers pass groupStart 1 for
    // an edit's first action and 0 for the ones that follow, so the actions form one group.
    return m_owner.ListUndo().RecordAction(UndoTargetEvent, e, UndoModify, groupStart, int32_t(index),
                                           int32_t(second)) >= 0;
}

bool EventListModel::RecordInsert(size_t index, uint32_t groupStart)
{
    const CMidiEvent* e = Sequence()->GetEvent(index);
    // Records whatever event now sits at index, so it must be called after the insert. It returns
    // false when the index holds nothing.
    return e && m_owner.ListUndo().RecordAction(UndoTargetEvent, *e, UndoInsert, groupStart, int32_t(index), -1) >= 0;
}

size_t EventListModel::InsertAfter(size_t index, std::unique_ptr<CMidiEvent> event)
{
    CMidiParserEx& sequence = *Sequence();
    // The insert lands just after index, clamped to the end. For example, index 9 in a 10-event
    // sequence inserts at 10.
    const size_t at = std::min(index + 1, sequence.GetEventCount());
    // The track is read before the move, since event is empty afterwards.
    const int track = event->track;
    sequence.InsertEvent(at, std::move(event));
    sequence.GetEvent(at)->index = uint32_t(at);
    TrackCountsChanged(track);
    return at;
}

uint32_t EventListModel::TicksPerBeatAt(uint32_t time) const
{
    CMidiParserEx& sequence = *Sequence();
    uint32_t measure = 0, beat = 0, tick = 0;
    // When the tick cannot be placed in a measure, one quarter note is used.
    if (sequence.TickToMbt(time, measure, beat, tick) != 0) return sequence.GetDivision();
    const uint32_t denominator = sequence.GetDenominatorAtMeasure(measure);
    // Scales the quarter to the meter's beat. With division 480, denominator 8 gives 480 * 4 / 8 =
    // 240 ticks and denominator 2 gives 960. A zero denominator falls back to the division.
    return denominator ? uint32_t(sequence.GetDivision()) * 4 / denominator : sequence.GetDivision();
}

std::unique_ptr<CMidiEvent> EventListModel::NewNoteOff(const CMidiEvent& noteOn, uint32_t time)
{
    // The note-off is made as a 0x9n event with velocity 0, on the note-on's status and note, with
    // length 2.
    auto off = newChannelEvent(noteOn.status, eventDataByte(noteOn, 0), 0, 2);
    if (!off) return nullptr;
    off->time = time;
    off->paired = 1;
    off->track = noteOn.track;
    off->pairId = noteOn.pairId;
    // Unlike the note-ons this code creates, the note-off is marked not list-visible.
    off->listVisible = 0;
    SetEventPosition(*Sequence(), *off);
    return off;
}

void EventListModel::ReportNoMemory(std::string_view caption)
{
    DocMessage m;
    m.message = kMsgCannotAllocateEvent;
    m.caption = std::string(caption);
    m_owner.ListHooks().Reports().Report(m);
}

// ---- Note helpers ----------------------------------------------------------

bool EventListModel::MoveNote(size_t index, uint32_t oldTime, uint32_t newTime, size_t& finalIndex)
{
    CMidiParserEx& sequence = *Sequence();
    CUndoManager& undo = m_owner.ListUndo();
    CMidiEvent& on = *sequence.GetEvent(index);
    // The snapshot is taken before any change, so undo restores the old time. If it cannot be
    // taken, nothing has changed yet.
    EventSnapshot onBefore;
    if (!EventSnapshot::Take(on, onBefore)) return false;
    on.time = newTime;
    SetEventPosition(sequence, on);
    int64_t offIndex = -1;
    // Searches forward for the first later event with the same pairId, and only for a paired
    // note-on.
    if (on.paired)
        for (size_t i = index + 1; i < sequence.GetEventCount() && offIndex < 0; ++i)
            if (sequence.GetEvent(i)->pairId == on.pairId) offIndex = int64_t(i);
    // Without a note-off, only the note-on moves, recorded as a one-action group.
    if (offIndex < 0) {
        finalIndex = MoveEventToTime(index, oldTime, newTime);
        undo.RecordSnapshot(UndoTargetEvent, onBefore, UndoModify, 1, int32_t(index), int32_t(finalIndex));
        return true;
    }
    CMidiEvent& off = *sequence.GetEvent(size_t(offIndex));
    EventSnapshot offBefore;
    if (!EventSnapshot::Take(off, offBefore)) return false;
    const uint32_t offOld = off.time;
    // The note-off moves by the same delta, computed in 64 bits and clamped to the uint32 range.
    // For example, moving a note-on from 480 to 240 moves its note-off from 720 to 480, and a
    // result below 0 ends at 0.
    const int64_t shifted = int64_t(off.time) + int64_t(newTime) - int64_t(oldTime);
    const uint32_t offNew = uint32_t(std::clamp<int64_t>(shifted, 0, std::numeric_limits<uint32_t>::max()));
    off.time = offNew;
    SetEventPosition(sequence, off);
    // Moving earlier the note-on goes first, moving later its note-off, so
    // that neither passes the other.
    if (newTime < oldTime) {
        // In both branches, whichever event moves first opens the undo group (1) and the second
        // joins it (0).
        finalIndex = MoveEventToTime(index, oldTime, newTime);
        undo.RecordSnapshot(UndoTargetEvent, onBefore, UndoModify, 1, int32_t(index), int32_t(finalIndex));
        const size_t offFinal = MoveEventToTime(size_t(offIndex), offOld, offNew);
        undo.RecordSnapshot(UndoTargetEvent, offBefore, UndoModify, 0, int32_t(offIndex), int32_t(offFinal));
    } else {
        const size_t offFinal = MoveEventToTime(size_t(offIndex), offOld, offNew);
        undo.RecordSnapshot(UndoTargetEvent, offBefore, UndoModify, 1, int32_t(offIndex), int32_t(offFinal));
        finalIndex = MoveEventToTime(index, oldTime, newTime);
        undo.RecordSnapshot(UndoTargetEvent, onBefore, UndoModify, 0, int32_t(index), int32_t(finalIndex));
    }
    return true;
}

bool EventListModel::SetNoteChannel(size_t index, uint8_t status)
{
    CMidiParserEx& sequence = *Sequence();
    CMidiEvent& on = *sequence.GetEvent(index);
    // The note-on's change opens the undo group, and its partner's change joins it.
    RecordModify(on, 1, index, index);
    on.status = status;
    const int64_t partner = FindPartnerEvent(index);
    if (partner >= 0) {
        CMidiEvent& off = *sequence.GetEvent(size_t(partner));
        RecordModify(off, 0, size_t(partner), size_t(partner));
        // The note-off keeps its kind (a 0x8n note-off stays one) and takes the channel.
        off.status = uint8_t((off.status & 0xF0) | (status & 0x0F));
        // Only the partner's track is flagged here; CommitCellEdit flags the note-on's track
        // before calling.
        Modified(off.track);
    }
    return true;
}

bool EventListModel::SetNoteNumber(size_t index, uint8_t note, uint32_t groupStart, const PairIndex* pairs)
{
    CMidiParserEx& sequence = *Sequence();
    CMidiEvent& on = *sequence.GetEvent(index);
    RecordModify(on, groupStart, index, index);
    on.data[0] = note;
    // When pairs is given, as from TransposeEvents, one index serves the whole batch.
    // CommitCellEdit passes null. Unpaired note-ons skip the partner.
    const int64_t partner = on.paired ? PartnerOf(index, pairs) : -1;
    if (partner >= 0) {
        CMidiEvent& off = *sequence.GetEvent(size_t(partner));
        RecordModify(off, 0, size_t(partner), size_t(partner));
        // A note-off with an empty buffer keeps its data.
        if (!off.data.empty()) off.data[0] = note;
    }
    return true;
}

bool EventListModel::SetNoteDuration(size_t index, uint32_t duration)
{
    CMidiParserEx& sequence = *Sequence();
    CMidiEvent& on = *sequence.GetEvent(index);
    RecordModify(on, 1, index, index);
    on.duration = duration;
    const int64_t partner = FindPartnerEvent(index);
    // With no partner, only the duration changes, and the result is true.
    if (partner < 0) return true;
    CMidiEvent& off = *sequence.GetEvent(size_t(partner));
    EventSnapshot before;
    if (!EventSnapshot::Take(off, before)) return false;
    const uint32_t oldTime = off.time;
    // The note-off lands at the note-on's time plus the duration, capped at UINT32_MAX. For
    // example, a note-on at 960 with duration 240 puts its note-off at 1200.
    const uint32_t newTime = uint32_t(std::min<uint64_t>(uint64_t(on.time) + duration, UINT32_MAX));
    off.time = newTime;
    SetEventPosition(sequence, off);
    // The note-off's move is recorded as a snapshot that joins the note-on's undo group.
    const size_t final = MoveEventToTime(size_t(partner), oldTime, newTime);
    m_owner.ListUndo().RecordSnapshot(UndoTargetEvent, before, UndoModify, 0, int32_t(partner), int32_t(final));
    return true;
}

// ---- Committing a cell -----------------------------------------------------

EditResult EventListModel::CommitTime(CMidiEvent& e, uint32_t newTime)
{
    CMidiParserEx& sequence = *Sequence();
    const size_t index = e.index;
    const uint32_t oldTime = e.time;
    Modified(e.track);
    // The mark lets SelectMarkedRow find the event's row after RefillRows, wherever the move put
    // it.
    e.state = kMarkSelectAgain;
    size_t final = index;
    // A note-on moves together with its note-off; any other event moves alone.
    if (isNoteOn(e)) {
        if (!MoveNote(index, oldTime, newTime, final)) {
            e.state = 0;
            ReportNoMemory("CommitCellEdit");
            return EditResult::Failed;
        }
    } else {
        EventSnapshot before;
        if (!EventSnapshot::Take(e, before)) {
            e.state = 0;
            ReportNoMemory("CommitCellEdit");
            return EditResult::Failed;
        }
        // The snapshot stores state 0, so an undo does not bring the selection mark back.
        before.state = 0;
        e.time = newTime;
        SetEventPosition(sequence, e);
        final = MoveEventToTime(index, oldTime, newTime);
        m_owner.ListUndo().RecordSnapshot(UndoTargetEvent, before, UndoModify, 1, int32_t(index), int32_t(final));
    }
    RefillRows();
    SelectMarkedRow();
    // A list that follows the player also moves the player to the new time.
    if (m_policy.FollowsPlayer()) m_owner.ListHooks().Views().GoToPosition(newTime);
    return EditResult::Done;
}

EditResult EventListModel::CommitMetaText(CMidiEvent& e, const std::string& utf8)
{
    // The text is stored in Windows-1252 and cut to 255 bytes.
    std::string text = utf8ToCp1252(utf8);
    if (text.size() > 255) text.resize(255);
    std::span<const uint8_t> old;
    // Text that is unchanged after conversion and cutting, compared byte for byte, is not an edit.
    if (MetaData(e, old) && old.size() == text.size() && std::equal(old.begin(), old.end(), text.begin(), text.end(),
                                                                    [](uint8_t a, char b) { return a == uint8_t(b); }))
        return EditResult::Nothing;
    uint8_t lengthBytes[4];
    // The length is written as a MIDI variable-length quantity: 1 byte up to 127, 2 bytes up to
    // 255. For example, 200 bytes of text give rawLength 2 + 2 + 200 = 204.
    const int n = WriteMidiVarLen(uint32_t(text.size()), lengthBytes);
    const size_t rawLength = 2 + size_t(n) + text.size();
    std::vector<uint8_t> raw;
    // The new buffer is at least as large as the old one, and it is built before anything changes,
    // so a failed allocation leaves the event and the undo history untouched.
    if (!MidiDocAllocator::Resize(raw, std::max(rawLength, e.data.size()))) {
        ReportNoMemory("CommitCellEdit");
        return EditResult::Failed;
    }
    RecordModify(e, 1, e.index, e.index);
    const uint8_t type = eventDataByte(e, 1);
    raw[0] = 0xFF;
    raw[1] = type;
    std::copy(lengthBytes, lengthBytes + n, raw.begin() + 2);
    std::copy(text.begin(), text.end(), raw.begin() + 2 + n);
    // The swap leaves the old buffer in raw, which is freed on return.
    e.data.swap(raw);
    e.length = uint32_t(rawLength);
    Modified(e.track);
    return EditResult::Done;
}

// An unpaired note-off row that gets a velocity or a duration becomes a note
// with its own note-off (at its time, or at time + duration).
EditResult EventListModel::CommitNoteOffValue(CMidiEvent& e, uint8_t velocity, std::optional<uint32_t> duration)
{
    CMidiParserEx& sequence = *Sequence();
    const size_t index = e.index;
    // Without a duration, the new note-off lands at the row's own time.
    const uint32_t length = duration.value_or(0);
    const uint32_t offTime = uint32_t(std::min<uint64_t>(uint64_t(e.time) + length, UINT32_MAX));
    // The new note-off is a 0x9n event with velocity 0, on the row's channel and note, allocated
    // before anything is recorded.
    auto off = newChannelEvent(uint8_t(0x90 | (e.status & 0x0F)), eventDataByte(e, 0), 0, 2);
    if (!off) {
        ReportNoMemory("CommitCellEdit");
        return EditResult::Failed;
    }
    RecordModify(e, 1, index, index);
    e.status = uint8_t(0x90 | (e.status & 0x0F));
    if (e.data.size() < 2 && !MidiDocAllocator::Resize(e.data, kChannelBuffer)) return EditResult::Failed;
    e.data[1] = velocity;
    e.length = 2;
    e.duration = length;
    // A fresh pair id links the row, now a note-on, to the new event.
    e.pairId = sequence.NextPairId();
    e.paired = 1;
    off->time = offTime;
    off->paired = 1;
    off->track = e.track;
    off->pairId = e.pairId;
    SetEventPosition(sequence, *off);
    size_t at = InsertAfter(index, std::move(off));
    // With a duration, the note-off moves from the row's time to its own. Without one, it stays
    // just after the row.
    if (duration) at = MoveEventToTime(at, e.time, offTime);
    RecordInsert(at, 0);
    sequence.Renumber(0);
    Modified(e.track);
    return EditResult::Done;
}

EditResult EventListModel::CommitCellEdit(const CellEditStart& start, const CellEditValue& value)
{
    if (Refused()) return EditResult::RefusedWhilePlaying;
    CMidiParserEx* sequence = Sequence();
    CMidiEvent* e = RowEvent(start.row);
    if (!sequence || !e || start.what != CellEditStart::What::Editor) return EditResult::Nothing;
    // The row's stored index may be stale. Renumbering makes e->index point at e before any edit
    // uses it.
    if (sequence->GetEvent(e->index) != e) sequence->Renumber(0);
    const uint8_t group = e->status & 0xF0;
    const bool channel = isChannelStatus(e->status);
    const bool noteOffRow = channel && isNoteOff(*e);
    // A time past the last one a song may hold (saved, it opens again) is refused.
    auto late = [&](uint64_t time) {
        if (time <= LastWritableTick(*sequence)) return false;
        m_owner.ListHooks().Reports().Report(LateTimeMessage(*sequence, "CommitCellEdit"));
        return true;
    };
    EditResult result = EditResult::Nothing;
    switch (start.column) {
    case kTimeColumn:
    case kPositionColumn:
        if (value.number == e->time) return EditResult::Nothing;
        // A note takes its note-off along.
        if (late(uint64_t(value.number) + (isNoteOn(*e) ? e->duration : 0))) return EditResult::Failed;
        return CommitTime(*e, value.number);
    case kChannelColumn: {
        if (!channel) return EditResult::Nothing;
        // The column shows channels 1-16, and values wrap modulo 16. For example, 10 on a 0x93
        // event gives 0x99, and 0 gives channel 16 (0x9F).
        const uint8_t status = uint8_t(group | ((value.number - 1) & 0x0F));
        if (status == e->status) return EditResult::Nothing;
        Modified(e->track);
        if (isNoteOn(*e)) {
            SetNoteChannel(e->index, status);
        } else {
            RecordModify(*e, 1, e->index, e->index);
            e->status = status;
        }
        result = EditResult::Done;
        break;
    }
    case kDataColumn:
        // statusClass is the kind the editor was opened on; 0xFF means meta text.
        if (start.statusClass == 0xFF) {
            if (value.text == start.text) return EditResult::Nothing;
            result = CommitMetaText(*e, value.text);
            break;
        }
        if (!channel) return EditResult::Nothing;
        // A velocity-0 note-on changes its note number alone. A sounding note-on takes its
        // note-off along through SetNoteNumber.
        if (start.statusClass == 0x90 && group == 0x90) {
            const uint8_t note = uint8_t(std::min<uint32_t>(value.number, 127));
            if (note == eventDataByte(*e, 0)) return EditResult::Nothing;
            if (eventDataByte(*e, 1) == 0) {
                RecordModify(*e, 1, e->index, e->index);
                e->data[0] = note;
            } else {
                SetNoteNumber(e->index, note, 1, nullptr);
            }
        } else if (group == 0xE0) {
            // Pitch bend splits into two 7-bit bytes, low byte first. For example, 8192 gives d1 0
            // and d2 64, and 16383 gives 127 and 127.
            const uint32_t wheel = std::min<uint32_t>(value.number, 16383);
            const uint8_t d1 = uint8_t(wheel & 127), d2 = uint8_t((wheel >> 7) & 127);
            if (d1 == eventDataByte(*e, 0) && d2 == eventDataByte(*e, 1)) return EditResult::Nothing;
            RecordModify(*e, 1, e->index, e->index);
            e->data[0] = d1;
            e->data[1] = d2;
        } else {
            const uint8_t d1 = uint8_t(std::min<uint32_t>(value.number, 127));
            if (d1 == eventDataByte(*e, 0)) return EditResult::Nothing;
            RecordModify(*e, 1, e->index, e->index);
            e->data[0] = d1;
        }
        Modified(e->track);
        result = EditResult::Done;
        break;
    case kValueColumn: {
        if (!channel) return EditResult::Nothing;
        const uint8_t v = uint8_t(std::min<uint32_t>(value.number, 127));
        if (v == eventDataByte(*e, 1)) return EditResult::Nothing;
        // A note-off row given a velocity above 0 becomes a note-on, with a new note-off at its
        // own time.
        if (noteOffRow && v > 0) {
            result = CommitNoteOffValue(*e, v, std::nullopt);
        } else {
            RecordModify(*e, 1, e->index, e->index);
            e->data[1] = v;
            Modified(e->track);
            result = EditResult::Done;
        }
        break;
    }
    case kDurationColumn:
        // The late check covers both a note-on's note-off and the note-off a note-off row would
        // get.
        if ((isNoteOn(*e) || noteOffRow) && late(uint64_t(e->time) + value.number)) return EditResult::Failed;
        if (isNoteOn(*e)) {
            if (value.number == e->duration) return EditResult::Nothing;
            Modified(e->track);
            if (!SetNoteDuration(e->index, value.number)) {
                ReportNoMemory("CommitCellEdit");
                result = EditResult::Failed;
            } else {
                result = EditResult::Done;
            }
            // The sequence is renumbered after a duration change, whether it succeeded or failed.
            sequence->Renumber(0);
        } else if (noteOffRow) {
            // A note-off row keeps its own velocity when it is nonzero, and takes 100 otherwise.
            const uint8_t velocity = eventDataByte(*e, 1) == 0 ? 100 : eventDataByte(*e, 1);
            result = CommitNoteOffValue(*e, velocity, value.number);
        }
        break;
    default:
        return EditResult::Nothing;
    }
    RefillRows();
    return result;
}

// ---- Event code ------------------------------------------------------------

EditResult EventListModel::EditEventCode(int row)
{
    if (Refused()) return EditResult::RefusedWhilePlaying;
    CMidiParserEx* sequence = Sequence();
    CMidiEvent* found = RowEvent(row);
    if (!sequence || !found) return EditResult::Nothing;
    // The index may be stale; renumbering makes e.index point at e before the edit.
    if (sequence->GetEvent(found->index) != found) sequence->Renumber(0);
    CMidiEvent& e = *found;
    const int oldType = MetaType(e);
    const bool oldMeta = e.status == 0xFF;
    // Only channel events and the text (1), lyric (5) and marker (6) metas may change their code.
    if (!isChannelStatus(e.status) && !(oldMeta && (oldType == 1 || oldType == 5 || oldType == 6)))
        return EditResult::Nothing;
    EventCodeDlgValues values;
    values.oldStatus = e.status;
    values.metaType = oldMeta ? uint8_t(oldType) : 0;
    values.docKind = m_owner.ListDocKind();
    values.modelLetter = m_owner.ListModelLetter();
    const auto choice = m_owner.ListHooks().Dialogs().EditEventCode(values);
    if (!choice) return EditResult::Cancelled;
    const uint8_t newStatus = choice->status;
    const bool newMeta = newStatus == 0xFF;
    const bool changed = newStatus != e.status || (oldMeta && newMeta && choice->metaType != oldType);
    // Nothing happens when there is no change, or when a note-off would be turned into a note-on.
    if (!changed || ((e.status & 0xF0) == 0x80 && (newStatus & 0xF0) == 0x90)) return EditResult::Nothing;
    if (newMeta && choice->metaType != 1 && choice->metaType != 5 && choice->metaType != 6) return EditResult::Nothing;

    const uint8_t oldGroup = e.status & 0xF0;
    const uint8_t newGroup = newStatus & 0xF0;
    // A new note-on is made only from an event outside the note group. A note event changing
    // channel within 0x9n makes no new pair.
    const bool newNoteOn = newGroup == 0x90 && !isNoteGroup(e.status);
    // A new note lasts a beat; its note-off may not lie past the last tick a song may hold.
    if (newNoteOn && uint64_t(e.time) + TicksPerBeatAt(e.time) > LastWritableTick(*sequence)) {
        m_owner.ListHooks().Reports().Report(LateTimeMessage(*sequence, "EditEventCode"));
        return EditResult::Failed;
    }
    // What the change needs is had before anything changes.
    std::unique_ptr<CMidiEvent> off;
    std::vector<uint8_t> buffer;
    if (newNoteOn) off = newChannelEvent(newStatus, 0, 0, 2);
    // A meta becoming a channel event needs a new buffer. So does a channel event becoming a meta,
    // when its buffer is under 4 bytes.
    const bool needBuffer = (oldMeta && !newMeta) || (newMeta && !oldMeta && e.data.size() < 4);
    // The buffer is max(6, 4) = 6 bytes, enough for either a channel event or a one-character
    // meta. Both allocations come before the undo record, so a failure changes nothing.
    if ((newNoteOn && !off) || (needBuffer && !MidiDocAllocator::Resize(buffer, std::max<size_t>(kChannelBuffer, 4)))) {
        ReportNoMemory("EditEventCode");
        return EditResult::Failed;
    }

    const size_t index = e.index;
    Modified(e.track);
    RecordModify(e, 1, index, index);
    uint8_t status = newStatus;
    if (oldMeta && !newMeta) {
        // The channel of the first channel event of another listed track, else the dialog's
        for (const auto& other : sequence->GetEvents())
            if (other->track != e.track && other->track <= 64 && m_shown[other->track] && isChannelStatus(other->status)) {
                // The dialog's group is kept, but the channel is taken from that other track's
                // event.
                status = uint8_t(newGroup | (other->status & 0x0F));
                break;
            }
    }
    e.status = status;
    // A new meta holds a one-character text: FF, type, length 1, then the character, for a length
    // of 4.
    auto makeMeta = [&](uint8_t type) {
        if (e.data.size() < 4) e.data.swap(buffer);
        e.data[0] = 0xFF;
        e.data[1] = type;
        e.data[2] = 0x01;
        e.data[3] = 0x2E; // "."
        e.length = 4;
        e.paired = 1;
    };
    if (isNoteGroup(uint8_t(oldGroup))) {
        if (newGroup == 0xC0 || newGroup == 0xD0) e.length = 1;
        if (newMeta) makeMeta(choice->metaType);
        e.duration = 0;
        if (!isNoteGroup(status)) e.paired = 1;
        // The partner note-off is recorded as a delete joining this edit's undo group, then
        // removed from the sequence.
        if (e.pairId >= 0) {
            const int64_t partner = FindPartnerEvent(index);
            e.pairId = -1;
            if (partner >= 0) {
                m_owner.ListUndo().RecordAction(UndoTargetEvent, *sequence->GetEvent(size_t(partner)), UndoDelete, 0,
                                                int32_t(partner), -1);
                const int track = sequence->GetEvent(size_t(partner))->track;
                sequence->RemoveEvent(size_t(partner));
                TrackCountsChanged(track);
            }
            sequence->Renumber(0);
        }
    } else if (oldGroup == 0xA0 || oldGroup == 0xB0 || oldGroup == 0xE0) {
        // Program change (0xCn) and channel pressure (0xDn) use one data byte.
        if (newGroup == 0xC0 || newGroup == 0xD0) e.length = 1;
        if (newMeta) makeMeta(choice->metaType);
    } else if (oldGroup == 0xC0 || oldGroup == 0xD0) {
        if (newMeta) {
            makeMeta(choice->metaType);
        } else if (newGroup != 0xC0 && newGroup != 0xD0) {
            // A one-byte kind becoming a two-byte kind gets a zero second byte.
            e.length = 2;
            e.data[1] = 0;
        }
    } else if (oldMeta && newMeta) {
        // Text, lyric and marker trade their type and keep their text.
        e.data[1] = choice->metaType;
    } else {
        // A meta becoming a channel event takes the zeroed six-byte buffer, with length 2.
        std::fill(buffer.begin(), buffer.end(), 0);
        e.data.swap(buffer);
        e.length = 2;
        e.paired = 1;
    }
    if (newNoteOn) {
        // A zero velocity becomes 100, so the new note-on is not read as a note-off.
        if (e.data[1] == 0) e.data[1] = 100;
        const uint32_t beat = TicksPerBeatAt(e.time);
        e.pairId = sequence->NextPairId();
        e.paired = 1;
        e.duration = beat;
        off->data[0] = e.data[0];
        // The note lasts one beat of the meter at its time, capped at UINT32_MAX. For example, 240
        // ticks at division 480 under an eighth-note denominator.
        off->time = uint32_t(std::min<uint64_t>(uint64_t(e.time) + beat, UINT32_MAX));
        off->paired = 1;
        off->track = e.track;
        off->pairId = e.pairId;
        SetEventPosition(*sequence, *off);
        const uint32_t offTime = off->time;
        // The note-off is inserted after the event and then moved to its time; its final index
        // goes to the undo record.
        const size_t at = MoveEventToTime(InsertAfter(index, std::move(off)), e.time, offTime);
        sequence->Renumber(0);
        RecordInsert(at, 0);
    }
    sequence->Renumber(0);
    RefillRows();
    return EditResult::Done;
}

// ---- Delete and create -----------------------------------------------------

EditResult EventListModel::DeleteSelectedEvents(const std::vector<int>& rows)
{
    if (Refused()) return EditResult::RefusedWhilePlaying;
    CMidiParserEx* sequence = Sequence();
    if (!sequence) return EditResult::Nothing;
    // All states are cleared first, so only marks set here count as deletions.
    for (const auto& ep : sequence->GetEvents())
        ep->state = 0;
    sequence->Renumber(0);
    const PairIndex pairs(*sequence);
    size_t marked = 0;
    for (int row : rows) {
        CMidiEvent* e = RowEvent(row);
        if (!e) continue;
        e->state = kMarkDelete;
        ++marked;
        // Deleting a 0x9n row also deletes its partner, found in the order of the list's sort
        // method.
        if ((e->status & 0xF0) == 0x90) {
            const int64_t partner = pairs.Partner(e->index, m_owner.ListSortMethod());
            if (partner >= 0) sequence->GetEvent(size_t(partner))->state = kMarkDelete;
        }
    }
    if (marked == 0) return EditResult::Nothing;
    uint32_t groupStart = 1;
    std::vector<uint8_t> touched(65, 0);
    // Walks from the last index down; the first deletion recorded opens the undo group.
    for (size_t i = sequence->GetEventCount(); i-- > 0;) {
        const CMidiEvent& e = *sequence->GetEvent(i);
        if (e.state != kMarkDelete) continue;
        m_owner.ListUndo().RecordAction(UndoTargetEvent, e, UndoDelete, groupStart, int32_t(i), -1);
        groupStart = 0;
        // Tracks above 64 share slot 64; only tracks 1 to 64 get their counts refreshed.
        touched[std::min<size_t>(e.track, 64)] = 1;
    }
    sequence->RemoveMarkedEvents(kMarkDelete);
    sequence->Renumber(0);
    for (int t = 1; t <= 64; ++t)
        if (touched[size_t(t)]) TrackCountsChanged(t);
    m_owner.ListSetModified();
    RefillRows();
    return EditResult::Done;
}

EditResult EventListModel::OnCreateEvent(int row, int& newRow)
{
    newRow = -1;
    if (Refused()) return EditResult::RefusedWhilePlaying;
    CMidiParserEx* sequence = Sequence();
    if (!sequence) return EditResult::Nothing;
    sequence->Renumber(0);
    // On the trailing row, the event above it is used as the source.
    int taken = row == TrailingRow() ? row - 1 : row;
    CMidiEvent* source = RowEvent(taken);
    if (!source) taken = -1;
    CMidiEvent* created = nullptr;

    if (sequence->GetEventCount() == 0 || taken < 0) {
        // A one-measure note 60 on the first shown track
        const int track = FirstShownTrack() > 0 ? FirstShownTrack() : 1;
        uint8_t recordChannel = 0;
        if (const MidiDocModel* doc = m_owner.ListDocument())
            if (const CTrackInfo* record = doc->TrackRecord(track - 1)) recordChannel = record->channel;
        const uint8_t channel = m_policy.NewEventChannel(track, recordChannel);
        // The note lasts the length of the first measure.
        const uint32_t length = sequence->GetMeasureLength(0);
        auto on = newChannelEvent(uint8_t(0x90 | channel), 60, 100, 2);
        auto off = newChannelEvent(uint8_t(0x90 | channel), 60, 0, 2);
        if (!on || !off) {
            ReportNoMemory("OnCreateEvent");
            return EditResult::Failed;
        }
        on->duration = length;
        on->track = uint8_t(track);
        on->listVisible = 1;
        on->pairId = sequence->NextPairId();
        on->paired = 1;
        off->time = length;
        off->track = uint8_t(track);
        off->pairId = on->pairId;
        off->paired = 1;
        SetEventPosition(*sequence, *off);
        created = on.get();
        // The note-off is inserted at 0 and moved to its time. The note-on then goes before the
        // first event later than tick 0, which puts it after any events at tick 0.
        sequence->InsertEvent(0, std::move(off));
        const size_t offAt = MoveEventToTime(0, 0, length);
        sequence->Renumber(0);
        RecordInsert(offAt, 1);
        size_t at = sequence->GetEventCount();
        for (size_t i = 0; i < sequence->GetEventCount(); ++i)
            if (sequence->GetEvent(i)->time > 0) {
                at = i;
                break;
            }
        sequence->InsertEvent(at, std::move(on));
        sequence->Renumber(0);
        RecordInsert(at, 0);
        TrackCountsChanged(track);
    } else {
        const size_t index = source->index;
        auto copy = MidiDocAllocator::CopyEvent(*source);
        const bool withOff = isNoteOn(*source) && source->paired;
        std::unique_ptr<CMidiEvent> off;
        // A copy whose buffer is under six bytes is grown; if that fails, it counts as an
        // allocation failure.
        if (copy && copy->data.size() < kChannelBuffer && !MidiDocAllocator::Resize(copy->data, kChannelBuffer))
            copy.reset();
        // The new note-off falls at the source's end, capped at UINT32_MAX.
        if (copy && withOff) off = NewNoteOff(*source, uint32_t(std::min<uint64_t>(uint64_t(source->time) + source->duration, UINT32_MAX)));
        if (!copy || (withOff && !off)) {
            ReportNoMemory("OnCreateEvent");
            return EditResult::Failed;
        }
        copy->state = 0;
        copy->listVisible = 1;
        copy->paired = 1;
        uint32_t groupStart = 1;
        if (withOff) {
            // The copy gets a new pair id, so it does not share a note-off with the source.
            copy->pairId = sequence->NextPairId();
            off->pairId = copy->pairId;
            const uint32_t offTime = off->time;
            // The note-off goes in after the source first. The copy, inserted next just after the
            // source, then lands between the source and the new note-off.
            const size_t at = MoveEventToTime(InsertAfter(index, std::move(off)), source->time, offTime);
            sequence->Renumber(0);
            RecordInsert(at, 1);
            groupStart = 0;
        }
        created = copy.get();
        const size_t at = InsertAfter(index, std::move(copy));
        sequence->Renumber(0);
        RecordInsert(at, groupStart);
    }
    sequence->Renumber(0);
    m_owner.ListSetModified();
    RefillRows();
    // The new event's row becomes the current cell at column 0; if the event has no row, newRow
    // stays -1.
    newRow = RowOfEvent(created);
    if (newRow >= 0) SetCurrentCell(newRow, 0);
    return EditResult::Done;
}

// ---- Transpose, shift and dump ---------------------------------------------

EditResult EventListModel::TransposeEvents(const std::vector<int>& rows)
{
    if (Refused()) return EditResult::RefusedWhilePlaying;
    CMidiParserEx* sequence = Sequence();
    if (!sequence || rows.empty()) return EditResult::Nothing;
    const auto amount = m_owner.ListHooks().Dialogs().TransposeAmount();
    if (!amount) return EditResult::Cancelled;
    if (*amount == 0) return EditResult::Nothing;
    sequence->Renumber(0);
    // One PairIndex serves every row of the batch.
    const PairIndex pairs(*sequence);
    uint32_t groupStart = 1;
    for (int row : rows) {
        CMidiEvent* e = RowEvent(row);
        if (!e || !isChannelStatus(e->status)) continue;
        const uint8_t group = e->status & 0xF0;
        // Only note-off, note-on and polyphonic pressure carry a note number.
        if (group != 0x80 && group != 0x90 && group != 0xA0) continue;
        // The sum wraps in uint8, so a result below 0 comes out above 127 and is skipped like any
        // result above 127. For example, note 5 moved by -7 gives 254.
        const uint8_t note = uint8_t(eventDataByte(*e, 0) + *amount);
        if (note > 127 || note == eventDataByte(*e, 0)) continue;
        Modified(e->track);
        // Note events with a nonzero second byte go through SetNoteNumber, which also retunes a
        // paired partner. Pressure and velocity-0 events change alone.
        if (group != 0xA0 && eventDataByte(*e, 1) != 0) {
            SetNoteNumber(e->index, note, groupStart, &pairs);
        } else {
            RecordModify(*e, groupStart, e->index, e->index);
            e->data[0] = note;
        }
        groupStart = 0;
    }
    sequence->Renumber(0);
    RefillRows();
    // Done only if at least one event changed.
    return groupStart == 0 ? EditResult::Done : EditResult::Nothing;
}

EditResult EventListModel::ShiftEvents(const std::vector<int>& rows)
{
    if (Refused()) return EditResult::RefusedWhilePlaying;
    CMidiParserEx* sequence = Sequence();
    if (!sequence || rows.empty()) return EditResult::Nothing;
    // The earliest selected row sets the reference time. The new time from the dialog gives the
    // delta applied to every marked event.
    const CMidiEvent* first = RowEvent(*std::min_element(rows.begin(), rows.end()));
    if (!first) return EditResult::Nothing;
    const uint32_t oldTime = first->time;
    const auto newTime = m_owner.ListHooks().Dialogs().ShiftTo(*sequence, oldTime, oldTime);
    if (!newTime) return EditResult::Cancelled;
    if (*newTime == oldTime) return EditResult::Nothing;

    m_owner.ListHooks().Views().Freeze();
    sequence->Renumber(0); // clears every mark
    const PairIndex pairs(*sequence);
    bool any = false;
    for (int row : rows) {
        CMidiEvent* e = RowEvent(row);
        if (!e) continue;
        e->state = kMarkShift;
        any = true;
        if (isNoteOn(*e) && e->paired) {
            // The later partner of a paired note-on is marked too, so each note keeps its length.
            const int64_t partner = pairs.LaterPartner(e->index);
            if (partner >= 0) sequence->GetEvent(size_t(partner))->state = kMarkShift;
        }
    }
    if (!any) {
        m_owner.ListHooks().Views().Thaw();
        return EditResult::Nothing;
    }
    // The delta may be negative. For example, shifting from 960 to 480 passes -480.
    const EditResult shifted = ShiftMarkedEvents(*sequence, m_owner.ListUndo(), m_owner.ListHooks().Reports(),
                                                 kMarkShift, int64_t(*newTime) - int64_t(oldTime));
    m_owner.ListHooks().Views().Thaw();
    if (shifted == EditResult::Failed) return shifted;
    m_owner.ListSetModified();
    RefillRows();
    return EditResult::Done;
}

EditResult EventListModel::OnUtilDumpToText(std::string_view title)
{
    CMidiParserEx* sequence = Sequence();
    if (!sequence) return EditResult::Nothing;
    // The dump always goes to the same file name in the owner's folder.
    const std::filesystem::path file = m_owner.ListFolder() / "EventListTxtDump.txt";
    if (!m_owner.ListHooks().Dialogs().MayReplaceMadeFile(file, "OnUtilDumpToText")) return EditResult::Cancelled;
    RefillRows();
    const std::string text =
        EventListTextDump(*sequence, utf8ToCp1252(title), m_policy.DumpStyle(), m_owner.ListKeyAlphabet());
    MidiDocReports& reports = m_owner.ListHooks().Reports();
    FileIoFailure failure;
    // The file is written atomically, so an existing dump is replaced whole or not at all.
    if (writeFileAtomically(file, text, failure) != FileIoError::None) {
        DocMessage m;
        m.message = kMsgCannotOpenReport;
        m.caption = "OnUtilDumpToText";
        m.icon = DocMessage::Icon::Stop;
        m.failedFile = FailedFile{failure, FileDeed::Writing};
        reports.Report(m);
        return EditResult::Failed;
    }
    DocMessage m;
    m.uiText = "%s text dump file successfully created:\nEventListTxtDump.txt";
    m.extra = std::string(title);
    m.caption = "OnUtilDumpToText";
    m.icon = DocMessage::Icon::Information;
    reports.Report(m);
    return EditResult::Done;
}

} // namespace zib
