// The event lists: which events have rows, what the cells say and how they
// are coloured, what a double click opens, and the list commands.
#include "mididoc/core/EventListModel.h"

#include "mididoc/core/CEventListParser.h"
#include "mididoc/core/MidiDocAllocator.h"
#include "mididoc/core/MidiDocMessages.h"
#include "mididoc/core/SequenceEdits.h"
#include "mididoc/core/TempoTrackModel.h"
#include "mididoc/core/TrackEditorOwner.h"
#include "tests/mididoc/MidDocTestHelpers.h"
#include "tests/support/RealFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

using namespace zib;
using namespace zib::test;
using What = EventListModel::CellEditStart::What;

namespace {

// Track 1: name, port, bank, volume, program before the first note; a note,
// then a second program and volume; an unpaired note-off.
std::vector<uint8_t> firstValuesSong()
{
    // Format 1 at 96 ticks per beat; track 0 holds 4/4 and 500000 microseconds per beat, which is
    // 120 BPM. The tempo, key and time signature metas at 600, 620 and 768 are listed by time, not
    // in the builder's order.
    SmfBuilder smf(1, 96);
    smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000);
    smf.AddTrack()
        .TrackName(0, "Lead")
        .Port(0, 1)
        .Controller(0, 0, 0, 1)
        .Controller(0, 0, 32, 2)
        .Controller(0, 0, 7, 90)
        .Controller(0, 0, 10, 20)
        .Program(0, 0, 5)
        .NoteOn(0, 0, 60, 100)
        .NoteOff(384, 0, 60)
        .Program(400, 0, 6)
        .Controller(410, 0, 7, 80)
        .NoteOff(500, 0, 62, 40)
        .Tempo(600, 500000)
        .Meta(768, 0x58, {6, 3, 24, 8})
        .Meta(620, 0x59, {0xF9, 0});
    return smf.Build();
}

// Collects every column's text for one row, in column order, so whole rows can be compared against
// a vector of kColumnCount strings.
std::vector<std::string> rowTexts(const EventListModel& list, int row)
{
    std::vector<std::string> cells;
    for (int c = 0; c < EventListModel::kColumnCount; ++c)
        cells.push_back(list.CellText(row, c));
    return cells;
}

// Puts a document fixture together with a list that shows every track and already has its rows
// filled, so a test can read rows at once.
struct WholeList {
    DocFixture f;
    EventListModel list;
    explicit WholeList(const std::vector<uint8_t>& image) : f(image), list(*f.doc)
    {
        // One flag per track slot, 65 in all; filling them with 1 shows every track, including the
        // tempo track 0.
        std::array<uint8_t, 65> shown{};
        shown.fill(1);
        list.SetShownTracks(shown);
        list.RefillRows();
    }
    // Refills first, so rows reflect any edit made since the last fill, then scans the event rows
    // top-down and returns the first row whose event matches, or -1 if none does.
    int row(const std::function<bool(const CMidiEvent&)>& match)
    {
        list.RefillRows();
        for (int r = 0; r < list.TrailingRow(); ++r)
            if (match(*list.RowEvent(r))) return r;
        return -1;
    }
};

} // namespace

TEST(EventListModel, FirstValuesBeforeTheFirstNoteHaveNoRow)
{
    // The seven event rows come from ticks 0, 400, 410, 500, 600, 620 and 768.
    WholeList w(firstValuesSong());
    std::vector<std::string> codes;
    for (int r = 0; r < w.list.TrailingRow(); ++r)
        codes.push_back(w.list.CellText(r, 4));
    // The first name, port, bank, volume, pan and program are hidden; the
    // second program and volume, after the note, are listed; the note's
    // note-off has no row, the lone one has.
    EXPECT_EQ(codes, (std::vector<std::string>{"Note", "Prog", "Ctrl", "NoteOFF", "Tempo", "Key Signature",
                                               "TimeSignature"}));
    // Seven event rows plus the trailing row used for inserting.
    EXPECT_EQ(w.list.RowCount(), 8);
    EXPECT_EQ(w.list.RowEvent(w.list.TrailingRow()), nullptr);
    // A category switched off leaves its events out; twice restores them.
    w.list.ToggleCategory(EventListModel::kNotes);
    w.list.RefillRows();
    // The note row and the lone note-off row both belong to kNotes, so 8 - 2 = 6.
    EXPECT_EQ(w.list.RowCount(), 6);
    w.list.ToggleCategory(EventListModel::kNotes);
    w.list.RefillRows();
    EXPECT_EQ(w.list.RowCount(), 8);
}

