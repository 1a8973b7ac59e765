// The one limit of the times a command sets: the last tick a song may hold,
// where the measures the window takes (the bar grid's 2000) and the gaps the
// file writer can write meet. Each road that sets a time keeps to it, so
// that a song the program saves, it opens again.
#include "mididoc/core/WritableTime.h"

#include "mididoc/core/EventClipboardBlock.h"
#include "mididoc/core/EventListModel.h"
#include "mididoc/core/PositionEditAModel.h"
#include "mididoc/core/PositionEditBModel.h"
#include "mididoc/core/SequenceEdits.h"
#include "mididoc/core/SequenceMeasureContext.h"
#include "mididoc/core/TempoTrackModel.h"
#include "tests/mididoc/MidDocTestHelpers.h"
#include "tests/support/TempDir.h"
#include "ui/texts/UiText.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace zib;
using namespace zib::test;

namespace {

// A song of one note on track 1 at `division` in `numerator`/2^`power`, and
// a controller one quarter in
std::vector<uint8_t> oneNoteSong(uint16_t division, int numerator = 4, int power = 2)
{
    SmfBuilder smf(1, division);
    smf.AddTrack().TimeSig(0, numerator, power).Tempo(0, 500000);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(division / 2u, 0, 60).Controller(division, 0, 1, 64);
    return smf.Build();
}

const std::string kLateText =
    "Events cannot lie past %s, the last position of a song that the program can save and open again.";

// The last tick of a song at 96 in 4/4: the end of its 1999th measure
constexpr uint32_t kLast96 = 1999u * 384 - 1;

// The row of the first event of `status` class on track 1 of a list
int rowOf(EventListModel& list, uint8_t status)
{
    for (int row = 0; row < list.TrailingRow(); ++row)
        if ((list.RowEvent(row)->status & 0xF0) == status) return row;
    return -1;
}

void expectRefused(DocFixture& f, const DocState& before, const char* shown)
{
    EXPECT_EQ(captureState(*f.doc), before);
    ASSERT_EQ(f.reports.messages.size(), 1u);
    EXPECT_EQ(f.reports.messages[0].uiText, kLateText);
    EXPECT_EQ(f.reports.messages[0].extra, shown);
}

} // namespace

TEST(WritableTime, TheLastTickIsWhereTheMeasuresOrTheGapsOfAFileEnd)
{
    // Short measures end first (1999 of them); in measures of 255 halves at
    // 1000 the gap of four bytes comes first. The one event of a track moved
    // there is written and opens again; one tick later the song does not.
    struct Case {
        uint16_t division;
        int numerator, power;
        uint32_t last;
        const char* shown;
    };
    for (const Case& c : {Case{96, 4, 2, kLast96, "1999:04:095"}, Case{96, 3, 5, 1999u * 36 - 1, "1999:03:011"},
                          Case{1000, 4, 2, 1999u * 4000 - 1, "1999:04:999"},
                          Case{1000, 255, 1, 0x0FFFFFFF, "527:88:1455"}}) {
        SCOPED_TRACE(c.shown);
        SmfBuilder smf(1, c.division);
        smf.AddTrack().TimeSig(0, c.numerator, c.power).Tempo(0, 500000);
        smf.AddTrack().Controller(0, 0, 1, 64);
        DocFixture f(smf.Build());
        EXPECT_EQ(LastWritableTick(f.seq()), c.last);
        EXPECT_EQ(LateTimeMessage(f.seq(), "Test").extra, c.shown);
        for (uint32_t at : {c.last, c.last + 1}) {
            CMidiEvent& last = *f.seq().GetEvents().back();
            last.time = at;
            SetEventPosition(f.seq(), last);
            f.seq().SetTrackModified(1, 1);
            f.doc->ListSetModified();
            bool written = false;
            const auto image = f.doc->BuildFileImage(written);
            EXPECT_EQ(written && opensAgain(image), at == c.last) << at;
        }
    }
}

