// The event clipboard block and its paste: the layout, blocks that are
// refused before any change, and the pastes of the document and the lists.
#include "mididoc/core/EventClipboardBlock.h"
#include "mididoc/core/EventClipboardSupplement.h"

#include "midi/MidiEventKind.h"
#include "mididoc/core/EventListModel.h"
#include "mididoc/core/MidiDocAllocator.h"
#include "mididoc/core/MidiDocMessages.h"
#include "mididoc/core/SequenceEdits.h"
#include "mididoc/core/TrackEditorOwner.h"
#include "tests/mididoc/MidDocTestHelpers.h"

#include <gtest/gtest.h>

using namespace zib;
using namespace zib::test;

namespace {

const std::string kLateText =
    "Events cannot lie past %s, the last position of a song that the program can save and open again.";

uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

EventClipboardBlock oneNote(uint8_t track = 1)
{
    EventClipboardBlock b;
    b.trackEvents = true;
    b.headers.push_back({"Lead", uint32_t(track - 1), 1, 3, 0x0102, 5, 90, 64});
    b.records.push_back({0, 0x90, {60, 100}, 1, 48, track, 0});
    b.records.push_back({10, 0xB0, {7, 80}, 1, 0, track, CMidiEvent::kInitialValue});
    return b;
}

} // namespace

TEST(EventClipboardBlock, BytesFollowTheLayout)
{
    const EventClipboardBlock b = oneNote();
    const auto bytes = b.Encode();
    ASSERT_EQ(bytes.size(), 584u + 268 + (17 + 2) * 2);
    EXPECT_EQ(bytes[0], 0x20);
    EXPECT_EQ(u32(bytes, 1), 100u);
    EXPECT_EQ(u32(bytes, 13), 2u);
    EXPECT_EQ(u32(bytes, 19), 38u);
    EXPECT_EQ(bytes[24], 1);
    EXPECT_EQ(u32(bytes, 28), 1u);
    const size_t h = 584;
    EXPECT_EQ(std::string(bytes.begin() + h, bytes.begin() + h + 4), "Lead");
    EXPECT_EQ(bytes[h + 4], 0);
    EXPECT_EQ(u32(bytes, h + 257), 0u);
    EXPECT_EQ(bytes[h + 261], 1);
    EXPECT_EQ(bytes[h + 262], 3);
    EXPECT_EQ(bytes[h + 263] | bytes[h + 264] << 8, 0x0102);
    EXPECT_EQ(bytes[h + 265], 5);
    const size_t r = h + 268 + 19; // the second record
    EXPECT_EQ(u32(bytes, r), 10u);
    EXPECT_EQ(bytes[r + 4], 0xB0);
    EXPECT_EQ(bytes[r + 5], 2);
    EXPECT_EQ(u32(bytes, r + 7), 1u);
    EXPECT_EQ(bytes[r + 15], 1);
    EXPECT_EQ(bytes[r + 16], CMidiEvent::kInitialValue);
    EXPECT_EQ(bytes[r + 17], 7);
    EventClipboardBlock again;
    ASSERT_EQ(EventClipboardBlock::Decode(bytes, again), EventClipboardBlock::Decoded::Ok);
    EXPECT_EQ(again, b);
}

TEST(EventClipboardBlock, BadBlocksAreRefusedWhole)
{
    const auto good = oneNote().Encode();
    auto with = [&](std::function<void(std::vector<uint8_t>&)> change) {
        auto b = good;
        change(b);
        return b;
    };
    using D = EventClipboardBlock::Decoded;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        D expected;
    };
    const size_t rec = 584 + 268;
    const std::vector<Case> cases = {
        {"short", {0x20, 100, 0}, D::NotEventBlock},
        {"wrong mark", with([](auto& b) { b[0] = 0x21; }), D::NotEventBlock},
        {"wrong kind", with([](auto& b) { b[1] = 99; }), D::NotEventBlock},
        {"short head", std::vector<uint8_t>(good.begin(), good.begin() + 100), D::Malformed},
        {"counts beyond the data", with([](auto& b) { b[13] = 200; }), D::Malformed},
        {"headers beyond the data", with([](auto& b) { b[28] = 9; }), D::Malformed},
        {"a record past the end", std::vector<uint8_t>(good.begin(), good.end() - 1), D::Malformed},
        {"status below 0x80", with([&](auto& b) { b[rec + 4] = 0x40; }), D::Malformed},
        {"record shorter than its status", with([&](auto& b) { b[rec + 5] = 1; }), D::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventClipboardBlock out;
        EXPECT_EQ(EventClipboardBlock::Decode(c.bytes, out), c.expected);
    }
    // A meta event whose inner length runs past its bytes
    EventClipboardBlock meta;
    meta.records.push_back({0, 0xFF, {0xFF, 0x06, 0x09, 'a', 'b'}, 1, 0, 0, 0});
    EventClipboardBlock out;
    EXPECT_EQ(EventClipboardBlock::Decode(meta.Encode(), out), D::Malformed);
}

