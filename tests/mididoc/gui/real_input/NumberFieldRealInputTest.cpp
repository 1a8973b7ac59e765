// The number fields with a spin button driven by a hand: the tempo of the
// Tempo dialog, the start track of Paste, the amount of Transpose, the beats
// of a time signature, the pre-count, channel, duration and velocities of
// the metronome and the volume and pan of Track Properties, in the three
// languages. A click on the spin button steps the number the field shows
// and leaves the keys in the field: a digit typed then (after Ctrl+A too)
// goes into the field, and OK, clicked with the mouse or as Return, takes
// the number the field shows; a field emptied says at OK what it needs and
// keeps the dialog open. The tempo field of the toolbar: a click on its spin
// sets the song's tempo to the one it shows. The event list's Time,
// Duration and data cells: a pasted text with a line break anywhere, or a
// position, is no number: the cell says so and nothing moves; a number
// pasted with blanks around it is taken as it shows.
#include "midi/CMidiParserEx.h"
#include "platform/FileIo.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/gui/DesktopTest.h"
#include "tests/support/gui/FieldInput.h"
#include "ui/texts/UiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace zib {
namespace {

using test::clickSpin;
using test::escapedText;
using test::quotedText;

constexpr uint32_t kNumberSongMeasure = 1920; // 480 ticks a quarter in 4/4

// The song: a tempo of 120 at the start and of 100 at the second measure;
// on track 1 a volume of 100, a pan of 64, a channel pressure of 50, the
// pitch wheel in the middle and a note of key 40, velocity 100 and 240 ticks on each beat of the
// first eight measures; tracks 2 to 5 without events
std::vector<uint8_t> numberSong()
{
    test::SmfBuilder smf(1, 480);
    smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000).TrackName(0, "Song").Tempo(kNumberSongMeasure, 600000);
    test::SmfTrack& bass = smf.AddTrack()
                               .TrackName(0, "Bass")
                               .Controller(0, 0, 7, 100)
                               .Controller(0, 0, 10, 64)
                               .ChannelPressure(0, 0, 50)
                               .PitchBend(0, 0, 8192);
    for (uint32_t beat = 0; beat < 32; ++beat)
        bass.NoteOn(beat * 480, 0, 40, 100).NoteOff(beat * 480 + 240, 0, 40);
    for (const char* name : {"Lead", "Pad", "Strings", "Choir"})
        smf.AddTrack().TrackName(0, name);
    return smf.Build();
}

// The song as the saved file holds it
struct SongNumbers {
    int firstTempo = 0; // beats per minute at the start
    int tempo = 0;      // beats per minute at the second measure
    int numerator = 0;  // of the time signature at the start
    int volume = -1;    // of track 1
    int pan = -1;
    int pressure = -1;
    int wheel = -1;
    std::vector<uint32_t> ticks; // note-ons of track 1
    std::vector<int> keys;
    std::vector<int> velocities;
    std::vector<uint32_t> lengths;
    std::vector<int> pastedTracks; // of tracks 2 to 5, those that hold notes

    bool operator==(const SongNumbers&) const = default;
};

void PrintTo(const SongNumbers& s, std::ostream* out)
{
    *out << "tempos=" << s.firstTempo << "," << s.tempo << " numerator=" << s.numerator
         << " volume=" << s.volume << " pan=" << s.pan << " pressure=" << s.pressure << " wheel=" << s.wheel
         << " first note: tick=" << (s.ticks.empty() ? -1 : int64_t(s.ticks[0]))
         << " key=" << (s.keys.empty() ? -1 : s.keys[0])
         << " velocity=" << (s.velocities.empty() ? -1 : s.velocities[0])
         << " length=" << (s.lengths.empty() ? -1 : int64_t(s.lengths[0]))
         << " pasted tracks=" << s.pastedTracks.size();
}

