// The whole-file event list of a song after a command that inserts, removes
// or moves its events or the measures they lie in (Insert, Delete, Paste,
// Undo, Redo, Shift, Midi Clock, Track Properties), run from the list's own
// window, from the track list, from the master-track list or with a copy
// made in a second song: each command changes what the list shows, and
// shown again, the list holds the song's events as they are now (the
// sanitizers watch that it paints no event that is gone), and a velocity
// typed into it then is what Save writes. The master-track list the same
// after commands of the other windows.
#include "mididoc/core/EventListModel.h"
#include "mididoc/core/TempoTrackModel.h"
#include "platform/FileIo.h"
#include "tests/mididoc/MidDocTestHelpers.h"
#include "tests/mididoc/gui/RunLog.h"
#include "tests/support/NoteVelocities.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/gui/ZibSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace zib {
namespace {

using test::ZibRun;

// Where the command is chosen
enum class CommandOrigin { List, TrackList, MasterTrack, SecondSong };

struct CommandRoad {
    const char* name;
    CommandOrigin origin;
    const char* before;  // in the list, before the command's window is made active
    const char* command; // in that window, with the answers to its dialogs
    const char* show;    // the list's window shown again ("": made active)
    bool shownChanges = true; // the rows the list shows are not those of before
};

void PrintTo(const CommandRoad& road, std::ostream* out)
{
    *out << road.name;
}

// An edit of the list to undo, and to undo and redo
constexpr const char* kListInserted = "grid-select 1\nmenu 32868\n";
constexpr const char* kListInsertedAndUndone = "grid-select 1\nmenu 32868\nmenu 57643\n";
// The list opened again on the track list's row (its window closed with the track it showed)
constexpr const char* kListReopenedOnRow0 = "activate-child Song.mid\nlist-select 0\nmenu 32840\nawait-child \"Event List\"\n";
constexpr const char* kListReopenedOnRow1 = "activate-child Song.mid\nlist-select 1\nmenu 32840\nawait-child \"Event List\"\n";
// The MIDI Clock dialog answered 480 ticks a quarter
constexpr const char* kClockAt480 = "dialog check 1927 1 ; ok\nmenu 32940\n";
// The 3/4 from the third measure on deleted in the master-track list (its
// fourth row), the measures after it 4/4 again; and that undone
constexpr const char* kSignatureDeleted = "activate-child \"Master Track\"\nlist-select 3\nlist-key delete\n";
constexpr const char* kSignatureDeletedAndUndone =
    "activate-child \"Master Track\"\nlist-select 3\nlist-key delete\nmenu 57643\n";

const CommandRoad kCommandRoads[] = {
    // The list's own window
    {"InsertInTheList", CommandOrigin::List, "", kListInserted, ""},
    {"DeleteInTheList", CommandOrigin::List, "", "grid-select 1\nmenu 32777\n", ""},
    {"PasteInTheList", CommandOrigin::List, "", "grid-select 1\nmenu 57634\ndialog set 1812 2:1:0 ; ok\nmenu 57637\n", ""},
    {"UndoInTheList", CommandOrigin::List, kListInserted, "menu 57643\n", ""},
    {"RedoInTheList", CommandOrigin::List, kListInsertedAndUndone, "menu 57644\n", ""},
    {"ShiftInTheList", CommandOrigin::List, "", "grid-select 1\ndialog set 1812 2:1:0 ; ok\nmenu 32964\n", ""},
    {"MidiClockInTheList", CommandOrigin::List, "", kClockAt480, ""},
    // The track list: a track inserted or deleted closes the list, which opens again on its track
    {"InsertInTheTrackList", CommandOrigin::TrackList, "", "list-select 0\nmenu 32868\n", kListReopenedOnRow1},
    {"DeleteInTheTrackList", CommandOrigin::TrackList, "", "list-select 0\nmenu 32777\n", kListReopenedOnRow0},
    {"PasteInTheTrackList", CommandOrigin::TrackList, "", "list-select 0\ndialog ok\nmenu 57634\ndialog ok\nmenu 57637\n",
     ""},
    {"UndoInTheTrackList", CommandOrigin::TrackList, kListInserted, "menu 57643\n", ""},
    {"RedoInTheTrackList", CommandOrigin::TrackList, kListInsertedAndUndone, "menu 57644\n", ""},
    {"ShiftInTheTrackList", CommandOrigin::TrackList, "",
     "dialog set 1812 1:1:0 ; set 1766 3:1:0 ; ok\nmenu 32962\nlist-select 0\ndialog set 1812 1:2:0 ; ok\n"
     "menu 32964\n",
     ""},
    {"MidiClockInTheTrackList", CommandOrigin::TrackList, "", kClockAt480, ""},
    // A pan the track did not have: an event goes in before the notes. It is
    // one of the first values, which the track list shows and the event
    // list does not: the rows look the same, over events that moved
    {"TrackPropertiesInTheTrackList", CommandOrigin::TrackList, "", "list-select 0\ndialog set 1942 30 ; ok\nmenu 32785\n",
     "", false},
    // The master-track list (all events: time signatures, tempo, name); each
    // command changes the times of the list's notes or the measures they lie
    // in. A 3/4 inserted from the second measure on:
    {"InsertInTheMasterTrack", CommandOrigin::MasterTrack, "",
     "list-select 0\ndialog set 1902 2 ; set 1903 3 ; ok\nmenu 32868\n", ""},
    {"DeleteInTheMasterTrack", CommandOrigin::MasterTrack, "", "list-select 3\nlist-key delete\n", ""},
    {"UndoInTheMasterTrack", CommandOrigin::MasterTrack, kSignatureDeleted, "menu 57643\n", ""},
    {"RedoInTheMasterTrack", CommandOrigin::MasterTrack, kSignatureDeletedAndUndone, "menu 57644\n", ""},
    {"MidiClockInTheMasterTrack", CommandOrigin::MasterTrack, "", kClockAt480, ""},
    // The third measure's 3/4 made 2/4
    {"TrackPropertiesInTheMasterTrack", CommandOrigin::MasterTrack, "",
     "list-select 3\ndialog set 1903 2 ; ok\nmenu 32785\n", ""},
    // The first track of a second song (other notes) copied there and
    // pasted at the second measure in the song's track list
    {"PasteInTheTrackListACopyOfASecondSong", CommandOrigin::SecondSong, "",
     "list-select 0\ndialog ok\nmenu 57634\nactivate-child Song.mid\nlist-select 0\ndialog set 1812 2:1:0 ; ok\n"
     "menu 57637\n",
     ""},
};

// Two tracks of sixteen notes of velocity 100, a beat apart, each with its
// name, program and volume, in 4/4 and from the third measure on in 3/4;
// the notes of a second song lie an octave higher
std::vector<uint8_t> followedSong(int octave = 0)
{
    test::SmfBuilder smf(1, 96);
    smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000).TrackName(0, "Song").TimeSig(768, 3, 2);
    for (int k = 1; k <= 2; ++k) {
        test::SmfTrack& t = smf.AddTrack();
        const int key = 60 + 12 * octave + k;
        t.TrackName(0, "Track " + std::to_string(k)).Program(0, k - 1, k).Controller(0, k - 1, 7, 90);
        for (uint32_t beat = 0; beat < 16; ++beat)
            t.NoteOn(beat * 96, k - 1, key, 100).NoteOff(beat * 96 + 48, k - 1, key);
    }
    return smf.Build();
}

