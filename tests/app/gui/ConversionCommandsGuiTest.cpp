// The style conversions and their settings as the real zib program runs
// them: the two chord-variation collections, the Yamaha PSR conversion and
// the three conversion settings dialogs.
#include "ui/core/FormatText.h"
#include "ui/core/LetterStrings.h"
#include "ui/texts/UiText.h"
#include "ui/texts/ZibMessageTable.h"
#include "platform/FileIo.h"
#include "platform/FileProfile.h"
#include "tests/support/gui/ZibSession.h"
#include "tests/support/DasfImageBuilder.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/OutputFailures.h"
#include "tests/support/PsrStyleBuilder.h"
#include "tests/support/RealFixtures.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/StyFileBuilder.h"
#include "ulvarf/ulvarf.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace zib;
using test::ZibRun;
using test::ZibSession;

namespace {

std::string readText(const std::filesystem::path& p)
{
    std::vector<uint8_t> bytes;
    if (readWholeFile(p, bytes) != FileIoError::None) return {};
    return std::string(bytes.begin(), bytes.end());
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string withLetter(std::string text, size_t at, char letter)
{
    text[at] = letter;
    return text;
}

// One chord-variation file: a conductor track and a bass line on channel 12
// that starts on `note` and touches its minor third.
std::vector<uint8_t> cvFile(int note)
{
    test::SmfBuilder smf(1, 96);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2);
    smf.AddTrack()
        .Program(0, 11, 33)
        .NoteOn(0, 11, note, 100)
        .NoteOff(96, 11, note)
        .NoteOn(192, 11, note + 3, 90)
        .NoteOff(288, 11, note + 3);
    return smf.Build();
}

// A PSR style of four bars: Intro A, Intro B and Ending C on the drum channel.
std::vector<uint8_t> psrStyle(const std::string& trackName)
{
    test::PsrStyleBuilder psr(96, trackName);
    psr.Section(psr.Bar(1), "Intro A").Section(psr.Bar(2), "Intro B").Section(psr.Bar(3), "Ending C");
    psr.Notes(9, 36, psr.Bar(1), psr.Bar(4), 96);
    psr.Casm({{"Intro A,Intro B,Ending C", {{.source = 9, .dest = 9}}}});
    return psr.Build();
}

class ZibConversionGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!session_.displayOk()) GTEST_SKIP() << "Xvfb is not available";
    }

    FileProfile settings() { return session_.settings(); }
    void seedAuthor(int language = 0) { session_.seedAuthor(language); }
    std::string file(const std::string& name) const { return (session_.files() / name).string(); }

    // A run that ends normally.
    ZibRun run(const std::string& script)
    {
        ZibRun r = session_.runChecked(script);
        EXPECT_TRUE(r.has("exit"));
        return r;
    }

    // Picks `path` in the command's file dialog; `answers` are those of the
    // boxes the command shows then (OK to its error message).
    ZibRun runCommand(int command, const std::string& path, const std::string& answers = {})
    {
        return run("dialog path " + path + "\n" + answers + "menu " + std::to_string(command) + "\nquit\n");
    }

    ZibSession session_;
};

} // namespace

