// The MIDI event lists and their dialogs driven by a hand: real clicks,
// double clicks and keys on a desktop with a window manager.
#include "devices/core/CMeasureTable.h"
#include "midi/CMidiParserEx.h"
#include "platform/FileIo.h"
#include "tests/support/NoteVelocities.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/DesktopTest.h"
#include "tests/support/gui/TitleWatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zib {
namespace {

constexpr int kTimeColumn = 1;
constexpr int kVelocityColumn = 6;

class EventListRealInput : public test::DesktopTest<> {
protected:
    // A song of one track with `beats` notes of velocity 100, one a beat
    std::filesystem::path song(uint32_t beats = 4)
    {
        test::SmfBuilder smf(1, 96);
        smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000).TrackName(0, "Song");
        test::SmfTrack& bass = smf.AddTrack().TrackName(0, "Bass");
        for (uint32_t beat = 0; beat < beats; ++beat)
            bass.NoteOn(beat * 96, 0, 40, 100).NoteOff(beat * 96 + 80, 0, 40);
        const auto path = session_.files() / "Song.mid";
        writeFileAtomically(path, smf.Build());
        return path;
    }

    // A song of one track at 480 ticks per quarter in `numerator`/2^`power`
    // with a note on each of its first four beats
    std::filesystem::path song480(int numerator, int power)
    {
        test::SmfBuilder smf(1, 480);
        smf.AddTrack().TimeSig(0, numerator, power).Tempo(0, 500000).TrackName(0, "Song");
        test::SmfTrack& bass = smf.AddTrack().TrackName(0, "Bass");
        for (uint32_t beat = 0; beat < 4; ++beat)
            bass.NoteOn(beat * 480, 0, 40, 100).NoteOff(beat * 480 + 240, 0, 40);
        const auto path = session_.files() / "Song.mid";
        writeFileAtomically(path, smf.Build());
        return path;
    }

    // Row 1's Tot Time typed with real keys, then Return
    bool typeTotTime(const std::string& digits)
    {
        if (!desktop_->clickOn("grid-cell 1 " + std::to_string(kTimeColumn), 2) ||
            !desktop_->waitUntil([&] { return editorRow() == 1; }, "the cell editor"))
            return false;
        desktop_->type(digits);
        desktop_->keys("Return");
        return true;
    }

    int rowsShowing(int column, const std::string& text)
    {
        const std::string prefix = "grid-count " + std::to_string(column) + " " + text + " = ";
        const std::string line = desktop_->answer(prefix.substr(0, prefix.size() - 3), "grid-count");
        return line.rfind(prefix, 0) == 0 ? std::atoi(line.c_str() + prefix.size()) : -1;
    }

    std::string activeTab()
    {
        const std::string tabs = desktop_->answer("log-tabs", "tabs:");
        const size_t from = tabs.find("active="), to = tabs.find(" titles=");
        return from == std::string::npos || to == std::string::npos ? std::string()
                                                                    : tabs.substr(from + 7, to - from - 7);
    }

    bool waitForActiveTab(const std::string& part)
    {
        return desktop_->waitUntil([&] { return activeTab().find(part) != std::string::npos; },
                                   "the tab " + part);
    }

    // The song open, its track's event list opened with a click on its row and the toolbar's Edit Item
    bool openEventList(const std::filesystem::path& path)
    {
        return desktop_->start({path.string()}) && desktop_->waitForActiveWindow(path.filename().string()) &&
               desktop_->clickOn("list-row 0 2") && desktop_->clickOn("tool 32840") &&
               waitForActiveTab(" - Event List - ");
    }

    // The list's row count and its selected rows ("2,3"), as the grid shows them
    std::pair<int, std::string> rowsAndSelection()
    {
        const std::string line = desktop_->answer("log-grid 0", "grid:");
        const size_t rows = line.find(" rows="), selected = line.find(" selected=");
        if (rows == std::string::npos || selected == std::string::npos) return {-1, {}};
        return {std::atoi(line.c_str() + rows + 6), line.substr(selected + 10)};
    }

