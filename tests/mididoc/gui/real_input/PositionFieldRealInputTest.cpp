// The bar:beat:tick fields driven by a hand, on a song of 1,999 measures:
// the seven fields of the six dialogs that ask for a position (Go To, Set
// From/Thru, Shift, Paste, Tempo, Marker), the toolbar's three (the song's
// position, From and Thru, in the three languages) and the event list's
// M:B:T cell, each with a letter, a blank and a position past the song's
// last (1999:4:480) typed over the field's selected text or pasted over it
// (Ctrl+V, Shift+Insert), with a pasted text of a blank inside a part, of
// four parts, of an empty part or with a sign, and with a pasted text of
// two lines or of a position and its line break (Ctrl+V, Shift+Insert, a
// middle click). A text that names no position is refused with its message
// (a dialog or the cell stays open), a position past the last with the
// limit's message, and nothing moves; a pasted letter or sign is refused as
// it comes by a dialog's field, and the position the field keeps is the one
// used. In a dialog, Return after a click on the field's spin button is the
// dialog's OK, and OK clicked with the mouse takes the position the field
// shows, whatever was typed after a click on the spin or a Tab.
#include "midi/CMidiParserEx.h"
#include "platform/FileIo.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/gui/DesktopTest.h"
#include "tests/support/gui/FieldInput.h"
#include "ui/texts/UiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace zib {
namespace {

using test::clickSpin;
using test::escapedText;
using test::quotedText;

constexpr uint32_t kMeasure = 1920; // 480 ticks a quarter in 4/4

// 1,999 measures: a tempo at the second, a marker at the third, notes on
// the beats of the first eight measures of track 1, one in the last measure
// on track 2, and an empty track 3
std::vector<uint8_t> songOf1999Measures()
{
    test::SmfBuilder smf(1, 480);
    smf.AddTrack()
        .TimeSig(0, 4, 2)
        .Tempo(0, 500000)
        .TrackName(0, "Song")
        .Tempo(kMeasure, 600000)
        .Marker(2 * kMeasure, "Verse");
    test::SmfTrack& notes = smf.AddTrack().TrackName(0, "Bass");
    for (uint32_t beat = 0; beat < 32; ++beat)
        notes.NoteOn(beat * 480, 0, 40, 100).NoteOff(beat * 480 + 240, 0, 40);
    smf.AddTrack().TrackName(0, "Far").NoteOn(1998 * kMeasure, 1, 50, 100).NoteOff(1998 * kMeasure + 240, 1, 50);
    smf.AddTrack().TrackName(0, "Empty");
    return smf.Build();
}

// The song's events the fields can move, as the saved file holds them
struct SavedTicks {
    std::vector<uint32_t> tempos;  // of track 0
    std::vector<uint32_t> markers; // of track 0
    std::vector<uint32_t> notes;   // note-ons of track 1
    std::vector<uint32_t> pasted;  // note-ons of track 3