TEST_F(ZibConversionGui, CollectionsWriteTheCollectedFileAndTheLogBesideTheChosenFile)
{
    seedAuthor();
    for (const char* name : {"SongV11.mid", "SongV12.mid", "SongI11.mid"})
        ASSERT_EQ(writeFileAtomically(file(name), cvFile(62)), FileIoError::None);

    struct Case {
        int command;
        std::string dialogTitle;
        std::string collected;
        std::string log;
        std::vector<std::string> markers;
    } cases[] = {
        {32808,
         ZibMessage(105, 0),
         "Song_COLLECT.MID",
         "CollectCVMidi.txt",
         {"Name: Song", "Element: VAR1", "Element: FILL2", "CV: Dmin"}},
        {32821,
         "Select any Chord Variation MIDI file",
         "Song_QECOLLECT.MID",
         "CollectQeCVMidi.txt",
         {"Name: Song", "Element: VAR1", "__Element: INT1", "CV: CMajor"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ZibRun r = runCommand(c.command, file("SongV11.mid"));
        EXPECT_FALSE(r.has("menu " + std::to_string(c.command) + " disabled"));
        const std::string dialog = r.line("file-dialog:");
        EXPECT_EQ(dialog.find("file-dialog: title=" + c.dialogTitle + " "), 0u) << dialog;
        EXPECT_TRUE(r.line("message: title=Collect").empty()) << r.line("message:");

        const std::string collected = readText(file(c.collected));
        ASSERT_FALSE(collected.empty());
        EXPECT_EQ(collected.substr(0, 4), "MThd");
        EXPECT_EQ(collected[9], 1); // format 1
        for (const auto& marker : c.markers)
            EXPECT_TRUE(contains(collected, marker)) << marker;
        // The log lies beside the chosen file, whatever the program's current folder.
        EXPECT_TRUE(contains(readText(file(c.log)), "File name: " + file("SongV11.mid")));
        EXPECT_EQ(settings().getString("Settings", "LastOpenedDirectory"), session_.files().string());

        // Collected again onto a file of the collected file's name: asked
        // about under the command's caption; No leaves that file and the
        // log of the last collection as they were, Yes writes the
        // collection, and the log after its own question.
        const std::vector<uint8_t> song = cvFile(60);
        ASSERT_EQ(writeFileAtomically(file(c.collected), song), FileIoError::None);
        const std::string caption = c.command == 32808 ? "CollectCvMidi" : "CollectQeCvMidi";
        const auto question = [&](const std::string& name) {
            return "message: title=" + caption + " text=" + file(name) + " already exists.\\nDo you want to replace it?";
        };
        ASSERT_EQ(writeFileAtomically(file(c.log), std::string_view("last log")), FileIoError::None);
        ZibRun no = runCommand(c.command, file("SongV11.mid"), "dialog no\n");
        EXPECT_EQ(no.lines("message: "), std::vector<std::string>{question(c.collected)});
        EXPECT_EQ(readText(file(c.collected)), std::string(song.begin(), song.end()));
        EXPECT_EQ(readText(file(c.log)), "last log");
        ZibRun yes = runCommand(c.command, file("SongV11.mid"), "dialog yes\ndialog yes\n");
        EXPECT_EQ(yes.lines("message: "), (std::vector<std::string>{question(c.collected), question(c.log)}));
        EXPECT_EQ(readText(file(c.collected)), collected);
        EXPECT_TRUE(contains(readText(file(c.log)), "File name: " + file("SongV11.mid")));

        // Collected again while a song is open from the collected file's name:
        // refused before any work, and that file stays as it was.
        ASSERT_EQ(writeFileAtomically(file(c.collected), song), FileIoError::None);
        ZibRun held = session_.runChecked("dialog path " + file("SongV11.mid") + "\ndialog ok\nmenu " +
                                              std::to_string(c.command) + "\nquit\n",
                                          60, {file(c.collected)});
        EXPECT_EQ(held.lines("message: "),
                  std::vector<std::string>{"message: title=" + caption + " text=" + file(c.collected) +
                                           " is open in another window. Save under another name, or close that "
                                           "window first."});
        EXPECT_EQ(readText(file(c.collected)), std::string(song.begin(), song.end()));
        EXPECT_TRUE(contains(readText(file(c.log)), "File name: " + file("SongV11.mid")));
    }
}

TEST_F(ZibConversionGui, FailedCollectionShowsTheCollectorsTextUnderItsOwnCaption)
{
    seedAuthor(2);
    ASSERT_EQ(writeFileAtomically(file("Song.mid"), cvFile(60)), FileIoError::None);
    struct Case {
        int command;
        std::string caption;
        std::string collector;
        std::string log;
    } cases[] = {
        {32808, "CollectCvMidi", "CMidiCollect", "CollectCVMidi.txt"},
        {32821, "CollectQeCvMidi", "CQeMidiCollect", "CollectQeCVMidi.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ZibRun r = runCommand(c.command, file("Song.mid"), "dialog ok\n");
        EXPECT_TRUE(r.has("message: title=" + c.caption + " text=" + UiText("ERROR! %s", 2).substr(0, 8) +
                          c.collector + " error: 109 - Chord variation MIDI file name not correct"))
            << r.line("message:");
        EXPECT_TRUE(contains(readText(file(c.log)), "does not contain correct CV name terminator"));
    }
    EXPECT_NE(UiText("ERROR! %s", 2), "ERROR! %s");
    for (const char* name : {"Song_COLLECT.MID", "Song_QECOLLECT.MID", "_COLLECT.MID", "_QECOLLECT.MID"})
        EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
}

TEST_F(ZibConversionGui, PsrConversionWritesAContainerThatTheLibraryOpens)
{
    const auto styles = test::realFixtureFiles("psr-styles");
    if (styles.empty()) GTEST_SKIP() << "no real PSR styles";
    seedAuthor();
    // The intros, fills and endings of the real .prs style need more CVs than
    // a Qe element holds, which the conversion refuses; its variations convert.
    settings().setString("Settings", "PsrStyToQeSty", "ABCDAAAAAA");
    // One style of the named extensions and one .sty, copied next to the test's files.
    std::vector<std::pair<std::filesystem::path, std::string>> picks;
    for (const auto& path : styles) {
        const std::string name = path.filename().string();
        const std::string ext = path.extension().string();
        if (ext == ".prs" && picks.empty())
            picks.push_back({path, "YD_" + name.substr(0, name.rfind('.')) + ".STY"});
        if (ext == ".STY" && picks.size() == 1) picks.push_back({path, "YD_" + name});
    }
    ASSERT_EQ(picks.size(), 2u);

    // The dump log of the run before is replaced without a question.
    for (const auto& [source, outName] : picks) {
        SCOPED_TRACE(source.filename().string());
        const std::string input = file(source.filename().string());
        std::filesystem::copy_file(source, input, std::filesystem::copy_options::overwrite_existing);
        ZibRun r = runCommand(32874, input);
        EXPECT_TRUE(r.line("message: title=ConvertYamahaStyToQeSty").empty()) << r.line("message:");

        std::vector<uint8_t> image;
        ASSERT_EQ(readWholeFile(file(outName), image), FileIoError::None);
        // The one-resource container: S + 96 bytes, S at offset 64.
        ASSERT_GT(image.size(), 96u);
        const uint32_t s =
            uint32_t(image[64]) << 24 | uint32_t(image[65]) << 16 | uint32_t(image[66]) << 8 | image[67];
        EXPECT_EQ(image.size(), size_t(s) + 96);
        ULRFContainer* container = _ULRFCreateInstance(image.data(), uint32_t(image.size()));
        ASSERT_NE(container, nullptr);
        char name[18] = {};
        int type = 0, user1 = 0, user2 = 0;
        EXPECT_TRUE(_ULRFEnumIndex(container, 0, name, &type, &user1, &user2));
        EXPECT_FALSE(_ULRFEnumIndex(container, 1, name, &type, &user1, &user2));
        _ULRFDeleteInstance(container);

        EXPECT_TRUE(contains(readText(file("YamahaStyToQeStyDump.txt")),
                             "Converting Yamaha style: " + source.filename().string()));
    }

    // Converted again: asked about the style written before; No leaves it
    // as it was, Yes writes it anew.
    const std::string input = file(picks.front().first.filename().string());
    const std::string output = file(picks.front().second);
    const std::string converted = readText(output);
    const std::string question =
        "message: title=ConvertYamahaStyToQeSty text=" + output + " already exists.\\nDo you want to replace it?";
    ASSERT_EQ(writeFileAtomically(output, std::vector<uint8_t>{'o', 'l', 'd'}), FileIoError::None);
    ZibRun no = runCommand(32874, input, "dialog no\n");
    EXPECT_EQ(no.lines("message: "), std::vector<std::string>{question});
    EXPECT_EQ(readText(output), "old");
    ZibRun yes = runCommand(32874, input, "dialog yes\n");
    EXPECT_EQ(yes.lines("message: "), std::vector<std::string>{question});
    EXPECT_EQ(readText(output), converted);

    // Converted again while its style is open: refused with a message, and
    // the open style's file stays as it was.
    ZibRun held =
        session_.runChecked("dialog path " + input + "\ndialog ok\nmenu 32874\nquit\n", 60, {output});
    EXPECT_TRUE(held.has("message: title=ConvertYamahaStyToQeSty text=" + output +
                         " is open in another window. Save under another name, or close that window first."))
        << held.line("message:");
    EXPECT_EQ(readText(output), converted);

    // A file that is no PSR style: the converter's text, and no output at all.
    test::SmfBuilder smf(1, 96);
    smf.AddTrack().Tempo(0, 500000);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60);
    ASSERT_EQ(writeFileAtomically(file("Bad.sty"), smf.Build()), FileIoError::None);
    ZibRun bad = runCommand(32874, file("Bad.sty"), "dialog ok\n");
    const std::string message = bad.line("message: title=ConvertYamahaStyToQeSty text=ERROR! ");
    EXPECT_TRUE(contains(message, " 111 - ")) << bad.line("message:");
    EXPECT_FALSE(std::filesystem::exists(file("YD_Bad.sty")));
}

// File > Open, the command line and a drop answer a Yamaha style, built
// here under each name the conversion offers or real, with a box in the
// user's language that says what the conversion command does with it: it
// converts an SFF1 style, refuses an SFF2 style and one whose CASM block it
// cannot read, and refuses a file without the SFF1 marker with its own text.
// No window opens. Files of those names that hold no Yamaha style keep the
// boxes of what they hold.
TEST_F(ZibConversionGui, AYamahaStyleOpenedIsPointedToItsConversion)
{
    const char* pointed =
        "%s is a Yamaha style: Zib does not open it but converts it to a Qe-series style file "
        "with File > Convert Yamaha style to DASK QE styles.";
    struct Opened {
        std::string path;
        std::function<std::string(int language)> text;
    };
    const auto saying = [](const char* english) {
        return [english](const std::string& path) {
            return [english, path](int language) { return FormatText(UiText(english, language), {path}); };
        };
    };
    std::vector<Opened> opened;
    for (const char* name : {"Built.sty", "Built.PCS", "Built.prs", "Built.sst", "Built.bcs"}) {
        ASSERT_EQ(writeFileAtomically(file(name), psrStyle("Groove")), FileIoError::None);
        opened.push_back({file(name), saying(pointed)(file(name))});
    }
    for (const auto& path : test::realFixtureFiles("psr-styles"))
        opened.push_back({path.string(), saying(pointed)(path.string())});
    ASSERT_EQ(writeFileAtomically(file("Two.sty"), test::markedPsrStyle("SFF2", "Main A")),
              FileIoError::None);
    opened.push_back({file("Two.sty"),
                      saying("%s is a Yamaha SFF2 style: Zib does not open it, and File > Convert "
                             "Yamaha style to DASK QE styles converts SFF1 styles only.")(file("Two.sty"))});
    ASSERT_EQ(writeFileAtomically(file("Casm.prs"), test::markedPsrStyle("SFF1", "Main A,Main X")),
              FileIoError::None);
    opened.push_back(
        {file("Casm.prs"),
         saying("%s is a Yamaha style whose CASM block Zib cannot read: Zib does not open it, and File > "
                "Convert Yamaha style to DASK QE styles cannot convert it.")(file("Casm.prs"))});
    ASSERT_EQ(writeFileAtomically(file("Unmarked.bcs"), test::markedPsrStyle("", "Main A")),
              FileIoError::None);
    opened.push_back({file("Unmarked.bcs"), [this](int language) {
                          return FormatText(
                              UiText("%s is a Yamaha style file: Zib does not open it, and File > Convert "
                                     "Yamaha style to DASK QE styles refuses it: %s",
                                     language),
                              {file("Unmarked.bcs"),
                               "CMidiFile error: 128 - " +
                                   UiText("SFF1 marker not found: not a Yamaha SFF1 style", language)});
                      }});

    test::SmfBuilder smf(1, 96);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60);
    ASSERT_EQ(writeFileAtomically(file("Song.sty"), smf.Build()), FileIoError::None);
    ASSERT_EQ(writeFileAtomically(file("Song.prs"), smf.Build()), FileIoError::None);
    const auto open = [](const std::string& path) {
        return "dialog path \"" + path + "\"\ndialog ok\nmenu 57601\n";
    };
    for (const int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        seedAuthor(language);
        std::string script;
        for (const Opened& o : opened)
            script += open(o.path);
        const ZibRun r = session_.runChecked(
            script + open(file("Song.sty")) + open(file("Song.prs")) + "await-idle\nlog-frame\nquit\n", 120);
        const auto messages = r.lines("message: ");
        ASSERT_EQ(messages.size(), opened.size() + 2) << r.line("message: ");
        for (size_t i = 0; i < opened.size(); ++i)
            EXPECT_EQ(messages[i], "message: title=Zib text=" + opened[i].text(language));
        EXPECT_EQ(messages[opened.size()].rfind("message: title=Zib text=" + ZibMessage(17, language), 0), 0u)
            << messages[opened.size()];
        const std::string cannot =
            FormatText(UiText("%s cannot be opened: Zib opens only these files:%s", language), {file("Song.prs"), ""});
        EXPECT_EQ(messages.back().rfind("message: title=Zib text=" + cannot, 0), 0u) << messages.back();
        EXPECT_NE(r.line("frame:").find("kind=0"), std::string::npos) << r.line("frame:");
    }
    // From the command line and by a drop on the main window the same; a
    // name on the command line is shown as the program takes it, absolute and
    // normal (the fixtures' folder may be named through "..")
    const auto normal = [](const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); };
    const std::string real = opened[opened.size() - 4].path; // the last real style, or a built one
    seedAuthor();
    const ZibRun r = session_.runChecked("dialog ok\ndialog ok\ndialog ok\ndrop-files " + opened[2].path +
                                             "\nawait-idle\nlog-frame\nquit\n",
                                         60, {opened[0].path, real});
    EXPECT_EQ(r.lines("message: "),
              (std::vector<std::string>{
                  "message: title=Zib text=" + FormatText(UiText(pointed, 0), {normal(opened[0].path)}),
                  "message: title=Zib text=" + FormatText(UiText(pointed, 0), {normal(real)}),
                  "message: title=Zib text=" + FormatText(UiText(pointed, 0), {normal(opened[2].path)})}));
    EXPECT_NE(r.line("frame:").find("kind=0"), std::string::npos) << r.line("frame:");
}