// The rows a new whole-file list of the song in `bytes` shows for `tracks`,
// as the test driver writes them
std::vector<std::string> listedRowsOf(const std::vector<uint8_t>& bytes, const std::set<int>& tracks)
{
    test::DocFixture f(bytes);
    EventListModel list(*f.doc);
    std::array<uint8_t, 65> shown{};
    for (int t : tracks)
        if (t >= 1 && t <= 64) shown[size_t(t)] = 1;
    list.SetShownTracks(shown);
    list.RefillRows();
    std::vector<std::string> rows;
    for (int r = 0; r < list.RowCount(); ++r) {
        std::string cells;
        for (int c = 0; c < EventListModel::kColumnCount; ++c) cells += (c ? "|" : "") + list.CellText(r, c);
        rows.push_back("grid-row " + std::to_string(r) + ": " + cells);
    }
    return rows;
}

// The rows of each "log-grid" of the run
std::vector<std::vector<std::string>> gridsOfRun(const ZibRun& r)
{
    std::vector<std::vector<std::string>> seen;
    for (const auto& line : r.log) {
        if (line.rfind("grid: ", 0) == 0) seen.emplace_back();
        if (line.rfind("grid-row ", 0) == 0 && !seen.empty()) seen.back().push_back(line);
    }
    return seen;
}

