// Every dialog with a text field that a menu key or an accelerator opens on
// a MIDI document (GTK's file choosers among them), and the label editor of
// Rename Track over the track's name, opened by a hand at a
// real typing pace: it holds the key a moment, long enough for the X server
// to repeat it (the program has the press and two repeats before the key
// goes up). The key, a menu item's letter, Return on a menu item or an
// accelerator, has done its work and reaches nothing else: the dialog opens
// with its field as it is, and what the hand then types and confirms with
// Return is what the song gets. Track Properties is opened by mouse too.
#include "midi/CMidiParserEx.h"
#include "platform/FileIo.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/gui/DesktopTest.h"
#include "tests/support/gui/FieldInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace zib {
namespace {

constexpr uint32_t kSongMeasure = 384; // 96 ticks a quarter in 4/4

// The song every row opens, four measures long: track 1 "Bass" with a note
// on each beat of the first measure, track 2 "Lead" without events, track 3
// "Pad" with a note in the fourth measure
std::vector<uint8_t> songOfThreeTracks()
{
    test::SmfBuilder smf(1, 96);
    smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000).TrackName(0, "Song");
    test::SmfTrack& bass = smf.AddTrack().TrackName(0, "Bass");
    for (uint32_t beat = 0; beat < 4; ++beat)
        bass.NoteOn(beat * 96, 0, 40, 100).NoteOff(beat * 96 + 80, 0, 40);
    smf.AddTrack().TrackName(0, "Lead");
    smf.AddTrack()
        .TrackName(0, "Pad")
        .NoteOn(3 * kSongMeasure, 1, 60, 100)
        .NoteOff(4 * kSongMeasure - 16, 1, 60);
    return smf.Build();
}

// The dialogs, each with the field that has the focus as it opens
// Rename Track opens no dialog but the list's label editor over the track's name.
enum class Dialog { TrackProperties, RenameTrack, Paste, GoTo, FromThru, Transpose, SaveAs, Open };

struct DialogField {
    const char* title; // part of the dialog's title; null: the list's label editor
    int field;         // the field's control id; 0: the file dialog's file name
    const char* shown; // the field's text as the dialog opens (null: it has none)
    const char* typed; // what the hand types over it before Return (a tab goes to the next field)
};

DialogField fieldOf(Dialog dialog)
{
    switch (dialog) {
    case Dialog::TrackProperties:
        return {"Track Properties", 1936, "Bass", "Drums"};
    case Dialog::RenameTrack:
        return {nullptr, 0, "Bass", "Drums"};
    case Dialog::Paste:
        return {"Paste MIDI events", 1812, "  1:01:000", "3:1:0"};
    case Dialog::GoTo:
        return {"Go To dialog", 1812, "  1:01:000", "3:1:0"};
    // From, then Tab to Thru (the spin buttons take no focus): Thru may not lie before From
    case Dialog::FromThru:
        return {"Set From/Thru position", 1812, "  1:01:000", "2:1:0\t3:1:0"};
    case Dialog::Transpose:
        return {"Get MIDI Transpose Value", 1549, "0", "5"};
    case Dialog::SaveAs:
        return {"Save As", 0, "Song.mid", "Copy"};
    // The chooser shows no name to type over (only the file it has chosen
    // in its folder, once it has read it); the hand types the path of another song.
    case Dialog::Open:
        return {"Open", 0, nullptr, nullptr};
    }
    return {};
}

// How the hand opens the dialog
struct OpeningRoad {
    const char* name;
    Dialog dialog;
    char menu;          // the menu opened first with Alt and its letter, 0 for none
    const char* before; // keys pressed in the open menu before the held one
    const char* held;   // the keys held down (xdotool names), "" for the mouse
    unsigned keysym;    // the symbol of the held key that repeats
};

void PrintTo(const OpeningRoad& road, std::ostream* out)
{
    *out << road.name;
}