    int rowCount() { return rowsAndSelection().first; }

    bool waitForRows(int rows, const std::string& what)
    {
        return desktop_->waitUntil([&] { return rowCount() == rows; }, what);
    }

    // Whether the clipboard holds a block of events (not text)
    bool clipboardHoldsEvents()
    {
        const auto file = session_.files() / "clipboard.bin";
        return desktop_->answer("clipboard-read " + file.string(), "clipboard-read:") ==
               "clipboard-read: done";
    }

    // The open cell editor's row, -1 when none is open
    int editorRow()
    {
        int shown = 0, row = -1, column = -1;
        const std::string line = desktop_->answer("cell-editor", "cell-editor:");
        if (std::sscanf(line.c_str(), "cell-editor: shown=%d row=%d col=%d", &shown, &row, &column) != 3)
            return -1;
        return shown ? row : -1;
    }
};

// A Play that fails for want of an audio output: its one box, answered
// with Return, leaves the list where it was, so the double click on the
// cell the user sees opens that cell's editor.
TEST_F(EventListRealInput, AFailedPlayLeavesTheListWhereItWas)
{
    test::TempDir audio;
    session_.playWithoutAudioOutput(audio.path());
    ASSERT_TRUE(openEventList(song(120)));
    const std::string mainWindow = desktop_->activeWindowId();
    // A velocity far down the list, scrolled into view: where the hand will double-click
    const std::string cell = "grid-cell 100 " + std::to_string(kVelocityColumn);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(desktop_->answer("where " + cell, "where: ").c_str(), "where: %d %d %d %d", &x, &y,
                          &w, &h),
              4);

    const size_t boxes = desktop_->logLines("message:").size();
    ASSERT_TRUE(desktop_->clickOn("tool 32912"));
    ASSERT_TRUE(
        desktop_->waitUntil([&] { return desktop_->logLines("message:").size() > boxes; }, "the box"));
    EXPECT_NE(desktop_->logLines("message:").back().find("No audio output found"), std::string::npos);
    ASSERT_TRUE(
        desktop_->waitUntil([&] { return desktop_->activeWindowId() != mainWindow; }, "the box's focus"));
    desktop_->keys("Return");
    ASSERT_TRUE(
        desktop_->waitUntil([&] { return desktop_->activeWindowId() == mainWindow; }, "the box to close"));

    desktop_->click(x + w / 2, y + h / 2, 2);
    ASSERT_TRUE(desktop_->waitUntil([&] { return editorRow() >= 0; }, "the cell editor"));
    EXPECT_EQ(editorRow(), 100);
    desktop_->keys("Escape");
}

// A velocity typed over with real keys and left without Enter, then Filter >
// Control Events chosen from the menu with the keyboard: the menu takes the
// focus from the cell, and the filter takes the typed value first.
TEST_F(EventListRealInput, AFilterChosenFromTheMenuTakesTheTypedValueFirst)
{
    const auto path = song();
    ASSERT_TRUE(openEventList(path));
    ASSERT_TRUE(desktop_->clickOn("grid-cell 1 " + std::to_string(kVelocityColumn), 2));
    ASSERT_TRUE(desktop_->waitUntil([&] { return editorRow() == 1; }, "the cell editor"));
    desktop_->type("99");
    ASSERT_TRUE(desktop_->menuCommand('i', "Down Down Return")); // Note, KeyPressure, Control Events
    ASSERT_TRUE(desktop_->waitUntil(
        [&] {
            return desktop_->answer("menu-state 32843", "menu-state").find("checked=0") != std::string::npos;
        },
        "Control Events off"));
    EXPECT_EQ(editorRow(), -1);
    EXPECT_EQ(desktop_->answer("grid-count 6 99", "grid-count").rfind("grid-count 6 99 = 1 of ", 0), 0u);
    EXPECT_NE(desktop_->answer("log-tabs", "tabs:").find("Song.mid*"), std::string::npos);
    // File > Exit asks about the change; Return saves it.
    ASSERT_TRUE(desktop_->menuCommand('f', "x"));
    ASSERT_TRUE(
        desktop_->waitUntil([&] { return !desktop_->logLines("message: ").empty(); }, "the question"));
    desktop_->keys("Return");
    EXPECT_EQ(desktop_->finish().exitCode, 0);
    std::vector<uint8_t> saved;
    ASSERT_EQ(readWholeFile(path, saved), FileIoError::None);
    EXPECT_EQ(test::noteOnVelocities(saved), (std::vector<int>{100, 99, 100, 100}));
}

