/*
 * Builds and serves the rows of an event list over the MIDI sequence supplied by an
 * EventListOwner. RefillRows walks every event in array order, skips track 0 and hidden tracks,
 * sets each event's listVisible and collects pointers to the listed ones in m_rows; depending on
 * the policy, some first setup events of a track (name, port, bank, volume, pan, program,
 * expression) are left out. Rows are served only while the sequence's array stamp equals the one
 * taken at refill; otherwise LiveRows returns an empty list, so a refill must follow any change
 * that alters the stamp. Cell texts, colours, double-click edit starts and row look-ups all read
 * through LiveRows, and MoveEventToTime keeps events in time order while listed events keep their
 * objects.
 */
#include "mididoc/core/EventListModel.h"

#include "midi/CMidiParserEx.h"
#include "midi/MidiEventKind.h"
#include "midi/ValueTexts.h"
#include "mididoc/core/CUndoManager.h"
#include "mididoc/core/EventListOwner.h"
#include "mididoc/core/MidiDocAllocator.h"
#include "mididoc/core/MidiDocModel.h"
#include "mididoc/core/PairIndex.h"
#include "mididoc/core/SequenceEdits.h"
#include "mididoc/core/TextAppend.h"
#include "platform/Cp1252.h"

#include <algorithm>