    bool operator==(const SavedTicks&) const = default;
};

std::ostream& operator<<(std::ostream& out, const std::vector<uint32_t>& ticks)
{
    for (size_t i = 0; i < ticks.size(); ++i) out << (i ? "," : "") << ticks[i];
    return out;
}

void PrintTo(const SavedTicks& t, std::ostream* out)
{
    *out << "tempos=" << t.tempos << " markers=" << t.markers << " notes=" << t.notes << " pasted=" << t.pasted;
}

// Where the field is and how a hand reaches it
enum class Kind { Dialog, Bar, Cell };

struct Field {
    const char* name;
    Kind kind;
    int id;              // the field's control id (the cell: its column)
    const char* title;   // the dialog's title
    bool masterTrack;    // opened from the master-track list (else from the song's window)
    // The text the field shows as it opens, and the position that stays
    const char* shown;
    // The song as saved after a case that changed nothing, and after the one
    // (the pasted letter) where OK uses the position the field kept
    bool pastesOnKeptPosition;
    int language = 0;    // of the program
};

void PrintTo(const Field& field, std::ostream* out)
{
    *out << field.name;
}

const Field kFields[] = {
    {"GoTo", Kind::Dialog, 1812, "Go To dialog", false, "  5:01:000", false},
    {"FromThru", Kind::Dialog, 1812, "Set From/Thru position", false, "  3:01:000", false},
    {"Thru", Kind::Dialog, 1766, "Set From/Thru position", false, "  7:01:000", false},
    {"Shift", Kind::Dialog, 1812, "Shift MIDI Events", false, "  3:01:000", false},
    {"Paste", Kind::Dialog, 1812, "Paste MIDI events", false, "  5:01:000", true},
    {"Tempo", Kind::Dialog, 1812, "Tempo (Beats Per Minute)", true, "  2:01:000", false},
    {"Marker", Kind::Dialog, 1812, "Marker", true, "  3:01:000", false},
    {"Toolbar", Kind::Bar, 1766, "", false, "  5:01:000", false},
    {"ToolbarFromItalian", Kind::Bar, 1898, "", false, "  3:01:000", false, 1},
    {"ToolbarThruGerman", Kind::Bar, 1899, "", false, "  7:01:000", false, 2},
    // The first note of the first track, in its event list
    {"CellItalian", Kind::Cell, 2, "", false, "  1:01:000", false, 1},
};

std::vector<Field> fieldsOf(Kind kind)
{
    std::vector<Field> fields;
    std::copy_if(std::begin(kFields), std::end(kFields), std::back_inserter(fields),
                 [kind](const Field& f) { return f.kind == kind; });
    return fields;
}

// What reaches the field, and how: typed over its selected text, or put on
// the clipboard and pasted over it with Ctrl+V or Shift+Insert, or selected
// in another program and pasted with a middle click into the emptied field
struct Input {
    const char* name;
    bool pasted;
    const char* text;
    const char* pasteKeys = "ctrl+v"; // "middle": a middle click
};

const Input kInputs[] = {
    {"TypedLetter", false, "a"},
    {"TypedBlank", false, " "},
    {"TypedPastTheLast", false, "1999:4:480"},
    {"PastedLetter", true, "a"},
    {"PastedBlank", true, " "},
    {"PastedPastTheLast", true, "1999:4:480"},
    {"ShiftInsertPastTheLast", true, "1999:4:480", "shift+Insert"},
    // A blank inside a part, a fourth part: no position (never 1:01:000 or 1:02:003)
    {"PastedBlankInsideAPart", true, "1 2:1:0"},
    {"ShiftInsertFourParts", true, "1:2:3:4", "shift+Insert"},
    // An empty part, a sign: no position (a dialog's field refuses the sign as it comes)
    {"PastedEmptyPart", true, "1::0"},
    {"ShiftInsertSign", true, "+1:1:0", "shift+Insert"},
    // A line break, which the field shows: no position (never that of the first line)
    {"PastedTwoLines", true, "1\n2:1:0"},
    {"ShiftInsertTwoPositions", true, "12:1:0\n5:1:0", "shift+Insert"},
    {"PastedCarriageReturn", true, "12:3\r:5"},
    {"ShiftInsertPositionAndBreak", true, "12:1:0\n", "shift+Insert"},
    {"MiddleClickTwoPositions", true, "12:1:0\r\n5:1:0", "middle"},
};

// The text in the program's language of a message the test names in English
std::string inLanguage(const std::string& english, int language)
{
    return UiText(english, language);
}

std::string noPosition(int language)
{
    return inLanguage("The field holds no position. Type one as measure:beat:tick, for example 2:1:0.", language);
}

std::string pastTheLast(int language)
{
    std::string text = inLanguage(
        "Events cannot lie past %s, the last position of a song that the program can save and open again.", language);
    const size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, "1999:04:479");
}