TEST(EventClipboard, CopyAndPasteBetweenTwoDocuments)
{
    DocFixture a(smallSong(2));
    a.doc->m_RowSelected[0] = 1;
    a.dialogs.copyKinds = CopyEventKinds{};
    ASSERT_EQ(a.doc->CopyToClipboardFromThru(96, 200), EditResult::Done);
    ASSERT_TRUE(a.clipboard.block);
    EventClipboardBlock block;
    ASSERT_EQ(EventClipboardBlock::Decode(*a.clipboard.block, block), EventClipboardBlock::Decoded::Ok);
    // Track 1's note at 96 (its note-off stays with it) and at 192; relative times
    ASSERT_EQ(block.records.size(), 2u);
    EXPECT_EQ(block.records[0].time, 0u);
    EXPECT_EQ(block.records[1].time, 96u);
    EXPECT_EQ(block.records[0].duration, 48u);
    EXPECT_TRUE(block.oneTrack);
    ASSERT_EQ(block.headers.size(), 1u);
    EXPECT_EQ(block.headers[0].name, "Track 1");

    // Pasted into an empty track of another document: the notes with new
    // note-offs, the track's header.
    DocFixture b(smallSong(1));
    b.clipboard.block = a.clipboard.block;
    b.doc->m_RowSelected[4] = 1;
    b.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
    ASSERT_EQ(b.doc->OnEditPaste(384), EditResult::Done);
    ASSERT_EQ(b.dialogs.pasteSeen.size(), 1u);
    EXPECT_EQ(b.dialogs.pasteSeen[0].startTrack, 5);
    EXPECT_EQ(b.dialogs.pasteSeen[0].startTick, 384u);
    std::vector<uint32_t> times;
    for (const auto& e : b.seq().GetEvents())
        if (e->track == 5 && isChannelStatus(e->status) && !(e->flags & CMidiEvent::kInitialValue))
            times.push_back(e->time);
    EXPECT_EQ(times, (std::vector<uint32_t>{384, 384 + 48, 480, 480 + 48}));
    EXPECT_EQ(b.doc->TrackRecord(4)->name, "Track 1");
    EXPECT_EQ(b.doc->TrackRecord(4)->hasEvents, 1);
    EXPECT_EQ(b.doc->Undo(), EditResult::Done);
    EXPECT_EQ(b.doc->TrackRecord(4)->totalEvents, 0u);
}

TEST(EventClipboard, CopyingNothingLeavesTheClipboardAlone)
{
    DocFixture f(smallSong(1));
    f.doc->m_RowSelected[0] = 1;
    f.dialogs.copyKinds = CopyEventKinds{false, false, false, false};
    EXPECT_EQ(f.doc->CopyToClipboardFromThru(0, 400), EditResult::Nothing);
    EXPECT_FALSE(f.clipboard.block);
    // An empty track: the master track's name and tempo there are not its copy.
    f.doc->m_RowSelected.fill(0);
    f.doc->m_RowSelected[1] = 1;
    f.dialogs.copyKinds = CopyEventKinds{};
    EXPECT_EQ(f.doc->CopyToClipboardFromThru(0, 400), EditResult::Nothing);
    EXPECT_FALSE(f.clipboard.block);
    // Only the tempo changes of a track that holds events: the master's tempo is the copy.
    f.doc->m_RowSelected[0] = 1;
    f.dialogs.copyKinds = CopyEventKinds{false, true, false, false};
    EXPECT_EQ(f.doc->CopyToClipboardFromThru(0, 400), EditResult::Done);
    EXPECT_TRUE(f.clipboard.block);
    f.clipboard.block.reset();
    f.doc->m_RowSelected.fill(0);
    EXPECT_EQ(f.doc->CopyToClipboardFromThru(0, 400), EditResult::Nothing);
    f.clipboard.privateFormat = false;
    EXPECT_EQ(f.doc->CopyToClipboardFromThru(0, 400), EditResult::Unavailable);
}

