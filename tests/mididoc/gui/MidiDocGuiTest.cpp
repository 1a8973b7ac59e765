// MIDI documents in the real zib program: opening, creating, the track list,
// the bars of the MIDI window, the text dump, saving and the MIDI-to-style
// commands, driven through the program's own command routing.
#include "ui/texts/ZibMessageTable.h"
#include "platform/FileIo.h"
#include "platform/FileProfile.h"
#include "tests/support/gui/ZibSession.h"
#include "tests/mididoc/MidDocTestHelpers.h"
#include "tests/support/DasfImageBuilder.h"
#include "tests/support/RealFixtures.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/StyleMidiBuilder.h"

#include <gtest/gtest.h>

using namespace zib;
using test::ZibRun;
using test::ZibSession;

namespace {

// Command numbers
constexpr const char* kFileOpen = "57601";
constexpr const char* kFileNew = "57600";
constexpr const char* kFileSaveAs = "57604";
constexpr const char* kFileTextDump = "32789";
constexpr const char* kMidiToQeStyle = "32822";
constexpr const char* kMidiToWqStyle = "32795";
constexpr const char* kUndo = "57643";

class MidiDocGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!session_.displayOk()) GTEST_SKIP() << "Xvfb is not available";
        session_.seedAuthor();
    }

    std::filesystem::path write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const auto path = session_.files() / name;
        EXPECT_EQ(writeFileAtomically(path, bytes), FileIoError::None);
        return path;
    }

    // Opens `path` through File Open, then runs `more`.
    ZibRun open(const std::filesystem::path& path, const std::string& more)
    {
        return run("dialog path \"" + path.string() + "\"\nmenu " + kFileOpen + "\n" + more + "quit\n");
    }

    ZibRun run(const std::string& script)
    {
        return session_.runChecked(script, 60);
    }

    ZibSession session_;
};

// The kind numbers the frame log gives a MIDI window and a text viewer.
const std::string kMidiWindowKind = "kind=9 ";
const std::string kTextViewerKind = "kind=16 ";

// The cells of a logged row ("row N: a|b|...").
std::vector<std::string> cellsOf(const std::string& line)
{
    std::vector<std::string> cells;
    std::string rest = line.substr(line.find(": ") + 2);
    size_t bar;
    while ((bar = rest.find('|')) != std::string::npos) {
        cells.push_back(rest.substr(0, bar));
        rest.erase(0, bar + 1);
    }
    cells.push_back(rest);
    return cells;
}

// A row's cells with the Out Port cell (the MIDI device's name) reduced to its port number.
std::vector<std::string> rowCells(const ZibRun& r, int row)
{
    auto cells = cellsOf(r.line("row " + std::to_string(row) + ": "));
    if (cells.size() > 7) cells[7] = cells[7].substr(0, 3);
    return cells;
}

} // namespace