TEST(EventListModel, CellTextsOfEveryKind)
{
    WholeList w(firstValuesSong());
    EventListModel& l = w.list;
    // Tick 0 with a duration of 384 ends at tick 384, which is one 4/4 measure of 4 × 96, so the
    // end shows as 2:01:000. MIDI channel 0 shows as 1.
    EXPECT_EQ(rowTexts(l, 0), (std::vector<std::string>{"1       ", "           0", "  1:01:000", " 1", "Note", "C4",
                                                        " 100", "         384", "  2:01:000"}));
    EXPECT_EQ(rowTexts(l, 1)[5], "6    ");
    EXPECT_EQ(rowTexts(l, 2)[5], "7 Volume (MSB)");
    // Tick 500: 500 - 384 = 116 into measure 2, and 116 = 96 + 20, so beat 2, tick 20, shown as
    // 2:02:020. A note-off has no duration, so it shows 0, and it has no end column.
    EXPECT_EQ(rowTexts(l, 3), (std::vector<std::string>{"1       ", "         500", "  2:02:020", " 1", "NoteOFF",
                                                        "D4", "  40", "           0", ""}));
    EXPECT_EQ(l.CellText(4, 5), "BPM=120   ");
    // A tempo of 0 (a file cannot hold one; an edit can)
    l.RowEvent(4)->data[3] = l.RowEvent(4)->data[4] = l.RowEvent(4)->data[5] = 0;
    EXPECT_EQ(l.CellText(4, 5), "???");
    // A meta event has no channel, so it shows dashes.
    EXPECT_EQ(l.CellText(4, 3), "---");
    EXPECT_EQ(l.CellText(6, 5), " 6/8      ");
    // The key byte 0xF9, read as signed, is -7, which is seven flats.
    EXPECT_EQ(l.CellText(5, 5), "Cb"); // -7
    l.RowEvent(5)->data[3] = 9;        // a key outside -7..7 (a file cannot hold one)
    EXPECT_EQ(l.CellText(5, 5), "??");
    // A tempo shorter than three bytes (a file cannot hold one; an edit can)
    CMidiEvent& tempo = *l.RowEvent(4);
    tempo.length = 4;
    tempo.data[2] = 1;
    EXPECT_EQ(l.CellText(4, 5), "??");
    // The trailing row has no event, so every cell is empty.
    EXPECT_EQ(l.CellText(l.TrailingRow(), 1), "");
}

TEST(EventListModel, ColoursOfRowsAndCells)
{
    WholeList w(firstValuesSong());
    EventListModel& l = w.list;
    // Text colour depends on the event kind of the row. The trailing row gets the default.
    EXPECT_EQ(l.CellTextColor(0), 0x000000u); // a note
    EXPECT_EQ(l.CellTextColor(1), 0xFA0F28u); // a program change
    EXPECT_EQ(l.CellTextColor(3), 0x0000FFu); // a note-off
    EXPECT_EQ(l.CellTextColor(4), 0x7864CEu); // meta
    EXPECT_EQ(l.CellTextColor(l.TrailingRow()), EventListModel::kDefaultColor);
    l.SetCurrentCell(1, 2);
    // Yellow only for the current cell while the view has focus (the third argument). Any other
    // cell in the current row keeps the default.
    EXPECT_EQ(l.CellBackColor(1, 2, true), EventListModel::kYellow);
    EXPECT_EQ(l.CellBackColor(1, 2, false), EventListModel::kDefaultColor);
    EXPECT_EQ(l.CellBackColor(1, 3, true), EventListModel::kDefaultColor);
    EXPECT_EQ(l.RowBackColor(), EventListModel::kDefaultColor);
    l.SetCurrentCell(l.TrailingRow(), 2);
    // The row background turns red only when the current row is the trailing row.
    EXPECT_EQ(l.RowBackColor(), EventListModel::kRed);
    EXPECT_EQ(l.CellBackColor(l.TrailingRow(), 2, true), EventListModel::kDefaultColor);
    // An empty list: one row, red
    DocFixture empty(SmfBuilder(1, 96).Build());
    // An empty document has only the trailing row. It starts as the current row, so the list is
    // red at once.
    EventListModel none(*empty.doc);
    none.RefillRows();
    EXPECT_EQ(none.RowCount(), 1);
    EXPECT_EQ(none.RowBackColor(), EventListModel::kRed);
}