SongNumbers readSongNumbers(const std::filesystem::path& path)
{
    SongNumbers s;
    std::vector<uint8_t> bytes;
    CMidiParserEx seq;
    if (readWholeFile(path, bytes) != FileIoError::None ||
        seq.ParseImage(bytes.data(), uint32_t(bytes.size())) != 0)
        return s;
    std::vector<uint32_t> offs;
    for (const auto& e : seq.GetEvents()) {
        const bool meta = e->status == 0xFF && e->data.size() > 1;
        if (e->track == 0 && meta && e->data[1] == 0x51 && e->data.size() >= 6) {
            const uint32_t micros = uint32_t(e->data[3]) << 16 | uint32_t(e->data[4]) << 8 | e->data[5];
            (e->time == 0 ? s.firstTempo : s.tempo) = micros ? int(60000000u / micros) : 0;
        }
        if (e->track == 0 && meta && e->data[1] == 0x58 && e->time == 0 && e->data.size() >= 4)
            s.numerator = e->data[3];
        const int kind = e->status & 0xF0;
        if (e->track == 1 && kind == 0xB0 && e->data.size() > 1) {
            if (e->data[0] == 7 && s.volume < 0) s.volume = e->data[1];
            if (e->data[0] == 10 && s.pan < 0) s.pan = e->data[1];
        }
        if (e->track == 1 && kind == 0xD0 && !e->data.empty() && s.pressure < 0) s.pressure = e->data[0];
        if (e->track == 1 && kind == 0xE0 && e->data.size() > 1 && s.wheel < 0)
            s.wheel = e->data[0] | e->data[1] << 7;
        const bool noteOn = kind == 0x90 && e->data.size() > 1 && e->data[1] > 0;
        const bool noteOff = kind == 0x80 || (kind == 0x90 && e->data.size() > 1 && e->data[1] == 0);
        if (e->track == 1 && noteOn) {
            s.ticks.push_back(e->time);
            s.keys.push_back(e->data[0]);
            s.velocities.push_back(e->data[1]);
        }
        if (e->track == 1 && noteOff) offs.push_back(e->time);
        if (e->track >= 2 && noteOn &&
            std::find(s.pastedTracks.begin(), s.pastedTracks.end(), e->track) == s.pastedTracks.end())
            s.pastedTracks.push_back(e->track);
    }
    // Each note's length, in the order of the note-ons (the notes do not overlap)
    std::sort(offs.begin(), offs.end());
    std::vector<uint32_t> ons = s.ticks;
    std::sort(ons.begin(), ons.end());
    for (size_t i = 0; i < ons.size() && i < offs.size(); ++i)
        s.lengths.push_back(offs[i] - ons[i]);
    return s;
}

// The song's file once the program has saved it (Ctrl+S, the tab without its '*')
SongNumbers savedNumbers(test::ZibDesktop& desktop, const std::filesystem::path& path)
{
    desktop.keys("ctrl+s");
    SongNumbers s;
    desktop.waitUntil(
        [&] {
            if (desktop.answer("log-tabs", "tabs:").find('*') != std::string::npos) return false;
            s = readSongNumbers(path);
            return s.firstTempo > 0;
        },
        "the song saved");
    return s;
}

// Where a field is: its dialog, and what holds the number it gives
enum class FieldRoad { Tempo, Paste, Transpose, TimeSignature, Metronom, TrackProperties };

// A number field of a dialog and how a hand reaches it
struct NumberField {
    const char* name;
    FieldRoad road;
    int id;              // the field's control id
    const char* title;   // the dialog's title (English), as far as it is fixed
    const char* shown;   // the field's text as the dialog opens
    const char* stepped; // its text after a click on the +
    const char* typed;   // a digit typed after that click
    int language = 0;    // of the program
};

void PrintTo(const NumberField& field, std::ostream* out)
{
    *out << field.name;
}