// The tick of a position in the song's 4/4 at 480 ticks a quarter (0 when
// the text names none)
uint32_t tickOf(const std::string& text)
{
    unsigned measure = 1, beat = 1, tick = 0;
    if (std::sscanf(text.c_str(), " %u:%u:%u", &measure, &beat, &tick) < 1) return 0;
    return (std::max(measure, 1u) - 1) * kMeasure + (std::max(beat, 1u) - 1) * 480 + tick;
}

// A tick as the bars show it, without the blanks and zeros before the measure ("5:01:001")
std::string barText(uint32_t tick)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u:%03u", tick / kMeasure + 1, tick % kMeasure / 480 + 1, tick % 480);
    return text;
}

class PositionFieldRealInput : public test::DesktopTest<::testing::TestWithParam<Field>> {
protected:
    const Field& field() const { return GetParam(); }
    Kind kind() const { return field().kind; }

    std::filesystem::path song()
    {
        path_ = session_.files() / "Song.mid";
        writeFileAtomically(path_, songOf1999Measures());
        return path_;
    }

    SavedTicks saved() const
    {
        SavedTicks t;
        std::vector<uint8_t> bytes;
        CMidiParserEx seq;
        if (readWholeFile(path_, bytes) != FileIoError::None ||
            seq.ParseImage(bytes.data(), uint32_t(bytes.size())) != 0)
            return t;
        for (const auto& e : seq.GetEvents()) {
            const bool meta = e->status == 0xFF && e->data.size() > 1;
            if (e->track == 0 && meta && e->data[1] == 0x51) t.tempos.push_back(e->time);
            if (e->track == 0 && meta && e->data[1] == 0x06) t.markers.push_back(e->time);
            const bool noteOn = (e->status & 0xF0) == 0x90 && e->data.size() > 1 && e->data[1] > 0;
            if (e->track == 1 && noteOn) t.notes.push_back(e->time);
            if (e->track == 3 && noteOn) t.pasted.push_back(e->time);
        }
        std::sort(t.notes.begin(), t.notes.end());
        return t;
    }

    // The program's driver answers each question in turn (a hand does the rest)
    std::string answer(const std::string& command, const std::string& prefix)
    {
        return desktop_->answer(command, prefix);
    }