// File > Convert refuses an SFF2 style as one, and a file without the SFF1
// marker as no SFF1 style, in the user's language: no style is written.
TEST_F(ZibConversionGui, PsrConversionSaysWhatAFileItRefusesIs)
{
    ASSERT_EQ(writeFileAtomically(file("Two.sty"), test::markedPsrStyle("SFF2", "Main A")),
              FileIoError::None);
    ASSERT_EQ(writeFileAtomically(file("Unmarked.sty"), test::markedPsrStyle("", "Main A")),
              FileIoError::None);
    const struct {
        const char* name;
        const char* reason;
    } rows[] = {
        {"Two.sty", "SFF2 style: Zib converts SFF1 styles only"},
        {"Unmarked.sty", "SFF1 marker not found: not a Yamaha SFF1 style"},
    };
    for (const int language : {0, 1, 2}) {
        seedAuthor(language);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(language));
            const ZibRun r = runCommand(32874, file(row.name), "dialog ok\n");
            EXPECT_EQ(r.lines("message: "),
                      std::vector<std::string>{
                          "message: title=ConvertYamahaStyToQeSty text=" +
                          FormatText(UiText("ERROR! %s", language),
                                     {"CMidiFile error: 128 - " + UiText(row.reason, language)})});
            EXPECT_FALSE(std::filesystem::exists(file(std::string("YD_") + row.name)));
        }
    }
}

