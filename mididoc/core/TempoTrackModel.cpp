/*
 * Builds and edits the master-track list: rows are pointers into the sequence's event array, valid
 * only while the array stamp taken at refill still matches. Each command builds raw meta bytes
 * (FF, type, variable-length size, payload), places the event in time order and records an undo
 * entry. It then calls Changed, which marks track 0, renumbers, refills the rows and redraws.
 * Time-signature changes go through a RetimeStep made before the map changes. The step is undone,
 * or the open undo group is rolled back, when the song would pass the measures it may hold.
 */
#include "mididoc/core/TempoTrackModel.h"

#include "midi/MidiEventKind.h"
#include "midi/MidiVarLen.h"
#include "mididoc/core/EventSnapshot.h"
#include "mididoc/core/EventTexts.h"
#include "mididoc/core/MidiDocAllocator.h"
#include "mididoc/core/MidiDocMessages.h"
#include "mididoc/core/MidiDocModel.h"
#include "mididoc/core/RetimeStep.h"
#include "mididoc/core/SequenceEdits.h"
#include "mididoc/core/WritableTime.h"
#include "mididoc/core/TextAppend.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace zib {

namespace {

// Whether a master-track event would go to `tick` past the last a song may
// hold; the refusal is said
bool lateMasterTick(MidiDocModel& doc, uint32_t tick, const char* caption)
{
    // A tick equal to the last writable one is still accepted; only a later tick is reported and
    // refused.
    if (tick <= LastWritableTick(doc.Sequence())) return false;
    doc.Hooks().Reports().Report(LateTimeMessage(doc.Sequence(), caption));
    return true;
}

// Indexed by view kind in enum order, from time signatures to all events; each title has one %s
// for Title to replace.
constexpr std::array<std::string_view, 6> kTitles = {
    "%s - Master Track - TimeSig Events", "%s - Master Track - Markers",      "%s - Master Track - Tempo Events",
    "%s - Master Track - Lyrics Events",  "%s - Master Track - Sysex Events", "%s - Master Track - All Events"};
// Same order as kTitles, indexed by the view kind.
constexpr std::array<int, 6> kIcons = {245, 246, 250, 263, 264, 136};

// The denominator code of a note value: 1 -> 0, 2 -> 1 ... 128 -> 7; any other 2
uint8_t denominatorCode(uint8_t noteValue)
{
    // Codes 0 to 7 cover note values 1 to 128; the fallback 2 is the code of a quarter note, since
    // 4 is 1 << 2.
    for (uint8_t code = 0; code < 8; ++code)
        if (noteValue == (1u << code)) return code;
    return 2;
}

// Example: type 6 with a 5-byte text gives FF 06 05 followed by the five bytes, 8 bytes in all.
std::vector<uint8_t> metaBytes(uint8_t type, std::span<const uint8_t> data)
{
    uint8_t length[4];
    // n is the number of size bytes written; the buffer holds the four bytes the MIDI
    // variable-length form allows.
    const int n = WriteMidiVarLen(uint32_t(data.size()), length);
    std::vector<uint8_t> raw(2 + size_t(n) + data.size());
    raw[0] = 0xFF;
    raw[1] = type;
    std::copy(length, length + n, raw.begin() + 2);
    std::copy(data.begin(), data.end(), raw.begin() + 2 + n);
    return raw;
}

std::vector<uint8_t> tempoBytes(uint32_t micros)
{
    // The 24-bit tempo is stored big-endian: 500000 microseconds (120 BPM) becomes 07 A1 20.
    const uint8_t data[3] = {uint8_t(micros >> 16), uint8_t(micros >> 8), uint8_t(micros)};
    return metaBytes(0x51, data);
}

uint32_t tempoOf(const CMidiEvent& e)
{
    std::span<const uint8_t> data;
    // 0 means no usable tempo, and callers check for it before converting to BPM.
    if (!MetaData(e, data) || data.size() < 3) return 0;
    return uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2];
}

std::string metaText(const CMidiEvent& e)
{
    std::span<const uint8_t> data;
    if (!MetaData(e, data)) return {};
    // Bytes are returned as stored, in CP1252; callers convert to or from UTF-8.
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

} // namespace

const std::array<TempoTrackModel::ColumnDef, 5>& TempoTrackModel::Columns()
{
    static const std::array<ColumnDef, 5> columns = {
        {{70, "Tot Time"}, {80, " M:B:T"}, {80, "Type"}, {400, "Data"}, {40, ""}}};
    return columns;
}

TempoTrackModel::TempoTrackModel(MidiDocModel& doc, int viewKind) : m_doc(doc)
{
    SetViewKind(viewKind);
}