const NumberField kNumberFields[] = {
    // The tempo of the second measure
    {"Tempo", FieldRoad::Tempo, 1082, "Tempo (Beats Per Minute)", "100", "101", "9"},
    // Pasted on the third track
    {"PasteTrackItalian", FieldRoad::Paste, 1900, "Paste MIDI events", "3", "4", "5", 1},
    {"Transpose", FieldRoad::Transpose, 1549, "Get MIDI Transpose Value", "0", "1", "5"},
    // The time signature at the start (its measure is fixed)
    {"TimeSignatureBeats", FieldRoad::TimeSignature, 1903, "Time Signature", "4", "5", "3"},
    {"MetronomPreCount", FieldRoad::Metronom, 1992, "Metronom settings", "0", "1", "7"},
    {"MetronomChannel", FieldRoad::Metronom, 1994, "Metronom settings", "10", "11", "3"},
    {"MetronomDuration", FieldRoad::Metronom, 1995, "Metronom settings", "6", "7", "2"},
    // The first beat's velocity is the largest: the + keeps it
    {"MetronomFirstVelocity", FieldRoad::Metronom, 1998, "Metronom settings", "127", "127", "8"},
    {"MetronomOtherVelocity", FieldRoad::Metronom, 1999, "Metronom settings", "100", "101", "8"},
    {"TrackVolumeItalian", FieldRoad::TrackProperties, 1941, "Track Properties - Track No: %d", "100", "101",
     "7", 1},
    {"TrackPanGerman", FieldRoad::TrackProperties, 1942, "Track Properties - Track No: %d", "64", "65", "3",
     2},
};

class NumberFieldRealInput : public test::DesktopTest<::testing::TestWithParam<NumberField>> {
protected:
    const NumberField& field() const { return GetParam(); }

    std::string fieldText() { return test::controlText(*desktop_, field().id); }

    // The dialog's title in the program's language, as far as it is fixed
    std::string title() const
    {
        std::string text = UiText(field().title, field().language);
        return text.substr(0, text.find(" %d"));
    }

    bool waitForMainWindow()
    {
        return desktop_->waitUntil([&] { return desktop_->activeWindowId() == mainWindow_; },
                                   "the main window");
    }

    // The program started on the song in the row's language, From and Thru
    // at the third and seventh measure
    bool setUp()
    {
        path_ = session_.files() / "Song.mid";
        writeFileAtomically(path_, numberSong());
        session_.seedAuthor(field().language);
        if (!desktop_->start({path_.string()}) || !desktop_->waitForActiveWindow("Song.mid")) return false;
        mainWindow_ = desktop_->activeWindowId();
        desktop_->answer("type-field 1898 3:1:0 enter", "type-field");
        desktop_->answer("type-field 1899 7:1:0 enter", "type-field");
        return desktop_->clickOn("list-row 0 2");
    }

    // Setup > Metronom settings, the third item
    bool openMetronom() { return desktop_->menuCommand('s', "Down Down Return"); }

    // The field's dialog opened by a hand, and the field's text selected
    bool openField()
    {
        switch (field().road) {
        case FieldRoad::Tempo:
        case FieldRoad::TimeSignature:
            // View > Master (Tempo) Track: the time signature, the tempo,
            // the song's name, the tempo of the second measure
            if (!desktop_->menuCommand('v', "m") ||
                !desktop_->waitUntil(
                    [&] {
                        return desktop_->answer("log-tabs", "tabs:").find("active=Song.mid - Master") !=
                               std::string::npos;
                    },
                    "the master-track list") ||
                !desktop_->clickOn(field().road == FieldRoad::Tempo ? "list-row 3 3" : "list-row 0 3", 2))
                return false;
            break;
        case FieldRoad::Paste:
            // The first track copied from From to Thru, then pasted on the third
            desktop_->keys("ctrl+c");
            if (!desktop_->waitForActiveWindow(UiText("Copy MIDI Events", field().language))) return false;
            desktop_->keys("Return");
            if (!waitForMainWindow() || !desktop_->clickOn("list-row 2 2")) return false;
            desktop_->keys("ctrl+v");
            break;
        case FieldRoad::Transpose:
            // The track list's menu: Transpose Events, the item before the last
            if (!desktop_->openPopup("list-row 0 2")) return false;
            desktop_->keys("Up Up Return");
            break;
        case FieldRoad::Metronom:
            if (!openMetronom()) return false;
            break;
        case FieldRoad::TrackProperties:
            // A click on the track's name
            if (!desktop_->clickOn("list-row 0 1")) return false;
            break;
        }
        if (!desktop_->waitForActiveWindow(title())) return false;
        if (!desktop_->clickOn("control " + std::to_string(field().id))) return false;
        desktop_->keys("End shift+Home");
        return desktop_->waitUntil([&] { return fieldText() == field().shown; }, "the field's text");
    }