namespace zib {

namespace {

// Per-track marks of a refill walk
struct TrackMarks {
    // Set by any note on or note off of the track; until then, bank selects, volume and pan can
    // still be taken as the track's setup and hidden.
    bool note = false;
    // Set only by the program change that gets hidden; with the track rule off, it also stops
    // later bank selects from being hidden.
    bool program = false;
    // These flags are set by the first event of their kind that gets hidden, so each kind hides at
    // most one event per track.
    bool bankMsb = false;
    bool bankLsb = false;
    bool volume = false;
    bool pan = false;
    bool expression = false;
    // First meta 0x03 and first meta 0x21 of the track, hidden only when the track row rule is
    // off.
    bool name = false;
    bool port = false;
};

} // namespace

// One width and header per column, built once on the first call.
const std::array<EventListModel::ColumnDef, EventListModel::kColumnCount>& EventListModel::Columns()
{
    static const std::array<ColumnDef, kColumnCount> columns = {{{40, "Track"},
                                                                 {70, "Tot Time"},
                                                                 {80, " M:B:T"},
                                                                 {40, "Ch"},
                                                                 {80, "Code"},
                                                                 {120, "Data"},
                                                                 {40, ""},
                                                                 {80, "(Duration)"},
                                                                 {80, "(End time)"}}};
    return columns;
}

// The policy is picked from the owner's document kind and model letter; every category starts
// shown (1).
EventListModel::EventListModel(EventListOwner& owner)
    : m_owner(owner), m_policy(EventListPolicy::For(owner.ListDocKind(), owner.ListModelLetter()))
{
    m_categories.fill(1);
}

CMidiParserEx* EventListModel::Sequence() const
{
    return m_owner.ListSequence();
}

// Edits are refused while the owner reports playing.
bool EventListModel::Refused() const
{
    return m_owner.ListPlaying();
}

// Slots 1..64 stand for tracks; slot 0 is forced to 0 so track 0 is never shown.
void EventListModel::SetShownTracks(const std::array<uint8_t, 65>& shown)
{
    m_shown = shown;
    m_shown[0] = 0;
}

// A track outside 1..64 leaves nothing shown, so the next refill lists no rows.
void EventListModel::ShowOnlyTrack(int track)
{
    m_shown.fill(0);
    if (track >= 1 && track <= 64) m_shown[size_t(track)] = 1;
}

// Returns 0 when no track 1..64 is shown.
int EventListModel::FirstShownTrack() const
{
    for (int t = 1; t <= 64; ++t)
        if (m_shown[size_t(t)]) return t;
    return 0;
}

void EventListModel::ToggleCategory(int category)
{
    // Out-of-range categories are ignored; a valid one flips between 1 and 0.
    if (category < 0 || category >= int(m_categories.size())) return;
    m_categories[size_t(category)] = m_categories[size_t(category)] == 1 ? 0 : 1;
}

void EventListModel::SetCurrentCell(int row, int column)
{
    m_currentRow = row;
    m_currentColumn = column;
}

// ---- Rows ------------------------------------------------------------------

bool EventListModel::RefillRows()
{
    m_rows.clear();
    // LiveRows serves these rows only while the sequence stamp still equals this one.
    m_filledStamp = SequenceStamp();
    CMidiParserEx* sequence = Sequence();
    // Without a sequence the list is empty, its stamp is 0, and the call still reports success.
    if (!sequence) return true;
    // Under the track row rule outside the Qe series, the text category is turned off on every
    // refill, overriding ToggleCategory.
    if (m_policy.TrackRowRule() && !m_policy.QeSeries()) m_categories[kTexts] = 0;
    const bool trackRule = m_policy.TrackRowRule();
    const bool qe = m_policy.QeSeries();
    std::array<TrackMarks, 65> marks{};
    const auto& events = sequence->GetEvents();
    m_rows.reserve(events.size());
    // Only fields that change are written, so that a pass over a large song
    // leaves its unchanged events clean.
    for (size_t i = 0; i < events.size(); ++i) {
        sequence->PrefetchAhead(i);
        CMidiEvent& e = *events[i];
        // Each event's index is refreshed to its array position; SelectEventRow compares rows by
        // this index.
        if (e.index != uint32_t(i)) e.index = uint32_t(i);
        // Track 0 events are skipped with listVisible left as it was.
        if (e.track == 0) continue;
        // Events of tracks above 64 or not shown are unlisted, which MoveEventToTime reads through
        // listVisible.
        if (e.track > 64 || !m_shown[e.track]) {
            if (e.listVisible != 0) e.listVisible = 0;
            continue;
        }
        TrackMarks& m = marks[e.track];
        const uint8_t group = e.status & 0xF0;
        uint32_t visible = 0;
        // Status 0xF0 and above: with the track rule off, the first meta 0x03 and 0x21 of a track
        // are hidden; all others follow the text category.
        if (e.status >= 0xF0) {
            const int type = MetaType(e);
            if (!trackRule && type == 0x03 && !m.name) {
                m.name = true;
            } else if (!trackRule && type == 0x21 && !m.port) {
                m.port = true;
            } else {
                visible = m_categories[kTexts];
            }
        } else if (isNoteOff(e)) {
            // A paired note off is never listed; an unpaired one follows the note category. Either
            // one marks the track as having notes.
            visible = e.paired ? 0 : m_categories[kNotes];
            m.note = true;
        } else if (group == 0x90) {
            visible = m_categories[kNotes];
            m.note = true;
        } else if (group == 0xB0) {
            // Example with the track rule off: on a track that starts CC7, note on, CC7, the first
            // CC7 is hidden because no note came before it, and the second is listed.
            const uint8_t controller = eventDataByte(e, 0);
            bool* hidden = nullptr;
            bool firstHides = false;
            if (controller == 0 || controller == 32) {
                hidden = controller == 0 ? &m.bankMsb : &m.bankLsb;
                firstHides = trackRule || (!m.note && !m.program);
            } else if (controller == 7 || controller == 10) {
                hidden = controller == 7 ? &m.volume : &m.pan;
                // With the track rule on, the first volume and pan are hidden only outside the Qe
                // series; inside it, the first CC11 is hidden instead, along with the first bank
                // selects.
                firstHides = trackRule ? !qe : !m.note;
            } else if (controller == 11 && trackRule && qe) {
                hidden = &m.expression;
                firstHides = true;
            }
            if (hidden && firstHides && !*hidden) {
                *hidden = true;
            } else {
                visible = m_categories[kControllers];
            }
        } else if (group == 0xC0) {
            // The first program change is hidden when the track rule is on, or when no note came
            // before it on that track.
            if (!m.program && (trackRule || !m.note)) {
                m.program = true;
            } else {
                visible = m_categories[kPrograms];
            }
        } else if (group == 0xA0) {
            visible = m_categories[kKeyPressure];
        } else if (group == 0xD0) {
            visible = m_categories[kChannelPressure];
        } else if (group == 0xE0) {
            visible = m_categories[kWheel];
        }
        if (e.listVisible != visible) e.listVisible = visible;
        if (visible) m_rows.push_back(&e);
    }
    // Pulls the current row back to TrailingRow when the list has shrunk.
    if (m_currentRow > TrailingRow()) m_currentRow = TrailingRow();
    return true;
}

uint64_t EventListModel::SequenceStamp() const
{
    const CMidiParserEx* sequence = Sequence();
    return sequence ? sequence->ArrayStamp() : 0;
}

bool EventListModel::RowsCurrent() const
{
    return m_filledStamp == SequenceStamp();
}

const std::vector<CMidiEvent*>& EventListModel::LiveRows() const
{
    static const std::vector<CMidiEvent*> none;
    // A stale list gives a shared empty vector, so every look-up acts as if nothing is listed
    // instead of following pointers into a changed array.
    return RowsCurrent() ? m_rows : none;
}

CMidiEvent* EventListModel::RowEvent(int row) const
{
    const auto& rows = LiveRows();
    // Out-of-range rows give null.
    return row >= 0 && row < int(rows.size()) ? rows[size_t(row)] : nullptr;
}

int EventListModel::RowOfEvent(const CMidiEvent* event) const
{
    const auto& rows = LiveRows();
    // Linear search; -1 when the event is not listed or the rows are stale.
    const auto it = std::find(rows.begin(), rows.end(), event);
    return it == rows.end() ? -1 : int(it - rows.begin());
}

// ---- Cell texts and colours ------------------------------------------------

std::string EventListModel::DataText(const CMidiEvent& e) const
{
    std::string out;
    const uint8_t group = e.status & 0xF0;
    if (e.status >= 0xF0) {
        // Meta and system events are written in the policy's cell style.
        AppendMetaDataText(out, e, m_policy.CellStyle());
        return out;
    }
    const uint8_t note = eventDataByte(e, 0);
    switch (group) {
    case 0x80:
    case 0x90:
        if (m_policy.InstrumentNames()) {
            // Dereferences the sequence without a check; CellText checks it before calling here.
            const CMidiParserEx::Track* table = Sequence()->GetTrack(e.track);
            // Bank is MSB*128+LSB, and only when both were seen on the track (MSB 1, LSB 3 gives
            // 131); otherwise -1. Program is -1 until one is seen.
            const int bank = table && table->bankMsbSeen && table->bankLsbSeen
                                 ? int(table->bankMsb) * 128 + table->bankLsb
                                 : -1;
            const int program = table && table->programSeen ? int(table->program) : -1;
            out = m_owner.ListHooks().Names().NoteName(table ? table->port : 0, e.status & 0x0F, bank, program, note);
        } else {
            AppendPadded(out, GetNoteOctaveText(note, m_owner.ListKeyAlphabet()), 5, true);
        }
        break;
    case 0xA0:
        // With instrument names on, key pressure uses key alphabet 0 instead of the owner's.
        AppendPadded(out, GetNoteOctaveText(note, m_policy.InstrumentNames() ? 0 : m_owner.ListKeyAlphabet()), 5,
                     true);
        break;
    case 0xB0:
        if (m_policy.InstrumentNames()) {
            const MidiDocModel* doc = m_owner.ListDocument();
            // Track records are zero-based while event tracks start at 1; with no record, port 0
            // and the event's own channel are used.
            const CTrackInfo* record = doc ? doc->TrackRecord(e.track - 1) : nullptr;
            out = m_owner.ListHooks().Names().ControllerName(record ? record->port : 0,
                                                             record ? record->channel : (e.status & 0x0F), note);
        } else {
            out = GetControllerName(note);
        }
        break;
    case 0xC0:
    case 0xD0:
        // Program and channel pressure show their first data byte.
        AppendUnsigned(out, note, 5, true);
        break;
    default:
        // Two data bytes joined as data2*128+data1: data1 0 and data2 64 give 8192.
        AppendUnsigned(out, uint32_t(eventDataByte(e, 1)) * 128 + note);
        break;
    }
    return out;
}

std::string EventListModel::CellText(int row, int column) const
{
    const CMidiEvent* e = RowEvent(row);
    if (!e || !Sequence()) return {};
    std::string out;
    const bool channel = isChannelStatus(e->status);
    const uint8_t group = e->status & 0xF0;
    switch (column) {
    case kTrackColumn:
        AppendSigned(out, e->track, 8, true);
        break;
    case kTimeColumn:
        AppendSigned(out, int32_t(e->time), 12);
        break;
    case kPositionColumn:
        AppendPosition(out, e->measure, e->beat, e->tick);
        break;
    case kChannelColumn:
        if (channel) {
            // Channels are shown from 1 to 16; non-channel events show "---".
            AppendSigned(out, (e->status & 0x0F) + 1, 2);
        } else {
            out = "---";
        }
        break;
    case kCodeColumn:
        AppendCodeWord(out, *e, m_policy.CellStyle());
        break;
    case kDataColumn:
        out = DataText(*e);
        break;
    case kValueColumn:
        // The second data byte is shown only for notes, key pressure and controllers.
        if (group == 0x80 || group == 0x90 || group == 0xA0 || group == 0xB0) AppendUnsigned(out, eventDataByte(*e, 1), 4);
        break;
    case kDurationColumn:
        if (group == 0x80 || group == 0x90) AppendUnsigned(out, e->duration, 12);
        break;
    case kEndColumn:
        if (group == 0x90 && isNoteOn(*e)) {
            uint32_t measure = 0, beat = 0, tick = 0;
            // The end tick is clamped to 32 bits: time 4294967000 plus duration 1000 becomes
            // UINT32_MAX. If TickToMbt returns non-zero, the cell stays blank.
            const uint64_t end = std::min<uint64_t>(uint64_t(e->time) + e->duration, UINT32_MAX);
            if (Sequence()->TickToMbt(uint32_t(end), measure, beat, tick) == 0) AppendPosition(out, measure, beat, tick);
        }
        break;
    default:
        break;
    }
    // Texts are built as CP1252 bytes and converted to UTF-8 once here.
    return cp1252ToUtf8(out);
}

uint32_t EventListModel::CellTextColor(int row) const
{
    const CMidiEvent* e = RowEvent(row);
    if (!e) return kDefaultColor;
    switch (e->status & 0xF0) {
    case 0x80:
        return 0x0000FF;
    case 0x90:
        // Note ons with velocity 0 or the kVexNoise flag take the note-off colour.
        return eventDataByte(*e, 1) == 0 || (e->flags & CMidiEvent::kVexNoise) ? 0x0000FF : 0x000000;
    case 0xA0:
        return 0xAA5AA0;
    case 0xB0:
        return 0x7F7F00;
    case 0xC0:
        return 0xFA0F28;
    case 0xD0:
        return 0xC86A6A;
    case 0xE0:
        return 0xDE47EB;
    case 0xF0:
        return 0x7864CE;
    default:
        return kDefaultColor;
    }
}

uint32_t EventListModel::RowBackColor() const
{
    // Red when nothing is listed or the trailing row is current; cells then get no highlight.
    return m_rows.empty() || m_currentRow == TrailingRow() ? kRed : kDefaultColor;
}

uint32_t EventListModel::CellBackColor(int row, int column, bool focused) const
{
    if (m_rows.empty() || m_currentRow == TrailingRow()) return kDefaultColor;
    // Yellow only on the focused current cell, and never when the current column is 0.
    return focused && row == m_currentRow && column == m_currentColumn && m_currentColumn >= 1 ? kYellow
                                                                                              : kDefaultColor;
}

// ---- Double click ----------------------------------------------------------

EventListModel::CellEditStart EventListModel::DoubleClickCell(int row, int column)
{
    // A default CellEditStart means no edit; playing blocks editing only under the whole-file
    // policy.
    CellEditStart start;
    if (m_policy.WholeFile() && Refused()) return start;
    SetCurrentCell(row, column);
    CMidiEvent* e = RowEvent(row);
    // The player goes to the clicked row's time; the trailing row uses the row before it, and row
    // 0 goes to tick 0.
    if (m_policy.FollowsPlayer() && row >= 0) {
        const CMidiEvent* at = RowEvent(row == TrailingRow() ? row - 1 : row);
        m_owner.ListHooks().Views().GoToPosition(at && row > 0 ? at->time : 0);
    }
    // The player move above happens even when no event is hit.
    if (!e || column < 0) return start;
    // Noise events can be edited only under the whole-file policy.
    if ((e->flags & CMidiEvent::kVexNoise) && !m_policy.WholeFile()) return start;
    const bool meta = e->status == 0xFF;
    const int type = MetaType(*e);
    // System exclusive, other system events, metas outside types 1..6, a meta's channel cell and
    // any end-time cell are not editable.
    if (e->status == 0xF0 || e->status == 0xF7) return start;
    if (e->status > 0xF0 && !meta) return start;
    if (meta && (type < 1 || type > 6)) return start;
    if (meta && column == kChannelColumn) return start;
    if (column == kEndColumn) return start;
    start.row = row;
    start.column = column;
    if (column == kCodeColumn) {
        start.what = CellEditStart::What::EventCode;
        return start;
    }
    const uint8_t group = e->status & 0xF0;
    if (!meta) {
        // Program, channel pressure and wheel events edit no cell from the value column on; other
        // non-note events edit none from the duration column on.
        if ((group == 0xC0 || group == 0xD0 || group == 0xE0) && column >= kValueColumn) return start;
        if (group != 0x80 && group != 0x90 && column >= kDurationColumn) return start;
    }
    start.what = CellEditStart::What::Editor;
    start.statusClass = meta ? e->status : group;
    // The channel is 1-based; for a meta, 0xFF gives 16, but its channel cell was refused above.
    start.channel = uint8_t((e->status & 0x0F) + 1);
    start.time = e->time;
    start.data1 = eventDataByte(*e, 0);
    start.data2 = eventDataByte(*e, 1);
    start.duration = e->duration;
    if (meta) {
        start.metaType = uint8_t(type);
        std::span<const uint8_t> text;
        if (MetaData(*e, text)) {
            // textLength keeps the full length even when the text is cut: 300 bytes become 252
            // plus "..." (255 characters).
            start.textLength = uint32_t(text.size());
            // The editor holds 255 characters: a longer text starts as its
            // first 252 and "...".
            std::string bytes(reinterpret_cast<const char*>(text.data()), text.size());
            if (bytes.size() >= 255) bytes = bytes.substr(0, 252) + "...";
            start.text = cp1252ToUtf8(bytes);
        }
    }
    return start;
}

// ---- Event-order helpers ---------------------------------------------------

void EventListModel::ExchangeContents(CMidiEvent& a, CMidiEvent& b)
{
    // Every field is swapped except index, which the caller sets again for both slots.
    std::swap(a.time, b.time);
    std::swap(a.length, b.length);
    std::swap(a.state, b.state);
    std::swap(a.status, b.status);
    std::swap(a.data, b.data);
    std::swap(a.paired, b.paired);
    std::swap(a.track, b.track);
    std::swap(a.listVisible, b.listVisible);
    std::swap(a.duration, b.duration);
    std::swap(a.measure, b.measure);
    std::swap(a.beat, b.beat);
    std::swap(a.tick, b.tick);
    std::swap(a.pairId, b.pairId);
    std::swap(a.flags, b.flags);
}

// Moves the event at index by neighbour swaps until the array is in time order at newTime, and
// returns its final index. An empty sequence gives 0; an index past the end gives the last index
// without moving anything.
size_t EventListModel::MoveEventToTime(size_t index, uint32_t oldTime, uint32_t newTime)
{
    CMidiParserEx* sequence = Sequence();
    const size_t count = sequence ? sequence->GetEventCount() : 0;
    if (count == 0) return 0;
    if (index >= count) return count - 1;
    // Two listed events of tracks above 0 keep their objects (their rows
    // point at them) and trade their contents; any other pair trades places.
    auto exchange = [&](size_t a, size_t b) {
        CMidiEvent& x = *sequence->GetEvent(a);
        CMidiEvent& y = *sequence->GetEvent(b);
        if (x.listVisible && y.listVisible && x.track > 0 && y.track > 0) {
            ExchangeContents(x, y);
        } else {
            sequence->SwapEvents(a, b);
        }
        // Indexes are set again after either kind of exchange, since SwapEvents moves objects and
        // ExchangeContents leaves them in place.
        sequence->GetEvent(a)->index = uint32_t(a);
        sequence->GetEvent(b)->index = uint32_t(b);
    };
    size_t i = index;
    // Moving earlier stops behind events with an equal time; moving later stops before them.
    // Example: times 10,20,30,40 with index 3 moved to 15 swaps twice and returns 1.
    if (newTime <= oldTime) {
        while (i > 0 && sequence->GetEvent(i - 1)->time > newTime) {
            exchange(i - 1, i);
            --i;
        }
    } else {
        while (i + 1 < count && sequence->GetEvent(i + 1)->time < newTime) {
            exchange(i, i + 1);
            ++i;
        }
    }
    return i;
}

// Returns the other event with the same pairId, or -1 when the event is unpaired or no match
// exists. Under sort method 0 the search starts at the first event sharing its time; otherwise it
// starts at index, so only later events are found.
int64_t EventListModel::FindPartnerEvent(size_t index) const
{
    CMidiParserEx* sequence = Sequence();
    const CMidiEvent* e = sequence ? sequence->GetEvent(index) : nullptr;
    if (!e || e->paired == 0) return -1;
    size_t start = index;
    if (m_owner.ListSortMethod() == 0)
        while (start > 0 && sequence->GetEvent(start - 1)->time == e->time)
            --start;
    for (size_t i = start; i < sequence->GetEventCount(); ++i)
        if (i != index && sequence->GetEvent(i)->pairId == e->pairId) return int64_t(i);
    return -1;
}

int64_t EventListModel::PartnerOf(size_t index, const PairIndex* pairs) const
{
    // A PairIndex answers directly; without one, the linear scan is used.
    return pairs ? pairs->Partner(index, m_owner.ListSortMethod()) : FindPartnerEvent(index);
}

// ---- Row look-ups ----------------------------------------------------------

int EventListModel::SelectEventRow(uint32_t eventIndex)
{
    // Picks the first row whose event index is at least eventIndex, or TrailingRow if there is
    // none, and selects column 0.
    int row = TrailingRow();
    const auto& rows = LiveRows();
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r]->index >= eventIndex) {
            row = int(r);
            break;
        }
    SetCurrentCell(row, 0);
    return row;
}