// The files these commands name themselves: the collections' logs, the
// converted PSR style and its dump log. A file of such a name is asked
// about (No keeps it: a log is then not written, the style not converted),
// refused while an open document holds it (here through a link), and
// written through a link into the file it leads to, the link kept. Where
// the collected file or the style is there too, it is asked about first,
// and its Yes leaves the log's own question to the user. A style named
// without ".STY" converts into one that the program opens.
TEST_F(ZibConversionGui, FilesOfTheNamesTheCommandsMakeAreAskedAboutOrRefused)
{
    seedAuthor();
    for (const char* name : {"SongV11.mid", "SongV12.mid"})
        ASSERT_EQ(writeFileAtomically(file(name), cvFile(62)), FileIoError::None);
    ASSERT_EQ(writeFileAtomically(file("chartsoul"), psrStyle("Chart Soul")), FileIoError::None);
    const std::string open = file("open.STY");
    const std::vector<uint8_t> openStyle =
        test::dasfImage({test::qeEntry("Open", 2, 2, 0, test::qeStyleInstance({"Open", 0, {0}}))});
    ASSERT_EQ(writeFileAtomically(open, openStyle), FileIoError::None);
    const std::string mine = "the user's own text";

    enum class Stand { Plain, LinkToOpen, LinkToFile };
    struct Row {
        int command;
        std::string input;
        std::string made;
        Stand stand;
        std::string answer;
        bool replaced;
        std::string output; // what the command still makes
        bool outputThere = false; // a file of the output's name is there, and replaced at a Yes first
    };
    const std::string psrLog = "YamahaStyToQeStyDump.txt";
    const Row rows[] = {
        {32808, "SongV11.mid", "CollectCVMidi.txt", Stand::Plain, "no", false, "Song_COLLECT.MID"},
        {32808, "SongV11.mid", "CollectCVMidi.txt", Stand::LinkToOpen, "ok", false, "Song_COLLECT.MID"},
        {32808, "SongV11.mid", "CollectCVMidi.txt", Stand::LinkToFile, "yes", true, "Song_COLLECT.MID"},
        {32821, "SongV11.mid", "CollectQeCVMidi.txt", Stand::Plain, "yes", true, "Song_QECOLLECT.MID"},
        {32821, "SongV11.mid", "CollectQeCVMidi.txt", Stand::LinkToOpen, "ok", false, "Song_QECOLLECT.MID"},
        {32821, "SongV11.mid", "CollectQeCVMidi.txt", Stand::LinkToFile, "no", false, "Song_QECOLLECT.MID"},
        {32874, "chartsoul", "YD_chartsoul.STY", Stand::Plain, "no", false, ""},
        {32874, "chartsoul", "YD_chartsoul.STY", Stand::LinkToOpen, "ok", false, ""},
        {32874, "chartsoul", "YD_chartsoul.STY", Stand::LinkToFile, "yes", true, "YD_chartsoul.STY"},
        {32874, "chartsoul", psrLog, Stand::Plain, "no", false, "YD_chartsoul.STY"},
        {32874, "chartsoul", psrLog, Stand::LinkToOpen, "ok", false, "YD_chartsoul.STY"},
        {32874, "chartsoul", psrLog, Stand::LinkToFile, "yes", true, "YD_chartsoul.STY"},
        {32808, "SongV11.mid", "CollectCVMidi.txt", Stand::Plain, "no", false, "Song_COLLECT.MID", true},
        {32821, "SongV11.mid", "CollectQeCVMidi.txt", Stand::Plain, "no", false, "Song_QECOLLECT.MID", true},
        {32874, "chartsoul", psrLog, Stand::Plain, "no", false, "YD_chartsoul.STY", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.made + " " + std::to_string(int(row.stand)) + " " + row.answer +
                     (row.outputThere ? " after " + row.output : ""));
        for (const char* name : {"Song_COLLECT.MID", "Song_QECOLLECT.MID", "CollectCVMidi.txt", "CollectQeCVMidi.txt",
                                 "YD_chartsoul.STY", "YamahaStyToQeStyDump.txt", "lyrics.txt"})
            std::filesystem::remove(file(name));
        const std::string made = file(row.made);
        const std::string target = row.stand == Stand::Plain        ? made
                                   : row.stand == Stand::LinkToOpen ? open
                                                                    : file("lyrics.txt");
        if (row.stand != Stand::LinkToOpen) {
            ASSERT_EQ(writeFileAtomically(target, std::string_view(mine)), FileIoError::None);
        }
        if (row.stand != Stand::Plain) std::filesystem::create_symlink(target, made);
        const std::string output = file(row.output);
        std::string answers = "dialog " + row.answer + "\n";
        if (row.outputThere) {
            ASSERT_EQ(writeFileAtomically(output, std::string_view(mine)), FileIoError::None);
            answers = "dialog yes\n" + answers;
        }

        const std::string caption = row.command == 32808   ? "CollectCvMidi"
                                    : row.command == 32821 ? "CollectQeCvMidi"
                                                           : "ConvertYamahaStyToQeSty";
        ZibRun r = session_.runChecked(
            "dialog path " + file(row.input) + "\n" + answers + "menu " + std::to_string(row.command) +
                "\nawait-idle\nlog-tabs\nquit\n",
            60, row.stand == Stand::LinkToOpen ? std::vector<std::string>{open} : std::vector<std::string>{});
        const std::string said = row.stand == Stand::LinkToOpen
                                     ? " is open in another window. Save under another name, or close that window first."
                                     : " already exists.\\nDo you want to replace it?";
        std::vector<std::string> messages{"message: title=" + caption + " text=" + made + said};
        if (row.outputThere)
            messages.insert(messages.begin(), "message: title=" + caption + " text=" + output +
                                                  " already exists.\\nDo you want to replace it?");
        EXPECT_EQ(r.lines("message: "), messages);
        EXPECT_EQ(std::filesystem::is_symlink(made), row.stand != Stand::Plain);
        const std::string now = readText(target);
        if (row.stand == Stand::LinkToOpen)
            EXPECT_EQ(now, std::string(openStyle.begin(), openStyle.end()));
        else
            EXPECT_EQ(now == mine, !row.replaced);
        if (row.output.empty()) {
            // The style was not converted: nothing written, its log neither.
            EXPECT_FALSE(std::filesystem::exists(file(psrLog)) && row.made != psrLog);
        } else {
            const std::string written = readText(output);
            EXPECT_FALSE(written.empty());
            EXPECT_NE(written, mine);
        }
        if (row.output == "YD_chartsoul.STY") {
            EXPECT_NE(r.line("tabs: ").find("active=YD_chartsoul.STY"), std::string::npos) << r.line("tabs: ");
        }
    }

    // Another extension: the made name ends in ".STY" all the same.
    std::filesystem::copy_file(file("chartsoul"), file("soul.txt"));
    std::filesystem::remove(file(psrLog));
    ZibRun other = run("dialog path " + file("soul.txt") + "\nmenu 32874\nawait-idle\nlog-tabs\nquit\n");
    EXPECT_TRUE(other.lines("message: ").empty()) << other.line("message: ");
    EXPECT_NE(other.line("tabs: ").find("active=YD_soul.txt.STY"), std::string::npos) << other.line("tabs: ");
}