TEST(EventClipboard, RefusedBlocksChangeNothingAndTheDocumentStays)
{
    DocFixture f(smallSong(2));
    f.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
    const auto before = captureState(*f.doc);
    // Malformed: "Cannot paste data", nothing changed
    auto bad = oneNote().Encode();
    bad.pop_back();
    f.clipboard.block = bad;
    EXPECT_EQ(f.doc->OnEditPaste(0), EditResult::Failed);
    EXPECT_TRUE(f.reports.Has(kMsgCannotPaste));
    EXPECT_EQ(captureState(*f.doc), before);
    EXPECT_TRUE(f.doc->HasTrackRecords());
    // Not an event block: nothing at all
    f.clipboard.block = std::vector<uint8_t>(600, 0);
    EXPECT_EQ(f.doc->OnEditPaste(0), EditResult::Nothing);
    // The clipboard says no
    f.clipboard.getResult = EventClipboard::Result::CannotAttach;
    EXPECT_EQ(f.doc->OnEditPaste(0), EditResult::Failed);
    EXPECT_TRUE(f.reports.Has(kMsgCannotAttach));
    f.clipboard.getResult = EventClipboard::Result::CannotGetData;
    EXPECT_EQ(f.doc->OnEditPaste(0), EditResult::Failed);
    EXPECT_TRUE(f.reports.Has(kMsgCannotGetData));
    EXPECT_EQ(captureState(*f.doc), before);
}

TEST(EventClipboard, ANoteFailingHalfWayIsTakenBackWhole)
{
    // Every allocation of the paste fails in turn: the document is as before,
    // both stacks are clean and the document stays open.
    DocFixture probe(smallSong(2));
    probe.clipboard.block = oneNote(1).Encode();
    probe.dialogs.paste = [](PasteDlgValues v) {
        v.startTrack = 3;
        return std::optional(v);
    };
    MidiDocAllocator::FailAt(0);
    ASSERT_EQ(probe.doc->OnEditPaste(0), EditResult::Done);
    const uint64_t allocations = MidiDocAllocator::Count();
    for (uint64_t n = 1; n <= allocations; ++n) {
        SCOPED_TRACE(n);
        DocFixture f(smallSong(2));
        f.clipboard.block = oneNote(1).Encode();
        f.dialogs.paste = probe.dialogs.paste;
        const auto before = captureState(*f.doc);
        EditResult result;
        {
            ScopedAllocationFailure fail(n);
            result = f.doc->OnEditPaste(0);
        }
        if (result == EditResult::Failed) {
            EXPECT_EQ(captureState(*f.doc).events, before.events);
            EXPECT_EQ(f.doc->UndoManager().UndoCount(), 0u);
            EXPECT_EQ(f.doc->UndoManager().RedoCount(), 0u);
            EXPECT_TRUE(f.reports.Has(kMsgCannotPaste));
            EXPECT_TRUE(f.doc->HasTrackRecords());
        } else {
            EXPECT_EQ(result, EditResult::Done); // only a snapshot failed: the paste stands
        }
    }
}

TEST(EventClipboard, TracksOutsideTheDocumentAreSkipped)
{
    // A block of tracks 1, 2 and 99 pasted at track 63: 1 and 2 land on 63 and
    // 64, track 99 would land past 64.
    EventClipboardBlock b;
    b.trackEvents = true;
    b.headers.push_back({"A", 0, 0, 0, 0xFF00, 255, 100, 0});
    b.headers.push_back({"B", 1, 0, 1, 0xFF00, 255, 100, 0});
    b.headers.push_back({"Far", 200, 0, 0, 0xFF00, 255, 100, 0}); // a target outside the rows
    b.records.push_back({0, 0x90, {60, 100}, 0, 0, 1, 0});
    b.records.push_back({0, 0x91, {62, 100}, 0, 0, 2, 0});
    b.records.push_back({0, 0x92, {64, 100}, 0, 0, 99, 0}); // a track above 64
    DocFixture f(smallSong(1));
    f.clipboard.block = b.Encode();
    f.dialogs.paste = [](PasteDlgValues v) {
        v.startTrack = 63;
        return std::optional(v);
    };
    ASSERT_EQ(f.doc->OnEditPaste(0), EditResult::Done);
    std::vector<int> tracks;
    for (const auto& e : f.seq().GetEvents())
        if (isChannelStatus(e->status) && e->track > 1 && !(e->flags & CMidiEvent::kInitialValue))
            tracks.push_back(e->track);
    EXPECT_EQ(tracks, (std::vector<int>{63, 64}));
    EXPECT_EQ(f.doc->TrackRecord(62)->name, "A");
    EXPECT_EQ(f.doc->TrackRecord(63)->name, "B");
    // The paste says how many tracks it left out: track 99 and the header's track 201.
    ASSERT_EQ(f.reports.messages.size(), 1u);
    EXPECT_EQ(f.reports.messages[0].uiText, "%s of the copied tracks would land past track 64 and were not pasted.");
    EXPECT_EQ(f.reports.messages[0].extra, "2");
    // At track 62 only those two; from the event list the same.
    f.reports.messages.clear();
    ASSERT_EQ(f.doc->Undo(), EditResult::Done);
    EventListModel list(*f.doc);
    std::array<uint8_t, 65> shown{};
    shown[62] = 1;
    list.SetShownTracks(shown);
    list.RefillRows();
    ASSERT_EQ(list.PasteEvents({}, 0), EditResult::Done);
    ASSERT_EQ(f.reports.messages.size(), 1u);
    EXPECT_EQ(f.reports.messages[0].extra, "2");
    // Nothing left out, nothing said
    f.reports.messages.clear();
    f.dialogs.paste = [](PasteDlgValues v) {
        v.oneTrack = true;
        return std::optional(v);
    };
    b.records.pop_back();
    b.headers.pop_back();
    f.clipboard.block = b.Encode();
    ASSERT_EQ(f.doc->OnEditPaste(0), EditResult::Done);
    EXPECT_TRUE(f.reports.messages.empty());
}