void TempoTrackModel::SetViewKind(int kind)
{
    // A negative kind, or one of 5 or more, falls back to all events. Only the chosen kind's flag
    // is set, or all six flags in the all-events view.
    m_kind = kind >= 0 && kind < kAll ? kind : kAll;
    m_show.fill(0);
    if (m_kind == kAll) {
        m_show.fill(1);
    } else {
        m_show[size_t(m_kind)] = 1;
    }
}

std::string TempoTrackModel::Title(std::string_view documentTitle) const
{
    std::string title(kTitles[size_t(m_kind)]);
    // Only the first %s is replaced.
    title.replace(title.find("%s"), 2, documentTitle);
    return title;
}

int TempoTrackModel::IconId() const
{
    return kIcons[size_t(m_kind)];
}

bool TempoTrackModel::Matches(const CMidiEvent& e) const
{
    if (m_kind == kAll) return true;
    const int type = MetaType(e);
    switch (m_kind) {
    case kTimeSignatures:
        return type == 0x58;
    case kMarkers:
        // Both text (type 1) and marker (type 6) meta events appear in the markers view.
        return type == 1 || type == 6;
    case kTempo:
        return type == 0x51;
    case kLyrics:
        return type == 5;
    case kSysEx:
        // System-exclusive events are recognised by their status byte, not by a meta type.
        return e.status == 0xF0 || e.status == 0xF7;
    default:
        return true;
    }
}

bool TempoTrackModel::RefillList()
{
    m_rows.clear();
    CMidiParserEx& sequence = m_doc.Sequence();
    // The stamp is taken before the loop, so the rows count as current for exactly this array
    // state.
    m_filledStamp = sequence.ArrayStamp();
    for (size_t i = 0; i < sequence.GetEventCount(); ++i) {
        CMidiEvent& e = *sequence.GetEvent(i);
        // Every event gets its array index, on every track, so IndexOf's fast path and
        // SelectRowAtEvent can rely on it.
        e.index = uint32_t(i);
        if (e.track != 0) continue;
        // After SetViewKind the flag of the current kind is always 1, so on track 0 visibility
        // follows Matches.
        e.listVisible = Matches(e) ? m_show[size_t(m_kind)] : 0;
        if (e.listVisible) m_rows.push_back(&e);
    }
    // Keeps the current row within the shrunken list; the end row is the highest valid row.
    if (m_currentRow > EndRow()) m_currentRow = EndRow();
    return true;
}

bool TempoTrackModel::RowsCurrent() const
{
    return m_filledStamp == m_doc.Sequence().ArrayStamp();
}

const std::vector<CMidiEvent*>& TempoTrackModel::LiveRows() const
{
    // A static empty list lets stale rows yield no events, while RowCount still reports the last
    // refill's count.
    static const std::vector<CMidiEvent*> none;
    return RowsCurrent() ? m_rows : none;
}

CMidiEvent* TempoTrackModel::RowEvent(int row) const
{
    const auto& rows = LiveRows();
    // The end row, -1 and any row of a stale list give nullptr.
    return row >= 0 && row < int(rows.size()) ? rows[size_t(row)] : nullptr;
}

std::string TempoTrackModel::CellText(int row, int column) const
{
    const CMidiEvent* e = RowEvent(row);
    if (!e) return {};
    std::string out;
    const bool channel = isChannelStatus(e->status);
    switch (column) {
    case 0:
        AppendSigned(out, int32_t(e->time), 12);
        break;
    case 1:
        AppendPosition(out, e->measure, e->beat, e->tick);
        break;
    case 2:
        AppendCodeWord(out, *e, EventTextStyle::TempoList);
        break;
    case 3:
        if (channel) {
            out = "???";
        } else {
            AppendMetaDataText(out, *e, EventTextStyle::TempoList);
        }
        break;
    case 4:
        if (channel) out = "???";
        break;
    default:
        break;
    }
    // Texts are built in CP1252 and converted to UTF-8 once at the end.
    return cp1252ToUtf8(out);
}

// ---- Selection -------------------------------------------------------------

int TempoTrackModel::SelectRowBeforeTick(uint32_t tick)
{
    // A current row after the tick (a new run, a loop) searches from the top.
    const auto& rows = LiveRows();
    // Example: rows at ticks 0, 480 and 960 with row 1 current. Tick 1000 advances to row 2. Tick
    // 100 finds row 1 too late, restarts and stops at row 0. A tick before the first row gives -1.
    if (m_currentRow < 0 || m_currentRow >= int(rows.size()) || rows[size_t(m_currentRow)]->time > tick)
        m_currentRow = -1;
    for (int r = m_currentRow + 1; r < int(rows.size()) && rows[size_t(r)]->time <= tick; ++r) m_currentRow = r;
    return m_currentRow;
}