TEST(EventListModel, WhatADoubleClickOpens)
{
    WholeList w(firstValuesSong());
    EventListModel& l = w.list;
    struct Case {
        int row, column;
        What what;
    };
    // Row 0 is the note, row 1 the program change, row 2 the volume controller and row 4 the
    // tempo. Only cells with an editable value open an editor. A program change has no second
    // value, and row -1 and the trailing row have no event.
    for (const Case& c : {Case{0, 1, What::Editor}, Case{0, 4, What::EventCode}, Case{0, 8, What::None},
                          Case{0, 7, What::Editor}, Case{1, 6, What::None}, Case{2, 6, What::Editor},
                          Case{2, 7, What::None}, Case{4, 5, What::None}, Case{l.TrailingRow(), 1, What::None},
                          Case{-1, 1, What::None}}) {
        SCOPED_TRACE(testing::Message() << c.row << "/" << c.column);
        EXPECT_EQ(l.DoubleClickCell(c.row, c.column).what, c.what);
    }
    // The start record carries the note's current values, so the editor opens with duration 384,
    // velocity 100 and the 1-based channel.
    const auto note = l.DoubleClickCell(0, 7);
    EXPECT_EQ(note.duration, 384u);
    EXPECT_EQ(note.data2, 100);
    EXPECT_EQ(note.channel, 1);
    // While playing a double click opens nothing.
    w.f.playing = 1;
    EXPECT_EQ(l.DoubleClickCell(0, 1).what, What::None);
}