    // The position a field of the toolbar shows, however it pads it ("3:01:000")
    std::string barField(int id)
    {
        std::string text = test::barFieldText(*desktop_, id);
        text.erase(0, text.find_first_not_of(" 0"));
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    // The field's text as the program holds it (line breaks as \n and \r)
    std::string fieldText()
    {
        if (kind() == Kind::Bar) return test::barFieldText(*desktop_, field().id);
        if (kind() == Kind::Cell) return test::cellEditorText(*desktop_);
        return test::controlText(*desktop_, field().id);
    }

    bool cellEditorShown() { return test::cellEditorShown(*desktop_); }

    // Where a hand clicks into the field
    std::string fieldPlace() const
    {
        if (kind() == Kind::Bar) return "field " + std::to_string(field().id);
        if (kind() == Kind::Cell) return "grid-cell " + std::to_string(cellRow_) + " " + std::to_string(field().id);
        return "control " + std::to_string(field().id);
    }

    bool waitForMainWindow()
    {
        return desktop_->waitUntil([&] { return desktop_->activeWindowId() == mainWindow_; }, "the main window");
    }

    // The program set up: the song open, its position at the fifth measure,
    // From and Thru at the third and seventh, the first track's row clicked;
    // the master-track list shown for the tempo and the marker
    bool setUp()
    {
        session_.seedAuthor(field().language);
        if (!desktop_->start({song().string()}) || !desktop_->waitForActiveWindow("Song.mid")) return false;
        mainWindow_ = desktop_->activeWindowId();
        answer("type-field 1898 3:1:0 enter", "type-field");
        answer("type-field 1899 7:1:0 enter", "type-field");
        answer("type-field 1766 5:1:0 enter", "type-field");
        if (!desktop_->clickOn("list-row 0 2")) return false;
        if (field().masterTrack && !desktop_->menuCommand('v', "m")) return false;
        return !field().masterTrack ||
               desktop_->waitUntil([&] { return answer("log-tabs", "tabs:").find("active=Song.mid - Master") !=
                                                 std::string::npos; },
                                   "the master-track list");
    }

    // The event list of the first track, opened with a click on its row and
    // the toolbar's Edit Item, and the row of its first note
    bool openEventList()
    {
        cellRow_ = test::openFirstTrackList(*desktop_, "Note");
        return cellRow_ >= 0;
    }

    // The field's dialog opened by a hand (or the cell's editor by a double
    // click), and the field's text selected
    bool openField()
    {
        const std::string name = field().name;
        if (name == "GoTo") {
            if (!desktop_->menuCommand('a', "g")) return false;
        } else if (name == "FromThru" || name == "Thru") {
            if (!desktop_->menuCommand('a', "e")) return false;
        } else if (name == "Shift") {
            // The track list's menu: its last item
            if (!desktop_->openPopup("list-row 0 2")) return false;
            desktop_->keys("Up Return");
        } else if (name == "Paste") {
            // The first track copied from From to Thru, then pasted on the third
            if (!desktop_->clickOn("list-row 0 2")) return false;
            desktop_->keys("ctrl+c");
            if (!desktop_->waitForActiveWindow("Copy MIDI Events")) return false;
            desktop_->keys("Return");
            if (!waitForMainWindow() || !desktop_->clickOn("list-row 2 2")) return false;
            desktop_->keys("ctrl+v");
        } else if (name == "Tempo") {
            if (!desktop_->clickOn("list-row 3 3", 2)) return false; // the tempo of the second measure
        } else if (name == "Marker") {
            if (!desktop_->clickOn("list-row 4 3", 2)) return false;
        } else if (kind() == Kind::Cell) {
            if (cellRow_ < 0 && !openEventList()) return false;
            if (!desktop_->clickOn(fieldPlace(), 2) ||
                !desktop_->waitUntil([&] { return cellEditorShown(); }, "the cell editor"))
                return false;
        }
        if (kind() == Kind::Dialog && !desktop_->waitForActiveWindow(field().title)) return false;
        // A click into the field, then its whole text selected
        if (!desktop_->clickOn(fieldPlace())) return false;
        desktop_->keys("End shift+Home");
        return desktop_->waitUntil([&] { return fieldText() == field().shown; }, "the field's text");
    }

    // Waits for the box of a message that holds `text` over the window
    // `under`, answers it with Return and waits for `under` to have the focus again
    bool answerBox(size_t before, const std::string& text, const std::string& under)
    {
        if (!desktop_->waitUntil([&] { return desktop_->logLines("message:").size() > before; }, "the message"))
            return false;
        const std::string shown = desktop_->logLines("message:").back();
        EXPECT_NE(shown.find(" text=" + text), std::string::npos) << shown << "\nexpected " << text;
        if (!desktop_->waitUntil(
                [&] {
                    const std::string active = desktop_->activeWindowId();
                    return !active.empty() && active != under && active != mainWindow_;
                },
                "the box's focus"))
            return false;
        desktop_->keys("Return");
        return desktop_->waitUntil([&] { return desktop_->activeWindowId() == under; }, "the box to close");
    }

    std::string mainWindow_;
    std::filesystem::path path_;
    int cellRow_ = -1; // the cell's row, once its event list is open
};

TEST_P(PositionFieldRealInput, ATextThatNamesNoPositionOrOnePastTheLastMovesNothing)
{
    ASSERT_TRUE(setUp());
    const SavedTicks original = saved();
    const int language = field().language;
    for (const Input& input : kInputs) {
        SCOPED_TRACE(input.name);
        ASSERT_TRUE(openField());
        // The song's position, From and Thru as the bar shows them
        const std::vector<std::string> bar = {barField(1766), barField(1898), barField(1899)};
        const bool middle = std::string(input.pasteKeys) == "middle";
        if (input.pasted) {
            // A middle click pastes where it clicks: into the emptied field
            if (middle) desktop_->keys("BackSpace");
            ASSERT_EQ(answer("clipboard-text " + quotedText(input.text) + (middle ? " primary" : ""), "clipboard-text"),
                      "clipboard-text: done");
            if (middle) {
                ASSERT_TRUE(desktop_->waitUntil([&] { return fieldText().empty(); }, "the field emptied"));
                ASSERT_TRUE(desktop_->clickOn(fieldPlace(), 1, 2));
            } else {
                desktop_->keys(input.pasteKeys);
            }
        } else {
            desktop_->type(input.text);
        }
        // The field's text: a key the field refuses takes the selected text
        // away; a pasted letter is refused whole by a dialog's field (the
        // text stays); the rest is taken, line breaks and all
        const std::string kept = field().shown;
        std::string expected = escapedText(input.text);
        if (!input.pasted && std::string(input.text).size() == 1) expected = "";
        if (input.pasted && kind() == Kind::Dialog &&
            std::string(input.text).find_first_not_of("0123456789: \t\r\n") != std::string::npos)
            expected = kept;
        ASSERT_TRUE(desktop_->waitUntil([&] { return fieldText() == expected; }, "the field's text " + expected));

        const size_t boxes = desktop_->logLines("message:").size();
        const std::string dialog = desktop_->activeWindowId();
        desktop_->keys("Return");
        if (expected == kept) {
            // OK uses the position the field kept
            ASSERT_TRUE(waitForMainWindow());
        } else if (expected == "1999:4:480") {
            ASSERT_TRUE(answerBox(boxes, pastTheLast(language), mainWindow_));
        } else {
            ASSERT_TRUE(answerBox(boxes, noPosition(language), kind() == Kind::Dialog ? dialog : mainWindow_));
            if (kind() == Kind::Dialog) {
                // The dialog stays, its field holding what it held
                EXPECT_NE(desktop_->activeWindow().find(field().title), std::string::npos);
                EXPECT_EQ(fieldText(), expected);
                desktop_->keys("Escape");
            } else if (kind() == Kind::Cell) {
                // So does the cell's editor
                EXPECT_EQ(fieldText(), expected);
                desktop_->keys("Escape");
                ASSERT_TRUE(desktop_->waitUntil([&] { return !cellEditorShown(); }, "the cell editor closed"));
            }
            ASSERT_TRUE(waitForMainWindow());
        }
        EXPECT_EQ(desktop_->logLines("message:").size(), boxes + (expected == kept ? 0 : 1));

        // Nothing moved: the song's position and markers, and the song as saved
        EXPECT_EQ((std::vector<std::string>{barField(1766), barField(1898), barField(1899)}), bar);
        desktop_->keys("ctrl+s");
        SavedTicks expectedSong = original;
        // The notes from From to Thru (the third to the seventh measure's first beat) at the fifth measure
        if (expected == kept && field().pastesOnKeptPosition)
            for (uint32_t beat = 0; beat <= 16; ++beat) expectedSong.pasted.push_back(4 * kMeasure + beat * 480);
        EXPECT_TRUE(desktop_->waitUntil([&] { return saved() == expectedSong; }, "the song saved"))
            << ::testing::PrintToString(saved()) << "\nexpected " << ::testing::PrintToString(expectedSong);
        if (field().pastesOnKeptPosition && expected == kept) {
            // The paste taken back, for the next case
            desktop_->keys("ctrl+z");
            desktop_->keys("ctrl+s");
            ASSERT_TRUE(desktop_->waitUntil([&] { return saved() == original; }, "the paste undone and saved"));
        }
        if (field().masterTrack) answer("activate-child \"Master Track\"", "activate-child");
    }
}

// The seven fields of the dialogs
class PositionDialogRealInput : public PositionFieldRealInput {
protected:
    // The position the dialog's OK took is the one of `shown`, the text its
    // field showed: where the song, From or Thru went, or the song as saved
    void expectTaken(const std::string& shown, const SavedTicks& original)
    {
        const uint32_t tick = tickOf(shown);
        const std::string name = field().name;
        const int bar = name == "GoTo" ? 1766 : name == "FromThru" ? 1898 : name == "Thru" ? 1899 : 0;
        if (bar) {
            EXPECT_TRUE(desktop_->waitUntil([&] { return barField(bar) == barText(tick); }, "the bar at " + shown))
                << barField(bar);
            return;
        }
        SavedTicks expected = original;
        if (name == "Tempo") expected.tempos = {0, tick};
        if (name == "Marker") expected.markers = {tick};
        // The notes from From to Thru (the third to the seventh measure's first beat) at the tick
        if (name == "Paste")
            for (uint32_t beat = 0; beat <= 16; ++beat) expected.pasted.push_back(tick + beat * 480);
        // The same notes of the first track moved there
        if (name == "Shift") {
            for (uint32_t& note : expected.notes)
                if (note >= 2 * kMeasure && note <= 6 * kMeasure) note = note - 2 * kMeasure + tick;
            std::sort(expected.notes.begin(), expected.notes.end());
        }
        desktop_->keys("ctrl+s");
        EXPECT_TRUE(desktop_->waitUntil([&] { return saved() == expected; }, "the song saved"))
            << ::testing::PrintToString(saved()) << "\nexpected " << ::testing::PrintToString(expected);
    }
};

// A click on the + of a dialog's spin button, then Return: the dialog's
// default button answers it (the position the field shows then is taken)
TEST_P(PositionDialogRealInput, ReturnAfterAClickOnTheSpinIsTheDialogsOk)
{
    ASSERT_TRUE(setUp());
    const SavedTicks original = saved();
    ASSERT_TRUE(openField());
    ASSERT_TRUE(clickSpin(*desktop_, "control-spin " + std::to_string(field().id), true));
    // A tick on from the position the field showed ("  5:01:000": "  5:01:001")
    const std::string stepped = std::string(field().shown).substr(0, 7) + "001";
    ASSERT_TRUE(desktop_->waitUntil([&] { return fieldText() == stepped; }, "the field's text " + stepped));
    const size_t ended = desktop_->logLines("dialog-end:").size();
    desktop_->keys("Return");
    ASSERT_TRUE(desktop_->waitUntil([&] { return desktop_->logLines("dialog-end:").size() > ended; },
                                    "the dialog to end"));
    const std::string end = desktop_->logLines("dialog-end:")[ended];
    EXPECT_NE(end.find(field().title), std::string::npos) << end;
    EXPECT_NE(end.find(" result=5100"), std::string::npos) << end << " (5100: OK)";
    ASSERT_TRUE(waitForMainWindow());
    // The stepped position is the one taken
    expectTaken(stepped, original);
}

// What a hand does in the dialog before it clicks OK with the mouse
struct Road {
    const char* name;
    bool spinClick; // a click on the spin's + first
    const char* keys;
    const char* typed;
    // The text the field shows then: nullptr for the text it showed before
    // the keys (the one it opened with, a tick on after a click on the spin)
    const char* shows;
};

const Road kRoads[] = {
    // A digit typed after the click goes into the field, over its selected text
    {"DigitAfterASpinClick", true, "", "6", "6"},
    {"CtrlAThenADigitAfterASpinClick", true, "ctrl+a", "6", "6"},
    // Tab goes on past the spin to the next control, which takes the digit
    // if it takes any (Paste's track, which holds the third track already;
    // the Thru field of From/Thru): the field keeps what it showed
    {"TabThenADigit", false, "Tab", "3", nullptr},
    // Up in the field is the spin's step
    {"UpKey", false, "Up", "", "+1"},
};

// OK clicked with the mouse takes the position the field shows: the digits
// typed after a click on the spin button or a Tab never step it unseen
TEST_P(PositionDialogRealInput, OkClickedTakesThePositionTheFieldShows)
{
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(setUp());
        const SavedTicks original = saved();
        ASSERT_TRUE(openField());
        // A tick on from the position the field showed ("  5:01:000": "  5:01:001")
        const std::string stepped = std::string(field().shown).substr(0, 7) + "001";
        std::string shows = field().shown;
        if (road.spinClick) {
            ASSERT_TRUE(clickSpin(*desktop_, "control-spin " + std::to_string(field().id), true));
            shows = stepped;
            ASSERT_TRUE(desktop_->waitUntil([&] { return fieldText() == shows; }, "the field's text " + shows));
        }
        if (*road.keys) desktop_->keys(road.keys);
        if (*road.typed) desktop_->type(road.typed);
        if (road.shows) shows = std::string(road.shows) == "+1" ? stepped : road.shows;
        ASSERT_TRUE(desktop_->waitUntil([&] { return fieldText() == shows; }, "the field's text " + shows));
        const size_t ended = desktop_->logLines("dialog-end:").size();
        ASSERT_TRUE(desktop_->clickOn("control 5100"));
        ASSERT_TRUE(desktop_->waitUntil([&] { return desktop_->logLines("dialog-end:").size() > ended; },
                                        "the dialog to end"));
        const std::string end = desktop_->logLines("dialog-end:")[ended];
        EXPECT_NE(end.find(" result=5100"), std::string::npos) << end << " (5100: OK)";
        ASSERT_TRUE(waitForMainWindow());
        expectTaken(shows, original);
        desktop_->quit();
    }
}