// The list's shortcuts do what their Edit menu items do, pressed with a row
// clicked: Ctrl+C copies the events (not the cells' text), Ctrl+V pastes
// them through the Paste dialog, Ctrl+Z and Ctrl+Y undo and redo it, Delete
// deletes the selected row and Ctrl+A selects every row; Ctrl+X, which the
// Edit menu does not have, changes nothing.
TEST_F(EventListRealInput, TheListsShortcutsDoWhatTheirMenuItemsDo)
{
    ASSERT_TRUE(openEventList(song()));
    const int rows = rowCount();
    ASSERT_GT(rows, 2);
    ASSERT_TRUE(desktop_->clickOn("grid-cell 1 0"));
    ASSERT_TRUE(desktop_->waitUntil([&] { return rowsAndSelection().second == "1"; }, "the clicked row"));
    desktop_->keys("ctrl+c");
    ASSERT_TRUE(desktop_->waitUntil([&] { return clipboardHoldsEvents(); }, "the events on the clipboard"));

    desktop_->keys("ctrl+v");
    ASSERT_TRUE(desktop_->waitForActiveWindow("Paste MIDI events"));
    desktop_->keys("Return");
    ASSERT_TRUE(waitForRows(rows + 1, "the pasted row"));
    EXPECT_NE(desktop_->answer("log-tabs", "tabs:").find("Song.mid*"), std::string::npos);
    desktop_->keys("ctrl+z");
    ASSERT_TRUE(waitForRows(rows, "the paste undone"));
    desktop_->keys("ctrl+y");
    ASSERT_TRUE(waitForRows(rows + 1, "the paste redone"));

    // The same row again, clicked at another cell (the pointer has to move)
    ASSERT_TRUE(desktop_->clickOn("grid-cell 1 1"));
    ASSERT_TRUE(desktop_->waitUntil([&] { return rowsAndSelection().second == "1"; }, "the clicked row"));
    desktop_->keys("ctrl+x");
    desktop_->keys("Delete");
    ASSERT_TRUE(waitForRows(rows, "the deleted row"));
    EXPECT_TRUE(clipboardHoldsEvents()) << "Ctrl+X left the clipboard alone";

    desktop_->keys("ctrl+a");
    std::string all;
    for (int row = 0; row < rows; ++row)
        all += (row ? "," : "") + std::to_string(row);
    EXPECT_TRUE(desktop_->waitUntil([&] { return rowsAndSelection().second == all; }, "every row selected"));
    // Ctrl+S, the File menu's, saves the song.
    desktop_->keys("ctrl+s");
    EXPECT_TRUE(desktop_->waitUntil(
        [&] { return desktop_->answer("log-tabs", "tabs:").find('*') == std::string::npos; },
        "the song saved"));
}