TEST(WritableTime, EachCommandThatMakesATimeKeepsTheSongOpenable)
{
    // Each command puts an event at the last tick of the song (done; the
    // song saves and opens again) and one tick later (refused with the
    // message, the song as it was).
    using Run = std::function<EditResult(DocFixture&, uint32_t)>;
    auto listCell = [](int column, uint8_t status, bool typedAsPosition = false) -> Run {
        return [=](DocFixture& f, uint32_t at) {
            EventListModel list(*f.doc);
            list.ShowOnlyTrack(1);
            list.RefillRows();
            uint32_t value = at;
            if (typedAsPosition) {
                // The position cell reads its text through the song's map.
                const SequenceMeasureContext measures(f.seq());
                value = ParsePositionText(FormatPositionText(measures.FromTick(at)), &measures).tick;
            }
            const auto start = list.DoubleClickCell(rowOf(list, status), column);
            return list.CommitCellEdit(start, {value, {}});
        };
    };
    // The Tempo dialog of the master track, answered with the time
    auto tempoDialog = [](EditResult (*command)(TempoTrackModel&)) -> Run {
        return [=](DocFixture& f, uint32_t at) {
            TempoTrackModel tempo(*f.doc, TempoTrackModel::kTempo);
            tempo.RefillList();
            f.dialogs.tempo = [at](TempoDlgValues v) {
                v.tick = at;
                return std::optional(v);
            };
            return command(tempo);
        };
    };
    struct Case {
        const char* command;
        Run run;
    };
    const Case cases[] = {
        {"Tot Time cell", listCell(EventListModel::kTimeColumn, 0xB0)},
        {"M:B:T cell", listCell(EventListModel::kPositionColumn, 0xB0, true)},
        {"duration cell", listCell(EventListModel::kDurationColumn, 0x90)}, // the note starts at 0
        {"paste",
         [](DocFixture& f, uint32_t at) {
             EventClipboardBlock b;
             b.trackEvents = true;
             b.headers.push_back({"Lead", 0, 0, 0, 0xFF00, 255, 100, 64});
             b.records.push_back({0, 0xB0, {1, 30}, 1, 0, 1, 0});
             f.clipboard.block = b.Encode();
             f.doc->m_RowSelected[0] = 1;
             f.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
             return f.doc->OnEditPaste(at);
         }},
        {"Shift Events of the tracks",
         [](DocFixture& f, uint32_t at) {
             f.dialogs.shiftTo = at;
             return f.doc->ShiftSelectedTracksFromThru({0}, 96, 97);
         }},
        {"Shift Events of the list",
         [](DocFixture& f, uint32_t at) {
             EventListModel list(*f.doc);
             list.ShowOnlyTrack(1);
             list.RefillRows();
             f.dialogs.shiftTo = at;
             return list.ShiftEvents({rowOf(list, 0xB0)});
         }},
        {"Shift Events of the master track",
         [](DocFixture& f, uint32_t at) {
             TempoTrackModel tempo(*f.doc, TempoTrackModel::kTempo);
             tempo.RefillList();
             f.dialogs.shiftTo = at;
             return tempo.ShiftEvents({0});
         }},
        {"new tempo event", tempoDialog([](TempoTrackModel& tempo) { return tempo.CreateTempoEvent(-1); })},
        {"tempo event moved", tempoDialog([](TempoTrackModel& tempo) { return tempo.EditTempoEvent(0); })},
    };
    for (const Case& c : cases)
        for (uint32_t at : {kLast96, kLast96 + 1}) {
            SCOPED_TRACE(std::string(c.command) + " to " + std::to_string(at));
            DocFixture f(oneNoteSong(96));
            const DocState before = captureState(*f.doc);
            const EditResult result = c.run(f, at);
            if (at == kLast96) {
                ASSERT_EQ(result, EditResult::Done);
                EXPECT_TRUE(f.reports.messages.empty());
                EXPECT_EQ(f.seq().GetEvents().back()->time, kLast96);
                EXPECT_TRUE(opensAgain(savedImage(*f.doc)));
            } else {
                EXPECT_EQ(result, EditResult::Failed);
                expectRefused(f, before, "1999:04:095");
            }
        }
}

