// A value typed into a cell of an event list and left without Enter: every
// command that refills, reads or drops the list's rows (each filter, Insert,
// Delete, Copy, Paste, Shift, Transpose, Set Tempo, Undo, Redo, Edit Item,
// Go To End, Last measure and the toolbar's position field, typed into
// then Enter, or stepped with a click on its spin button), a change of window and every
// road that closes the document takes it first, as Enter would, in the
// whole-file event list of a song and in the track editors of a style and
// a pad. A text that does not parse stops a command or a closing with the
// cell's message, and the cell stays open with it; leaving the list leaves
// it in the open cell without a word; a save from another window of the
// document stops at the message too.
#include "platform/FileIo.h"
#include "tests/mididoc/gui/RunLog.h"
#include "tests/support/NoteVelocities.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/gui/ZibSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>

namespace zib {
namespace {

using test::ZibRun;

// Where the cell is typed into: the list, its document, how it opens, the
// row of a note of velocity 100 and the tab of another window of the same
// document
enum class Document { Song, Style, Pad };

struct List {
    const char* name;
    Document document;
    const char* open;
    int noteRow;
    const char* otherWindow;
};

const List kMidiList{"MidiEventList", Document::Song,
                     "menu 57642\nmenu 32840\nawait-child Event List\nawait-idle\n", 2, "Song.mid"};
const List kStyleTrackEditor{"StyleTrackEditor", Document::Style,
                             "select-rows 0 0\nmenu 32785\nselect-node Variation1/CV1/BASS\nmenu 32848\n"
                             "await-child EventList\nawait-idle\n",
                             3, "StyleTree"};
const List kPadTrackEditor{"PadTrackEditor", Document::Pad,
                           "select-rows 0 0\nmenu 32785\nselect-node Variation1/CV1/DRUM\nmenu 32848\n"
                           "await-child EventList\nawait-idle\n",
                           3, "PadTree"};
const List kLists[] = {kMidiList, kStyleTrackEditor, kPadTrackEditor};

void PrintTo(const List& list, std::ostream* out)
{
    *out << list.name;
}

// One command run with the cell open, on the lists that have it; or, with
// no command, another window of the document made active and then the list
// again
struct Road {
    const char* name;
    const char* before;  // run before the cell is typed into
    const char* command; // the command, the only step when the typed text does not parse
    const char* answer;  // the answer to the command's own dialog ("" for none)
    const char* after;   // what shows the typed value went in (Redo after Undo ...)
    int typedRows;       // the rows that show the typed value then
    bool wholeFileOnly;  // a track editor has no such command
    bool moves;          // it leaves the list: a text that does not parse stays, unsaid
};

void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

// An edit of row 0 made with Enter, for Undo; and undone, for Redo
constexpr const char* kEdited = "grid-edit 0 6 50\n";
constexpr const char* kEditedAndUndone = "grid-edit 0 6 50\nmenu 57643\n";

const Road kRoads[] = {
    // The filters, in the menu's order: hiding the notes shows them again after
    {"NoteFilter", "", "menu 32841\n", "", "menu 32841\n", 1, false, false},
    {"KeyPressureFilter", "", "menu 32842\n", "", "", 1, false, false},
    {"ControlFilter", "", "menu 32843\n", "", "", 1, false, false},
    {"ProgChangeFilter", "", "menu 32844\n", "", "", 1, false, false},
    {"ChannelAftertouchFilter", "", "menu 32845\n", "", "", 1, false, false},
    {"PitchWheelFilter", "", "menu 32846\n", "", "", 1, false, false},
    {"TextFilter", "", "menu 32847\n", "", "", 1, false, false},
    {"InsertItem", "", "menu 32868\n", "", "", 2, false, false}, // a copy of the focused event
    {"DeleteThenUndo", "", "menu 32777\n", "", "menu 57643\n", 1, false, false},
    // The note's row copied, then pasted at the start beside itself
    {"Copy", "", "menu 57634\n", "", "dialog ok\nmenu 57637\n", 2, false, false},
    {"Paste", "grid-select 0\nmenu 57634\n", "menu 57637\n", "dialog cancel\n", "", 1, false, false},
    {"Shift", "", "menu 32964\n", "dialog cancel\n", "", 1, true, false},
    {"Transpose", "", "menu 32963\n", "dialog cancel\n", "", 1, true, false},
    {"SetTempo", "", "menu 32930\n", "", "", 1, true, false},
    {"MidiClock", "", "menu 32940\n", "dialog cancel\n", "", 1, true, false},
    {"UndoThenRedo", kEdited, "menu 57643\n", "", "menu 57644\n", 1, false, false},
    {"Redo", kEditedAndUndone, "menu 57644\n", "", "", 1, false, false},
    // A new event list of the tracks the track list selected, in place of this one
    {"EditItem", "", "menu 32840\nawait-child Event List\nawait-idle\n", "", "", 1, true, false},
    // The position moves, and the list follows it
    {"GoToEnd", "", "menu 32913\n", "", "", 1, true, false},
    {"LastMeasure", "", "menu 32960\n", "", "", 1, true, false},
    // A position typed into the toolbar's field, then Enter: the position
    // goes there; a click on the field's spin button (the focus stays in the
    // cell): the position goes a tick on from the typed row's, 1:02:000
    {"ToolbarPositionTyped", "", "type-field 1766 3:1:0 enter\n", "", "await-field 1766 \"  3:01:000    \"\n",
     1, true, false},
    {"ToolbarPositionSpun", "", "spin-field 1766 up\n", "", "await-field 1766 \"  1:02:001    \"\n", 1, true,
     false},
    {"OtherWindow", "", "", "", "", 1, false, true},
};

// Every road on every list that has it, of the roads `wanted` takes
std::vector<std::tuple<List, Road>> listRoads(const std::function<bool(const Road&)>& wanted)
{
    std::vector<std::tuple<List, Road>> all;
    for (const List& list : kLists)
        for (const Road& road : kRoads)
            if ((!road.wholeFileOnly || list.document == Document::Song) && wanted(road))
                all.emplace_back(list, road);
    return all;
}

std::string nameOf(const ::testing::TestParamInfo<std::tuple<List, Road>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

class OpenCellGui : public ::testing::TestWithParam<std::tuple<List, Road>> {
protected:
    void SetUp() override
    {
        if (!session_.displayOk()) GTEST_SKIP() << "Xvfb is not available";
        session_.seedAuthor();
    }

    const List& list() const { return std::get<0>(GetParam()); }
    const Road& road() const { return std::get<1>(GetParam()); }

    // The song of two tracks, each with a note of velocity 100 on each beat
    // of 32 bars (more rows than the list shows), or a Qe style or pad; its path
    std::string document()
    {
        std::vector<uint8_t> bytes;
        const Document kind = list().document;
        if (kind != Document::Song) {
            const bool pad = kind == Document::Pad;
            const std::string name = pad ? "Pad1" : "Pop";
            bytes = test::dasfImage({test::qeEntry(name, pad ? 9 : 2, pad ? 0 : 2, 0,
                                                   test::qeStyleInstance({name, 0, {0}, 0, pad}))});
        } else {
            test::SmfBuilder smf(1, 96);
            smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000).TrackName(0, "Song");
            for (int k = 1; k <= 2; ++k) {
                test::SmfTrack& t = smf.AddTrack();
                t.TrackName(0, "Track " + std::to_string(k)).Program(0, k - 1, k).Controller(0, k - 1, 7, 90);
                for (uint32_t beat = 0; beat < 128; ++beat)
                    t.NoteOn(beat * 96, k - 1, 60 + k, 100).NoteOff(beat * 96 + 48, k - 1, 60 + k);
            }
            bytes = smf.Build();
        }
        const auto path = session_.files() / fileName();
        EXPECT_EQ(writeFileAtomically(path, bytes), FileIoError::None);
        return path.string();
    }

    std::string fileName() const
    {
        const Document kind = list().document;
        return kind == Document::Song ? "Song.mid" : kind == Document::Style ? "pop.sty" : "pads.pad";
    }

    // The note's row selected, as the first click of a double click does,
    // then its velocity typed into without Enter
    std::string typeInto(const std::string& text) const
    {
        const std::string row = std::to_string(list().noteRow);
        return "grid-select " + row + "\ngrid-type " + row + " 6 " + text + "\n";
    }

    // The road's command, or a visit to the document's other window and back
    std::string command() const
    {
        if (*road().command) return road().command;
        return std::string("activate-child ") + list().otherWindow + "\nactivate-child " +
               (list().document == Document::Song ? "Event List" : "EventList") + "\n";
    }

    // The message boxes shown while the script ran (not the question as the program ends)
    static std::vector<std::string> messages(const ZibRun& r)
    {
        std::vector<std::string> shown;
        for (const auto& line : r.log) {
            if (line == "script-end") break;
            if (line.rfind("message: ", 0) == 0) shown.push_back(line);
        }
        return shown;
    }

    // What the list, the tabs and the song's position showed at the first
    // two looks (log-grid, log-tabs and the position field), the typing left
    // out. The field's trailing blanks are dropped: an Enter in it writes the
    // position without the padding the field shows a moved position with.
    static std::array<std::vector<std::string>, 2> twoLooks(const ZibRun& r)
    {
        std::array<std::vector<std::string>, 2> seen;
        int part = -1;
        for (const auto& line : r.log) {
            if (line.rfind("grid: ", 0) == 0) ++part;
            const bool field = line.rfind("field ", 0) == 0;
            const bool looked = line.rfind("grid", 0) == 0 || line.rfind("tabs: ", 0) == 0 || field;
            if (part >= 0 && part < 2 && looked && line.rfind("grid-type ", 0) != 0)
                seen[size_t(part)].push_back(field ? line.substr(0, line.find_last_not_of(' ') + 1) : line);
        }
        return seen;
    }

    test::ZibSession session_;
};

// The typed velocity goes in before the command runs: the list shows it,
// the editor is closed and the document is marked changed (the question as
// the program ends is answered No).
TEST_P(OpenCellGui, TheCommandTakesTheTypedValueFirst)
{
    const std::string path = document();
    const ZibRun r = session_.runChecked(std::string(list().open) + road().before + typeInto("42") +
                                             road().answer + command() + road().after +
                                             "cell-editor\ngrid-count 6 42\nlog-tabs\ndialog no\n",
                                         60, {path});
    const std::string log = test::RunLog(r);
    ASSERT_NE(r.line("grid-type ").find(": 100 -> 42"), std::string::npos) << log;
    EXPECT_EQ(r.line("cell-editor:").rfind("cell-editor: shown=0", 0), 0u) << log;
    EXPECT_EQ(
        r.line("grid-count ").rfind("grid-count 6 42 = " + std::to_string(road().typedRows) + " of ", 0), 0u)
        << log;
    EXPECT_TRUE(messages(r).empty()) << log;
    EXPECT_NE(r.line("tabs: ").find('*'), std::string::npos) << r.line("tabs: ");
}

class RefusedCellGui : public OpenCellGui {};

// The list, the tabs and the song's position, to be compared (once the
// position has followed the cell typed into)
constexpr const char* kLook = "await-idle\nlog-grid 12\nlog-tabs\nfield 1766\n";

// A velocity emptied does not parse: the command stops at the cell's
// message, the cell stays open with its text and the list, the document's
// mark and the song's position are as they were.
TEST_P(RefusedCellGui, AValueThatDoesNotParseStopsTheCommand)
{
    const std::string path = document();
    const std::string look = kLook;
    // A road that edited before asks about the change as the program ends
    const bool changedBefore = std::string(road().before).find("grid-edit") != std::string::npos;
    const ZibRun r = session_.runChecked(std::string(list().open) + road().before + typeInto("-") + look +
                                             "dialog ok\n" + road().command + "cell-editor\n" + look +
                                             (changedBefore ? "dialog no\n" : ""),
                                         60, {path});
    const std::string log = test::RunLog(r);
    const auto shown = messages(r);
    ASSERT_EQ(shown.size(), 1u) << log;
    EXPECT_NE(shown[0].find("text=The cell needs a number."), std::string::npos) << shown[0];
    EXPECT_EQ(r.line("cell-editor:"), "cell-editor: shown=1 row=" + std::to_string(list().noteRow) + " col=6")
        << log;
    const auto seen = twoLooks(r);
    EXPECT_EQ(seen[1], seen[0]) << log;
}

class LeftCellGui : public OpenCellGui {};

// A text that does not parse stays in its open cell while another window
// of the document is active and after the list is active again: no
// message, nothing taken, the list and the document's mark as they were.
TEST_P(LeftCellGui, ATextThatDoesNotParseStaysInTheOpenCell)
{
    const std::string path = document();
    const std::string look = kLook;
    const ZibRun r = session_.runChecked(
        std::string(list().open) + typeInto("-") + look + command() + "cell-editor\n" + look, 60, {path});
    const std::string log = test::RunLog(r);
    EXPECT_TRUE(messages(r).empty()) << log;
    EXPECT_EQ(r.line("cell-editor:"), "cell-editor: shown=1 row=" + std::to_string(list().noteRow) + " col=6")
        << log;
    const auto seen = twoLooks(r);
    EXPECT_EQ(seen[1], seen[0]) << log;
}

class SaveElsewhereCellGui : public OpenCellGui {};

// File > Save chosen in another window of the document while the list holds
// an emptied velocity (and an edit made with Enter, to be saved): the save
// stops at the cell's message, as it does from the list, the file stays as
// it was and the list shows the open cell.
TEST_P(SaveElsewhereCellGui, ASaveFromAnotherWindowStopsAtTheCellsMessage)
{
    const std::string path = document();
    std::vector<uint8_t> before;
    ASSERT_EQ(readWholeFile(path, before), FileIoError::None);
    const ZibRun r = session_.runChecked(std::string(list().open) + kEdited + typeInto("-") + "activate-child " +
                                             list().otherWindow + "\ndialog ok\nmenu 57603\nlog-tabs\ncell-editor\n"
                                             "dialog no\n",
                                         60, {path});
    const std::string log = test::RunLog(r);
    const auto shown = messages(r);
    ASSERT_EQ(shown.size(), 1u) << log;
    EXPECT_NE(shown[0].find("text=The cell needs a number."), std::string::npos) << shown[0];
    std::vector<uint8_t> after;
    ASSERT_EQ(readWholeFile(path, after), FileIoError::None);
    EXPECT_EQ(after, before);
    EXPECT_NE(r.line("tabs: ").find('*'), std::string::npos) << r.line("tabs: ");
    EXPECT_EQ(r.line("cell-editor:"), "cell-editor: shown=1 row=" + std::to_string(list().noteRow) + " col=6")
        << log;
}

// The roads that close the document from its own window, each of which may
// be refused: File > Close, Window > Close, the tab's close button and Close All
const Road kCloseRoads[] = {
    {"FileClose", "", "menu 57602\n", "", "", 0, false, false},
    {"WindowClose", "", "menu 4001\n", "", "", 0, false, false},
    {"TabButton", "", "close-active\n", "", "", 0, false, false},
    {"CloseAll", "", "menu 4002\n", "", "", 0, false, false},
};

std::vector<std::tuple<List, Road>> closeRoads()
{
    std::vector<std::tuple<List, Road>> all;
    for (const List& list : kLists)
        for (const Road& road : kCloseRoads) all.emplace_back(list, road);
    return all;
}

class ClosedCellGui : public OpenCellGui {
protected:
    // The list open and its cell typed into (with a look after), the
    // document's own window made active, then `answers` and the road
    ZibRun closeWith(const std::string& typed, const std::string& look, const std::string& answers,
                     const std::string& after)
    {
        return session_.runChecked(std::string(list().open) + typeInto(typed) + look + "activate-child " +
                                       fileName() + "\n" + answers + road().command + after,
                                   60, {path_});
    }