// Each command run twice in one folder, on two inputs: the second run
// replaces the log the first left there without a question. (A file of the
// log's name that the program did not write is still asked about: see the
// test above.) A log the user may not write is kept, and the user told that
// this run writes none; the command itself runs on.
TEST_F(ZibConversionGui, ASecondRunInTheSameFolderReplacesTheLogOfTheFirstWithoutAQuestion)
{
    seedAuthor();
    for (const char* name : {"SongV11.mid", "SongV12.mid", "TuneV11.mid", "TuneV12.mid"})
        ASSERT_EQ(writeFileAtomically(file(name), cvFile(62)), FileIoError::None);
    ASSERT_EQ(writeFileAtomically(file("chartsoul"), psrStyle("Chart Soul")), FileIoError::None);
    ASSERT_EQ(writeFileAtomically(file("funksoul"), psrStyle("Funk Soul")), FileIoError::None);
    const struct {
        int command;
        std::string first, second; // the inputs
        std::string log;
        std::string firstMark, secondMark; // what the log of each run says of its input
        std::string output;               // what the second run makes
    } rows[] = {
        {32808, "SongV11.mid", "TuneV11.mid", "CollectCVMidi.txt", "File name: " + file("SongV11.mid"),
         "File name: " + file("TuneV11.mid"), "Tune_COLLECT.MID"},
        {32821, "SongV11.mid", "TuneV11.mid", "CollectQeCVMidi.txt", "File name: " + file("SongV11.mid"),
         "File name: " + file("TuneV11.mid"), "Tune_QECOLLECT.MID"},
        {32874, "chartsoul", "funksoul", "YamahaStyToQeStyDump.txt", "Converting Yamaha style: chartsoul ",
         "Converting Yamaha style: funksoul ", "YD_funksoul.STY"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.log);
        const ZibRun first = runCommand(row.command, file(row.first));
        EXPECT_EQ(first.lines("message: "), std::vector<std::string>{});
        ASSERT_TRUE(contains(readText(file(row.log)), row.firstMark));
        const ZibRun second = runCommand(row.command, file(row.second));
        EXPECT_EQ(second.lines("message: "), std::vector<std::string>{});
        const std::string log = readText(file(row.log));
        EXPECT_TRUE(contains(log, row.secondMark)) << log.substr(0, 300);
        EXPECT_FALSE(contains(log, row.firstMark));
        EXPECT_TRUE(std::filesystem::exists(file(row.output)));
    }

    // The PSR conversion once more, with a log the user may not write: the
    // style is converted and opens, the log stays as it was.
    std::filesystem::remove(file("YD_funksoul.STY"));
    const std::string log = file("YamahaStyToQeStyDump.txt");
    const std::string before = readText(log);
    ::chmod(log.c_str(), 0444);
    session_.runAsOrdinaryUser();
    const ZibRun kept = run("dialog path " + file("funksoul") + "\ndialog ok\nmenu 32874\nawait-idle\nlog-tabs\nquit\n");
    EXPECT_EQ(kept.lines("message: "),
              std::vector<std::string>{"message: title=ConvertYamahaStyToQeSty text=" + log +
                                       " is read-only. It is kept, and no log is written."});
    EXPECT_EQ(readText(log), before);
    EXPECT_NE(kept.line("tabs: ").find("active=YD_funksoul.STY"), std::string::npos) << kept.line("tabs: ");
}