int TempoTrackModel::SelectRowAtEvent(uint32_t eventIndex)
{
    // Picks the first row whose event index is at or after the given one: for rows holding events
    // 3, 7 and 12, index 5 selects row 1. If no row qualifies, the end row is selected.
    m_currentRow = EndRow();
    const auto& rows = LiveRows();
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r]->index >= eventIndex) {
            m_currentRow = int(r);
            break;
        }
    return m_currentRow;
}

uint32_t TempoTrackModel::ClickedEventIndex(int row) const
{
    // A click on the end row means the last event row; with only the end row this asks for row -1
    // and gives 0.
    const CMidiEvent* e = RowEvent(row == EndRow() ? row - 1 : row);
    return e ? e->index : 0;
}

const CMidiEvent* TempoTrackModel::FocusEvent(int row) const
{
    return RowEvent(row == EndRow() ? row - 1 : row);
}

uint32_t TempoTrackModel::DefaultTime(int row) const
{
    const CMidiEvent* e = FocusEvent(row);
    return e ? e->time : 0;
}

size_t TempoTrackModel::IndexOf(const CMidiEvent* e) const
{
    const CMidiParserEx& sequence = m_doc.Sequence();
    // The stored index is tried first; if it no longer points at this event, the array is scanned.
    // The event count is returned when the event is absent.
    if (e && e->index < sequence.GetEventCount() && sequence.GetEvent(e->index) == e) return e->index;
    for (size_t i = 0; i < sequence.GetEventCount(); ++i)
        if (sequence.GetEvent(i) == e) return i;
    return sequence.GetEventCount();
}

void TempoTrackModel::Changed()
{
    m_doc.Sequence().SetTrackModified(0, 1);
    m_doc.SetModified(true);
    // Renumbering comes before the refill, so the refilled rows and their stamp reflect the final
    // array.
    m_doc.Sequence().Renumber(0);
    RefillList();
    m_doc.Hooks().Views().Redraw();
}

bool TempoTrackModel::DeleteEnabled(int selectedRow) const
{
    if (m_doc.Playing() || !m_doc.HasTrackRecords()) return false;
    // In the time-signature view, row 0 holds the first signature, which is never deleted.
    return m_kind != kTimeSignatures || selectedRow != 0;
}

bool TempoTrackModel::ShiftEnabled() const
{
    // The time-signature flag is set in both the time-signature and all-events views, so Shift is
    // left to the markers, tempo, lyrics and sysex views.
    return !m_doc.Playing() && !m_show[kTimeSignatures] && m_kind != kAll;
}

// ---- Creating --------------------------------------------------------------

TempoTrackModel::Creation TempoTrackModel::InsertChoice(int row) const
{
    const CMidiEvent* e = RowEvent(row);
    if (e) {
        // A focused sysex row creates nothing; other focused rows create their own kind, and text
        // rows create markers.
        if (e->status == 0xF0 || e->status == 0xF7) return Creation::Nothing;
        switch (MetaType(*e)) {
        case 1:
        case 6:
            return Creation::Marker;
        case 5:
            return Creation::Lyric;
        case 0x51:
            return Creation::Tempo;
        case 0x58:
            return Creation::TimeSignature;
        default:
            return Creation::Nothing;
        }
    }
    // With no focused event, as on the end row or -1, the view decides; the markers and all-events
    // views create markers.
    switch (m_kind) {
    case kTimeSignatures:
        return Creation::TimeSignature;
    case kTempo:
        return Creation::Tempo;
    case kLyrics:
        return Creation::Lyric;
    case kSysEx:
        return Creation::Nothing;
    default:
        return Creation::Marker;
    }
}

EditResult TempoTrackModel::InsertTempoTrackEvent(int row)
{
    switch (InsertChoice(row)) {
    case Creation::Marker:
        // Meta type 6 is a marker and 5 is a lyric.
        return CreateMarkerEvent(row, 6);
    case Creation::Lyric:
        return CreateMarkerEvent(row, 5);
    case Creation::Tempo:
        return CreateTempoEvent(row);
    case Creation::TimeSignature:
        return CreateTimeSigEvent(row, false);
    case Creation::Nothing:
        break;
    }
    return EditResult::Nothing;
}