    // The number the program holds for the field now, as text
    std::string held()
    {
        if (field().road == FieldRoad::Metronom) {
            // The metronome is the window's, not the song's: its dialog shows it again.
            if (!openMetronom() || !desktop_->waitForActiveWindow(title())) return "?";
            const std::string text = fieldText();
            desktop_->keys("Escape");
            return waitForMainWindow() ? text : "?";
        }
        const SongNumbers s = savedNumbers(*desktop_, path_);
        switch (field().road) {
        case FieldRoad::Tempo:
            return std::to_string(s.tempo);
        case FieldRoad::Paste:
            return s.pastedTracks.size() == 1 ? std::to_string(s.pastedTracks[0])
                   : s.pastedTracks.empty()   ? "none"
                                              : "several";
        case FieldRoad::Transpose: {
            // The note at From
            const auto at = std::find(s.ticks.begin(), s.ticks.end(), 2 * kNumberSongMeasure);
            return at == s.ticks.end() ? "?" : std::to_string(s.keys[size_t(at - s.ticks.begin())] - 40);
        }
        case FieldRoad::TimeSignature:
            return std::to_string(s.numerator);
        case FieldRoad::TrackProperties:
            return std::to_string(field().id == 1941 ? s.volume : s.pan);
        case FieldRoad::Metronom:
            break;
        }
        return "?";
    }

    // What the song holds for the field before any change
    std::string heldAtStart() const { return field().road == FieldRoad::Paste ? "none" : field().shown; }

    std::string mainWindow_;
    std::filesystem::path path_;
};

// What a hand does in the dialog before OK
struct Hand {
    const char* name;
    bool spinClick;   // a click on the spin's + first
    const char* keys; // keys pressed then
    bool typesDigit;  // the row's digit typed then
    bool returnKey;   // OK as Return (else clicked with the mouse)
    bool emptied;     // the field emptied: OK says what it needs
};

const Hand kHands[] = {
    {"DigitAfterASpinClick", true, "", true, false, false},
    {"CtrlAThenADigitAfterASpinClick", true, "ctrl+a", true, false, false},
    {"DigitAfterASpinClickThenReturn", true, "", true, true, false},
    {"ReturnAfterASpinClick", true, "", false, true, false},
    // Up in the field is the spin's step
    {"UpKey", false, "Up", false, false, false},
    {"Emptied", false, "BackSpace", false, false, true},
};