TEST(EventClipboard, AllRowsCopiedCountOnlyTheTracksThatHoldSomething)
{
    // Every row of the track list selected (Ctrl+A) in a song of three
    // tracks, copied from its start and from bar 2 (the first values then
    // travel in the headers alone), pasted at track 63 and at 62 of another
    // song: the 61 rows of no track are no tracks left out.
    for (uint32_t from : {0u, 384u}) {
        SCOPED_TRACE(from);
        DocFixture a(smallSong(3, 8));
        a.doc->m_RowSelected.fill(1);
        a.dialogs.copyKinds = CopyEventKinds{};
        ASSERT_EQ(a.doc->CopyToClipboardFromThru(from, 10000), EditResult::Done);
        for (auto [start, leftOut] : {std::pair{63, "1"}, std::pair{62, ""}}) {
            DocFixture b(smallSong(1));
            b.clipboard.PutWithSupplement(*a.clipboard.block, a.clipboard.supplement);
            b.dialogs.paste = [start = start](PasteDlgValues v) {
                v.startTrack = start;
                return std::optional(v);
            };
            ASSERT_EQ(b.doc->OnEditPaste(from), EditResult::Done);
            if (*leftOut == 0) {
                EXPECT_TRUE(b.reports.messages.empty());
                continue;
            }
            ASSERT_EQ(b.reports.messages.size(), 1u);
            EXPECT_EQ(b.reports.messages[0].uiText,
                      "%s of the copied tracks would land past track 64 and were not pasted.");
            EXPECT_EQ(b.reports.messages[0].extra, leftOut);
        }
    }
}

TEST(EventClipboard, ACopyFromTheStartCarriesTheMasterTracksNameAndTempo)
{
    // The master track's events in the copied stretch travel with it: its
    // name unless Markers is checked (which copies text, lyric and marker
    // events in its place), its tempo while Tempo changes is; a paste puts
    // them at its time. A stretch after them carries neither.
    struct Case {
        uint32_t from;
        bool markers, tempo;
        std::vector<int> masterTypesPasted;
    };
    for (const Case& c : {Case{0, false, true, {3, 0x51}}, Case{0, true, true, {0x51}}, Case{0, false, false, {3}},
                          Case{384, false, true, {}}}) {
        SCOPED_TRACE(std::to_string(c.from) + (c.markers ? " markers" : "") + (c.tempo ? " tempo" : ""));
        SmfBuilder smf(1, 96);
        smf.AddTrack().TrackName(0, "Tempo").TimeSig(0, 4, 2).Tempo(0, 500000);
        smf.AddTrack().TrackName(0, "Bass").NoteOn(0, 0, 40, 100).NoteOff(48, 0, 40).NoteOn(384, 0, 40, 100).NoteOff(
            432, 0, 40);
        DocFixture f(smf.Build());
        f.doc->m_RowSelected[0] = 1;
        f.dialogs.copyKinds = CopyEventKinds{true, c.tempo, true, c.markers};
        ASSERT_EQ(f.doc->CopyToClipboardFromThru(c.from, 1000), EditResult::Done);
        f.doc->m_RowSelected[0] = 0;
        f.doc->m_RowSelected[4] = 1;
        f.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
        ASSERT_EQ(f.doc->OnEditPaste(1536), EditResult::Done);
        std::vector<int> pasted;
        for (const auto& e : f.seq().GetEvents())
            if (e->track == 0 && e->time == 1536) pasted.push_back(MetaType(*e));
        EXPECT_EQ(pasted, c.masterTypesPasted);
    }
}