// A new event of track 0 goes after the events of its time; it is recorded as
// an insert of the master track.
EditResult TempoTrackModel::InsertMasterEvent(std::vector<uint8_t> raw, uint32_t time, const char* caption,
                                              std::shared_ptr<const RetimeStep> retime)
{
    CMidiParserEx& sequence = m_doc.Sequence();
    // The late-time check comes before any allocation, so a refusal leaves nothing to free.
    if (lateMasterTick(m_doc, time, caption)) return EditResult::Failed;
    auto e = MidiDocAllocator::NewEvent();
    std::vector<uint8_t> bytes;
    // The raw bytes are copied into a buffer from the document allocator; if it or the event
    // cannot be had, nothing is inserted.
    if (!e || !MidiDocAllocator::Resize(bytes, raw.size())) {
        DocMessage m;
        m.message = kMsgCannotCreateEvent;
        m.caption = caption;
        m_doc.Hooks().Reports().Report(m);
        return EditResult::Failed;
    }
    std::copy(raw.begin(), raw.end(), bytes.begin());
    e->data.swap(bytes);
    e->length = uint32_t(raw.size());
    e->status = 0xFF;
    e->paired = 1;
    e->track = 0;
    e->pairId = -1;
    e->time = time;
    // Fills measure, beat and tick from the time just set, before the event enters the array.
    SetEventPosition(sequence, *e);
    const auto& events = sequence.GetEvents();
    // upper_bound places the event after every event of the same time: with events at 0, 0 and
    // 480, time 0 gives index 2. This relies on the array being sorted by time.
    const size_t at = size_t(std::upper_bound(events.begin(), events.end(), time,
                                              [](uint32_t t, const auto& ep) { return t < ep->time; }) -
                             events.begin());
    sequence.InsertEvent(at, std::move(e));
    sequence.Renumber(0);
    // The record is taken from the inserted event at its final index and carries the map change
    // passed in by a new time signature.
    m_doc.UndoManager().RecordAction(UndoTargetMasterEvent, *sequence.GetEvent(at), UndoInsert, 1, int32_t(at), -1,
                                     std::move(retime));
    Changed();
    // -1 when the new event is not shown in this view.
    m_currentRow = RowOfIndex(at);
    return EditResult::Done;
}

int TempoTrackModel::RowOfIndex(size_t index) const
{
    const auto& rows = LiveRows();
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r]->index == index) return int(r);
    return -1;
}

EditResult TempoTrackModel::CreateTempoEvent(int row)
{
    if (m_doc.Playing()) return EditResult::RefusedWhilePlaying;
    const CMidiEvent* focus = FocusEvent(row);
    TempoDlgValues values;
    values.tick = DefaultTime(row);
    values.bpm = 120;
    // The BPM is prefilled from a focused tempo event, otherwise 120.
    if (focus && MetaType(*focus) == 0x51 && tempoOf(*focus) > 0) values.bpm = int(TempoBpm(tempoOf(*focus)));
    const auto chosen = m_doc.Hooks().Dialogs().Tempo(m_doc.Sequence(), values);
    if (!chosen) return EditResult::Cancelled;
    // A BPM outside 4 to 250 is dropped without a message.
    if (chosen->bpm < kMinBpm || chosen->bpm > kMaxBpm) return EditResult::Nothing;
    // 60,000,000 over BPM gives microseconds per quarter: 120 gives 500000, and 4 gives
    // 15,000,000, which still fits 24 bits.
    return InsertMasterEvent(tempoBytes(60000000u / uint32_t(chosen->bpm)), chosen->tick, "CreateTempoEvent");
}

EditResult TempoTrackModel::CreateMarkerEvent(int row, uint8_t type)
{
    if (m_doc.Playing()) return EditResult::RefusedWhilePlaying;
    MarkerDlgValues values;
    values.caption = "Create Meta Event - " + std::string(MetaEventDialogName(type));
    values.tick = DefaultTime(row);
    const auto chosen = m_doc.Hooks().Dialogs().Marker(m_doc.Sequence(), values);
    if (!chosen) return EditResult::Cancelled;
    // The dialog text is UTF-8; the event stores CP1252.
    std::string text = utf8ToCp1252(chosen->text);
    return InsertMasterEvent(
        metaBytes(type, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())),
        chosen->tick, "CreateMarkerEvent");
}