TEST(EventListModel, ALongTextCommittedUnchangedKeepsItsBytes)
{
    SmfBuilder smf(1, 96);
    smf.AddTrack().TimeSig(0, 4, 2);
    // The text meta holds 303 bytes: 300 'x' plus "end".
    smf.AddTrack().Text(0, 1, std::string(300, 'x') + "end").NoteOn(0, 0, 60, 90).NoteOff(96, 0, 60);
    WholeList w(smf.Build());
    const int row = w.row([](const CMidiEvent& e) { return MetaType(e) == 1; });
    const auto start = w.list.DoubleClickCell(row, 5);
    ASSERT_EQ(start.what, What::Editor);
    // The editor gets at most 252 characters plus "...", while textLength keeps the stored length,
    // 303.
    EXPECT_EQ(start.text, std::string(252, 'x') + "...");
    EXPECT_EQ(start.textLength, 303u);
    // Committing the shortened text unchanged must not cut the stored bytes down to what the
    // editor showed.
    EXPECT_EQ(w.list.CommitCellEdit(start, {0, start.text}), EditResult::Nothing);
    std::span<const uint8_t> data;
    ASSERT_TRUE(MetaData(*w.list.RowEvent(row), data));
    EXPECT_EQ(data.size(), 303u);
    // A real change is written in the file's bytes.
    EXPECT_EQ(w.list.CommitCellEdit(start, {0, "K\xC3\xA4se"}), EditResult::Done);
    ASSERT_TRUE(MetaData(*w.list.RowEvent(row), data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "K\xE4se");
}

TEST(EventListModel, TheVelocityOfALoneNoteOffMakesANote)
{
    WholeList w(firstValuesSong());
    // The row of the lone note-off at tick 500. The paired note-off at 384 has no row.
    const int row = w.row([](const CMidiEvent& e) { return (e.status & 0xF0) == 0x80; });
    const auto start = w.list.DoubleClickCell(row, 6);
    // A velocity above 0 on a note-off turns it into a note-on at the same tick with that
    // velocity. Its partner note-off is placed at the same tick, so the duration is 0.
    ASSERT_EQ(w.list.CommitCellEdit(start, {70, {}}), EditResult::Done);
    const int note = w.row([](const CMidiEvent& e) { return e.time == 500 && (e.status & 0xF0) == 0x90; });
    ASSERT_GE(note, 0);
    const CMidiEvent& on = *w.list.RowEvent(note);
    EXPECT_EQ(on.data[1], 70);
    EXPECT_EQ(on.duration, 0u);
    const int64_t partner = w.list.FindPartnerEvent(on.index);
    ASSERT_GE(partner, 0);
    EXPECT_EQ(w.f.seq().GetEvent(size_t(partner))->time, 500u);
}

TEST(EventListModel, DeletingANoteTakesItsNoteOffAndOneUndoGivesBoth)
{
    WholeList w(firstValuesSong());
    const auto before = eventStates(w.f.seq());
    // Row 0 is the note at tick 0. Its note-off at 384 goes with it, so two events disappear.
    ASSERT_EQ(w.list.DeleteSelectedEvents({0}), EditResult::Done);
    EXPECT_EQ(w.f.seq().GetEventCount(), before.size() - 2);
    EXPECT_EQ(w.f.doc->Undo(), EditResult::Done);
    EXPECT_EQ(eventStates(w.f.seq()), before);
    // An empty selection changes nothing and reports Nothing.
    EXPECT_EQ(w.list.DeleteSelectedEvents({}), EditResult::Nothing);
}

TEST(EventListModel, InsertItemOnAnEmptyListMakesAOneMeasureNote)
{
    SmfBuilder smf(1, 96);
    smf.AddTrack().TimeSig(0, 3, 2);
    // The only event is a controller on channel 4. The new note takes that channel even though the
    // list shows no rows.
    smf.AddTrack().Controller(0, 4, 7, 100);
    DocFixture f(smf.Build());
    EventListModel list(*f.doc);
    list.ShowOnlyTrack(1);
    list.RefillRows();
    int row = -1;
    // Creating on the trailing row of an empty list gives a note of pitch 60, velocity 100,
    // lasting one measure. row receives the row of the new event.
    ASSERT_EQ(list.OnCreateEvent(list.TrailingRow(), row), EditResult::Done);
    ASSERT_GE(row, 0);
    const CMidiEvent& on = *list.RowEvent(row);
    EXPECT_EQ(on.status, 0x94); // the track record's channel
    EXPECT_EQ(on.data[0], 60);
    EXPECT_EQ(on.data[1], 100);
    // 3/4 at 96 ticks per beat: 3 × 96 = 288.
    EXPECT_EQ(on.duration, 288u); // one 3/4 measure
    EXPECT_EQ(f.doc->TrackRecord(0)->listedEvents, 1u);
}

TEST(EventListModel, EventCodeChangesAndTheirLimits)
{
    WholeList w(firstValuesSong());
    // Note-off to note is refused; a cancelled dialog changes nothing.
    const int off = w.row([](const CMidiEvent& e) { return (e.status & 0xF0) == 0x80; });
    // The stubbed dialog answers with a note-on status. Turning a note-off into a note is refused
    // before anything is changed.
    w.f.dialogs.eventCode = EventCodeChoice{0x90, 0};
    EXPECT_EQ(w.list.EditEventCode(off), EditResult::Nothing);
    // With no prepared answer, the dialog counts as cancelled. It still records the status it was
    // opened with.
    w.f.dialogs.eventCode.reset();
    EXPECT_EQ(w.list.EditEventCode(off), EditResult::Cancelled);
    ASSERT_FALSE(w.f.dialogs.eventCodeSeen.empty());
    EXPECT_EQ(w.f.dialogs.eventCodeSeen.back().oldStatus, 0x80);
    // A controller made a note gets a note-off one beat later.
    const int ctrl = w.row([](const CMidiEvent& e) { return (e.status & 0xF0) == 0xB0; });
    w.f.dialogs.eventCode = EventCodeChoice{0x90, 0};
    // The controller at 410 becomes a note-on lasting one beat (96 ticks), so its new note-off
    // lands at 506.
    ASSERT_EQ(w.list.EditEventCode(ctrl), EditResult::Done);
    const int note = w.row([](const CMidiEvent& e) { return e.time == 410 && (e.status & 0xF0) == 0x90; });
    ASSERT_GE(note, 0);
    EXPECT_EQ(w.list.RowEvent(note)->duration, 96u);
    const int64_t noteOff = w.list.FindPartnerEvent(w.list.RowEvent(note)->index);
    ASSERT_GE(noteOff, 0);
    EXPECT_EQ(w.f.seq().GetEvent(size_t(noteOff))->time, 410u + 96u);
    // No memory for the note-off: nothing changes, the message is shown.
    const auto before = eventStates(w.f.seq());
    // The dialog still answers with a note-on, so the program change at 400 also needs a new
    // note-off event.
    const int prog = w.row([](const CMidiEvent& e) { return (e.status & 0xF0) == 0xC0; });
    {
        // Allocation fails for the lifetime of this object. The edit must then leave all events as
        // they were.
        ScopedAllocationFailure fail(1);
        EXPECT_EQ(w.list.EditEventCode(prog), EditResult::Failed);
    }
    EXPECT_TRUE(w.f.reports.Has(kMsgCannotAllocateEvent));
    EXPECT_EQ(eventStates(w.f.seq()), before);
}

TEST(EventListModel, RowLookUps)
{
    WholeList w(firstValuesSong());
    EventListModel& l = w.list;
    EXPECT_EQ(l.SelectEventRow(0), 0);
    // A row past the end is clamped to the trailing row.
    EXPECT_EQ(l.SelectEventRow(10000), l.TrailingRow());
    l.SetCurrentRow(0);
    // Follows to the last row at or before the tick: 450 lies between 410 (row 2) and 500 (row 3).
    EXPECT_EQ(l.FollowTick(450), 2); // the rows at 0, 400, 410, 500 ...
    EXPECT_EQ(l.FollowTick(450), 2);
    EXPECT_EQ(l.FollowTick(100000), l.TrailingRow() - 1); // past the last row: the last one
    // A tick below the last one followed restarts the search from the top: 100 lies between 0 and
    // 400, so row 0.
    EXPECT_EQ(l.FollowTick(100), 0);                      // a new run follows from the top
    EXPECT_EQ(l.FollowTick(405), 1);
    EXPECT_EQ(l.SelectMarkedRow(), -1);
    // A row whose event state is kMarkSelectAgain is found once. Finding it resets the state to 0,
    // so a second search would return -1.
    l.RowEvent(3)->state = EventListModel::kMarkSelectAgain;
    EXPECT_EQ(l.SelectMarkedRow(), 3);
    EXPECT_EQ(l.RowEvent(3)->state, 0);
}

TEST(EventListModel, MovingInTimeAndFindingPartners)
{
    SmfBuilder smf(1, 96);
    smf.AddTrack().TimeSig(0, 4, 2);
    // The note-off of note 62 stands before its note-on at the same tick.
    smf.AddTrack().NoteOn(0, 0, 60, 90).NoteOff(96, 0, 60).NoteOn(96, 0, 62, 90).NoteOff(200, 0, 62);
    WholeList w(smf.Build());
    CMidiParserEx& seq = w.f.seq();
    // data[1] > 0 picks the note-on of 62, not its note-off.
    const size_t on62 = size_t(w.row([](const CMidiEvent& e) { return e.data[0] == 62 && e.data[1] > 0; }));
    const size_t index = w.list.RowEvent(int(on62))->index;
    // The partner is the note-off of the same pitch at tick 200, not the note-off of 60 at tick
    // 96.
    const int64_t partner = w.list.FindPartnerEvent(index);
    ASSERT_GE(partner, 0);
    EXPECT_EQ(seq.GetEvent(size_t(partner))->time, 200u);
    // An event moved earlier to a time others have lands after them.
    CMidiEvent& last = *seq.GetEvent(seq.GetEventCount() - 1);
    // The time is set first; MoveEventToTime then moves the event from its old time 200 to 96 and
    // returns its new index.
    last.time = 96;
    const size_t moved = w.list.MoveEventToTime(seq.GetEventCount() - 1, 200, 96);
    EXPECT_EQ(seq.GetEvent(moved - 1)->time, 96u);
    // The events of the earlier note at 96 come before it, so it stays the last event of the
    // sequence.
    EXPECT_EQ(moved, seq.GetEventCount() - 1);
}

TEST(EventListModel, PadAndStyleTracksHaveTheirOwnRules)
{
    // Format 0: every event is in one track, all on channel 2. The same image is parsed afresh in
    // both passes.
    SmfBuilder smf(0, 96);
    smf.AddTrack()
        .Controller(0, 2, 0, 1)
        .Controller(0, 2, 32, 2)
        .Controller(0, 2, 11, 90)
        .Controller(0, 2, 7, 100)
        .Controller(0, 2, 10, 64)
        .NoteOn(0, 2, 60, 100)
        .NoteOff(96, 2, 60)
        .Program(100, 2, 4)
        .Controller(110, 2, 0, 3)
        .SysEx(120, {0x42, 0x3F, 0x78, 0x01, 0x01, 0x02, 40, 90, 0xF7})
        .SysEx(130, {0x42, 0x3F, 0x78, 0x01, 0x00, 0x02, 40, 0, 0xF7})
        .Marker(140, "m");
    const auto image = smf.Build();
    TestSettings s;
    std::atomic<int> playing{0};
    // 'F' makes a pad document and '9' a style document. Each pass has its own parser and owner,
    // so nothing carries over between them.
    for (uint32_t letter : {uint32_t('F'), uint32_t('9')}) {
        SCOPED_TRACE(char(letter));
        CEventListParser seq;
        ASSERT_EQ(seq.ParseImage(image.data(), uint32_t(image.size())), 0);
        // The owner stands in for a song document. The list reads its settings and playing flag
        // through the owner.
        TrackEditorOwner owner(letter == 'F' ? EventListOwner::kPadDocument : EventListOwner::kStyleDocument, letter,
                               s.settings, playing);
        owner.BindSequence(&seq);
        EventListModel list(owner);
        // Only track 3 is shown in both passes.
        list.ShowOnlyTrack(3);
        list.RefillRows();
        std::vector<std::string> codes;
        for (int r = 0; r < list.TrailingRow(); ++r)
            codes.push_back(list.CellText(r, 4) + ":" + list.CellText(r, 5));
        if (letter == 'F') {
            // Qe series: first bank and program and expression hidden wherever they stand
            EXPECT_EQ(codes, (std::vector<std::string>{"Ctrl:7 Volume (MSB)", "Ctrl:10 Pan position (MSB)", "Note:C4   ",
                                                       "Ctrl:0 Bank Select (MSB)", "VEX Noise:E2   "}));
            // A VEX Noise note opens nothing.
            EXPECT_EQ(list.DoubleClickCell(4, 1).what, What::None);
            // Neither the time cell nor the code cell of the VEX Noise row opens anything.
            EXPECT_EQ(list.DoubleClickCell(4, 4).what, What::None);
        } else {
            // Wq series: meta events never listed, first volume and pan hidden, expression listed
            EXPECT_EQ(codes, (std::vector<std::string>{"Ctrl:11 Expression (MSB)", "Note:C4   ",
                                                       "Ctrl:0 Bank Select (MSB)", "VEX Noise:E2   "}));
        }
    }
}

TEST(EventListModel, CreateOnAStyleTrackUsesTheSeriesChannel)
{
    TestSettings s;
    std::atomic<int> playing{0};
    struct Case {
        uint32_t kind, letter;
        int track;
        uint8_t status;
    };
    // Each case gives the note status expected for one owner kind, letter and track. The channel
    // depends on the letter as well as on the track.
    for (const Case& c : {Case{EventListOwner::kStyleDocument, '9', 3, 0x9B}, Case{EventListOwner::kStyleDocument, '9', 9, 0x9E},
                          Case{EventListOwner::kStyleDocument, 'X', 3, 0x92}, Case{EventListOwner::kPadDocument, 'F', 5, 0x94},
                          Case{EventListOwner::kPadDocument, 'M', 5, 0x90}}) {
        SCOPED_TRACE(c.track);
        // An empty sequence: the only row is the trailing one, so creating at row -1 still
        // inserts.
        CEventListParser seq;
        TrackEditorOwner owner(c.kind, c.letter, s.settings, playing);
        owner.BindSequence(&seq);
        EventListModel list(owner);
        list.ShowOnlyTrack(c.track);
        list.RefillRows();
        int row = -1;
        ASSERT_EQ(list.OnCreateEvent(-1, row), EditResult::Done);
        ASSERT_GE(row, 0);
        EXPECT_EQ(list.RowEvent(row)->status, c.status);
        // The edit marks the owner modified. The owner's own undo stack takes the edit back,
        // leaving 0 events.
        EXPECT_TRUE(owner.IsModified());
        // Undo on a track editor takes it back.
        EXPECT_EQ(owner.Undo().Undo(), 1);
        EXPECT_EQ(seq.GetEventCount(), 0u);
    }
}

TEST(EventListModel, TheListDumpIsWrittenAndReported)
{
    TempDir dir;
    // The document's path decides the folder the dump file is written to.
    DocFixture f(firstValuesSong(), (dir.path() / "Song.mid").string());
    EventListModel list(*f.doc);
    list.ShowOnlyTrack(1);
    // The title is passed in. The file begins with CRLF, then the title followed by " text dump",
    // then two CRLFs.
    ASSERT_EQ(list.OnUtilDumpToText("Song.mid - Event List - Lead"), EditResult::Done);
    const auto text = readFileBytes(dir.path() / "EventListTxtDump.txt");
    EXPECT_EQ(std::string(text.begin(), text.end()).rfind("\r\nSong.mid - Event List - Lead text dump\r\n\r\n", 0), 0u);
    // A successful dump reports exactly one message, carrying the title as extra text and the
    // command name as caption.
    ASSERT_EQ(f.reports.messages.size(), 1u);
    EXPECT_EQ(f.reports.messages[0].extra, "Song.mid - Event List - Lead");
    EXPECT_EQ(f.reports.messages[0].caption, "OnUtilDumpToText");
    // A folder that is not there: "Cannot open report file"
    DocFixture g(firstValuesSong(), "/nowhere/at/all/Song.mid");
    EventListModel other(*g.doc);
    EXPECT_EQ(other.OnUtilDumpToText("x"), EditResult::Failed);
    EXPECT_TRUE(g.reports.Has(kMsgCannotOpenReport));
}

TEST(EventListModel, EditsAreRefusedWhilePlaying)
{
    WholeList w(firstValuesSong());
    // Snapshot of the whole document. After every refused command it must compare equal.
    const auto before = captureState(*w.f.doc);
    w.f.playing = 1;
    // Every dialog has an answer ready, so a command that checked playing too late would get
    // through its dialog and change something instead of stopping.
    w.f.dialogs.transpose = 3;
    w.f.dialogs.shiftTo = 10;
    w.f.dialogs.eventCode = EventCodeChoice{0xB0, 0};
    int row = -1;
    EventListModel::CellEditStart start;
    start.what = What::Editor;
    start.row = 0;
    start.column = 1;
    // Seven commands: delete, insert, transpose, shift, event code, paste and cell commit. The
    // braced list evaluates all of them before the loop.
    for (EditResult r : {w.list.DeleteSelectedEvents({0}), w.list.OnCreateEvent(0, row), w.list.TransposeEvents({0}),
                         w.list.ShiftEvents({0}), w.list.EditEventCode(0), w.list.PasteEvents({0}, 0),
                         w.list.CommitCellEdit(start, {5, {}})})
        EXPECT_EQ(r, EditResult::RefusedWhilePlaying);
    EXPECT_EQ(captureState(*w.f.doc), before);
}

namespace {

// Two tracks of four notes each, a beat apart
std::vector<uint8_t> twoTrackSong()
{
    // Track k is on channel k with note 60 + k. Each note starts on beats 0 to 3 and lasts 48
    // ticks.
    SmfBuilder smf(1, 96);
    smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000);
    for (int k = 0; k < 2; ++k) {
        SmfTrack& t = smf.AddTrack().TrackName(0, "T" + std::to_string(k + 1)).Program(0, k, k);
        for (uint32_t beat = 0; beat < 4; ++beat)
            t.NoteOn(beat * 96, k, 60 + k, 100).NoteOff(beat * 96 + 48, k, 60 + k);
    }
    return smf.Build();
}

// Uses RowCount, so the trailing row is compared too.
std::vector<std::vector<std::string>> allRows(const EventListModel& list)
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < list.RowCount(); ++r) rows.push_back(rowTexts(list, r));
    return rows;
}

} // namespace