// The tracks of the rows (their first cell)
std::set<int> tracksOfRows(const std::vector<std::string>& rows)
{
    std::set<int> tracks;
    for (const std::string& row : rows) {
        const size_t from = row.find(": ");
        if (from == std::string::npos) continue;
        if (const int t = std::atoi(row.c_str() + from + 2); t > 0) tracks.insert(t);
    }
    return tracks;
}

class ListFollowsDocumentGui : public ::testing::TestWithParam<CommandRoad> {
protected:
    void SetUp() override
    {
        if (!session_.displayOk()) GTEST_SKIP() << "Xvfb is not available";
        session_.seedAuthor();
    }

    std::string write(const std::string& name, int octave = 0)
    {
        const auto path = session_.files() / name;
        EXPECT_EQ(writeFileAtomically(path, followedSong(octave)), FileIoError::None);
        return path.string();
    }

    test::ZibSession session_;
};

TEST_P(ListFollowsDocumentGui, TheListShowsTheSongAsItIsAndWhatIsTypedThereIsSaved)
{
    const CommandRoad& road = GetParam();
    const std::string path = write("Song.mid");
    std::vector<std::string> files{path};
    if (road.origin == CommandOrigin::SecondSong) files.push_back(write("Other.mid", 1));

    // The list of the song's first track; the master-track list opened beside it
    std::string script = "activate-child Song.mid\nlist-select 0\nmenu 32840\nawait-child \"Event List\"\nawait-idle\n";
    if (road.origin == CommandOrigin::MasterTrack)
        script += "activate-child Song.mid\nmenu 32945\nawait-child \"Master Track\"\nactivate-child \"Event List\"\n";
    script += road.before;
    // What the list shows before the command
    script += "activate-child \"Event List\"\nawait-idle\nlog-grid 100\n";
    switch (road.origin) {
    case CommandOrigin::List:
        break;
    case CommandOrigin::TrackList:
        script += "activate-child Song.mid\n";
        break;
    case CommandOrigin::MasterTrack:
        script += "activate-child \"Master Track\"\n";
        break;
    case CommandOrigin::SecondSong:
        script += "activate-child Other.mid\n";
        break;
    }
    script += road.command;
    script += *road.show ? road.show : "activate-child \"Event List\"\n";
    // What the list shows then, and after a velocity typed into its first row
    script += "await-idle\nlog-grid 100\ngrid-edit 0 6 77\nawait-idle\nlog-grid 100\nmenu 57603\nlog-tabs\n";
    const ZibRun r = session_.runChecked(script, 90, files);
    const std::string log = test::RunLog(r);

    ASSERT_TRUE(r.has("grid-edit 0,6: 100 -> 77")) << log;
    EXPECT_EQ(r.line("tabs: ").find("Song.mid*"), std::string::npos) << "the song saved: " << r.line("tabs: ");
    const auto seen = gridsOfRun(r);
    ASSERT_EQ(seen.size(), 3u) << log;
    const auto& before = seen[0];
    const auto& shown = seen[1];
    const auto& typed = seen[2];
    // The command changed what the list shows
    if (road.shownChanges) {
        EXPECT_NE(shown, before) << log;
    }
    std::vector<uint8_t> saved;
    ASSERT_EQ(readWholeFile(path, saved), FileIoError::None);
    // Typed, the list shows the song as Save wrote it
    EXPECT_EQ(typed, listedRowsOf(saved, tracksOfRows(typed))) << log;
    const std::vector<int> velocities = test::noteOnVelocities(saved);
    EXPECT_EQ(std::count(velocities.begin(), velocities.end(), 77), 1) << log;
    // Shown again, before anything was typed, it showed the same rows, the velocity aside
    ASSERT_EQ(shown.size(), typed.size()) << log;
    for (size_t row = 1; row < shown.size(); ++row) EXPECT_EQ(shown[row], typed[row]) << log;
}