TEST(EventClipboard, TheWholeFileListPastesWithHeadersOnly)
{
    DocFixture f(smallSong(2));
    EventListModel list(*f.doc);
    list.ShowOnlyTrack(1);
    list.RefillRows();
    f.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
    EventClipboardBlock noHeaders = oneNote();
    noHeaders.headers.clear();
    f.clipboard.block = noHeaders.Encode();
    EXPECT_EQ(list.PasteEvents({}, 0), EditResult::Failed);
    EXPECT_TRUE(f.reports.Has(kMsgCannotPaste));
    // A copy of the list holds a header per shown track, and pastes back.
    ASSERT_EQ(list.CopyToClipboard({0, 1, 2}), EditResult::Done);
    EventClipboardBlock copied;
    ASSERT_EQ(EventClipboardBlock::Decode(*f.clipboard.block, copied), EventClipboardBlock::Decoded::Ok);
    EXPECT_EQ(copied.headers.size(), 1u);
    const size_t before = f.seq().GetEventCount();
    ASSERT_EQ(list.PasteEvents({}, 384), EditResult::Done);
    EXPECT_GT(f.seq().GetEventCount(), before);
    EXPECT_EQ(f.dialogs.pasteSeen.back().startTrack, 1);
}

TEST(EventClipboard, TrackListsPasteOntoTheirTrackAndItsChannel)
{
    TestSettings s;
    std::atomic<int> playing{0};
    MemoryClipboard clipboard;
    ScriptedDialogs dialogs;
    MidiDocHooks hooks;
    hooks.clipboard = &clipboard;
    hooks.dialogs = &dialogs;
    dialogs.paste = [](PasteDlgValues v) {
        v.startTick = 100;
        v.startTrack = 50; // a track list keeps its own track
        return std::optional(v);
    };
    SmfBuilder smf(0, 96);
    smf.AddTrack().NoteOn(0, 2, 60, 100).NoteOff(48, 2, 60).TimeSig(0, 4, 2);
    const auto image = smf.Build();
    CMidiParserEx seq;
    ASSERT_EQ(seq.ParseImage(image.data(), uint32_t(image.size())), 0);
    TrackEditorOwner pad(EventListOwner::kPadDocument, 'F', s.settings, playing, hooks);
    pad.BindSequence(&seq);
    EventListModel list(pad);
    list.ShowOnlyTrack(3);
    list.RefillRows();
    // Events of other tracks, a time signature and an event of track 0; the
    // note's note-off with its release velocity, from a song of 192 ticks
    EventClipboardBlock b = oneNote(7);
    b.records.push_back({5, 0xFF, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08}, 1, 0, 7, 0});
    b.records.push_back({6, 0xFF, {0xFF, 0x01, 0x01, 'x'}, 1, 0, 0, 0});
    EventClipboardSupplement supplement;
    supplement.division = 192;
    supplement.noteOffs.push_back({0, 0x86, 77});
    const auto bytes = b.Encode();
    clipboard.PutWithSupplement(bytes, supplement.Encode(bytes.size(), b.records.size()));
    ASSERT_EQ(list.PasteEvents({}, 0), EditResult::Done);
    std::vector<std::tuple<uint32_t, uint8_t, uint8_t>> pasted;
    for (const auto& e : seq.GetEvents())
        if (e->time >= 100) pasted.emplace_back(e->time, e->status, eventDataByte(*e, 1));
    EXPECT_EQ(pasted, (std::vector<std::tuple<uint32_t, uint8_t, uint8_t>>{
                          {100, 0x92, 100}, {105, 0xB2, 80}, {124, 0x82, 77}}));
    EXPECT_TRUE(pad.IsModified());
    // Another model letter: nothing, and nothing said
    TrackEditorOwner wq(EventListOwner::kStyleDocument, '9', s.settings, playing, hooks);
    wq.BindSequence(&seq);
    EventListModel wqList(wq);
    wqList.ShowOnlyTrack(3);
    wqList.RefillRows();
    EXPECT_EQ(wqList.PasteEvents({}, 0), EditResult::Unavailable);
    EXPECT_EQ(wqList.CopyToClipboard({0}), EditResult::Unavailable);
}