    std::string path_ = document();
};

// The document closed from its own window while the list holds an emptied
// velocity: every road stops at the cell's message, as Close All always
// did; the document stays open, the list comes to the front with its cell
// open, and the list and the document's mark are as they were.
TEST_P(ClosedCellGui, AClosingStopsAtATextThatDoesNotParse)
{
    const std::string look = kLook;
    const ZibRun r = closeWith("-", look, "dialog ok\n", "cell-editor\n" + look);
    const std::string log = test::RunLog(r);
    const auto shown = messages(r);
    ASSERT_EQ(shown.size(), 1u) << log;
    EXPECT_NE(shown[0].find("text=The cell needs a number."), std::string::npos) << shown[0];
    EXPECT_EQ(r.line("cell-editor:"), "cell-editor: shown=1 row=" + std::to_string(list().noteRow) + " col=6")
        << log;
    const auto seen = twoLooks(r);
    EXPECT_EQ(seen[1], seen[0]) << log;
}

// The same roads with a number typed: it goes into the document, which then
// asks about its change; Yes saves it, and the document closes.
TEST_P(ClosedCellGui, AClosingTakesATypedNumber)
{
    std::vector<uint8_t> before;
    ASSERT_EQ(readWholeFile(path_, before), FileIoError::None);
    const ZibRun r = closeWith("42", "", "dialog yes\n", "await-child-gone " + fileName() + "\nlog-tabs\n");
    const std::string log = test::RunLog(r);
    const auto shown = messages(r);
    ASSERT_EQ(shown.size(), 1u) << log;
    EXPECT_NE(shown[0].find("text=Save changes to " + fileName()), std::string::npos) << shown[0];
    EXPECT_EQ(r.line("tabs: "), "tabs: active=none titles=") << log;
    std::vector<uint8_t> after;
    ASSERT_EQ(readWholeFile(path_, after), FileIoError::None);
    EXPECT_NE(after, before);
    if (list().document == Document::Song) {
        const std::vector<int> velocities = test::noteOnVelocities(after);
        EXPECT_EQ(std::count(velocities.begin(), velocities.end(), 42), 1) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, OpenCellGui, ::testing::ValuesIn(listRoads([](const Road&) { return true; })),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Commands, RefusedCellGui,
                         ::testing::ValuesIn(listRoads([](const Road& road) { return !road.moves; })), nameOf);
INSTANTIATE_TEST_SUITE_P(Moves, LeftCellGui,
                         ::testing::ValuesIn(listRoads([](const Road& road) { return road.moves; })), nameOf);
// Each list once, with the road to another window of its document
const auto kEachList = ::testing::ValuesIn(listRoads([](const Road& road) {
    return std::string(road.name) == "OtherWindow";
}));
INSTANTIATE_TEST_SUITE_P(Lists, SaveElsewhereCellGui, kEachList, nameOf);
INSTANTIATE_TEST_SUITE_P(CloseRoads, ClosedCellGui, ::testing::ValuesIn(closeRoads()), nameOf);

} // namespace
} // namespace zib