// OK, clicked or as Return, takes the number the field shows: a digit typed
// after a click on the spin button goes into the field, never into the
// button's hidden text to step the number unseen. A field emptied keeps the
// dialog open with the field's message in the program's language, and
// Escape then leaves the song as it was.
TEST_P(NumberFieldRealInput, OkTakesTheNumberTheFieldShows)
{
    for (const Hand& hand : kHands) {
        SCOPED_TRACE(hand.name);
        ASSERT_TRUE(setUp());
        ASSERT_TRUE(openField());
        const std::string dialog = desktop_->activeWindowId();
        std::string shows = field().shown;
        if (hand.spinClick) {
            ASSERT_TRUE(clickSpin(*desktop_, "control-spin " + std::to_string(field().id), true));
            shows = field().stepped;
            // A step that keeps the number (the largest) leaves nothing to wait for
            ASSERT_TRUE(
                desktop_->waitUntil([&] { return fieldText() == shows; }, "the field's text " + shows));
        }
        if (*hand.keys) desktop_->keys(hand.keys);
        if (hand.typesDigit) {
            desktop_->type(field().typed);
            shows = field().typed;
        }
        if (std::string(hand.keys) == "Up") shows = field().stepped;
        if (hand.emptied) shows = "";
        ASSERT_TRUE(desktop_->waitUntil([&] { return fieldText() == shows; }, "the field's text " + shows));

        const size_t ended = desktop_->logLines("dialog-end:").size();
        const size_t boxes = desktop_->logLines("message:").size();
        if (hand.returnKey)
            desktop_->keys("Return");
        else
            ASSERT_TRUE(desktop_->clickOn("control 5100"));
        if (hand.emptied) {
            // The box says what the field needs; the dialog stays with the field as it was
            ASSERT_TRUE(desktop_->waitUntil([&] { return desktop_->logLines("message:").size() > boxes; },
                                            "the field's message"));
            const std::string said = desktop_->logLines("message:").back();
            const std::string needs = UiText("The field needs a number from %s to %s.", field().language);
            EXPECT_NE(said.find(" text=" + needs.substr(0, needs.find("%s"))), std::string::npos) << said;
            ASSERT_TRUE(desktop_->waitUntil(
                [&] {
                    const std::string active = desktop_->activeWindowId();
                    return !active.empty() && active != dialog && active != mainWindow_;
                },
                "the box's focus"));
            desktop_->keys("Return");
            ASSERT_TRUE(
                desktop_->waitUntil([&] { return desktop_->activeWindowId() == dialog; }, "the dialog"));
            EXPECT_EQ(fieldText(), "");
            desktop_->keys("Escape");
            ASSERT_TRUE(waitForMainWindow());
            EXPECT_EQ(held(), heldAtStart());
        } else {
            ASSERT_TRUE(desktop_->waitUntil([&] { return desktop_->logLines("dialog-end:").size() > ended; },
                                            "the dialog to end"));
            const std::string end = desktop_->logLines("dialog-end:")[ended];
            EXPECT_NE(end.find(" result=5100"), std::string::npos) << end << " (5100: OK)";
            EXPECT_EQ(desktop_->logLines("message:").size(), boxes);
            ASSERT_TRUE(waitForMainWindow());
            EXPECT_EQ(held(), shows);
        }
        desktop_->quit();
    }
}

class ToolbarTempoRealInput : public test::DesktopTest<> {
protected:
    std::string tempoField() { return test::barFieldText(*desktop_, 1082); }

    // The field shows `bpm`, and so does the song, as saved
    void expectTempo(int bpm, const std::filesystem::path& path)
    {
        EXPECT_TRUE(desktop_->waitUntil([&] { return tempoField() == std::to_string(bpm); },
                                        "the field's tempo " + std::to_string(bpm)))
            << tempoField();
        EXPECT_EQ(savedNumbers(*desktop_, path).firstTempo, bpm);
    }
};

