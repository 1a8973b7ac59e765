// The track list of a MIDI window and the bar grid beside it, as the user
// sees them: a click on a track's number opens the event list of the track
// clicked, and the grid shows its rows as they are after a track is inserted
// or deleted (each track's notes and the hatching of a selected row move with
// the track), without waiting for something else to repaint it; Copy and
// Paste take the tracks the list shows selected.
#include "mididoc/core/EventClipboardBlock.h"
#include "platform/FileIo.h"
#include "tests/mididoc/MidDocTestHelpers.h"
#include "tests/mididoc/gui/RunLog.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/gui/ZibSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace zib {
namespace {

using test::ZibRun;

class TrackListViewGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!session_.displayOk()) GTEST_SKIP() << "Xvfb is not available";
        session_.seedAuthor();
    }

    // The conductor, then two tracks, each with a note on each beat of one bar
    std::string song()
    {
        test::SmfBuilder smf(1, 96);
        smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000).TrackName(0, "Song");
        for (int k = 1; k <= 2; ++k) {
            test::SmfTrack& t = smf.AddTrack().TrackName(0, "Track " + std::to_string(k));
            for (uint32_t beat = 0; beat < 4; ++beat)
                t.NoteOn(beat * 96, k - 1, 60 + k, 100).NoteOff(beat * 96 + 48, k - 1, 60 + k);
        }
        const auto path = session_.files() / "Song.mid";
        EXPECT_EQ(writeFileAtomically(path, smf.Build()), FileIoError::None);
        return path.string();
    }

    test::ZibSession session_;
};

// A click on the number of a track while another track is selected
TEST_F(TrackListViewGui, ANumberClickOpensTheEventListOfTheTrackClicked)
{
    const ZibRun r = session_.runChecked("list-select 0\nmidi-click 1 0\nawait-child Event List\nlog-tabs\n",
                                         60, {song()});
    EXPECT_EQ(r.line("tabs: "),
              "tabs: active=Song.mid - Event List - Track 2 titles=Song.mid|Song.mid - Event List - Track 2")
        << test::RunLog(r);
}

// Clicks on two rows, the second before the program has got to what the
// first left for later (as on a busy machine): the row clicked last is the
// one selected, so that a copy or paste that follows takes it
TEST_F(TrackListViewGui, TheRowClickedLastIsTheOneSelected)
{
    const ZibRun r =
        session_.runChecked("await-idle\nmidi-click 0 2 1 2\nawait-idle\nlist-selection\n", 60, {song()});
    EXPECT_EQ(r.line("list-selection: "), "list-selection: 1") << test::RunLog(r);
}

// What one row of the grid shows
struct BarRow {
    int content = 0, hatch = 0, marks = 0;
    // The hatching covers the row; a row not hatched shows at most the
    // position cursor's black line
    bool Hatched() const { return hatch > 1000; }
};

BarRow barRow(const std::string& line)
{
    BarRow row;
    const size_t at = line.find(": ");
    if (at == std::string::npos || std::sscanf(line.c_str() + at, ": content=%d hatch=%d marks=%d",
                                               &row.content, &row.hatch, &row.marks) != 3)
        ADD_FAILURE() << "not a bar row: " << line;
    return row;
}

// Track 2 is muted with a double click on its M cell, which hatches its row
// in the grid; then a track is inserted above track 1, that empty track
// deleted again, and the deletion undone. After each, once the program has
// settled, rows 0-2 of the grid show the tracks in those rows.
TEST_F(TrackListViewGui, TheBarGridShowsItsRowsAsTheyAreAfterATrackIsInsertedOrDeleted)
{
    const char* look = "await-idle\nmidi-bar-row 0\nmidi-bar-row 1\nmidi-bar-row 2\n";
    const ZibRun r = session_.runChecked(std::string("await-idle\nmidi-dclick 1 3\n") + look +
                                             "list-select 0\nmenu 32933\n" + look + // Insert Track at row 0
                                             "list-select 0\nmenu 32777\n" + look + // Delete Track(s)
                                             "menu 57643\n" + look +                // Undo
                                             "dialog no\n",
                                         60, {song()});
    const std::string log = test::RunLog(r);
    const auto lines = r.lines("midi-bar-row ");
    ASSERT_EQ(lines.size(), 12u) << log;
    // Where tracks 1 and 2 are after each step: the rows before, then inserted, deleted, undone
    const int track1Row[] = {0, 1, 0, 1};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (int row = 0; row < 3; ++row) {
            const std::string& line = lines[size_t(step * 3 + row)];
            const BarRow shown = barRow(line);
            const bool track1 = row == track1Row[step], track2 = row == track1Row[step] + 1;
            EXPECT_EQ(shown.marks > 0, track1 || track2) << line;
            EXPECT_EQ(shown.Hatched(), track2) << line;
            if (!track1 && !track2) {
                EXPECT_EQ(shown.content, 0) << line; // no stretch of content either
            }
        }
    }
}

} // namespace
} // namespace zib