// What closes the song, or the program, while the dialog is open: the test
// driver's own end of the program (how a failing test ends it) and the
// commands it gives as the menus would
struct Closing {
    const char* name;
    const char* command; // nullptr: the driver's quit
    bool programEnds;
    bool boxOver = false; // a message box open over the dialog
};

const Closing kClosings[] = {
    {"DriversQuit", nullptr, true},
    {"DriversQuitOverAMessageBox", nullptr, true, true},
    {"MainWindowClosed", "close", true},
    {"FileExit", "menu 57665", true},
    {"FileClose", "menu 57602", false},
    {"WindowCloseAll", "menu 4002", false},
    {"ActiveWindowClosed", "close-active", false},
};

// The song, or the program, closed while the dialog is open (no hand can
// ask for it then, the test driver does): the dialog ends first, as
// cancelled (a message box over it before it), then the close goes on, and
// the program ends well. Each dialog with the driver's end of the program;
// the other closes with Go To.
TEST_P(PositionDialogRealInput, AClosedSongOrProgramEndsTheDialogFirst)
{
    for (const Closing& closing : kClosings) {
        if ((closing.command || closing.boxOver) && std::string(field().name) != "GoTo") continue;
        SCOPED_TRACE(closing.name);
        ASSERT_TRUE(setUp());
        const SavedTicks original = saved();
        ASSERT_TRUE(openField());
        const size_t ended = desktop_->logLines("dialog-end:").size();
        if (closing.boxOver) {
            // A blank names no position: Return shows the box that says so.
            const size_t boxes = desktop_->logLines("message:").size();
            desktop_->type(" ");
            desktop_->keys("Return");
            ASSERT_TRUE(desktop_->waitUntil([&] { return desktop_->logLines("message:").size() > boxes; },
                                            "the box over the dialog"));
        }
        if (closing.command) desktop_->ask(closing.command);
        if (!closing.programEnds) {
            EXPECT_TRUE(desktop_->waitUntil(
                [&] { return answer("log-tabs", "tabs:").find("Song.mid") == std::string::npos; },
                "the song closed"));
        }
        const test::ZibRun run =
            closing.programEnds && closing.command ? desktop_->finish() : desktop_->quit();
        // The box first, then the dialog
        const std::vector<std::string> ends = run.lines("dialog-end:");
        ASSERT_EQ(ends.size(), ended + (closing.boxOver ? 2 : 1)) << test::LastLines(run.log, 25);
        EXPECT_NE(ends.back().find(field().title), std::string::npos) << ends.back();
        EXPECT_NE(ends.back().find(" result=5101"), std::string::npos) << ends.back() << " (5101: Cancel)";
        EXPECT_TRUE(run.has("exit"));
        EXPECT_EQ(saved(), original);
    }
}