EditResult TempoTrackModel::CreateTimeSigEvent(int row, bool edit)
{
    if (m_doc.Playing()) return EditResult::RefusedWhilePlaying;
    CMidiParserEx& sequence = m_doc.Sequence();
    const CMidiEvent* focus = FocusEvent(row);
    TimeSigDlgValues values;
    values.edit = edit;
    if (focus) {
        // A focused row supplies its measure and the signature in force there; with no focus the
        // dialog's own defaults stay.
        values.measure = focus->measure;
        values.numerator = sequence.GetNumeratorAtMeasure(focus->measure);
        values.denominator = sequence.GetDenominatorAtMeasure(focus->measure);
    }
    const auto chosen = m_doc.Hooks().Dialogs().TimeSignature(sequence, values);
    if (!chosen) return EditResult::Cancelled;
    const uint32_t m = chosen->measure;
    // Numerator 0, a denominator that is no power of two up to 128, or a
    // measure past the 999th are refused.
    const uint8_t d = chosen->denominator;
    // Example: 12 & 11 is 8, so 12 is refused, while 8 & 7 is 0. Being 8 bits wide, d cannot
    // exceed 128.
    if (chosen->numerator == 0 || m >= 999 || d == 0 || (d & (d - 1)) != 0) return EditResult::Nothing;
    // A file's signature of whole-note beats is one the reader refuses: the
    // song would not open again.
    if (d == 1) {
        DocMessage refused;
        refused.uiText = "A beat value of 1 cannot be saved: the program could not open the song again.";
        refused.caption = "CreateTimeSigEvent";
        m_doc.Hooks().Reports().Report(refused);
        return EditResult::Failed;
    }

    // The signature at measure m is modified, a new one made otherwise; the
    // next signature ends the range.
    CMidiEvent* existing = nullptr;
    int32_t end = -1;
    // Scanning stops at the first signature past m, so end is that measure, or -1 when the new
    // signature runs to the end.
    for (const auto& ep : sequence.GetEvents()) {
        if (ep->track != 0 || !IsTimeSignatureEvent(*ep)) continue;
        if (ep->measure == m && !existing) existing = ep.get();
        if (ep->measure > m) {
            end = int32_t(ep->measure);
            break;
        }
    }
    // An untouched dialog over an existing signature changes nothing.
    if (existing && m == values.measure && chosen->numerator == values.numerator &&
        chosen->denominator == values.denominator)
        return EditResult::Nothing;

    WaitCursor wait(m_doc.Hooks().Reports());
    m_doc.Hooks().Views().Freeze();
    EditResult result = EditResult::Done;
    // The record carries the map's change and the signatures it moved, so
    // that Undo puts each back in its place among the events of its tick.
    EventSnapshot before;
    // If the old event cannot be snapshotted, the undo history is cleared rather than left with an
    // unrecorded change.
    const bool recorded = existing && EventSnapshot::Take(*existing, before);
    if (existing && !recorded) m_doc.UndoManager().ClearAll();
    // Made before SetTimeSignature, so its Undo can restore the earlier map and event times.
    auto retime = std::make_shared<RetimeStep>(sequence);
    if (!sequence.SetTimeSignature(int32_t(m), chosen->numerator, chosen->denominator, end) ||
        !retime->Retime(sequence)) {
        result = EditResult::Failed;
    } else if (!WithinSongMeasures(sequence) || sequence.GetMeasureStartTick(m) > LastWritableTick(sequence)) {
        // Shorter measures would carry the song past the measures it may
        // hold: the map goes back as it was.
        const DocMessage late = LateTimeMessage(sequence, "CreateTimeSigEvent");
        // This path returns before Changed, so the map and times are as they were and nothing is
        // marked modified.
        retime->Undo(sequence);
        m_doc.Hooks().Views().Thaw();
        m_doc.Hooks().Reports().Report(late);
        return EditResult::Failed;
    } else if (existing) {
        std::span<const uint8_t> data;
        if (MetaData(*existing, data) && data.size() >= 2) {
            // The payload span points into the event's own bytes, so its distance from the start
            // skips FF, the type and the size bytes.
            const size_t offset = size_t(data.data() - existing->data.data());
            existing->data[offset] = chosen->numerator;
            existing->data[offset + 1] = denominatorCode(chosen->denominator);
        }
        SetEventPosition(sequence, *existing);
    } else {
        // The last two payload bytes are the standard MIDI clocks-per-click and
        // thirty-second-notes-per-quarter fields.
        const uint8_t data[4] = {chosen->numerator, denominatorCode(chosen->denominator), 24, 8};
        // The new signature goes at the start tick of measure m under the new map, and its record
        // carries the retime step.
        result = InsertMasterEvent(metaBytes(0x58, data), sequence.GetMeasureStartTick(m), "CreateTimeSigEvent",
                                   retime);
    }
    if (recorded) {
        // Retiming may have moved the event, so its index is looked up again for the record.
        const size_t at = IndexOf(existing);
        m_doc.UndoManager().RecordSnapshot(UndoTargetMasterEvent, before, UndoModify, 1, int32_t(at), int32_t(at),
                                           retime);
    }
    m_doc.Hooks().Views().Thaw();
    Changed();
    // Measures moved, so the bar list and other views are rebuilt after the list.
    m_doc.Hooks().Views().RebuildBarList();
    m_doc.Hooks().Views().Refill();
    return result;
}

