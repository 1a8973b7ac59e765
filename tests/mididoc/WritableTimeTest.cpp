// The one limit of the times a command sets: the last tick the file writer
// can write. Each road that sets a time keeps to it, and a save that cannot
// be written says why.
#include "mididoc/core/WritableTime.h"

#include "mididoc/core/EventListModel.h"
#include "mididoc/core/SequenceMeasureContext.h"
#include "mididoc/core/TempoTrackModel.h"
#include "tests/mididoc/MidDocTestHelpers.h"
#include "tests/support/TempDir.h"
#include "ui/texts/UiText.h"

#include <gtest/gtest.h>

using namespace zib;
using namespace zib::test;

namespace {

// A song of one note on track 1 at `division` in `numerator`/2^`power`
std::vector<uint8_t> oneNoteSong(uint16_t division, int numerator = 4, int power = 2)
{
    SmfBuilder smf(1, division);
    smf.AddTrack().TimeSig(0, numerator, power).Tempo(0, 500000);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(division / 2u, 0, 60);
    return smf.Build();
}

const std::string kLateText = "Events cannot lie past %s, the last position a MIDI file can hold.";

} // namespace

TEST(WritableTime, TheLastTickIsTheLastOneTheWriterWrites)
{
    // The measures the reader holds end first in a song of short measures,
    // the gap of four bytes in one of long ones. The note-off moved there
    // is written; one tick later it is not.
    struct Case {
        uint16_t division;
        int numerator, power;
        uint32_t last;
        const char* shown;
    };
    for (const Case& c :
         {Case{96, 4, 2, 100000u * 384 - 1, "100000:04:095"},
          Case{96, 3, 5, 100000u * 36 - 1, "100000:03:011"}, Case{1000, 4, 2, 0x0FFFFFFF, "67109:04:455"}}) {
        SCOPED_TRACE(c.division);
        DocFixture f(oneNoteSong(c.division, c.numerator, c.power));
        EXPECT_EQ(LastWritableTick(f.seq()), c.last);
        EXPECT_EQ(LateTimeMessage(f.seq(), "Test").extra, c.shown);
        for (uint32_t at : {c.last, c.last + 1}) {
            CMidiEvent& off = *f.seq().GetEvents().back();
            off.time = at;
            f.seq().GetEvents()[f.seq().GetEventCount() - 2]->duration = at;
            f.seq().SetTrackModified(1, 1);
            f.doc->ListSetModified();
            bool ok = false;
            f.doc->BuildFileImage(ok);
            EXPECT_EQ(ok, at == c.last) << at;
        }
    }
}

TEST(WritableTime, AShiftStopsAtTheLastWritableTick)
{
    // The track's notes, then the master track's tempo
    DocFixture f(smallSong(1));
    const uint32_t last = LastWritableTick(f.seq());
    f.dialogs.shiftTo = 0xF0000000u;
    ASSERT_EQ(f.doc->ShiftSelectedTracksFromThru({0}, 0, 1000), EditResult::Done);
    EXPECT_EQ(f.seq().GetEvents().back()->time, last);
    TempoTrackModel tempo(*f.doc, TempoTrackModel::kTempo);
    tempo.RefillList();
    ASSERT_EQ(tempo.ShiftEvents({0}), EditResult::Done);
    EXPECT_EQ(tempo.RowEvent(0)->time, last);
    bool ok = false;
    f.doc->BuildFileImage(ok);
    EXPECT_TRUE(ok);
}

TEST(WritableTime, ACellPastTheLastWritableTickIsRefused)
{
    // The time of a note (its note-off goes along) and a note's duration
    DocFixture f(smallSong(1));
    EventListModel list(*f.doc);
    list.ShowOnlyTrack(1);
    list.RefillRows();
    int noteRow = -1;
    for (int row = 0; row < list.TrailingRow() && noteRow < 0; ++row)
        if (isNoteOn(*list.RowEvent(row))) noteRow = row;
    ASSERT_GE(noteRow, 0);
    const uint32_t last = LastWritableTick(f.seq());
    const uint32_t length = list.RowEvent(noteRow)->duration, time = list.RowEvent(noteRow)->time;
    struct Case {
        int column;
        uint32_t value;
        EditResult expected;
    };
    for (const Case& c : {Case{EventListModel::kTimeColumn, last - length + 1, EditResult::Failed},
                          Case{EventListModel::kDurationColumn, last - time + 1, EditResult::Failed},
                          Case{EventListModel::kTimeColumn, last - length, EditResult::Done}}) {
        SCOPED_TRACE(std::to_string(c.column) + " " + std::to_string(c.value));
        const auto before = captureState(*f.doc);
        f.reports.messages.clear();
        const auto start = list.DoubleClickCell(noteRow, c.column);
        ASSERT_EQ(start.what, EventListModel::CellEditStart::What::Editor);
        EXPECT_EQ(list.CommitCellEdit(start, {c.value, {}}), c.expected);
        if (c.expected == EditResult::Failed) {
            EXPECT_EQ(captureState(*f.doc), before);
            ASSERT_EQ(f.reports.messages.size(), 1u);
            EXPECT_EQ(f.reports.messages[0].uiText, kLateText);
        }
    }
    f.doc->ListSetModified();
    bool ok = false;
    f.doc->BuildFileImage(ok);
    EXPECT_TRUE(ok);
}