// The tempo bar's spin button clicked with the mouse sets the song's tempo
// to the one the field shows then: from the song's tempo when the field is
// not typed into (a digit typed after the click goes where the keys went,
// never into the button), from the typed tempo while it is; Return then
// keeps it. The field never shows a tempo the song does not have.
TEST_F(ToolbarTempoRealInput, AClickOnTheSpinSetsTheSongToTheTempoTheFieldShows)
{
    const auto path = session_.files() / "Song.mid";
    ASSERT_EQ(writeFileAtomically(path, numberSong()), FileIoError::None);
    ASSERT_TRUE(desktop_->start({path.string()}) && desktop_->waitForActiveWindow("Song.mid"));
    ASSERT_TRUE(desktop_->waitUntil([&] { return tempoField() == "120"; }, "the song's tempo"));
    ASSERT_TRUE(desktop_->clickOn("list-row 0 2"));

    ASSERT_TRUE(clickSpin(*desktop_, "field-spin 1082", true));
    expectTempo(121, path);
    desktop_->type("5");
    expectTempo(121, path);
    ASSERT_TRUE(clickSpin(*desktop_, "field-spin 1082", false));
    ASSERT_TRUE(clickSpin(*desktop_, "field-spin 1082", false));
    expectTempo(119, path);

    // Typed into, then stepped: the step goes from the typed tempo
    ASSERT_TRUE(desktop_->clickOn("field 1082"));
    desktop_->keys("ctrl+a");
    desktop_->type("130");
    ASSERT_TRUE(desktop_->waitUntil([&] { return tempoField() == "130"; }, "the typed tempo"));
    ASSERT_TRUE(clickSpin(*desktop_, "field-spin 1082", true));
    ASSERT_TRUE(desktop_->waitUntil([&] { return tempoField() == "131"; }, "the stepped tempo"));
    desktop_->keys("Return");
    expectTempo(131, path);
}

// A number cell of the event list and the number pasted into it
struct NumberCell {
    const char* name;
    int column;
    const char* code;   // the code of the row's event ("Note", "ChnAft", "Wheel")
    const char* number; // a number it takes, as pasted; none of its texts below is one
    size_t limit;       // the characters the cell takes (the wheel's: as many as a time's)
    int language;
};

void PrintTo(const NumberCell& cell, std::ostream* out)
{
    *out << cell.name;
}

const NumberCell kNumberCells[] = {
    {"Time", 1, "Note", "100", 9, 0},
    {"DurationItalian", 7, "Note", "120", 9, 1},
    {"VelocityGerman", 6, "Note", "64", 3, 2},
    // The first data byte: a channel pressure, the pitch wheel's value
    {"PressureItalian", 5, "ChnAft", "11", 3, 1},
    {"Wheel", 5, "Wheel", "1000", 9, 0},
};

// What reaches the cell over its selected text: pasted with Ctrl+V or
// Shift+Insert. None of these texts is a number: a line break before,
// after or inside the number, or a position.
struct PastedText {
    const char* name;
    std::string (*text)(const std::string& number, size_t limit);
    const char* keys;
};

const PastedText kPastedTexts[] = {
    {"BreakBefore", [](const std::string& n, size_t) { return "\n" + n; }, "ctrl+v"},
    {"BreakAfter", [](const std::string& n, size_t) { return n + "\n"; }, "shift+Insert"},
    {"BreakInside", [](const std::string& n, size_t) { return n.substr(0, 1) + "\n" + n.substr(1); },
     "ctrl+v"},
    {"CarriageReturnInside", [](const std::string& n, size_t) { return n.substr(0, 1) + "\r" + n.substr(1); },
     "shift+Insert"},
    {"Position", [](const std::string&, size_t limit) { return std::string(limit > 3 ? "2:1:0" : "1:2"); },
     "ctrl+v"},
};

class NumberCellRealInput : public test::DesktopTest<::testing::TestWithParam<NumberCell>> {
protected:
    const NumberCell& cell() const { return GetParam(); }

    std::string cellText() { return test::cellEditorText(*desktop_); }

    bool cellEditorShown() { return test::cellEditorShown(*desktop_); }

    // The event list of the first track, and the row of its first event of the cell's code
    bool openEventList()
    {
        row_ = test::openFirstTrackList(*desktop_, cell().code);
        return row_ >= 0;
    }

    // The cell's editor opened with a double click, its text selected
    bool openCell()
    {
        if (!desktop_->clickOn("grid-cell " + std::to_string(row_) + " " + std::to_string(cell().column),
                               2) ||
            !desktop_->waitUntil([&] { return cellEditorShown(); }, "the cell editor"))
            return false;
        desktop_->keys("End shift+Home");
        return true;
    }