TEST(EventClipboard, APasteIntoAnotherDivisionKeepsTheMusicAndItsNoteOffs)
{
    // The pattern copied at 480 by each road that copies, pasted at bar 3 of
    // a new song of 384 by each road that pastes, then saved and opened again.
    enum class Road { Document, WholeList };
    for (Road road : {Road::Document, Road::WholeList}) {
        SCOPED_TRACE(road == Road::Document ? "From-Thru" : "event list");
        DocFixture a(patternSong());
        DocFixture b;
        ASSERT_EQ(b.doc->OnNewDocument(1), MidiDocModel::OpenResult::Ok);
        ASSERT_EQ(b.doc->Division(), 384);
        b.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
        const uint32_t bar3 = 2 * 1536;
        if (road == Road::Document) {
            a.doc->m_RowSelected[0] = 1;
            a.dialogs.copyKinds = CopyEventKinds{};
            ASSERT_EQ(a.doc->CopyToClipboardFromThru(0, 2 * 1920 - 1), EditResult::Done);
            b.clipboard.PutWithSupplement(*a.clipboard.block, a.clipboard.supplement);
            b.doc->m_RowSelected[0] = 1;
            ASSERT_EQ(b.doc->OnEditPaste(bar3), EditResult::Done);
        } else {
            EventListModel from(*a.doc);
            from.ShowOnlyTrack(1);
            from.RefillRows();
            std::vector<int> rows;
            for (int row = 0; row < from.TrailingRow(); ++row)
                if (isNoteOn(*from.RowEvent(row))) rows.push_back(row);
            ASSERT_EQ(from.CopyToClipboard(rows), EditResult::Done);
            b.clipboard.PutWithSupplement(*a.clipboard.block, a.clipboard.supplement);
            EventListModel to(*b.doc);
            to.ShowOnlyTrack(1);
            to.RefillRows();
            ASSERT_EQ(to.PasteEvents({}, bar3), EditResult::Done);
        }
        const auto expected = patternAt384(2, true);
        EXPECT_EQ(notesOf(b.seq(), 1), expected);
        // The originals keep theirs.
        EXPECT_EQ(notesOf(a.seq(), 1)[0].offStatus, 0x86);
        EXPECT_EQ(notesOf(a.seq(), 1)[0].release, 102);

        // Undo takes the paste back whole; Redo gives the same notes again.
        const auto pasted = captureState(*b.doc);
        ASSERT_EQ(b.doc->Undo(), EditResult::Done);
        EXPECT_TRUE(notesOf(b.seq(), 1).empty());
        ASSERT_EQ(b.doc->Redo(), EditResult::Done);
        EXPECT_EQ(captureState(*b.doc).events, pasted.events);

        // The saved file holds them so.
        DocFixture reopened(savedImage(*b.doc));
        EXPECT_EQ(notesOf(reopened.seq(), 1), expected);
    }
}

TEST(EventClipboard, APasteWithinOneSongKeepsTheReleaseVelocity)
{
    DocFixture f(patternSong());
    f.doc->m_RowSelected[0] = 1;
    f.dialogs.copyKinds = CopyEventKinds{};
    f.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
    ASSERT_EQ(f.doc->CopyToClipboardFromThru(0, 2 * 1920 - 1), EditResult::Done);
    ASSERT_EQ(f.doc->OnEditPaste(2 * 1920), EditResult::Done);
    const auto notes = notesOf(f.seq(), 1);
    ASSERT_EQ(notes.size(), 2 * std::size(kPattern));
    for (size_t k = 0; k < std::size(kPattern); ++k) {
        SCOPED_TRACE(k);
        const HeldNote& original = notes[k];
        const HeldNote& copy = notes[k + std::size(kPattern)];
        EXPECT_EQ(copy.length, original.length);
        EXPECT_EQ(copy.offTime, original.offTime + 2 * 1920);
        EXPECT_EQ(copy.offStatus, original.offStatus);
        EXPECT_EQ(copy.release, original.release);
    }
    EXPECT_EQ(notes[std::size(kPattern)].offStatus, 0x86);
    EXPECT_EQ(notes[std::size(kPattern)].release, 102);
}

TEST(EventClipboard, ABlockWithoutItsSupplementPastesAsItStands)
{
    // Another program's copy puts the block alone; a supplement of another
    // block is not used either. The ticks are pasted unscaled, and each note
    // gets a note-on of velocity 0 as its note-off.
    DocFixture a(patternSong());
    a.doc->m_RowSelected[0] = 1;
    a.dialogs.copyKinds = CopyEventKinds{};
    ASSERT_EQ(a.doc->CopyToClipboardFromThru(0, 2 * 1920 - 1), EditResult::Done);
    const std::vector<uint8_t> block = *a.clipboard.block;
    ASSERT_EQ(a.doc->CopyToClipboardFromThru(0, 1919), EditResult::Done);
    const std::vector<uint8_t> otherSupplement = a.clipboard.supplement;
    for (const auto& supplement : {std::vector<uint8_t>{}, otherSupplement}) {
        SCOPED_TRACE(supplement.size());
        DocFixture b;
        ASSERT_EQ(b.doc->OnNewDocument(1), MidiDocModel::OpenResult::Ok);
        b.clipboard.block = block;
        b.clipboard.supplement = supplement;
        b.doc->m_RowSelected[0] = 1;
        b.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
        ASSERT_EQ(b.doc->OnEditPaste(0), EditResult::Done);
        const auto notes = notesOf(b.seq(), 1);
        EXPECT_EQ(notes, patternAt384(0, false));
        ASSERT_GE(notes.size(), 2u);
        EXPECT_EQ(notes[1].at, "1:02:101");
    }
}