const OpeningRoad kOpeningRoads[] = {
    {"PropertiesByItsLetter", Dialog::TrackProperties, 'e', "", "o", 0x6f},
    {"PropertiesByAltEnter", Dialog::TrackProperties, 0, "", "alt+Return", 0xff0d},
    // The fourth item from the Edit menu's end, picked with Return
    {"PropertiesByReturn", Dialog::TrackProperties, 'e', "Up Up Up Up", "Return", 0xff0d},
    {"PropertiesByMouse", Dialog::TrackProperties, 0, "", "", 0},
    {"RenameTrackByItsLetter", Dialog::RenameTrack, 'e', "", "n", 0x6e},
    // The third item from the Edit menu's end
    {"RenameTrackByReturn", Dialog::RenameTrack, 'e', "Up Up Up", "Return", 0xff0d},
    {"PasteByItsLetter", Dialog::Paste, 'e', "", "p", 0x70},
    {"PasteByCtrlV", Dialog::Paste, 0, "", "ctrl+v", 0x76},
    {"GoToByItsLetter", Dialog::GoTo, 'a', "", "g", 0x67},
    {"FromThruByItsLetter", Dialog::FromThru, 'a', "", "e", 0x65},
    {"TransposeByItsLetter", Dialog::Transpose, 'u', "", "t", 0x74},
    {"SaveAsByItsLetter", Dialog::SaveAs, 'f', "", "a", 0x61},
    {"OpenByItsLetter", Dialog::Open, 'f', "", "o", 0x6f},
    {"OpenByCtrlO", Dialog::Open, 0, "", "ctrl+o", 0x6f},
};

// The song's events as the saved file holds them
struct Saved {
    std::string trackName;           // of track 1
    std::vector<uint32_t> bassTicks; // note-ons of track 1
    std::vector<int> bassNotes;
    std::vector<uint32_t> leadTicks; // note-ons of track 2
};

bool readSaved(const std::filesystem::path& path, Saved& saved)
{
    std::vector<uint8_t> bytes;
    CMidiParserEx seq;
    if (readWholeFile(path, bytes) != FileIoError::None ||
        seq.ParseImage(bytes.data(), uint32_t(bytes.size())) != 0)
        return false;
    saved = {};
    if (const CMidiParserEx::Track* track = seq.GetTrack(1)) saved.trackName = track->name;
    for (const auto& e : seq.GetEvents()) {
        if ((e->status & 0xF0) != 0x90 || e->data[1] == 0) continue;
        if (e->track == 1) {
            saved.bassTicks.push_back(e->time);
            saved.bassNotes.push_back(e->data[0]);
        }
        if (e->track == 2) saved.leadTicks.push_back(e->time);
    }
    return true;
}

const std::vector<uint32_t> kBeats = {0, 96, 192, 288};
const std::vector<uint32_t> kBeatsOfMeasure3 = {2 * kSongMeasure, 2 * kSongMeasure + 96,
                                                2 * kSongMeasure + 192, 2 * kSongMeasure + 288};

class MenuKeyRealInput : public test::DesktopTest<::testing::TestWithParam<OpeningRoad>> {
protected:
    const OpeningRoad& road() const { return GetParam(); }
    DialogField field() const { return fieldOf(road().dialog); }

    // How often the program has had the key so far: presses (with repeats) and releases
    std::pair<int, int> keySeen(unsigned keysym)
    {
        int presses = -1, releases = -1;
        char name[16];
        std::snprintf(name, sizeof name, "0x%x", keysym);
        const std::string line = desktop_->answer(std::string("keys-seen ") + name, "keys-seen ");
        const size_t at = line.find(": ");
        if (at == std::string::npos ||
            std::sscanf(line.c_str() + at, ": presses=%d releases=%d", &presses, &releases) != 2)
            return {-1, -1};
        return {presses, releases};
    }

    // Holds the road's keys down until the program has had the key and two
    // of its repeats, then lets them go and waits for the release to come.
    bool holdKeys()
    {
        const std::pair<int, int> before = keySeen(road().keysym);
        const int presses = before.first, releases = before.second;
        if (presses < 0) return false;
        desktop_->keyDown(road().held);
        const bool repeated = desktop_->waitUntil([&] { return keySeen(road().keysym).first >= presses + 3; },
                                                  "the key's repeats");
        desktop_->keyUp(road().held);
        return repeated && desktop_->waitUntil([&] { return keySeen(road().keysym).second > releases; },
                                               "the key's release");
    }