TEST(WritableTime, ACellPastTheLastTickIsRefused)
{
    // The time of a note (its note-off goes along) and a note's duration,
    // ending on the last tick and one past it, at 96; the Tot Time cell typed
    // 99999999 in a song at 480 in 4/4
    struct Case {
        uint16_t division;
        int column;
        int pastBy; // the note's end past the last tick
        std::optional<uint32_t> typed;
        const char* shown;
    };
    for (const Case& c : {Case{96, EventListModel::kTimeColumn, 1, {}, "1999:04:095"},
                          Case{96, EventListModel::kDurationColumn, 1, {}, "1999:04:095"},
                          Case{96, EventListModel::kTimeColumn, 0, {}, ""},
                          Case{480, EventListModel::kTimeColumn, 0, 99999999u, "1999:04:479"}}) {
        SCOPED_TRACE(std::to_string(c.division) + " " + std::to_string(c.column) + " " + std::to_string(c.pastBy));
        DocFixture f(oneNoteSong(c.division));
        EventListModel list(*f.doc);
        list.ShowOnlyTrack(1);
        list.RefillRows();
        const int noteRow = rowOf(list, 0x90);
        ASSERT_GE(noteRow, 0);
        const uint32_t last = LastWritableTick(f.seq());
        const uint32_t length = list.RowEvent(noteRow)->duration, time = list.RowEvent(noteRow)->time;
        const uint32_t value = c.typed ? *c.typed
                               : c.column == EventListModel::kTimeColumn ? last - length + c.pastBy
                                                                          : last - time + c.pastBy;
        const bool refused = c.typed || c.pastBy > 0;
        const auto before = captureState(*f.doc);
        const auto start = list.DoubleClickCell(noteRow, c.column);
        ASSERT_EQ(start.what, EventListModel::CellEditStart::What::Editor);
        EXPECT_EQ(list.CommitCellEdit(start, {value, {}}), refused ? EditResult::Failed : EditResult::Done);
        if (refused)
            expectRefused(f, before, c.shown);
        else
            EXPECT_TRUE(opensAgain(savedImage(*f.doc)));
    }
}

TEST(WritableTime, AControllerMadeANoteNearItIsRefused)
{
    // A controller a few ticks before the last tick becomes a note of one
    // beat: its note-off would lie past it.
    SmfBuilder smf(1, 96);
    smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(48, 0, 60).Controller(kLast96 - 9, 0, 1, 64);
    DocFixture f(smf.Build());
    EventListModel list(*f.doc);
    list.ShowOnlyTrack(1);
    list.RefillRows();
    const int row = list.TrailingRow() - 1;
    ASSERT_EQ(list.RowEvent(row)->status, 0xB0);
    const auto before = captureState(*f.doc);
    f.dialogs.eventCode = EventCodeChoice{0x90, 0};
    EXPECT_EQ(list.EditEventCode(row), EditResult::Failed);
    expectRefused(f, before, "1999:04:095");
}

TEST(WritableTime, APositionFieldNamesNoTickPastIt)
{
    // Measures of 99 halves at 32767 ticks per quarter: the 43rd measure lies
    // past the writer's limit. A position there reads as the tick after the
    // last; the toolbar's field refuses it and shows the position that
    // stays, a dialog's field keeps the text as typed and gives that tick,
    // which the commands refuse.
    DocFixture f(oneNoteSong(32767, 99, 1));
    const SequenceMeasureContext measures(f.seq());
    const uint32_t last = LastWritableTick(f.seq());
    EXPECT_EQ(measures.LastTick(), last);
    EXPECT_EQ(ParsePositionText("43:1:0", &measures).tick, last + 1);
    EXPECT_EQ(ParsePositionText("101:1:0", &measures).tick, last + 1);
    EXPECT_EQ(ParsePositionText("42:1:0", &measures).tick, 41u * 99 * 2 * 32767);

    PositionEditAModel toolbar(PositionEditAModel::Mode::Current);
    toolbar.FocusGained(0, measures);
    const auto refused = toolbar.FocusLost("43:1:0", measures);
    EXPECT_FALSE(refused.tick);
    EXPECT_EQ(refused.refusal, PositionRefusal::PastTheLast);
    EXPECT_EQ(refused.text, "  1:01:000");
    toolbar.FocusGained(0, measures);
    const auto commit = toolbar.FocusLost("42:1:0", measures);
    EXPECT_EQ(commit.tick, 41u * 99 * 2 * 32767);
    EXPECT_FALSE(toolbar.Spin(+1, last, std::nullopt, measures).tick) << "nothing past the last tick";

    PositionEditBModel dialog(0, &measures);
    EXPECT_FALSE(dialog.TextChanged("42:1:0"));
    EXPECT_EQ(dialog.Tick(), 41u * 99 * 2 * 32767);
    EXPECT_FALSE(dialog.TextChanged("43:1:0"));
    EXPECT_EQ(dialog.Tick(), last + 1);
}