namespace zib {
namespace {

// The conductor; a track of four notes on channel 2 with no first values at
// all; a named track; an empty one
std::vector<uint8_t> songWithABareTrack()
{
    test::SmfBuilder smf(1, 96);
    smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000);
    test::SmfTrack& bare = smf.AddTrack();
    test::SmfTrack& named = smf.AddTrack().TrackName(0, "Named");
    for (uint32_t beat = 0; beat < 4; ++beat) {
        bare.NoteOn(beat * 96, 1, 50, 100).NoteOff(beat * 96 + 48, 1, 50, 20);
        named.NoteOn(beat * 96, 0, 60, 100).NoteOff(beat * 96 + 48, 0, 60);
    }
    return smf.Build();
}

// The tracks of a copied block: those of its headers and of its records
std::pair<std::set<int>, std::set<int>> copiedTracks(const std::filesystem::path& file)
{
    std::vector<uint8_t> bytes;
    EventClipboardBlock block;
    if (readWholeFile(file, bytes) != FileIoError::None ||
        EventClipboardBlock::Decode(bytes, block) != EventClipboardBlock::Decoded::Ok)
        return {};
    std::set<int> headers, records;
    for (const auto& h : block.headers)
        headers.insert(int(h.trackIndex) + 1);
    for (const auto& r : block.records)
        records.insert(r.track);
    return {headers, records};
}

// A block as the driver's clipboard-bytes takes it
std::string hexOf(const EventClipboardBlock& block)
{
    std::string hex;
    char two[3];
    for (uint8_t b : block.Encode()) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

} // namespace

// A paste says what it does not paste: the tracks that would land past
// track 64, and a block whose times lie past the last one a MIDI file can
// hold (nothing of it). The song then saves.
TEST_F(TrackListViewGui, APasteSaysWhatItLeavesOut)
{
    EventClipboardBlock three;
    three.trackEvents = true;
    for (uint8_t t = 1; t <= 3; ++t) {
        three.headers.push_back({"T" + std::to_string(t), uint32_t(t - 1), 0, uint8_t(t - 1), 0xFF00, 255, 100, 0});
        three.records.push_back({0, uint8_t(0x90 + t - 1), {60, 100}, 1, 48, t, 0});
    }
    EventClipboardBlock late = three;
    late.records[1].time = 0x10000100u;
    const ZibRun r = session_.runChecked("await-idle\nclipboard-bytes " + hexOf(three) +
                                             "\nlist-select 62\ndialog ok\ndialog ok\nmenu 57637\n"
                                             "clipboard-bytes " + hexOf(late) +
                                             "\nlist-select 0\ndialog ok\ndialog ok\nmenu 57637\nmenu 57603\n",
                                         60, {song()});
    const auto shown = r.lines("message: title=OnEditPaste ");
    ASSERT_EQ(shown.size(), 2u) << test::RunLog(r);
    EXPECT_EQ(shown[0], "message: title=OnEditPaste text=1 of the copied tracks would land past track 64 and were "
                        "not pasted.");
    EXPECT_EQ(shown[1], "message: title=OnEditPaste text=Events cannot lie past 1999:04:095, the last position of a "
                        "song that the program can save and open again.");
    EXPECT_TRUE(r.line("message: title=OnSaveDocument").empty()) << test::RunLog(r);
    std::vector<uint8_t> saved;
    ASSERT_EQ(readWholeFile(session_.files() / "Song.mid", saved), FileIoError::None);
    test::DocFixture reopened(saved);
    EXPECT_EQ(reopened.doc->TrackRecord(62)->name, "T1");
    EXPECT_EQ(reopened.doc->TrackRecord(63)->name, "T2");
    EXPECT_EQ(reopened.seq().GetEvents().back()->time, 4u * 96 - 48); // nothing of the late block
}

// Copy takes the tracks the list shows selected, however they were selected:
// a row selected alone, then Select All.
TEST_F(TrackListViewGui, CopyTakesTheTracksTheListShowsSelected)
{
    const auto path = session_.files() / "Song.mid";
    ASSERT_EQ(writeFileAtomically(path, songWithABareTrack()), FileIoError::None);
    const auto one = session_.files() / "one.bin", all = session_.files() / "all.bin";
    const ZibRun r = session_.runChecked("await-idle\nlist-select 1\ndialog ok\nmenu 57634\nclipboard-read \"" +
                                             one.string() + "\"\nmenu 57642\ndialog ok\nmenu 57634\nclipboard-read \"" +
                                             all.string() + "\"\n",
                                         60, {path.string()});
    // The headers of the tracks, the events of those tracks and of the master track
    std::set<int> everyTrack;
    for (int t = 1; t <= 64; ++t)
        everyTrack.insert(t);
    EXPECT_EQ(copiedTracks(one), (std::pair<std::set<int>, std::set<int>>{{2}, {0, 2}})) << test::RunLog(r);
    EXPECT_EQ(copiedTracks(all), (std::pair<std::set<int>, std::set<int>>{everyTrack, {0, 1, 2}}))
        << test::RunLog(r);
}

// A track selected with a click is copied and pasted onto the empty track
// selected next, and the song saved: the pasted track holds the events of
// its source, and no volume or pan that its source did not have.
TEST_F(TrackListViewGui, APastedTrackSoundsAsItsSource)
{
    const auto path = session_.files() / "Song.mid";
    ASSERT_EQ(writeFileAtomically(path, songWithABareTrack()), FileIoError::None);
    const ZibRun r = session_.runChecked("await-idle\nlist-select 0\ndialog ok\nmenu 57634\nlist-select 2\n"
                                         "dialog ok\nmenu 57637\nmenu 57603\n",
                                         60, {path.string()});
    std::vector<uint8_t> saved;
    ASSERT_EQ(readWholeFile(path, saved), FileIoError::None);
    test::DocFixture song(saved);
    std::vector<std::tuple<uint32_t, uint8_t, std::vector<uint8_t>>> source, pasted;
    for (const test::EventState& e : test::eventStates(song.seq())) {
        if (e.track == 1) source.emplace_back(e.time, e.status, e.bytes);
        if (e.track == 3) pasted.emplace_back(e.time, e.status, e.bytes);
    }
    EXPECT_EQ(source.size(), 8u) << test::RunLog(r);
    EXPECT_EQ(pasted, source) << test::RunLog(r);
}

} // namespace zib