TEST(WritableTime, AControllerMadeANoteNearItIsRefused)
{
    // A controller a few ticks before the last writable tick becomes a note
    // of one beat: its note-off would lie past it.
    SmfBuilder smf(1, 96);
    smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(48, 0, 60).Controller(100000u * 384 - 10, 0, 1, 64);
    DocFixture f(smf.Build());
    EventListModel list(*f.doc);
    list.ShowOnlyTrack(1);
    list.RefillRows();
    const int row = list.TrailingRow() - 1;
    ASSERT_EQ(list.RowEvent(row)->status, 0xB0);
    const auto before = captureState(*f.doc);
    f.dialogs.eventCode = EventCodeChoice{0x90, 0};
    EXPECT_EQ(list.EditEventCode(row), EditResult::Failed);
    EXPECT_EQ(captureState(*f.doc), before);
    ASSERT_EQ(f.reports.messages.size(), 1u);
    EXPECT_EQ(f.reports.messages[0].uiText, kLateText);
}

TEST(WritableTime, APositionFieldReadsNoTickPastIt)
{
    // Measures of 99 halves at 32767 ticks per quarter: the 100th measure lies past the limit.
    DocFixture f(oneNoteSong(32767, 99, 1));
    const SequenceMeasureContext measures(f.seq());
    EXPECT_EQ(ParsePositionText("101:1:0", &measures).tick, LastWritableTick(f.seq()));
    EXPECT_EQ(ParsePositionText("2:1:0", &measures).tick, 99u * 2 * 32767);
}

TEST(WritableTime, ADivisionThatWouldCarryTheSongPastItIsRefused)
{
    // 27 million ticks at 48 per quarter (measures of 16 quarters) are 270
    // million at 480.
    SmfBuilder smf(1, 48);
    smf.AddTrack().TimeSig(0, 16, 2).Tempo(0, 500000);
    smf.AddTrack()
        .NoteOn(0, 0, 60, 100)
        .NoteOff(24, 0, 60)
        .NoteOn(27000000, 0, 62, 100)
        .NoteOff(27000024, 0, 62);
    DocFixture f(smf.Build());
    const auto before = captureState(*f.doc);
    f.dialogs.clock = 480;
    EXPECT_EQ(f.doc->ChangeDivision(), EditResult::Failed);
    EXPECT_EQ(captureState(*f.doc), before);
    ASSERT_EQ(f.reports.messages.size(), 1u);
    EXPECT_TRUE(HasUiText(f.reports.messages[0].uiText)) << f.reports.messages[0].uiText;
    EXPECT_EQ(f.reports.messages[0].extra, "480");
    // Ten times less fits.
    f.dialogs.clock = 96;
    EXPECT_EQ(f.doc->ChangeDivision(), EditResult::Done);
}

TEST(WritableTime, ASaveThatCannotBeWrittenSaysWhy)
{
    // A song read with notes 200 million ticks apart (measures of 16
    // quarters at 480) loses the middle one: the two left lie further apart
    // than a file can hold.
    SmfBuilder smf(1, 480);
    smf.AddTrack().TimeSig(0, 16, 2).Tempo(0, 500000);
    SmfTrack& t = smf.AddTrack();
    for (uint32_t at : {0u, 200000000u, 400000000u})
        t.NoteOn(at, 0, 60, 100).NoteOff(at + 240, 0, 60);
    DocFixture f(smf.Build());
    EXPECT_EQ(f.doc->SaveFailureReason(), "");
    ASSERT_EQ(f.doc->DeleteFromThru({0}, 100000000, 300000000), EditResult::Done);
    TempDir dir;
    EXPECT_EQ(f.doc->SaveAs(dir.path() / "Far.mid"), MidiDocModel::SaveResult::BuildFailed);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Far.mid"));
    EXPECT_EQ(f.doc->SaveFailureReason(),
              "Two events of a track lie further apart than a MIDI file can hold.");
    EXPECT_TRUE(HasUiText(f.doc->SaveFailureReason()));
    // Undo gives the song back, which saves.
    ASSERT_EQ(f.doc->Undo(), EditResult::Done);
    EXPECT_EQ(f.doc->SaveAs(dir.path() / "Far.mid"), MidiDocModel::SaveResult::Ok);
    EXPECT_EQ(f.doc->SaveFailureReason(), "");
}