TEST(WritableTime, AGoToOrMarkersPastTheLastTickAreRefused)
{
    // What the position dialogs give back: the last tick goes, the one after
    // it (a position typed past the song's last) is refused with the limit.
    DocFixture f(smallSong(1));
    for (const uint32_t at : {kLast96, kLast96 + 1}) {
        SCOPED_TRACE(at);
        const bool late = at > kLast96;
        f.reports.messages.clear();
        f.views.positions.clear();
        f.dialogs.goTo = at;
        EXPECT_EQ(f.doc->GoToPosition(0), late ? EditResult::Failed : EditResult::Done);
        EXPECT_EQ(f.views.positions, late ? std::vector<uint32_t>{} : std::vector<uint32_t>{at});
        for (const FromThruTicks chosen : {FromThruTicks{at, at}, FromThruTicks{0, at}, FromThruTicks{at, 0}}) {
            f.dialogs.fromThru = chosen;
            const auto taken = f.doc->SetFromThru(0, 0);
            EXPECT_EQ(taken.has_value(), !late);
        }
        if (late) {
            ASSERT_EQ(f.reports.messages.size(), 4u);
            for (const DocMessage& m : f.reports.messages) {
                EXPECT_EQ(m.uiText, kLateText);
                EXPECT_EQ(m.extra, "1999:04:095");
            }
        } else {
            EXPECT_TRUE(f.reports.messages.empty());
        }
    }
}

TEST(WritableTime, AShiftPastTheLastTickMovesNothing)
{
    // The notes of the track and the master track's tempo, far past the
    // limit: refused as a whole, never moved less far than asked.
    DocFixture f(smallSong(1));
    const auto before = captureState(*f.doc);
    f.dialogs.shiftTo = 0xF0000000u;
    EXPECT_EQ(f.doc->ShiftSelectedTracksFromThru({0}, 0, 1000), EditResult::Failed);
    expectRefused(f, before, "1999:04:095");
    TempoTrackModel tempo(*f.doc, TempoTrackModel::kTempo);
    tempo.RefillList();
    f.reports.messages.clear();
    EXPECT_EQ(tempo.ShiftEvents({0}), EditResult::Failed);
    expectRefused(f, before, "1999:04:095");
    // A shift to earlier times than tick 0 still stops at 0.
    f.reports.messages.clear();
    f.dialogs.shiftTo = 0;
    ASSERT_EQ(f.doc->ShiftSelectedTracksFromThru({0}, 96, 1000), EditResult::Done);
    EXPECT_TRUE(f.reports.messages.empty());
}