// ---- Editing ---------------------------------------------------------------

EditResult TempoTrackModel::EditTempoTrackEvent(int row)
{
    CMidiEvent* e = RowEvent(row);
    if (!e) {
        DocMessage m;
        m.message = kMsgNoFocusedItem;
        m.caption = "EditTempoTrackEvent";
        m_doc.Hooks().Reports().Report(m);
        return EditResult::Nothing;
    }
    const int type = MetaType(*e);
    if (type == 0x51) return EditTempoEvent(row);
    if (type == 0x58) return CreateTimeSigEvent(row, true);
    // Other meta types below 10 go to EditMarker, which refuses type 3.
    if (type >= 0 && type < 10) return EditMarker(row, uint8_t(type));
    return EditResult::Nothing;
}

EditResult TempoTrackModel::EditTempoEvent(int row)
{
    if (m_doc.Playing()) return EditResult::RefusedWhilePlaying;
    CMidiEvent* e = RowEvent(row);
    if (!e || MetaType(*e) != 0x51) return EditResult::Nothing;
    CMidiParserEx& sequence = m_doc.Sequence();
    const uint32_t oldMicros = tempoOf(*e);
    TempoDlgValues values;
    values.tick = e->time;
    // The dialog shows a whole BPM within its limits, which for most tempos
    // is not the event's own value: the BPM it gives back unchanged keeps the
    // microseconds, so an untouched OK changes nothing.
    values.bpm = std::clamp(int(TempoBpm(oldMicros)), kMinBpm, kMaxBpm);
    const auto chosen = m_doc.Hooks().Dialogs().Tempo(sequence, values);
    if (!chosen) return EditResult::Cancelled;
    if (chosen->bpm < kMinBpm || chosen->bpm > kMaxBpm) return EditResult::Nothing;
    const uint32_t micros = chosen->bpm == values.bpm ? oldMicros : 60000000u / uint32_t(chosen->bpm);
    // Unchanged BPM and tick means nothing to do.
    if (micros == oldMicros && chosen->tick == e->time) return EditResult::Nothing;
    // The late-time check runs only for a moved event, so an event already past the limit can
    // still take a new tempo in place.
    if (chosen->tick != e->time && lateMasterTick(m_doc, chosen->tick, "EditTempoEvent")) return EditResult::Failed;
    std::span<const uint8_t> data;
    if (!MetaData(*e, data) || data.size() < 3) return EditResult::Nothing;
    // The index before the edit is the undo record's from position.
    const size_t index = IndexOf(e);
    EventSnapshot before;
    const bool recorded = EventSnapshot::Take(*e, before);
    // With no snapshot, the undo history is cleared before the event changes.
    if (!recorded) m_doc.UndoManager().ClearAll();
    // The three tempo bytes are overwritten in place, after the FF, type and size bytes.
    const size_t offset = size_t(data.data() - e->data.data());
    e->data[offset] = uint8_t(micros >> 16);
    e->data[offset + 1] = uint8_t(micros >> 8);
    e->data[offset + 2] = uint8_t(micros);
    return FinishEdit(*e, index, recorded ? &before : nullptr, chosen->tick);
}