// Apply stores the pages' values at once and leaves the sheet open; what
// changes after it and is cancelled stays out.
TEST_F(ZibConversionGui, SettingsSheetsApplyStoresTheirValuesAndStayOpen)
{
    seedAuthor(2);
    ZibRun r = run(
        // Wq: ignore program changes, Apply; then volume too, dropped by Cancel.
        "dialog log 5102 ; page 2 ; check 1632 1 ; click 5102 ; log 1632 ; check 1633 1 ; cancel\n"
        // Qe: a user-defined chord table, Apply, Cancel.
        "dialog log 5102 ; page 0 ; check 1623 1 ; click 5102 ; cancel\n"
        "menu 32815\nmenu 32823\nquit\n");
    EXPECT_EQ(r.lines("control 5102: label=" + UiText("Apply", 2) + " enabled=1").size(), 2u) << r.output;
    EXPECT_TRUE(contains(r.line("control 1632:"), "checked=1 enabled=1")) << r.output; // still open
    const auto ends = r.lines("dialog-end:");
    ASSERT_EQ(ends.size(), 2u);
    for (const std::string& end : ends)
        EXPECT_TRUE(contains(end, "result=5101")) << end; // Cancel

    // What Apply changed is stored; what it left as it was is not written.
    FileProfile p = settings();
    EXPECT_EQ(p.getInt("Settings", "Midi2StyIgnoreFlags"), 1);
    EXPECT_EQ(p.getInt("Settings", "ChordDetermination"), std::nullopt);
    EXPECT_EQ(p.getString("Settings", "ChordTable"), std::nullopt);
    EXPECT_EQ(p.getInt("Settings", "QeChordDetermination"), 0);
    EXPECT_EQ(p.getInt("Settings", "QeKeyChordDetermination"), std::nullopt);
}