TEST(EventClipboard, TimesPastTheLastOneASongCanHoldAreRefusedBeforeAnyChange)
{
    // Past the 1999 measures a song may hold at 96; a time that fits as it
    // stands but lies past once scaled to this song's division (ten times
    // the copied one); a gap of 2^28 ticks or more in a song of measures so
    // long (255 halves at 1000) that the writer's limit comes first
    EventClipboardSupplement from96;
    from96.division = 96;
    auto song = [](uint16_t division, int numerator, int power) {
        SmfBuilder smf(1, division);
        smf.AddTrack().TimeSig(0, numerator, power).Tempo(0, 500000);
        smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(division / 2u, 0, 60);
        return smf.Build();
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        uint32_t time;
        EventClipboardSupplement supplement;
        const char* shown;
    };
    for (const Case& c : {Case{"past the measures", song(96, 4, 2), 40000000u, {}, "1999:04:095"},
                          Case{"once scaled", song(960, 4, 2), 1000000u, from96, "1999:04:959"},
                          Case{"a gap", song(1000, 255, 1), 0x10000100u, {}, "527:88:1455"}}) {
        SCOPED_TRACE(c.what);
        DocFixture f(c.image);
        EventClipboardBlock block = oneNote();
        block.records[0].time = c.time;
        const auto bytes = block.Encode();
        f.clipboard.PutWithSupplement(bytes, c.supplement.Encode(bytes.size(), block.records.size()));
        f.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
        const auto before = captureState(*f.doc);
        EXPECT_EQ(f.doc->OnEditPaste(0), EditResult::Failed);
        EXPECT_EQ(captureState(*f.doc), before);
        ASSERT_EQ(f.reports.messages.size(), 1u);
        EXPECT_EQ(f.reports.messages[0].uiText, kLateText);
        EXPECT_EQ(f.reports.messages[0].extra, c.shown);
        EXPECT_TRUE(f.doc->HasTrackRecords());
    }
    // A note that ends on the last tick is pasted, and the song saves and opens again.
    DocFixture f(smallSong(1));
    EventClipboardBlock last = oneNote();
    last.records[0].time = 1999u * 384 - 1 - 48;
    f.clipboard.block = last.Encode();
    f.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
    ASSERT_EQ(f.doc->OnEditPaste(0), EditResult::Done);
    const auto image = savedImage(*f.doc);
    DocFixture reopened(image);
    EXPECT_EQ(reopened.seq().GetEvents().back()->time, 1999u * 384 - 1);
    EXPECT_TRUE(opensAgain(image));
}

namespace {

// Three tracks at 96 ticks per quarter, each with the first values of its
// own: none at all; a name, a port, a bank MSB without its LSB, a program, a
// volume and a pan; a name, a whole bank and a program. Notes over two bars.
std::vector<uint8_t> tracksWithTheirOwnFirstValues()
{
    SmfBuilder smf(1, 96);
    smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000);
    SmfTrack& bare = smf.AddTrack();
    SmfTrack& bass = smf.AddTrack();
    bass.TrackName(0, "Bass").Port(0, 1).Controller(0, 1, 0, 1).Program(0, 1, 33).Controller(0, 1, 7, 90);
    bass.Controller(0, 1, 10, 20);
    SmfTrack& pad = smf.AddTrack();
    pad.TrackName(0, "Pad").Controller(0, 2, 0, 0).Controller(0, 2, 32, 3).Program(0, 2, 5);
    for (uint32_t beat = 0; beat < 8; ++beat) {
        bare.NoteOn(beat * 96, 0, 60, 100).NoteOff(beat * 96 + 40, 0, 60, 30);
        bass.NoteOn(beat * 96, 1, 36, 90).NoteOff(beat * 96 + 90, 1, 36);
        pad.NoteOn(beat * 96 + 10, 2, 64, 70).NoteOff(beat * 96 + 50, 2, 64, 12);
    }
    return smf.Build();
}

// What a track sounds: its events from `from` on and its first values, each
// as (time, status, bytes), in time order and, within a tick, in byte order
// (the paste and the file may order the events of one tick otherwise)
using SoundingEvent = std::tuple<uint32_t, uint8_t, std::vector<uint8_t>>;
std::vector<SoundingEvent> soundOf(const CMidiParserEx& seq, int track, uint32_t from)
{
    constexpr uint8_t kFirstOfKind = CMidiEvent::kInitialValue | CMidiEvent::kTrackName | CMidiEvent::kFirstPort;
    std::vector<SoundingEvent> events;
    for (const EventState& e : eventStates(seq))
        if (e.track == track && (e.time >= from || (e.flags & kFirstOfKind)))
            events.emplace_back(e.time, e.status, e.bytes);
    std::sort(events.begin(), events.end());
    return events;
}

} // namespace