TEST_F(MidiDocGui, OpenedFileShowsItsTracksAndTheMidiBars)
{
    const auto path = write("Song.mid", test::smallSong(2));
    ZibRun r = open(path, "log-frame\nlog-list 3\nlog-menubar\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;

    const std::string frame = r.line("frame:");
    EXPECT_NE(frame.find(kMidiWindowKind), std::string::npos) << frame;
    EXPECT_NE(frame.find("bars=Standard,MidiDoc,MidiPlay,MidiTempo,MidiPosition,MidiSelection docbar=MidiDoc"),
              std::string::npos)
        << frame;

    EXPECT_TRUE(r.has("list: title=Song.mid rows=64 columns=|Track name||||Ch|In Port|Out Port|Bank|Patch|Vol|Pan|"
                      "Size|"));
    using Cells = std::vector<std::string>;
    // Patches are named by the instrument of the track's port and channel:
    // "default" plays General MIDI.
    EXPECT_EQ(rowCells(r, 0), (Cells{"1   ", "Track 1", "S", "M", "R", "1", "", "  1", "---", "Bright Acoustic Piano",
                                     "90", "---", "4", ""}));
    EXPECT_EQ(rowCells(r, 1), (Cells{"2   ", "Track 2", "S", "M", "R", "2", "", "  1", "---", "Electric Grand Piano",
                                     "90", "---", "4", ""}));
    EXPECT_EQ(rowCells(r, 2), (Cells{"3   ", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(r.has("menubar: &File|&Edit|&View|F&ilter|&Playback|W&alk|&Utils|&Setup|&Window|&Help"));

    // The file's folder and kind are remembered for the next Open.
    FileProfile p(session_.settingsFile());
    EXPECT_EQ(p.getInt("Settings", "LastOpenedFileType"), 1);
    EXPECT_EQ(p.getString("Settings", "LastOpenedDirectory"), session_.files().string());
}

TEST_F(MidiDocGui, FilesThatCannotBeShownGiveTheirMessages)
{
    const auto empty = write("Empty.MID", {});
    ZibRun r = open(empty, "dialog ok\nlog-list 0\n");
    EXPECT_TRUE(r.has("message: title=Zib text=" + ZibMessage(46, 0) + "\\n\\nFile: " + empty.string()))
        << r.output;
    EXPECT_TRUE(r.has("list: none"));

    const auto broken = write("Broken.mid", test::SmfBuilder::Truncated(test::smallSong(1), 40));
    r = open(broken, "dialog ok\nlog-list 0\n");
    const std::string message = r.line("message: title=ParseMidi text=ERROR! CMidi");
    EXPECT_FALSE(message.empty()) << r.output;
    EXPECT_TRUE(r.has("list: none"));

    // A file that is not .mid opens nothing, and says so with the kinds of files that open.
    const auto other = write("Song.midi", test::smallSong(1));
    r = open(other, "dialog ok\nlog-list 0\n");
    EXPECT_EQ(r.line("message:").rfind("message: title=Zib text=" + other.string() + " cannot be opened: ", 0), 0u)
        << r.line("message:");
    EXPECT_NE(r.line("message:").find("\\nMIDI Files (*.MID)\\n"), std::string::npos) << r.line("message:");
    EXPECT_TRUE(r.has("list: none"));
}

TEST_F(MidiDocGui, NewDocumentFromItsTemplate)
{
    // With other document kinds the New dialog asks; the 16-track template is chosen then.
    ZibRun r = run(std::string("dialog select 1915 1 ; ok\nmenu ") + kFileNew + "\nlog-list 2\nlog-frame\nquit\n");
    const std::string list = r.line("list:");
    EXPECT_EQ(list.find("list: title=NewFile rows=64"), 0u) << list;
    using Cells = std::vector<std::string>;
    EXPECT_TRUE(r.has("dialog: title=Select New Document Type"));
    EXPECT_EQ(rowCells(r, 0),
              (Cells{"1   ", "Track 01", "S", "M", "R", "1", "", "  1", "---", "---", "127", "63", "0", ""}));
    EXPECT_NE(r.line("frame:").find(kMidiWindowKind), std::string::npos);
}

TEST_F(MidiDocGui, FileTextDumpIsWrittenAndShown)
{
    const auto path = write("Song.mid", test::smallSong(1));
    const auto dump = session_.files() / "Song.txt";
    ZibRun r = open(path, std::string("menu ") + kFileTextDump + "\nlog-frame\nlog-exists " + dump.string() + "\n");
    EXPECT_TRUE(r.has("exists " + dump.string() + " 1"));
    const std::string frame = r.line("frame:");
    EXPECT_NE(frame.find(kTextViewerKind), std::string::npos) << frame;
    // A MIDI report keeps the MIDI bars.
    EXPECT_NE(frame.find("docbar=MidiDoc"), std::string::npos) << frame;
    const auto text = test::readFileBytes(dump);
    EXPECT_EQ(std::string(text.begin(), text.begin() + 12), "\r\nFileName: ");
}

// The dump's name is made from the song's: a file of that name is asked
// about (No keeps it and shows no dump), refused while an open document
// holds it (a link to an open style), and written through a link into the
// file it leads to, the link kept.
TEST_F(MidiDocGui, FileTextDumpAsksAboutOrRefusesAFileOfItsName)
{
    enum class Stand { Plain, LinkToOpen, LinkToFile };
    const struct {
        Stand stand;
        const char* answer;
        bool replaced;
    } rows[] = {
        {Stand::Plain, "no", false},
        {Stand::Plain, "yes", true},
        {Stand::LinkToOpen, "ok", false},
        {Stand::LinkToFile, "no", false},
        {Stand::LinkToFile, "yes", true},
    };
    const auto song = write("Song.mid", test::smallSong(1));
    const auto style = write("open.STY", test::dasfImage({test::qeEntry("Open", 2, 2, 0, test::qeStyleInstance({"Open"}))}));
    const auto styleBytes = test::readFileBytes(style);
    const auto dump = session_.files() / "Song.txt";
    const std::vector<uint8_t> lyrics = {'l', 'a', ' ', 'l', 'a'};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(int(row.stand)) + " " + row.answer);
        std::filesystem::remove(dump);
        std::filesystem::remove(session_.files() / "lyrics.txt");
        const auto target = row.stand == Stand::Plain        ? dump
                            : row.stand == Stand::LinkToOpen ? style
                                                             : session_.files() / "lyrics.txt";
        if (row.stand != Stand::LinkToOpen) write(target.filename().string(), lyrics);
        if (row.stand != Stand::Plain) std::filesystem::create_symlink(target, dump);
        ZibRun r = session_.runChecked("dialog path \"" + song.string() + "\"\nmenu " + kFileOpen + "\ndialog " +
                                           row.answer + "\nmenu " + kFileTextDump + "\nlog-frame\nquit\n",
                                       60,
                                       row.stand == Stand::LinkToOpen ? std::vector<std::string>{style.string()}
                                                                      : std::vector<std::string>{});
        const std::string said = row.stand == Stand::LinkToOpen
                                     ? " is open in another window. Save under another name, or close that window first."
                                     : " already exists.\\nDo you want to replace it?";
        EXPECT_EQ(r.lines("message: "),
                  std::vector<std::string>{"message: title=MIDI File Text Dump text=" + dump.string() + said});
        EXPECT_EQ(std::filesystem::is_symlink(dump), row.stand != Stand::Plain);
        const auto now = test::readFileBytes(target);
        if (row.stand == Stand::LinkToOpen)
            EXPECT_EQ(now, styleBytes);
        else if (row.replaced)
            EXPECT_EQ(std::string(now.begin(), now.begin() + 12), "\r\nFileName: ");
        else
            EXPECT_EQ(now, lyrics);
        EXPECT_EQ(r.line("frame:").find(kTextViewerKind) != std::string::npos, row.replaced) << r.line("frame:");
    }
}

TEST_F(MidiDocGui, SaveAsWritesTheFileAndUndoHasNothingToTake)
{
    const auto path = write("Song.mid", test::smallSong(2));
    const auto copy = session_.files() / "Copy.mid";
    ZibRun r = open(path, "menu " + std::string(kUndo) + "\ndialog path \"" + copy.string() + "\"\nmenu " +
                              kFileSaveAs + "\nlog-list 0\n");
    EXPECT_TRUE(r.has(std::string("menu ") + kUndo + " disabled"));
    EXPECT_EQ(test::readFileBytes(copy), test::readFileBytes(path));
    EXPECT_EQ(r.line("list:").find("list: title=Copy.mid "), 0u) << r.line("list:");
}

// After Save As the editors of the file name it as its MIDI window does.
TEST_F(MidiDocGui, TheEditorsOfAFileTakeTheNameOfItsSaveAs)
{
    const auto path = write("Song.mid", test::smallSong(2));
    const auto saveAs = [&](const std::string& name) {
        return "dialog path \"" + (session_.files() / name).string() + "\"\nmenu " + kFileSaveAs + "\nlog-tabs\n";
    };
    // The event list of every track, then the master track beside it.
    ZibRun r = open(path, "menu 57642\nmenu 32840\n" + saveAs("Copy.mid") + "menu 32945\n" + saveAs("Again.mid"));
    const auto tabs = r.lines("tabs:");
    ASSERT_EQ(tabs.size(), 2u) << r.output;
    EXPECT_NE(tabs[0].find(" titles=Copy.mid|Copy.mid - Event List - Multiple Tracks"), std::string::npos) << tabs[0];
    EXPECT_NE(tabs[1].find(" titles=Again.mid|Again.mid - Event List - Multiple Tracks|"
                           "Again.mid - Master Track - All Events"),
              std::string::npos)
        << tabs[1];
}

TEST_F(MidiDocGui, MidiToStyleCommandsConvertOrOfferTheirLog)
{
    // A file with the Qe style commands converts; the new style is written.
    test::StyleMidiBuilder b;
    b.Command(0, "Name: Pop").Command(1, "Element: VAR1").Command(1, "CV: C Major");
    b.NoteSpan(10, b.Bar(1), b.Bar(1) + 48, 36, 100);
    b.EndAt(b.Bar(2));
    const auto style = write("Pop_QECOLLECT.mid", b.Build());
    const auto target = session_.files() / "Pop.STY";
    ZibRun ok = open(style, "dialog path \"" + target.string() + "\"\nmenu " + kMidiToQeStyle + "\n");
    EXPECT_TRUE(ok.has("file-dialog: title=" + ZibMessage(111, 0) + " dir=" + session_.files().string() +
                       " filter=0 wildcard=Style Files (*.STY)|*.STY;*.sty"))
        << ok.line("file-dialog:");
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(ok.line("message:").empty()) << ok.line("message:");

    // Onto the file of a style that is open: refused, the style's file stays.
    std::vector<uint8_t> converted;
    ASSERT_EQ(readWholeFile(target, converted), FileIoError::None);
    ZibRun held = session_.runChecked("dialog path \"" + target.string() + "\"\ndialog ok\nmenu " +
                                          kMidiToQeStyle + "\n",
                                      60, {target.string(), style.string()});
    EXPECT_NE(held.line("message:").find("text=" + target.string() + " is open in another window."),
              std::string::npos)
        << held.line("message:");
    std::vector<uint8_t> after;
    ASSERT_EQ(readWholeFile(target, after), FileIoError::None);
    EXPECT_EQ(after, converted);

    // A plain file fails: the question, and Yes shows the log. The log of
    // the first conversion lies there: the second replaces it without a
    // question.
    const auto plain = write("Plain.mid", test::smallSong(1));
    const auto failed = session_.files() / "Plain.STY";
    const auto log = session_.files() / "MIDI2STY.TXT";
    const auto readText = [](const std::filesystem::path& p) {
        const std::vector<uint8_t> bytes = test::readFileBytes(p);
        return std::string(bytes.begin(), bytes.end());
    };
    ASSERT_EQ(readText(log).rfind("Converting MIDI file to dask QE4K style\n", 0), 0u);
    ZibRun r = open(plain, "dialog path \"" + failed.string() + "\"\ndialog yes\nmenu " + kMidiToWqStyle +
                               "\nlog-frame\n");
    ASSERT_EQ(r.lines("message: ").size(), 1u) << r.output;
    const std::string question = r.lines("message: ").front();
    EXPECT_EQ(question.rfind("message: title=OnUtilMidiToSty text=ERROR! ", 0), 0u) << question;
    EXPECT_NE(question.find("\\n\\nDo you want to see TXT report?"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(failed));
    EXPECT_EQ(readText(log).rfind("Converting MIDI file to wq-series style of format DASK9\n", 0), 0u);
    EXPECT_NE(r.line("frame:").find(kTextViewerKind), std::string::npos) << r.line("frame:");
    // The model was left as offered: no setting changed, none is written.
    EXPECT_EQ(FileProfile(session_.settingsFile()).getInt("Settings", "DefaultKbdType"), std::nullopt);
}

// The report a stopped conversion offers counts the error it stopped on: a
// bass phrase on MIDI channel 2, which no Wq-series style track takes.
TEST_F(MidiDocGui, TheReportOfAStoppedConversionCountsItsError)
{
    test::StyleMidiBuilder b;
    b.Command(0, "Name: Bass").Command(1, "Element: VAR1").Command(1, "CV: CMajor");
    b.Note(2, b.Bar(1), 40, 100, 90).Note(2, b.Bar(1, 2), 43, 100, 90);
    b.EndAt(b.Bar(2));
    const auto bass = write("Bass.mid", b.Build());
    const auto target = session_.files() / "Bass.STY";
    ZibRun r = open(bass, "dialog path \"" + target.string() + "\"\ndialog yes\nmenu " + kMidiToWqStyle +
                              "\nawait-child \"text report\"\nlog-frame\ntext-find \"Error: \"\n" +
                              "text-find \"Number of errors found: \"\n");
    EXPECT_TRUE(r.has("message: title=OnUtilMidiToSty text=ERROR! CMidiFile error: 118 - Cannot convert MIDI "
                      "channel to arr track\\n\\nDo you want to see TXT report?"))
        << r.line("message:");
    EXPECT_NE(r.line("frame:").find(kTextViewerKind), std::string::npos) << r.line("frame:");
    const auto found = r.lines("text-find: ");
    ASSERT_EQ(found.size(), 2u) << r.output;
    EXPECT_NE(found[0].find("| Error: Cannot convert MIDI channel: 2 to arr track."), std::string::npos)
        << found[0];
    EXPECT_EQ(found[1], "text-find: Number of errors found: 1");
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(MidiDocGui, RealMidiFilesOpenWithTheirTracks)
{
    const auto files = test::realFixtureFiles("midi");
    if (files.empty()) GTEST_SKIP() << "no real MIDI fixtures";
    std::string script;
    for (const auto& f : files)
        script += "dialog path \"" + f.string() + "\"\nmenu " + kFileOpen + "\nlog-list 0\n";
    ZibRun r = run(script + "quit\n");
    const auto lists = r.lines("list: title=");
    ASSERT_EQ(lists.size(), files.size()) << r.output;
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(lists[i].find("list: title=" + files[i].filename().string() + " rows=64 "), 0u) << lists[i];
    EXPECT_TRUE(r.line("message:").empty()) << r.line("message:");
}

// A song read with notes 150 million ticks apart (1250 measures of eight
// quarters at 30000 ticks each) loses its middle note in the event list:
// Save says at once that the two left lie further apart than a file can
// hold, and leaves the file as it was.
TEST_F(MidiDocGui, ASaveThatCannotBeWrittenSaysWhy)
{
    test::SmfBuilder smf(1, 30000);
    smf.AddTrack().TimeSig(0, 8, 2).Tempo(0, 500000);
    test::SmfTrack& t = smf.AddTrack();
    for (uint32_t at : {0u, 150000000u, 300000000u})
        t.NoteOn(at, 0, 60, 100).NoteOff(at + 240, 0, 60);
    const auto bytes = smf.Build();
    const auto path = write("Far.mid", bytes);
    ZibRun r = open(path, "list-select 0\nmenu 32840\nawait-child Event List\ngrid-select 1\ngrid-key delete\n"
                          "dialog ok\nmenu 57603\ndialog no\n");
    const std::string shown = r.line("message: title=OnSaveDocument ");
    EXPECT_NE(shown.find("text=" + ZibMessage(65, 0)), std::string::npos) << shown;
    EXPECT_NE(shown.find("Two events of a track lie further apart than a MIDI file can hold."), std::string::npos)
        << shown;
    EXPECT_EQ(test::readFileBytes(path), bytes);
}