TEST(WritableTime, AChangeOfMeasuresThatWouldCarryTheSongPastIsRefused)
{
    // A note in measure 1000 of 4/4 at 96. Measures of one quarter from
    // measure 2 on would put it in measure 3997; of three quarters, in
    // measure 1333. A new signature, an edited one, a deleted one (its
    // measures take the one before) and a pasted one.
    auto song = [](bool quarterFirst) {
        SmfBuilder smf(1, 96);
        SmfTrack& master = smf.AddTrack();
        master.TimeSig(0, quarterFirst ? 1 : 4, 2).Tempo(0, 500000);
        if (quarterFirst) master.TimeSig(96, 4, 2);
        smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(48, 0, 60).NoteOn(384000, 0, 62, 100).NoteOff(384048, 0, 62);
        return smf.Build();
    };
    auto signature = [](uint32_t measure, uint8_t numerator, bool edit = false) {
        return [=](DocFixture& f) {
            TempoTrackModel sigs(*f.doc, TempoTrackModel::kTimeSignatures);
            sigs.RefillList();
            f.dialogs.timeSignature = [=](TimeSigDlgValues v) {
                v.measure = measure;
                v.numerator = numerator;
                v.denominator = 4;
                return std::optional(v);
            };
            return sigs.CreateTimeSigEvent(edit ? 0 : -1, edit);
        };
    };
    auto pasted = [](uint8_t numerator) {
        return [=](DocFixture& f) {
            EventClipboardBlock b;
            b.tact = true;
            b.records.push_back({0, 0xFF, {0xFF, 0x58, 0x04, numerator, 2, 24, 8}, 1, 0, 0, 0});
            f.clipboard.block = b.Encode();
            f.dialogs.paste = [](const PasteDlgValues& v) { return std::optional(v); };
            return f.doc->OnEditPaste(384);
        };
    };
    struct Case {
        const char* what;
        bool quarterFirst;
        std::function<EditResult(DocFixture&)> run;
        bool refused;
    };
    const Case cases[] = {
        {"new 1/4", false, signature(1, 1), true},
        {"new 3/4", false, signature(1, 3), false},
        {"edited to 1/4", false, signature(0, 1, true), true},
        {"deleted", true,
         [](DocFixture& f) {
             TempoTrackModel sigs(*f.doc, TempoTrackModel::kTimeSignatures);
             sigs.RefillList();
             return sigs.DeleteSelectedEvents({1});
         },
         true},
        {"pasted 1/4", false, pasted(1), true},
        {"pasted 3/4", false, pasted(3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocFixture f(song(c.quarterFirst));
        const DocState before = captureState(*f.doc);
        const EditResult result = c.run(f);
        if (c.refused) {
            EXPECT_EQ(result, EditResult::Failed);
            EXPECT_EQ(captureState(*f.doc), before);
            ASSERT_EQ(f.reports.messages.size(), 1u);
            EXPECT_EQ(f.reports.messages[0].uiText, kLateText);
            EXPECT_FALSE(f.doc->IsModified());
        } else {
            EXPECT_EQ(result, EditResult::Done);
            EXPECT_TRUE(opensAgain(savedImage(*f.doc)));
        }
    }
}

TEST(WritableTime, ASignatureOfWholeNoteBeatsIsRefused)
{
    // The Time Signature dialog offers a beat value of 1, which a file
    // holds as a power of 0, which the reader refuses: such a song would not
    // open again. Halves are written and read.
    for (uint8_t beat : {uint8_t(1), uint8_t(2)}) {
        SCOPED_TRACE(int(beat));
        DocFixture f(smallSong(1));
        TempoTrackModel sigs(*f.doc, TempoTrackModel::kTimeSignatures);
        sigs.RefillList();
        f.dialogs.timeSignature = [beat](TimeSigDlgValues v) {
            v.measure = 1;
            v.numerator = 4;
            v.denominator = beat;
            return std::optional(v);
        };
        const DocState before = captureState(*f.doc);
        if (beat == 1) {
            EXPECT_EQ(sigs.CreateTimeSigEvent(-1, false), EditResult::Failed);
            EXPECT_EQ(captureState(*f.doc), before);
            ASSERT_EQ(f.reports.messages.size(), 1u);
            EXPECT_TRUE(HasUiText(f.reports.messages[0].uiText)) << f.reports.messages[0].uiText;
        } else {
            EXPECT_EQ(sigs.CreateTimeSigEvent(-1, false), EditResult::Done);
            EXPECT_TRUE(opensAgain(savedImage(*f.doc)));
        }
    }
}

TEST(WritableTime, ADivisionThatWouldCarryTheSongPastItIsRefused)
{
    // Measures of 255 halves: a note in measure 1101 at 48 lies past the
    // writer's limit at 480, not at 96. At 96 in 4/4 a note-off on the last
    // tick rounds into the measure after the last at 48; one tick earlier
    // it does not.
    auto song = [](uint16_t division, int numerator, int power, uint32_t at) {
        SmfBuilder smf(1, division);
        smf.AddTrack().TimeSig(0, numerator, power).Tempo(0, 500000);
        smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(24, 0, 60).NoteOn(at - 24, 0, 62, 100).NoteOff(at, 0, 62);
        return smf.Build();
    };
    struct Case {
        std::vector<uint8_t> image;
        uint16_t to;
        bool refused;
    };
    const uint32_t measure1101 = 1100u * 255 * 48 * 2;
    for (const Case& c : {Case{song(48, 255, 1, measure1101), 480, true}, Case{song(48, 255, 1, measure1101), 96, false},
                          Case{song(96, 4, 2, kLast96), 48, true}, Case{song(96, 4, 2, kLast96 - 1), 48, false}}) {
        SCOPED_TRACE(c.to);
        DocFixture f(c.image);
        const auto before = captureState(*f.doc);
        f.dialogs.clock = c.to;
        if (c.refused) {
            EXPECT_EQ(f.doc->ChangeDivision(), EditResult::Failed);
            EXPECT_EQ(captureState(*f.doc), before);
            ASSERT_EQ(f.reports.messages.size(), 1u);
            EXPECT_TRUE(HasUiText(f.reports.messages[0].uiText)) << f.reports.messages[0].uiText;
            EXPECT_EQ(f.reports.messages[0].extra, std::to_string(c.to));
        } else {
            EXPECT_EQ(f.doc->ChangeDivision(), EditResult::Done);
            EXPECT_TRUE(opensAgain(savedImage(*f.doc)));
        }
    }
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