TEST(EventClipboard, APastedTrackSoundsAsItsSource)
{
    // Three tracks copied by each road that copies, from the start and from
    // bar 2 (their first values then travel in the track headers only),
    // pasted at the same place into the empty tracks of another song, which
    // is saved and opened again: each pasted track holds the events of its
    // source, and no first value its source did not have.
    enum class Road { Document, WholeList };
    for (Road road : {Road::Document, Road::WholeList})
        for (uint32_t from : {0u, 384u}) {
            SCOPED_TRACE(std::string(road == Road::Document ? "From-Thru" : "event list") + " from " +
                         std::to_string(from));
            DocFixture a(tracksWithTheirOwnFirstValues());
            SmfBuilder empty(1, 96);
            empty.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000);
            DocFixture b(empty.Build());
            b.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
            std::array<uint8_t, 65> three{};
            three[1] = three[2] = three[3] = 1;
            if (road == Road::Document) {
                a.doc->m_RowSelected[0] = a.doc->m_RowSelected[1] = a.doc->m_RowSelected[2] = 1;
                a.dialogs.copyKinds = CopyEventKinds{};
                ASSERT_EQ(a.doc->CopyToClipboardFromThru(from, 10000), EditResult::Done);
                b.clipboard.PutWithSupplement(*a.clipboard.block, a.clipboard.supplement);
                b.doc->m_RowSelected[0] = 1;
                ASSERT_EQ(b.doc->OnEditPaste(from), EditResult::Done);
            } else {
                EventListModel source(*a.doc);
                source.SetShownTracks(three);
                source.RefillRows();
                std::vector<int> rows;
                for (int row = 0; row < source.TrailingRow(); ++row)
                    if (source.RowEvent(row)->time >= from) rows.push_back(row);
                ASSERT_EQ(source.CopyToClipboard(rows), EditResult::Done);
                b.clipboard.PutWithSupplement(*a.clipboard.block, a.clipboard.supplement);
                EventListModel target(*b.doc);
                target.SetShownTracks(three);
                target.RefillRows();
                ASSERT_EQ(target.PasteEvents({}, from), EditResult::Done);
            }
            EXPECT_TRUE(b.reports.messages.empty());
            DocFixture reopened(savedImage(*b.doc));
            for (int track = 1; track <= 3; ++track) {
                SCOPED_TRACE(track);
                EXPECT_EQ(soundOf(reopened.seq(), track, from), soundOf(a.seq(), track, from));
            }
            // The track list shows what the track has: no volume or pan for the first track.
            const CMidiParserEx::Track& bare = *reopened.seq().GetTrack(1);
            EXPECT_FALSE(bare.volumeSeen || bare.panSeen || bare.programSeen || bare.bankMsbSeen);
        }
}

TEST(EventClipboard, ABlockThatDoesNotTellTheFirstValuesGivesThemAll)
{
    // Another program's copy, or one from before the first values were told:
    // the headers are pasted whole, as ever.
    DocFixture a(tracksWithTheirOwnFirstValues());
    a.doc->m_RowSelected[0] = 1;
    a.dialogs.copyKinds = CopyEventKinds{};
    ASSERT_EQ(a.doc->CopyToClipboardFromThru(384, 10000), EditResult::Done);
    EventClipboardBlock block;
    ASSERT_EQ(EventClipboardBlock::Decode(*a.clipboard.block, block), EventClipboardBlock::Decoded::Ok);
    EventClipboardSupplement told = EventClipboardSupplement::Decode(a.clipboard.supplement, a.clipboard.block->size(),
                                                                     block.records.size(), block.headers.size());
    ASSERT_EQ(told.firstValues, std::vector<uint8_t>{0});
    told.firstValues.clear();
    DocFixture b(smallSong(1));
    b.clipboard.PutWithSupplement(*a.clipboard.block, told.Encode(a.clipboard.block->size(), block.records.size()));
    b.doc->m_RowSelected[4] = 1;
    b.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
    ASSERT_EQ(b.doc->OnEditPaste(384), EditResult::Done);
    const CMidiParserEx::Track& pasted = *b.seq().GetTrack(5);
    EXPECT_TRUE(pasted.volumeSeen && pasted.panSeen && pasted.portSeen);
    EXPECT_EQ(pasted.pan, 0);
    EXPECT_EQ(pasted.volume, 100);
}