TEST_F(ZibConversionGui, SettingsSheetsWriteTheirValuesOnOkAndNothingOnCancel)
{
    seedAuthor(1);
    ZibRun cancelled = run("dialog log-help ; page 0 ; check 1623 1 ; set 1584 CV2 ; cancel\n"
                           "dialog page 1 ; check 1623 1 ; cancel\n"
                           "dialog check 1638 1 ; cancel\n"
                           "menu 32815\nmenu 32823\nmenu 32819\nquit\n");
    EXPECT_TRUE(cancelled.has("dialog: title=" + UiText("Midi To Wq-series styles settings", 1)));
    EXPECT_TRUE(cancelled.has("dialog: title=" + UiText("Midi To Qe-series styles settings", 1)));
    EXPECT_TRUE(cancelled.has("dialog: title=" + UiText("Select Style To MIDI conversion metod", 1)));
    EXPECT_TRUE(cancelled.has("page 1: " + UiText("CV KeyChord", 1)));
    EXPECT_EQ(cancelled.lines("dialog-end:").size(), 3u);
    for (const char* name :
         {"ChordTable", "ChordDetermination", "KeyChord", "KeyChordDetermination", "Midi2StyIgnoreFlags",
          "QeChordTable", "QeChordDetermination", "QeKeyChord", "QeKeyChordDetermination", "StyToMidiType"}) {
        EXPECT_FALSE(settings().getInt("Settings", name)) << name;
        EXPECT_FALSE(settings().getString("Settings", name)) << name;
    }

    settings().setInt("Settings", "AppLanguage", 0);
    ZibRun ok = run(
        // Wq: VAR1 Maj6 plays CV2; INT1 CV1 recorded in A minor; ignore program changes and bank select.
        "dialog log-help ; page 0 ; log 1584 ; check 1623 1 ; set 1584 CV2 ; page 1 ; check 1623 1 ; "
        "check 1005 1 ; log 1627 ; set 1625 Amin ; page 2 ; log 1636 ; check 1632 1 ; check 1635 1 ; ok\n"
        // Qe: INT3 Major plays CV2; VAR1 CV1 recorded as A No3rd.
        "dialog log-help ; page 0 ; check 1623 1 ; check 1650 1 ; log 1651 ; set 1651 CV2 ; page 1 ; "
        "check 1623 1 ; set 1625 ANo3rd ; ok\n"
        "dialog log 1637 ; check 1638 1 ; ok\n"
        "menu 32815\nmenu 32823\nmenu 32819\nquit\n");
    // The Wq sheet asks for the context-help button; on this platform it shows nothing.
    EXPECT_EQ(ok.lines("context-help: "), (std::vector<std::string>{"context-help: 1", "context-help: 0"}));
    EXPECT_TRUE(ok.has("control 1584: value=CV3 count=6 enabled=0")); // "Let application determine" at start
    EXPECT_TRUE(ok.has("control 1627: value=CMajor count=24 enabled=0")); // CV3 of INT1
    EXPECT_TRUE(ok.has("control 1636: label=Ignore BANK SELECT LSB (Ctrl# 32) checked=0 enabled=0"));
    EXPECT_TRUE(ok.has("control 1651: value=CV1 count=2 enabled=1"));
    EXPECT_TRUE(ok.has("control 1637: label=Convert style to one collected MIDI file checked=1 enabled=1"));

    FileProfile p = settings();
    EXPECT_EQ(p.getString("Settings", "ChordTable"),
              withLetter(std::string(DefaultLetters(LetterTable::ChordTable)), 1, 'B'));
    EXPECT_EQ(p.getInt("Settings", "ChordDetermination"), 0);
    // INT1 CV1 is slot 24; A minor is 2 * 9 + 1.
    EXPECT_EQ(p.getString("Settings", "KeyChord"),
              withLetter(std::string(DefaultLetters(LetterTable::KeyChord)), 24, 'A' + 19));
    EXPECT_EQ(p.getInt("Settings", "KeyChordDetermination"), 0);
    EXPECT_EQ(p.getInt("Settings", "Midi2StyIgnoreFlags"), 9);
    EXPECT_EQ(p.getString("Settings", "QeChordTable"),
              withLetter(std::string(DefaultLetters(LetterTable::QeChordTable)), 11 * 22, 'B'));
    EXPECT_EQ(p.getInt("Settings", "QeChordDetermination"), 0);
    EXPECT_EQ(p.getString("Settings", "QeKeyChord"),
              withLetter(withLetter(std::string(DefaultLetters(LetterTable::QeKeyChord)), 0, 'A' + 9), 1,
                         'A' + 20));
    EXPECT_EQ(p.getInt("Settings", "QeKeyChordDetermination"), 0);
    EXPECT_EQ(p.getInt("Settings", "StyToMidiType"), 1);
}

// A collection onto a collected file the user may not write says so before
// any work, and that file keeps its bytes. The program runs as an ordinary user.
TEST_F(ZibConversionGui, ACollectionOntoAReadOnlyFileSaysSo)
{
    seedAuthor();
    for (const char* name : {"SongV11.mid", "SongV12.mid"})
        ASSERT_EQ(writeFileAtomically(file(name), cvFile(62)), FileIoError::None);
    const std::vector<uint8_t> song = cvFile(60);
    ASSERT_EQ(writeFileAtomically(file("Song_COLLECT.MID"), song), FileIoError::None);
    ::chmod(file("Song_COLLECT.MID").c_str(), 0444);
    session_.runAsOrdinaryUser();
    const ZibRun r = runCommand(32808, file("SongV11.mid"), "dialog ok\n");
    EXPECT_EQ(r.lines("message: "), std::vector<std::string>{"message: title=CollectCvMidi text=" +
                                                             file("Song_COLLECT.MID") +
                                                             " is read-only. Nothing was written."});
    EXPECT_EQ(readText(file("Song_COLLECT.MID")), std::string(song.begin(), song.end()));
}