    // The text of the dialog's field, as the program holds it
    std::string fieldText()
    {
        if (!field().title) {
            const std::string line = desktop_->answer("label-editor", "label-editor: ");
            const size_t at = line.find(" text=");
            return at == std::string::npos ? "?" : line.substr(at + 6);
        }
        if (field().field == 0) {
            const std::string line = desktop_->answer("file-dialog-name", "file-dialog-name: ");
            return line.empty() ? "?" : line.substr(18);
        }
        return test::controlText(*desktop_, field().field);
    }

    // Where the window's song is, its From and Thru ("3:01:000 from=1:01:000 thru=1:01:000")
    std::string songPosition()
    {
        const std::string line = desktop_->answer("song-position", "song-position: ");
        char at[32] = "", from[32] = "", thru[32] = "";
        if (std::sscanf(line.c_str(), "song-position: %31s from=%31s thru=%31s", at, from, thru) != 3)
            return line;
        return std::string(at) + " from=" + from + " thru=" + thru;
    }

    bool waitForSong(const std::string& mainWindow)
    {
        return desktop_->waitUntil([&] { return desktop_->activeWindowId() == mainWindow; },
                                   "the song's window");
    }

    // Ctrl+S, and the song as saved
    bool save(const std::filesystem::path& path, Saved& saved)
    {
        desktop_->keys("ctrl+s");
        return desktop_->waitUntil(
                   [&] { return desktop_->answer("log-tabs", "tabs:").find('*') == std::string::npos; },
                   "the song saved") &&
               readSaved(path, saved);
    }
};

TEST_P(MenuKeyRealInput, TheKeyReachesOnlyTheMenu)
{
    const auto path = session_.files() / "Song.mid";
    ASSERT_EQ(writeFileAtomically(path, songOfThreeTracks()), FileIoError::None);
    ASSERT_EQ(writeFileAtomically(session_.files() / "Other.mid", songOfThreeTracks()), FileIoError::None);
    ASSERT_TRUE(desktop_->start({path.string()}));
    ASSERT_TRUE(desktop_->waitForActiveWindow("Song.mid"));
    const std::string mainWindow = desktop_->activeWindowId();

    // Bass selected; for Paste its events copied, then Lead selected to take them
    ASSERT_TRUE(desktop_->clickOn("list-row 0 2"));
    if (road().dialog == Dialog::Paste) {
        desktop_->keys("ctrl+c");
        ASSERT_TRUE(desktop_->waitForActiveWindow("Copy MIDI Events"));
        desktop_->keys("Return");
        ASSERT_TRUE(waitForSong(mainWindow));
        ASSERT_TRUE(desktop_->clickOn("list-row 1 2"));
    }

    if (road().menu) {
        ASSERT_TRUE(desktop_->openMenu(road().menu));
    }
    if (*road().before) desktop_->keys(road().before);
    const bool opened = *road().held ? holdKeys() : desktop_->clickOn("list-row 0 1"); // the track's name
    ASSERT_TRUE(opened);
    if (field().title) {
        ASSERT_TRUE(desktop_->waitForActiveWindow(field().title));
    } else {
        ASSERT_TRUE(desktop_->waitUntil(
            [&] { return desktop_->answer("label-editor", "label-editor: ").find("shown=1") != std::string::npos; },
            "the track's label editor"));
    }
    if (field().shown) {
        EXPECT_EQ(fieldText(), field().shown);
    }

    const auto other = session_.files() / "Other.mid";
    desktop_->type(field().typed ? field().typed : other.string());
    desktop_->keys("Return");
    if (road().dialog == Dialog::Transpose) {
        // A box says it is done; Return ends it.
        ASSERT_TRUE(desktop_->waitForActiveWindow("OnUtilTranspose"));
        desktop_->keys("Return");
    }
    ASSERT_TRUE(waitForSong(mainWindow));
    Saved saved;
    switch (road().dialog) {
    case Dialog::TrackProperties:
    case Dialog::RenameTrack:
        ASSERT_TRUE(save(path, saved));
        EXPECT_EQ(saved.trackName, "Drums");
        break;
    case Dialog::Paste:
        ASSERT_TRUE(save(path, saved));
        EXPECT_EQ(saved.leadTicks, kBeatsOfMeasure3);
        break;
    case Dialog::GoTo:
        EXPECT_EQ(songPosition(), "3:01:000 from=1:01:000 thru=1:01:000");
        break;
    case Dialog::FromThru:
        EXPECT_EQ(songPosition(), "1:01:000 from=2:01:000 thru=3:01:000");
        break;
    case Dialog::Transpose:
        ASSERT_TRUE(save(path, saved));
        EXPECT_EQ(saved.bassNotes, (std::vector<int>{45, 45, 45, 45}));
        break;
    case Dialog::Open:
        EXPECT_TRUE(desktop_->waitUntil(
            [&] {
                return desktop_->answer("log-tabs", "tabs:")
                           .find("active=Other.mid titles=Song.mid|Other.mid") != std::string::npos;
            },
            "Other.mid open beside Song.mid"))
            << desktop_->answer("log-tabs", "tabs:");
        break;
    case Dialog::SaveAs:
        EXPECT_TRUE(
            desktop_->waitUntil([&] { return readSaved(session_.files() / "Copy.mid", saved); }, "Copy.mid"));
        EXPECT_EQ(saved.bassTicks, kBeats);
        break;
    }
}