int EventListModel::RowBeforeTick(uint32_t tick) const
{
    // The rows are in time order.
    const auto& rows = LiveRows();
    // upper_bound finds the first row later than tick; one before it is the last row at or before
    // tick. Row times 0, 96, 192 and tick 100 give row 1; an empty list or a tick before every row
    // gives 0.
    const auto later = std::upper_bound(rows.begin(), rows.end(), tick,
                                        [](uint32_t t, const CMidiEvent* e) { return t < e->time; });
    return std::max(0, int(later - rows.begin()) - 1);
}

int EventListModel::FollowTick(uint32_t tick)
{
    // While the tick is unchanged, the current row is kept, so a manual selection survives until
    // the player moves.
    if (tick == m_followTick) return m_currentRow;
    m_followTick = tick;
    m_currentRow = RowBeforeTick(tick);
    return m_currentRow;
}

int EventListModel::SelectMarkedRow()
{
    const auto& rows = LiveRows();
    for (size_t r = 0; r < rows.size(); ++r) {
        // The first row marked kMarkSelectAgain gets its mark cleared and becomes current; -1 if
        // no row is marked.
        if (rows[r]->state == kMarkSelectAgain) {
            rows[r]->state = 0;
            SetCurrentCell(int(r), 0);
            return int(r);
        }
    }
    return -1;
}

} // namespace zib