// 99999999 typed into the Tot Time cell of a song at 480 in 4/4, past the
// 1999 measures a song may hold: one box says so, and the song is as it was.
TEST_F(EventListRealInput, ATotTimePastTheLastTickASongHoldsIsRefused)
{
    ASSERT_TRUE(openEventList(song480(4, 2)));
    const std::string mainWindow = desktop_->activeWindowId();
    const size_t boxes = desktop_->logLines("message:").size();
    ASSERT_TRUE(typeTotTime("99999999"));
    ASSERT_TRUE(
        desktop_->waitUntil([&] { return desktop_->logLines("message:").size() > boxes; }, "the box"));
    EXPECT_NE(desktop_->logLines("message:").back().find("Events cannot lie past 1999:04:479"), std::string::npos)
        << desktop_->logLines("message:").back();
    ASSERT_TRUE(
        desktop_->waitUntil([&] { return desktop_->activeWindowId() != mainWindow; }, "the box's focus"));
    desktop_->keys("Return");
    ASSERT_TRUE(
        desktop_->waitUntil([&] { return desktop_->activeWindowId() == mainWindow; }, "the box to close"));
    EXPECT_EQ(rowsShowing(kTimeColumn, "99999999"), 0);
    EXPECT_EQ(rowsShowing(kTimeColumn, "480"), 1);
    EXPECT_EQ(desktop_->answer("log-tabs", "tabs:").find("Song.mid*"), std::string::npos);
}

// A time of nine digits, as the list shows the latest ones, typed with real
// keys into the Tot Time cell of a song of long measures (255 halves at 480,
// where the limit is the file's, 2^28 - 1; the note ends 15 ticks before
// it): taken whole; Ctrl+S saves it, and
// the saved song opens again as the window opens it.
TEST_F(EventListRealInput, ANineDigitTotTimeIsTakenWholeAndTheSongOpensAgain)
{
    const auto path = song480(255, 1);
    ASSERT_TRUE(openEventList(path));
    ASSERT_TRUE(typeTotTime("268435200"));
    ASSERT_TRUE(desktop_->waitUntil([&] { return rowsShowing(kTimeColumn, "268435200") == 1; },
                                    "the typed time in the list"));
    EXPECT_TRUE(desktop_->logLines("message:").empty());
    desktop_->keys("ctrl+s");
    ASSERT_TRUE(desktop_->waitUntil(
        [&] { return desktop_->answer("log-tabs", "tabs:").find('*') == std::string::npos; }, "the song saved"));
    std::vector<uint8_t> saved;
    ASSERT_EQ(readWholeFile(path, saved), FileIoError::None);
    CMidiParserEx seq;
    ASSERT_EQ(seq.ParseImage(saved.data(), uint32_t(saved.size())), 0);
    ASSERT_GT(seq.GetEventCount(), 0u);
    EXPECT_EQ(seq.GetEvents().back()->time, 268435200u + 240);
    EXPECT_TRUE(std::make_unique<CMeasureTable>()->Build(seq));
}

// A velocity typed with real keys and left without Enter, then the
// toolbar's Edit Item: the new list shows the typed value, the document is
// marked changed, and Ctrl+S saves it.
TEST_F(EventListRealInput, EditItemOnTheToolbarKeepsTheTypedValue)
{
    const auto path = song();
    ASSERT_TRUE(openEventList(path));
    ASSERT_TRUE(desktop_->clickOn("grid-cell 1 " + std::to_string(kVelocityColumn), 2));
    ASSERT_TRUE(desktop_->waitUntil([&] { return editorRow() == 1; }, "the cell editor"));
    desktop_->type("77");
    ASSERT_TRUE(desktop_->clickOn("tool 32840"));
    ASSERT_TRUE(desktop_->waitUntil(
        [&] {
            return desktop_->answer("grid-count 6 77", "grid-count").rfind("grid-count 6 77 = 1 of ", 0) == 0;
        },
        "the typed value in the new list"));
    EXPECT_EQ(editorRow(), -1);
    EXPECT_NE(desktop_->answer("log-tabs", "tabs:").find("Song.mid*"), std::string::npos);
    desktop_->keys("ctrl+s");
    EXPECT_TRUE(desktop_->waitUntil(
        [&] { return desktop_->answer("log-tabs", "tabs:").find('*') == std::string::npos; },
        "the song saved"));
    std::vector<uint8_t> saved;
    ASSERT_EQ(readWholeFile(path, saved), FileIoError::None);
    EXPECT_EQ(test::noteOnVelocities(saved), (std::vector<int>{100, 77, 100, 100}));
}