EditResult TempoTrackModel::EditMarker(int row, uint8_t type)
{
    if (m_doc.Playing()) return EditResult::RefusedWhilePlaying;
    CMidiEvent* e = RowEvent(row);
    if (!e || type == 3 || MetaType(*e) != type) return EditResult::Nothing;
    CMidiParserEx& sequence = m_doc.Sequence();
    MarkerDlgValues values;
    values.caption = "Edit Meta Event - " + std::string(MetaEventDialogName(type));
    values.text = cp1252ToUtf8(metaText(*e));
    values.tick = e->time;
    const auto chosen = m_doc.Hooks().Dialogs().Marker(sequence, values);
    if (!chosen) return EditResult::Cancelled;
    const std::string text = utf8ToCp1252(chosen->text);
    // The comparison is made on CP1252 bytes, the form the event stores.
    if (text == metaText(*e) && chosen->tick == e->time) return EditResult::Nothing;
    if (chosen->tick != e->time && lateMasterTick(m_doc, chosen->tick, "EditMarker")) return EditResult::Failed;
    std::vector<uint8_t> raw =
        metaBytes(type, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    std::vector<uint8_t> bytes;
    // The new buffer is allocated before the event is touched, so a failure leaves the event as it
    // was.
    if (!MidiDocAllocator::Resize(bytes, raw.size())) {
        DocMessage m;
        m.message = kMsgNoMemory;
        m.caption = "EditMarker";
        m.icon = DocMessage::Icon::Stop;
        m_doc.Hooks().Reports().Report(m);
        return EditResult::Failed;
    }
    std::copy(raw.begin(), raw.end(), bytes.begin());
    const size_t index = IndexOf(e);
    EventSnapshot before;
    const bool recorded = EventSnapshot::Take(*e, before);
    if (!recorded) m_doc.UndoManager().ClearAll();
    // Swapping hands the old bytes to the local vector, which frees them on return.
    e->data.swap(bytes);
    e->length = uint32_t(raw.size());
    return FinishEdit(*e, index, recorded ? &before : nullptr, chosen->tick);
}

// An edited event takes its new time and its sorted place; the edit is
// recorded as a modify from its old to its new position.
EditResult TempoTrackModel::FinishEdit(CMidiEvent& e, size_t index, const EventSnapshot* before, uint32_t tick)
{
    CMidiParserEx& sequence = m_doc.Sequence();
    size_t final = index;
    // An unmoved event keeps its index; a moved one is re-sorted and MoveEventToSortedPlace gives
    // its new index.
    if (tick != e.time) {
        const uint32_t old = e.time;
        e.time = tick;
        SetEventPosition(sequence, e);
        final = MoveEventToSortedPlace(sequence, index, old, tick);
        sequence.Renumber(0);
    }
    if (before)
        m_doc.UndoManager().RecordSnapshot(UndoTargetMasterEvent, *before, UndoModify, 1, int32_t(index),
                                           int32_t(final));
    Changed();
    return EditResult::Done;
}

// ---- Delete and shift ------------------------------------------------------

EditResult TempoTrackModel::DeleteSelectedEvents(const std::vector<int>& rows)
{
    if (m_doc.Playing()) return EditResult::RefusedWhilePlaying;
    CMidiParserEx& sequence = m_doc.Sequence();
    // The first time-signature row of the list is never deleted.
    const CMidiEvent* protectedRow = nullptr;
    for (const CMidiEvent* e : LiveRows())
        if (IsTimeSignatureEvent(*e)) {
            protectedRow = e;
            break;
        }
    std::vector<CMidiEvent*> chosen;
    for (int row : rows)
        if (CMidiEvent* e = RowEvent(row); e && e != protectedRow) chosen.push_back(e);
    if (chosen.empty()) return EditResult::Nothing;
    // Deletion runs in ascending array order; each event's index is looked up again because
    // earlier removals shift the array.
    std::sort(chosen.begin(), chosen.end(), [](const CMidiEvent* a, const CMidiEvent* b) { return a->index < b->index; });
    WaitCursor wait(m_doc.Hooks().Reports());
    m_doc.Hooks().Views().Freeze();
    // Only the first record has groupStart 1, so the deletions form one undo group that
    // RollBackOpenGroup can take back.
    uint32_t groupStart = 1;
    bool mapChanged = false;
    for (CMidiEvent* e : chosen) {
        size_t index = IndexOf(e);
        if (index >= sequence.GetEventCount()) continue;
        // A signature's record carries the map's change and the signatures
        // it moved, for Undo to put back exactly.
        std::shared_ptr<RetimeStep> retime;
        if (IsTimeSignatureEvent(*e)) {
            // Its measures take the signature of the measure before it.
            const uint32_t m = e->measure;
            // At measure 0 there is no measure before it, so 4/4 is used.
            const uint8_t numerator = m > 0 ? sequence.GetNumeratorAtMeasure(m - 1) : 4;
            const uint8_t denominator = m > 0 ? sequence.GetDenominatorAtMeasure(m - 1) : 4;
            int32_t end = -1;
            // The next signature after the removed one bounds the range the fallback signature
            // covers.
            for (size_t i = index + 1; i < sequence.GetEventCount(); ++i) {
                const CMidiEvent& next = *sequence.GetEvent(i);
                if (next.track == 0 && IsTimeSignatureEvent(next) && next.measure > m) {
                    end = int32_t(next.measure);
                    break;
                }
            }
            retime = std::make_shared<RetimeStep>(sequence);
            sequence.SetTimeSignature(int32_t(m), numerator, denominator, end);
            retime->Retime(sequence);
            mapChanged = true;
            // Retiming can move events, so the index is found again before recording and removal.
            index = IndexOf(e);
        }
        m_doc.UndoManager().RecordAction(UndoTargetMasterEvent, *e, UndoDelete, groupStart, int32_t(index), -1,
                                         std::move(retime));
        groupStart = 0;
        sequence.RemoveEvent(index);
        sequence.Renumber(0);
    }
    if (mapChanged && !WithinSongMeasures(sequence)) {
        // The measures of a signature taken away would carry the song past
        // the measures it may hold: the deletion is taken back.
        const DocMessage late = LateTimeMessage(sequence, "DeleteSelectedEvents");
        // If the rollback fails, the deletion stands and the normal finish runs.
        if (m_doc.UndoManager().RollBackOpenGroup()) {
            m_doc.Hooks().Views().Thaw();
            // Changed is not called on this path, so the rows are refilled here.
            RefillList();
            m_doc.Hooks().Views().RebuildBarList();
            m_doc.Hooks().Views().Refill();
            m_doc.Hooks().Reports().Report(late);
            return EditResult::Failed;
        }
    }
    m_doc.Hooks().Views().Thaw();
    Changed();
    if (mapChanged) m_doc.Hooks().Views().RebuildBarList();
    m_doc.Hooks().Views().Refill();
    return EditResult::Done;
}

EditResult TempoTrackModel::ShiftEvents(const std::vector<int>& rows)
{
    if (m_doc.Playing()) return EditResult::RefusedWhilePlaying;
    if (m_show[kTimeSignatures] || m_kind == kAll || rows.empty()) return EditResult::Nothing;
    // The lowest selected row's time is both the dialog's start and its default target.
    const CMidiEvent* first = RowEvent(*std::min_element(rows.begin(), rows.end()));
    if (!first) return EditResult::Nothing;
    CMidiParserEx& sequence = m_doc.Sequence();
    const uint32_t from = first->time;
    const auto to = m_doc.Hooks().Dialogs().ShiftTo(sequence, from, from);
    if (!to) return EditResult::Cancelled;
    // The distance is signed 64-bit, so an earlier target gives a negative shift instead of
    // wrapping.
    int64_t distance = int64_t(*to) - int64_t(from);
    if (distance == 0) return EditResult::Nothing;
    std::vector<CMidiEvent*> marked;
    for (int row : rows)
        if (CMidiEvent* e = RowEvent(row); e && !IsTimeSignatureEvent(*e)) marked.push_back(e);
    if (marked.empty()) return EditResult::Nothing;
    std::sort(marked.begin(), marked.end(), [](const CMidiEvent* a, const CMidiEvent* b) { return a->index < b->index; });
    uint32_t earliest = std::numeric_limits<uint32_t>::max(), latest = 0;
    for (const CMidiEvent* e : marked) {
        earliest = std::min(earliest, e->time);
        latest = std::max(latest, e->time);
    }
    // An empty result refuses the shift with the late-time message; otherwise its distance
    // replaces the chosen one, and 0 does nothing.
    const std::optional<int64_t> limited = LimitShift(sequence, distance, earliest, latest);
    if (!limited) {
        m_doc.Hooks().Reports().Report(LateTimeMessage(sequence, "ShiftEvents"));
        return EditResult::Failed;
    }
    distance = *limited;
    if (distance == 0) return EditResult::Nothing;
    // A later shift moves the highest index first and an earlier one the lowest first, so each
    // event moves away from those still waiting.
    if (distance > 0) std::reverse(marked.begin(), marked.end());
    WaitCursor wait(m_doc.Hooks().Reports());
    m_doc.Hooks().Views().Freeze();
    uint32_t groupStart = 1;
    EditResult result = EditResult::Done;
    for (CMidiEvent* e : marked) {
        const size_t index = IndexOf(e);
        EventSnapshot before;
        // A failed snapshot stops the loop; moves already made stay recorded, and Changed still
        // runs.
        if (!EventSnapshot::Take(*e, before)) {
            DocMessage m;
            m.message = kMsgCannotShift;
            m.caption = "ShiftEvents";
            m.icon = DocMessage::Icon::Stop;
            m_doc.Hooks().Reports().Report(m);
            result = EditResult::Failed;
            break;
        }
        const uint32_t old = e->time;
        // LimitShift has bounded the distance, so old plus distance is taken to stay within
        // uint32.
        e->time = uint32_t(int64_t(old) + distance);
        SetEventPosition(sequence, *e);
        const size_t final = MoveEventToSortedPlace(sequence, index, old, e->time);
        sequence.Renumber(0);
        m_doc.UndoManager().RecordSnapshot(UndoTargetMasterEvent, before, UndoModify, groupStart, int32_t(index),
                                           int32_t(final));
        groupStart = 0;
    }
    m_doc.Hooks().Views().Thaw();
    Changed();
    m_doc.Hooks().Views().Refill();
    return result;
}

} // namespace zib