// A list's rows over a document whose events another window changed (a
// command of the track list, another list, the tempo-track list, Undo or
// Redo there) stand for nothing until the list refills: no row has an event
// and every cell is empty, so a list that paints before it refills touches
// no event that is gone (the sanitizers watch); refilled, it shows what a
// new list of the document shows.
TEST(EventListModel, RowsOfADocumentChangedElsewhereHoldNoEventUntilRefilled)
{
    struct Change {
        const char* name;
        std::function<void(DocFixture&, EventListModel& other)> run;
    };
    // Sets the shift dialog's target to tick 200 before the track list's shift runs.
    const auto shiftDialog = [](DocFixture& f) { f.dialogs.shiftTo = 200; };
    const Change changes[] = {
        {"another list's Insert item",
         [](DocFixture&, EventListModel& other) {
             int row = -1;
             ASSERT_EQ(other.OnCreateEvent(1, row), EditResult::Done);
         }},
        {"another list's Delete",
         [](DocFixture&, EventListModel& other) { ASSERT_EQ(other.DeleteSelectedEvents({0, 1, 2}), EditResult::Done); }},
        {"Undo of another list's Insert item",
         [](DocFixture& f, EventListModel& other) {
             int row = -1;
             ASSERT_EQ(other.OnCreateEvent(1, row), EditResult::Done);
             ASSERT_EQ(f.doc->Undo(), EditResult::Done);
         }},
        {"Redo",
         [](DocFixture& f, EventListModel& other) {
             ASSERT_EQ(other.DeleteSelectedEvents({0}), EditResult::Done);
             ASSERT_EQ(f.doc->Undo(), EditResult::Done);
             ASSERT_EQ(f.doc->Redo(), EditResult::Done);
         }},
        {"Delete From-Thru of the track list",
         [](DocFixture& f, EventListModel&) { ASSERT_EQ(f.doc->DeleteFromThru({0}, 0, 200), EditResult::Done); }},
        {"Shift of the track list",
         [shiftDialog](DocFixture& f, EventListModel&) {
             shiftDialog(f);
             ASSERT_EQ(f.doc->ShiftSelectedTracksFromThru({1}, 0, 400), EditResult::Done);
         }},
        {"Paste of the track list",
         [](DocFixture& f, EventListModel&) {
             f.dialogs.copyKinds = CopyEventKinds{};
             f.doc->m_RowSelected.fill(0);
             f.doc->m_RowSelected[0] = 1;
             ASSERT_EQ(f.doc->CopyToClipboardFromThru(0, 400), EditResult::Done);
             f.dialogs.paste = [](const PasteDlgValues& v) { return std::optional<PasteDlgValues>(v); };
             ASSERT_EQ(f.doc->OnEditPaste(48), EditResult::Done);
         }},
        {"Midi Clock",
         [](DocFixture& f, EventListModel&) {
             f.dialogs.clock = 480;
             ASSERT_EQ(f.doc->ChangeDivision(), EditResult::Done);
         }},
        {"Track Properties",
         [](DocFixture& f, EventListModel&) {
             f.dialogs.properties = [](TrackPropertiesValues v) {
                 // Adding a volume the track lacks inserts an event, which changes the event
                 // array.
                 v.volume = 70; // the track has no volume yet: one is inserted
                 v.changed = true;
                 return std::optional<TrackPropertiesValues>(v);
             };
             ASSERT_EQ(f.doc->EditMidiTrackProperties(0, 0), EditResult::Done);
         }},
        {"the tempo-track list's Delete",
         [](DocFixture& f, EventListModel&) {
             TempoTrackModel tempo(*f.doc, TempoTrackModel::kTempo);
             tempo.RefillList();
             ASSERT_EQ(tempo.DeleteSelectedEvents({0}), EditResult::Done);
         }},
    };
    // Each change starts from a fresh document. other is a second list over the same document and
    // the same shown tracks, standing for another window.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        WholeList w(twoTrackSong());
        EventListModel other(*w.f.doc);
        other.SetShownTracks(w.list.ShownTracks());
        other.RefillRows();
        ASSERT_TRUE(w.list.RowsCurrent());
        const int rowsBefore = w.list.RowCount();
        change.run(w.f, other);
        // An ASSERT inside the lambda only returns from the lambda, so the test is stopped here
        // when one failed.
        if (::testing::Test::HasFatalFailure()) return;

        EXPECT_FALSE(w.list.RowsCurrent());
        // The row count is kept so a window's scroll range does not change before it refills.
        EXPECT_EQ(w.list.RowCount(), rowsBefore) << "the counts stay the window's until it refills";
        for (int r = 0; r < w.list.RowCount(); ++r) {
            EXPECT_EQ(w.list.RowEvent(r), nullptr) << r;
            for (const std::string& cell : rowTexts(w.list, r)) EXPECT_EQ(cell, "") << r;
            // The result is ignored. The call only checks that computing a colour from stale rows
            // reads no event.
            w.list.CellTextColor(r);
        }
        // Stale rows give neutral answers: row 0 for a tick, -1 for a marked row or event, and no
        // editor.
        EXPECT_EQ(w.list.RowBeforeTick(300), 0);
        EXPECT_EQ(w.list.SelectMarkedRow(), -1);
        EXPECT_EQ(w.list.RowOfEvent(w.f.seq().GetEvent(0)), -1);
        const EventListModel::CellEditStart start = w.list.DoubleClickCell(0, EventListModel::kValueColumn);
        EXPECT_EQ(start.what, What::None);

        // After refilling, the list is current again and must match, row for row, a list built new
        // over the changed document.
        w.list.RefillRows();
        EXPECT_TRUE(w.list.RowsCurrent());
        EventListModel fresh(*w.f.doc);
        fresh.SetShownTracks(w.list.ShownTracks());
        fresh.RefillRows();
        EXPECT_EQ(allRows(w.list), allRows(fresh));
    }
}