// Commands of other windows that change the master track, with the
// master-track list open (all events) and shown after
const CommandRoad kMasterTrackRoads[] = {
    // A tempo inserted in the master-track list, taken back by Undo in the track list
    {"UndoInTheTrackList", CommandOrigin::TrackList, "", "menu 57643\n", ""},
    // The first track copied with its tempo and time signature, pasted at the second measure
    {"PasteInTheTrackList", CommandOrigin::TrackList, "",
     "list-select 0\ndialog ok\nmenu 57634\ndialog set 1812 2:1:0 ; ok\nmenu 57637\n", ""},
    {"MidiClockInTheList", CommandOrigin::List, "", kClockAt480, ""},
};

// The rows a new master-track list (all events) of the song in `bytes`
// shows, as the test driver writes them
std::vector<std::string> masterRowsOf(const std::vector<uint8_t>& bytes)
{
    test::DocFixture f(bytes);
    TempoTrackModel list(*f.doc, TempoTrackModel::kAll);
    list.RefillList();
    std::vector<std::string> rows;
    for (int r = 0; r < list.RowCount(); ++r) {
        std::string cells;
        for (int c = 0; c < int(TempoTrackModel::Columns().size()); ++c) cells += (c ? "|" : "") + list.CellText(r, c);
        rows.push_back("row " + std::to_string(r) + ": " + cells);
    }
    return rows;
}

class MasterTrackFollowsDocumentGui : public ListFollowsDocumentGui {};

TEST_P(MasterTrackFollowsDocumentGui, TheMasterTrackListShowsTheSongAsItIs)
{
    const CommandRoad& road = GetParam();
    const std::string path = write("Song.mid");
    // The event list and the master-track list open; a tempo inserted there first, to be undone
    std::string script = "activate-child Song.mid\nlist-select 0\nmenu 32840\nawait-child \"Event List\"\n"
                         "activate-child Song.mid\nmenu 32945\nawait-child \"Master Track\"\n"
                         "list-select 1\ndialog set 1082 150 ; ok\nmenu 32868\n";
    script += road.origin == CommandOrigin::List ? "activate-child \"Event List\"\n" : "activate-child Song.mid\n";
    script += road.command;
    // Shown again; its tempo edited to 90 and saved
    script += "activate-child \"Master Track\"\nawait-idle\nlog-list 20\nlist-select 1\ndialog set 1082 90 ; ok\n"
              "menu 32785\nlog-list 20\nmenu 57603\nlog-tabs\n";
    const ZibRun r = session_.runChecked(script, 90, {path});
    const std::string log = test::RunLog(r);
    EXPECT_EQ(r.line("tabs: ").find("Song.mid*"), std::string::npos) << "the song saved: " << r.line("tabs: ");
    std::vector<std::vector<std::string>> seen;
    for (const auto& line : r.log) {
        if (line.rfind("list: ", 0) == 0) seen.emplace_back();
        if (line.rfind("row ", 0) == 0 && !seen.empty()) seen.back().push_back(line);
    }
    ASSERT_EQ(seen.size(), 2u) << log;
    std::vector<uint8_t> saved;
    ASSERT_EQ(readWholeFile(path, saved), FileIoError::None);
    EXPECT_EQ(seen[1], masterRowsOf(saved)) << log;
    EXPECT_NE(seen[1].at(1).find("BPM=90"), std::string::npos) << log;
    // Shown again, before the edit, it showed the same rows, the tempo aside
    ASSERT_EQ(seen[0].size(), seen[1].size()) << log;
    for (size_t row = 0; row < seen[0].size(); ++row) {
        if (row == 1) continue;
        EXPECT_EQ(seen[0][row], seen[1][row]) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, MasterTrackFollowsDocumentGui, ::testing::ValuesIn(kMasterTrackRoads),
                         [](const ::testing::TestParamInfo<CommandRoad>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Roads, ListFollowsDocumentGui, ::testing::ValuesIn(kCommandRoads),
                         [](const ::testing::TestParamInfo<CommandRoad>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zib