class ToolbarSpinRealInput : public test::DesktopTest<> {
protected:
    // The toolbar's position field, its trailing blanks aside
    std::string position()
    {
        const std::string line = desktop_->answer("field 1766", "field ");
        const size_t at = line.find(" text=");
        const std::string text = at == std::string::npos ? std::string() : line.substr(at + 6);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    // The field shows `text`, and the song is there
    bool waitForPosition(const std::string& text)
    {
        return desktop_->waitUntil(
            [&] {
                const std::string song = desktop_->answer("song-position", "song-position:");
                return position() == text && song.rfind("song-position: " + text + " ", 0) == 0;
            },
            "the position " + text);
    }

    // A click on the + (or -) of the field's spin button
    bool clickSpin(bool up) { return test::clickSpin(*desktop_, "field-spin 1766", up); }
};

// The toolbar's spin button clicked with the mouse: a click on - at the
// song's first tick changes nothing; a click on + while a position is typed
// into the field moves the song a tick on from it, and the keys still go to
// the field, to the caret where it was (a digit typed then follows the
// position, and Return takes it; another position typed then, with Return,
// is where the song goes); a click on + once Return gave the focus back
// moves the song again. The field shows where the song is.
TEST_F(ToolbarSpinRealInput, AClickMovesTheSongAndLeavesTheKeysWhereTheyWent)
{
    const auto path = session_.files() / "Song.mid";
    ASSERT_EQ(writeFileAtomically(path, songOf1999Measures()), FileIoError::None);
    ASSERT_TRUE(desktop_->start({path.string()}) && desktop_->waitForActiveWindow("Song.mid"));
    ASSERT_TRUE(waitForPosition("  1:01:000"));
    const size_t boxes = desktop_->logLines("message:").size();

    ASSERT_TRUE(clickSpin(false));
    ASSERT_TRUE(desktop_->clickOn("field 1766"));
    desktop_->keys("End shift+Home");
    desktop_->type("3:1:0");
    ASSERT_TRUE(clickSpin(true));
    ASSERT_TRUE(waitForPosition("  3:01:001"));
    // The caret stays at the end: 3:01:0019 is tick 19 of the third measure
    desktop_->type("9");
    ASSERT_TRUE(desktop_->waitUntil([&] { return position() == "  3:01:0019"; }, "the digit after the position"));
    desktop_->keys("Return");
    ASSERT_TRUE(waitForPosition("  3:01:019"));
    ASSERT_TRUE(desktop_->clickOn("field 1766"));
    desktop_->keys("End shift+Home");
    desktop_->type("4:1:0");
    desktop_->keys("Return");
    ASSERT_TRUE(waitForPosition("  4:01:000"));
    ASSERT_TRUE(clickSpin(true));
    EXPECT_TRUE(waitForPosition("  4:01:001"));
    EXPECT_EQ(desktop_->logLines("message:").size(), boxes) << "the - at the first tick said nothing";
}

INSTANTIATE_TEST_SUITE_P(Fields, PositionFieldRealInput, ::testing::ValuesIn(kFields),
                         [](const ::testing::TestParamInfo<Field>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Fields, PositionDialogRealInput, ::testing::ValuesIn(fieldsOf(Kind::Dialog)),
                         [](const ::testing::TestParamInfo<Field>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zib