// Every change of a sequence's array gives it a stamp no other sequence
// had, also a sequence made where a gone one lay; the times alone changing
// (a note's cell) keep it.
TEST(EventListModel, ASequenceArrayStampIsNeverSeenTwice)
{
    std::set<uint64_t> seen;
    for (int round = 0; round < 3; ++round) {
        // Each round's sequence is destroyed at the end of the iteration, so the next one may take
        // its storage. The set spans all rounds, so a stamp repeated at the same place would be
        // caught.
        auto sequence = std::make_unique<CMidiParserEx>();
        EXPECT_TRUE(seen.insert(sequence->ArrayStamp()).second);
        const std::vector<uint8_t> image = twoTrackSong();
        ASSERT_EQ(sequence->ParseImage(image.data(), uint32_t(image.size())), 0);
        EXPECT_TRUE(seen.insert(sequence->ArrayStamp()).second);
        // A value changed inside an event, followed by Renumber, must not change the stamp.
        const uint64_t loaded = sequence->ArrayStamp();
        sequence->GetEvent(3)->data[1] = 64;
        sequence->Renumber(0);
        EXPECT_EQ(sequence->ArrayStamp(), loaded);
        sequence->SwapEvents(3, 4);
        // Swapping two events and removing one both change the array, so each gives a stamp never
        // seen before.
        EXPECT_TRUE(seen.insert(sequence->ArrayStamp()).second);
        sequence->RemoveEvent(0);
        EXPECT_TRUE(seen.insert(sequence->ArrayStamp()).second);
    }
}