// A dialog open, with another one over it or of GTK's own: the program
// ended by its test driver (as a failing test ends it) ends them first,
// innermost first, as cancelled, and ends well, the song as it was.
class DialogOpenAtTheEnd : public test::DesktopTest<> {};

TEST_F(DialogOpenAtTheEnd, EveryDialogEndsFirst)
{
    const struct {
        const char* name;
        char menu;
        const char* key;
        const char* title;
        const char* over; // a button that opens a dialog over it, and that dialog's title
        const char* overTitle;
    } rows[] = {
        {"TrackPropertiesUnderPortInstruments", 'e', "o", "Track Properties", "control 1952",
         "Port - Instrument"},
        {"Transpose", 'u', "t", "Get MIDI Transpose Value", nullptr, nullptr},
        {"SaveAsChooser", 'f', "a", "Save As", nullptr, nullptr},
        {"OpenChooser", 'f', "o", "Open", nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto path = session_.files() / "Song.mid";
        ASSERT_EQ(writeFileAtomically(path, songOfThreeTracks()), FileIoError::None);
        ASSERT_TRUE(desktop_->start({path.string()}));
        ASSERT_TRUE(desktop_->waitForActiveWindow("Song.mid"));
        ASSERT_TRUE(desktop_->clickOn("list-row 0 2"));
        ASSERT_TRUE(desktop_->menuCommand(row.menu, row.key));
        ASSERT_TRUE(desktop_->waitForActiveWindow(row.title));
        if (row.over) {
            ASSERT_TRUE(desktop_->clickOn(row.over));
            ASSERT_TRUE(desktop_->waitForActiveWindow(row.overTitle));
        }
        const test::ZibRun run = desktop_->quit();
        EXPECT_TRUE(run.has("exit"));
        std::vector<std::string> ends = run.lines("dialog-end:");
        ASSERT_FALSE(ends.empty());
        for (const std::string& end : ends)
            EXPECT_NE(end.find(" result=5101"), std::string::npos) << end << " (5101: Cancel)";
        if (row.over) {
            ASSERT_EQ(ends.size(), 2u);
            EXPECT_NE(ends[0].find(row.overTitle), std::string::npos) << ends[0];
            EXPECT_NE(ends[1].find(row.title), std::string::npos) << ends[1];
        }
        Saved saved;
        ASSERT_TRUE(readSaved(path, saved));
        EXPECT_EQ(saved.trackName, "Bass");
        EXPECT_EQ(saved.bassTicks, kBeats);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, MenuKeyRealInput, ::testing::ValuesIn(kOpeningRoads),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zib