// The collections and the PSR conversion write beside the file the user
// picks. On a full file system and in a folder without write permission
// (the program run as an ordinary user) each says once which file could not
// be written and why, under its own text, and leaves neither that file nor
// its log behind. A file system with room for the output alone takes the
// output, which opens; the log that found no room is named.
TEST_F(ZibConversionGui, AnOutputThatCannotBeWrittenNamesItsFileAndWhy)
{
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> inputs = {
        {"SongV11.mid", cvFile(62)}, {"SongV12.mid", cvFile(60)}, {"chartsoul", psrStyle("Chart Soul")}};
    const struct {
        int command;
        const char* input;
        const char* output;
        const char* log;
        const char* caption;
        const char* text; // the message's own text
    } outputs[] = {
        {32808, "SongV11.mid", "Song_COLLECT.MID", "CollectCVMidi.txt", "CollectCvMidi",
         "title=CollectCvMidi text=ERROR! "},
        {32821, "SongV11.mid", "Song_QECOLLECT.MID", "CollectQeCVMidi.txt", "CollectQeCvMidi",
         "title=CollectQeCvMidi text=ERROR! "},
        {32874, "chartsoul", "YD_chartsoul.STY", "YamahaStyToQeStyDump.txt", "ConvertYamahaStyToQeSty",
         "title=ConvertYamahaStyToQeSty text=Cannot open output file YD_chartsoul.STY\\n"},
    };
    using Kind = test::OutputFailure::Kind;
    const test::OutputFailure logOnly = {"full file system with room for the output alone", Kind::FullFileSystem,
                                         "No space left on the disk"};
    const test::OutputFailure* failures[] = {&test::kOutputFailures[0], &test::kOutputFailures[1], &logOnly};
    const auto pagesOf = [](uintmax_t bytes) { return int((bytes + 4095) / 4096); };
    for (const auto& output : outputs) {
        // The output where it can be written, for its size
        uintmax_t outputSize = 0;
        {
            ZibSession session;
            session.seedAuthor();
            const std::filesystem::path dir = session.files() / "docs";
            std::filesystem::create_directories(dir);
            for (const auto& [name, bytes] : inputs)
                ASSERT_EQ(writeFileAtomically(dir / name, bytes), FileIoError::None);
            const ZibRun r = session.runChecked("dialog path " + (dir / output.input).string() + "\nmenu " +
                                                std::to_string(output.command) + "\nquit\n");
            EXPECT_EQ(r.lines("message: "), std::vector<std::string>{}) << output.command;
            std::error_code ec;
            outputSize = std::filesystem::file_size(dir / output.output, ec);
            ASSERT_FALSE(ec) << output.output;
            ASSERT_TRUE(std::filesystem::exists(dir / output.log)) << output.log;
        }
        for (const test::OutputFailure* row : failures) {
            const test::OutputFailure& failure = *row;
            SCOPED_TRACE(std::to_string(output.command) + ", " + failure.name);
            ZibSession session;
            session.seedAuthor();
            const std::filesystem::path dir = session.files() / "docs";
            const std::filesystem::path seeds = session.files() / "seeds";
            std::filesystem::create_directories(dir);
            std::filesystem::create_directories(seeds);
            // On the full file system the program finds copies of the seeds,
            // and no more room (but for the output).
            const bool full = failure.kind == Kind::FullFileSystem;
            int pages = row == &logOnly ? pagesOf(outputSize) : 0;
            for (const auto& [name, bytes] : inputs) {
                ASSERT_EQ(writeFileAtomically((full ? seeds : dir) / name, bytes), FileIoError::None);
                pages += pagesOf(bytes.size());
            }
            if (full) {
                session.startThrough(ZibSession::onSmallFileSystem(dir, seeds, pages));
            } else {
                ::chmod(dir.c_str(), 0555);
                session.runAsOrdinaryUser();
            }
            const std::string made = (dir / output.output).string();
            const std::string log = (dir / output.log).string();
            const ZibRun r = session.runChecked("dialog path " + (dir / output.input).string() + "\ndialog ok\nmenu " +
                                                std::to_string(output.command) + "\nlog-exists " + made +
                                                "\nlog-exists " + log + "\nquit\n");
            ::chmod(dir.c_str(), 0755);
            const std::vector<std::string> messages = r.lines("message: ");
            ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
            if (row == &logOnly) {
                // The output is written and opened; its log is named
                EXPECT_EQ(messages[0], "message: title=" + std::string(output.caption) +
                                           " text=Cannot open output file " + output.log + "\\n\\nFile: " + log +
                                           "\\nReason: " + failure.reason);
                EXPECT_EQ(r.lines("exists "),
                          (std::vector<std::string>{"exists " + made + " 1", "exists " + log + " 0"}));
                continue;
            }
            EXPECT_EQ(messages[0].rfind(std::string("message: ") + output.text, 0), 0u) << messages[0];
            EXPECT_TRUE(contains(messages[0], "\\n\\nFile: " + made + "\\nReason: " + failure.reason)) << messages[0];
            EXPECT_EQ(r.lines("exists "), (std::vector<std::string>{"exists " + made + " 0", "exists " + log + " 0"}));
        }
    }
}