    // `text` on the clipboard, pasted over the cell's text with `keys`
    bool paste(const std::string& text, const std::string& keys)
    {
        if (desktop_->answer("clipboard-text " + quotedText(text), "clipboard-text") !=
            "clipboard-text: done")
            return false;
        desktop_->keys(keys);
        return desktop_->waitUntil([&] { return cellText() == escapedText(text); },
                                   "the cell's text " + text);
    }

    int row_ = -1;
};

// A pasted text that holds no whole number stays in the cell, Enter says
// the cell needs a number (in the program's language) and nothing moves;
// the number pasted with nothing else (blanks around it in a time) is the
// one taken.
TEST_P(NumberCellRealInput, APastedTextThatIsNoNumberSaysSoAndMovesNothing)
{
    const auto path = session_.files() / "Song.mid";
    ASSERT_EQ(writeFileAtomically(path, numberSong()), FileIoError::None);
    session_.seedAuthor(cell().language);
    ASSERT_TRUE(desktop_->start({path.string()}) && desktop_->waitForActiveWindow("Song.mid"));
    ASSERT_TRUE(openEventList());
    const std::string list = desktop_->activeWindowId();
    const SongNumbers original = readSongNumbers(path);
    for (const PastedText& pasted : kPastedTexts) {
        SCOPED_TRACE(pasted.name);
        const std::string text = pasted.text(cell().number, cell().limit);
        ASSERT_LE(text.size(), cell().limit);
        ASSERT_TRUE(openCell());
        ASSERT_TRUE(paste(text, pasted.keys));
        const size_t boxes = desktop_->logLines("message:").size();
        desktop_->keys("Return");
        ASSERT_TRUE(desktop_->waitUntil([&] { return desktop_->logLines("message:").size() > boxes; },
                                        "the cell's message"));
        const std::string said = desktop_->logLines("message:").back();
        EXPECT_NE(said.find(" text=" + UiText("The cell needs a number.", cell().language)),
                  std::string::npos)
            << said;
        ASSERT_TRUE(desktop_->waitUntil(
            [&] {
                const std::string active = desktop_->activeWindowId();
                return !active.empty() && active != list;
            },
            "the box's focus"));
        desktop_->keys("Return");
        ASSERT_TRUE(
            desktop_->waitUntil([&] { return desktop_->activeWindowId() == list; }, "the box to close"));
        // The cell stays open with the text; Escape drops it
        EXPECT_EQ(cellText(), escapedText(text));
        desktop_->keys("Escape");
        ASSERT_TRUE(desktop_->waitUntil([&] { return !cellEditorShown(); }, "the cell editor closed"));
        EXPECT_EQ(desktop_->logLines("message:").size(), boxes + 1);
        EXPECT_EQ(savedNumbers(*desktop_, path), original);
    }
    // The number, with blanks around it where the cell has room for them
    const std::string number = cell().limit > 3 ? std::string(" ") + cell().number + " " : cell().number;
    ASSERT_TRUE(openCell());
    ASSERT_TRUE(paste(number, "ctrl+v"));
    desktop_->keys("Return");
    ASSERT_TRUE(desktop_->waitUntil([&] { return !cellEditorShown(); }, "the cell taken"));
    SongNumbers expected = original;
    const int taken = std::atoi(cell().number);
    switch (cell().column) {
    case 1:
        expected.ticks[0] = uint32_t(taken);
        break;
    case 7:
        expected.lengths[0] = uint32_t(taken);
        break;
    case 6:
        expected.velocities[0] = taken;
        break;
    default:
        (std::string(cell().code) == "ChnAft" ? expected.pressure : expected.wheel) = taken;
        break;
    }
    const SongNumbers saved = savedNumbers(*desktop_, path);
    EXPECT_EQ(saved, expected);
}

INSTANTIATE_TEST_SUITE_P(Cells, NumberCellRealInput, ::testing::ValuesIn(kNumberCells),
                         [](const ::testing::TestParamInfo<NumberCell>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Fields, NumberFieldRealInput, ::testing::ValuesIn(kNumberFields),
                         [](const ::testing::TestParamInfo<NumberField>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace zib