// View > Master (Tempo) Track, then a double click on the tempo: the
// Tempo dialog opens over the main window, laid out at its size from the
// start (the toolkit warns of nothing, which the run's end checks).
TEST_F(EventListRealInput, TheTempoDialogOpensOverTheMainWindow)
{
    ASSERT_TRUE(desktop_->start({song().string()}));
    ASSERT_TRUE(desktop_->waitForActiveWindow("Song.mid"));
    const test::ZibDesktop::WindowRect main = desktop_->windowRect(desktop_->activeWindowId());
    ASSERT_GT(main.width, 0);
    ASSERT_TRUE(desktop_->menuCommand('v', "m"));
    ASSERT_TRUE(waitForActiveTab("Master Track"));
    // The row of the tempo: time signature, tempo, track name
    ASSERT_NE(desktop_->answer("log-list 3", "row 1:").find("|Tempo|"), std::string::npos);
    ASSERT_TRUE(desktop_->clickOn("list-row 1 3", 2));
    ASSERT_TRUE(desktop_->waitForActiveWindow("Tempo (Beats Per Minute)"));
    const test::ZibDesktop::WindowRect dialog = desktop_->windowRect(desktop_->activeWindowId());
    const int dx = dialog.x + dialog.width / 2 - (main.x + main.width / 2);
    const int dy = dialog.y + dialog.height / 2 - (main.y + main.height / 2);
    EXPECT_LT(std::abs(dx), main.width / 8)
        << dialog.x << "," << dialog.y << " " << dialog.width << "x" << dialog.height;
    EXPECT_LT(std::abs(dy), main.height / 8)
        << dialog.x << "," << dialog.y << " " << dialog.width << "x" << dialog.height;
    desktop_->keys("Escape");
    ASSERT_TRUE(desktop_->waitForActiveWindow("Song.mid"));
}

// A hand copies a track it selected with one click and pastes it into the
// track it selects next: the Paste dialog opens with its time field taking
// the keys, so the time typed there, with Return, is where the paste lands.
TEST_F(EventListRealInput, APasteGoesToTheTrackClickedAndTheTimeTyped)
{
    const auto path = song();
    ASSERT_TRUE(desktop_->start({path.string()}));
    ASSERT_TRUE(desktop_->waitForActiveWindow("Song.mid"));
    const std::string mainWindow = desktop_->activeWindowId();
    ASSERT_TRUE(desktop_->clickOn("list-row 0 2"));
    desktop_->keys("ctrl+c");
    ASSERT_TRUE(desktop_->waitForActiveWindow("Copy MIDI Events"));
    desktop_->keys("Return");
    ASSERT_TRUE(desktop_->waitUntil([&] { return desktop_->activeWindowId() == mainWindow; }, "the copy"));
    ASSERT_TRUE(desktop_->clickOn("list-row 1 2"));
    desktop_->keys("ctrl+v");
    ASSERT_TRUE(desktop_->waitForActiveWindow("Paste MIDI events"));
    desktop_->type("3:1:0");
    desktop_->keys("Return");
    ASSERT_TRUE(desktop_->waitUntil([&] { return desktop_->activeWindowId() == mainWindow; }, "the paste"));
    desktop_->keys("ctrl+s");
    // The notes of track 1 again on track 2, from the third measure on
    std::vector<uint32_t> pasted;
    ASSERT_TRUE(desktop_->waitUntil(
        [&] {
            std::vector<uint8_t> saved;
            CMidiParserEx seq;
            if (readWholeFile(path, saved) != FileIoError::None ||
                seq.ParseImage(saved.data(), uint32_t(saved.size())) != 0)
                return false;
            pasted.clear();
            for (const auto& e : seq.GetEvents())
                if (e->track == 2 && (e->status & 0xF0) == 0x90 && e->data[1] > 0) pasted.push_back(e->time);
            return !pasted.empty();
        },
        "the saved song"));
    EXPECT_EQ(pasted, (std::vector<uint32_t>{768, 864, 960, 1056}));
}

