// Copy and paste of the event lists.
#include "mididoc/core/EventListModel.h"

#include "midi/CMidiParserEx.h"
#include "mididoc/core/CUndoManager.h"
#include "mididoc/core/EventClipboardBlock.h"
#include "mididoc/core/EventClipboardSupplement.h"
#include "mididoc/core/EventListOwner.h"
#include "mididoc/core/EventPasteEngine.h"
#include "mididoc/core/MidiDocAllocator.h"
#include "mididoc/core/MidiDocMessages.h"
#include "mididoc/core/MidiDocModel.h"
#include "mididoc/core/SequenceEdits.h"

#include <algorithm>

namespace zib {

namespace {

// The caption names the operation in the report.
void report(EventListOwner& owner, int message, const char* caption)
{
    DocMessage m;
    m.message = message;
    m.caption = caption;
    owner.ListHooks().Reports().Report(m);
}

} // namespace

EditResult EventListModel::CopyToClipboard(const std::vector<int>& rows)
{
    EventClipboard& clipboard = m_owner.ListHooks().Clipboard();
    CMidiParserEx* sequence = Sequence();
    const uint32_t kind = m_owner.ListDocKind();
    // A whole-file list copies only from a MIDI document. A track list copies only from a pad or
    // style document.
    const bool right = m_policy.WholeFile() ? kind == EventListOwner::kMidiDocument
                                            : (kind == EventListOwner::kPadDocument ||
                                               kind == EventListOwner::kStyleDocument);
    if (!sequence || !clipboard.HasPrivateFormat() || !right || !m_policy.Clipboard() || RowCount() < 2)
        return EditResult::Unavailable;

    WaitCursor wait(m_owner.ListHooks().Reports());
    // Rows are sorted and duplicates removed, so records follow list order and an event selected
    // twice is copied once.
    std::vector<int> selected(rows);
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    EventClipboardBlock block;
    std::vector<const CMidiEvent*> copied; // the event of each record
    int firstTrack = -1;
    bool oneTrack = true;
    uint32_t firstTime = 0;
    for (int row : selected) {
        const CMidiEvent* e = RowEvent(row);
        // Rows with no event add neither a record nor an entry in copied. This keeps copied
        // one-to-one with the block's records, which the supplement's record numbers rely on.
        if (!e) continue;
        copied.push_back(e);
        // Record times are relative to the first copied event. For example, events at 960 and 1200
        // become records at 0 and 240.
        if (block.records.empty()) firstTime = e->time;
        ClipboardEventRecord r;
        r.time = e->time - firstTime;
        r.status = e->status;
        // Copies the event's length in bytes, but never more than its buffer holds.
        r.data.assign(e->data.begin(), e->data.begin() + std::ptrdiff_t(std::min<size_t>(e->length, e->data.size())));
        r.paired = e->paired;
        r.duration = e->duration;
        r.track = e->track;
        r.flags = e->flags;
        if (firstTrack < 0) firstTrack = e->track;
        oneTrack = oneTrack && firstTrack == e->track;
        // Tempo (0x51) and time signature (0x58) meta events set their own flags. Every other
        // event counts as a track event.
        const int type = MetaType(*e);
        if (type == 0x51) {
            block.tempo = true;
        } else if (type == 0x58) {
            block.tact = true;
        } else {
            block.trackEvents = true;
        }
        block.records.push_back(std::move(r));
    }
    if (block.records.empty()) return EditResult::Nothing;
    block.oneTrack = oneTrack;

    // The headers of the shown tracks; a copy that cannot make them fails.
    int shown = 0;
    // Tracks are numbered 1 to 64, so slot 0 of m_shown is not counted.
    for (int t = 1; t <= 64; ++t)
        shown += m_shown[size_t(t)] ? 1 : 0;
    std::vector<uint8_t> headerSpace;
    // Memory for one header per shown track is tried before anything is built. On failure the copy
    // stops with a no-memory report and the clipboard is untouched.
    if (!MidiDocAllocator::Resize(headerSpace, size_t(shown) * EventClipboardBlock::kTrackHeaderSize)) {
        report(m_owner, kMsgNoMemory, "CopyToClipboard");
        return EditResult::Failed;
    }
    // The k-th entry of copied is the event of record k, which is what Of expects.
    EventClipboardSupplement supplement = EventClipboardSupplement::Of(*sequence, copied);
    if (const MidiDocModel* doc = m_owner.ListDocument()) {
        for (int t = 1; t <= 64; ++t) {
            // TrackRecord takes a 0-based index, hence t - 1, while FirstValuesOf takes the
            // 1-based track t. Each pushed header gets exactly one firstValues byte, so the counts
            // agree when the supplement is decoded.
            const CTrackInfo* record = m_shown[size_t(t)] ? doc->TrackRecord(t - 1) : nullptr;
            if (!record) continue;
            block.headers.push_back({record->name, record->index, record->port, record->channel, record->bank,
                                     record->program, record->volume, record->pan});
            supplement.firstValues.push_back(EventClipboardSupplement::FirstValuesOf(*sequence, t));
        }
    } else if (shown <= 1 && FirstShownTrack() > 0) {
        const CMidiParserEx::Track& table = *sequence->GetTrack(FirstShownTrack());
        ClipboardTrackHeader h;
        h.channel = table.channel;
        // The bank MSB goes in the high byte. For example, MSB 1 and LSB 3 give 0x0103.
        h.bank = uint16_t(table.bankMsb << 8 | table.bankLsb);
        h.program = table.program;
        h.volume = table.volume;
        block.headers.push_back(h);
        // Of its first values the header carries the bank, program and volume.
        using S = EventClipboardSupplement;
        // The mask clears the name, port and pan bits, because this header was not filled from
        // those fields.
        supplement.firstValues.push_back(S::FirstValuesOf(*sequence, FirstShownTrack()) &
                                         (S::kBankMsb | S::kBankLsb | S::kProgram | S::kVolume));
    }
    std::vector<uint8_t> bytes;
    // The encoded size is allocated only to learn whether the memory is there; the encoded bytes
    // then replace the buffer.
    if (!MidiDocAllocator::Resize(bytes, block.EncodedSize())) {
        report(m_owner, kMsgNoMemory, "CopyToClipboard");
        return EditResult::Failed;
    }
    bytes = block.Encode();
    // The supplement is tied to this block by its byte size and record count, and Decode refuses
    // it for any other block.
    std::vector<uint8_t> supplementBytes = supplement.Encode(bytes.size(), block.records.size());
    if (clipboard.PutWithSupplement(std::move(bytes), std::move(supplementBytes)) != EventClipboard::Result::Ok) {
        report(m_owner, kMsgCannotAttach, "");
        return EditResult::Failed;
    }
    return EditResult::Done;
}

EditResult EventListModel::PasteEvents(const std::vector<int>& rows, uint32_t startTick)
{
    if (Refused()) return EditResult::RefusedWhilePlaying;
    CMidiParserEx* sequence = Sequence();
    const uint32_t kind = m_owner.ListDocKind();
    if (!sequence) return EditResult::Unavailable;
    // The document rules match those of copying, except that a whole-file list pastes without
    // asking m_policy.Clipboard().
    if (m_policy.WholeFile() ? kind != EventListOwner::kMidiDocument
                             : (!m_policy.Clipboard() ||
                                (kind != EventListOwner::kPadDocument && kind != EventListOwner::kStyleDocument)))
        return EditResult::Unavailable;

    std::vector<uint8_t> bytes, supplementBytes;
    switch (m_owner.ListHooks().Clipboard().GetWithSupplement(bytes, supplementBytes)) {
    case EventClipboard::Result::Ok:
        break;
    case EventClipboard::Result::CannotAttach:
        report(m_owner, kMsgCannotAttach, "");
        return EditResult::Failed;
    case EventClipboard::Result::CannotGetData:
        report(m_owner, kMsgCannotGetData, "");
        return EditResult::Failed;
    // An empty clipboard is not an error: nothing is pasted and nothing is reported.
    case EventClipboard::Result::NoBlock:
        return EditResult::Nothing;
    }
    EventClipboardBlock block;
    const auto decoded = EventClipboardBlock::Decode(bytes, block);
    // A block of another kind is ignored by a track list and fails the whole-file list.
    if (decoded == EventClipboardBlock::Decoded::NotEventBlock && !m_policy.WholeFile()) return EditResult::Nothing;
    // A whole-file paste also needs track headers in the block.
    if (decoded != EventClipboardBlock::Decoded::Ok || (m_policy.WholeFile() && block.headers.empty())) {
        report(m_owner, kMsgCannotPaste, "OnEditPaste");
        return EditResult::Failed;
    }

    m_shown[0] = 0;
    PasteDlgValues values;
    values.mode = int(kind);
    // Pasting starts at track 1 when no track is shown.
    values.startTrack = FirstShownTrack() > 0 ? FirstShownTrack() : 1;
    values.oneTrack = block.oneTrack;
    values.trackEvents = block.trackEvents;
    values.markers = block.markers;
    values.tempo = block.tempo;
    values.tact = block.tact;
    if (m_policy.WholeFile()) {
        values.startTick = startTick;
    } else {
        // A track list starts at its first selected event.
        values.startTick = 0;
        // Takes the time of the first row, in the given order, that has an event. It stays 0 when
        // no row has one.
        for (int row : rows)
            if (const CMidiEvent* e = RowEvent(row)) {
                values.startTick = e->time;
                break;
            }
    }
    auto choice = m_owner.ListHooks().Dialogs().PasteEvents(*sequence, values);
    if (!choice) return EditResult::Cancelled;
    if (!m_policy.WholeFile()) {
        // Only the start time can change in a track list.
        const uint32_t tick = choice->startTick;
        *choice = values;
        choice->startTick = tick;
    }
    WaitCursor wait(m_owner.ListHooks().Reports());
    // Views stay frozen during the paste and thaw before the outcome is reported, whatever the
    // result.
    m_owner.ListHooks().Views().Freeze();
    EventPasteEngine engine(m_policy.WholeFile() ? EventPasteEngine::Mode::WholeList : EventPasteEngine::Mode::TrackList,
                            *sequence, m_owner.ListUndo(), m_owner.ListDocument());
    // The supplement is decoded against this block's size, record count and header count. A
    // mismatched or malformed one comes back empty, and the paste goes on without it.
    const EditResult result = engine.Paste(
        block,
        EventClipboardSupplement::Decode(supplementBytes, bytes.size(), block.records.size(), block.headers.size()),
        *choice);
    m_owner.ListHooks().Views().Thaw();
    engine.ReportOutcome(m_owner.ListHooks().Reports(), result);
    // The document is marked modified only on Done. In a whole-file list, the bar list is rebuilt
    // only when time signatures changed.
    if (result == EditResult::Done) {
        m_owner.ListSetModified();
        if (m_policy.WholeFile()) {
            m_owner.ListHooks().Views().Redraw();
            if (engine.TimeSignaturesChanged()) m_owner.ListHooks().Views().RebuildBarList();
        }
    }
    // Rows are refilled after every paste that reached the engine, whether it succeeded or not.
    RefillRows();
    return result;
}

} // namespace zib