// An event list opened while the program's idle time is held back (as a
// busy machine holds it): the main window's title names the song and its
// menus are the song's from the moment the list's window is made (every
// title the X server sees is watched, a passing one too, and every menu bar
// the program holds while it handles an event), and Ctrl+S and Ctrl+Z, the
// menu's keys, do what they say at once.
TEST_F(EventListRealInput, KeysPressedAsTheListShowsItsRowsDoWhatTheySay)
{
    const auto path = song();
    ASSERT_TRUE(openEventList(path));
    const int rows = rowCount();
    ASSERT_GT(rows, 2);
    // A change to save and to undo: row 1 deleted, the list closed.
    ASSERT_TRUE(desktop_->clickOn("grid-cell 1 0"));
    ASSERT_TRUE(desktop_->waitUntil([&] { return rowsAndSelection().second == "1"; }, "the clicked row"));
    desktop_->keys("Delete");
    ASSERT_TRUE(waitForRows(rows - 1, "the deleted row"));
    desktop_->ask("close-active");
    ASSERT_TRUE(waitForActiveTab("Song.mid*"));

    desktop_->ask("hold-idle");
    ASSERT_TRUE(desktop_->clickOn("list-row 0 2"));
    std::vector<std::string> titles;
    {
        test::TitleWatch watch(session_.displayName(), desktop_->activeWindowId());
        ASSERT_TRUE(watch.ok());
        ASSERT_TRUE(desktop_->clickOn("tool 32840"));
        ASSERT_TRUE(waitForActiveTab(" - Event List - ") && waitForRows(rows - 1, "the list's rows"));
        // Anything the program sends with the list's rows has reached the server.
        ASSERT_NE(desktop_->answer("menubar-shown", "menubar-shown:"), "");
        titles = watch.Titles();
    }
    for (const std::string& title : titles) EXPECT_EQ(title, "Zib - Song.mid*") << "a title the window showed";
    const std::string songMenus = "&File|&Edit|&View|F&ilter|&Playback|W&alk|&Utils|&Setup|&Window|&Help";
    ASSERT_NE(desktop_->answer("log-menubars-held", "menubars-held:"), "");
    const std::vector<std::string> menuBars = desktop_->logLines("menubar-held:");
    ASSERT_FALSE(menuBars.empty());
    for (const std::string& bar : menuBars) EXPECT_EQ(bar, "menubar-held: " + songMenus) << "a menu bar the window held";
    EXPECT_EQ(desktop_->answer("log-menubar", "menubar:"), "menubar: " + songMenus);
    const std::string frame = desktop_->answer("log-frame", "frame:");
    EXPECT_NE(frame.find(" title=Zib - Song.mid"), std::string::npos) << frame;
    EXPECT_NE(frame.find("MidiPosition"), std::string::npos) << frame;
    desktop_->keys("ctrl+s");
    ASSERT_TRUE(desktop_->waitUntil(
        [&] { return desktop_->answer("log-tabs", "tabs:").find('*') == std::string::npos; }, "the song saved"));
    desktop_->keys("ctrl+z");
    EXPECT_TRUE(waitForRows(rows, "the delete undone"));
    desktop_->ask("release-idle");
    desktop_->keys("ctrl+s"); // the song as it was, so that the program ends without a question
    EXPECT_TRUE(desktop_->waitUntil(
        [&] { return desktop_->answer("log-tabs", "tabs:").find('*') == std::string::npos; }, "the song saved"));
}

} // namespace
} // namespace zib
