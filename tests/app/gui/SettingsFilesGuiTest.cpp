// The program's settings files (zib.conf, Zib.icf, zibinstr.ini) in a
// settings folder the user cannot write, through the running program: a run
// that changes nothing says nothing and touches no file; a change the user
// makes that cannot be stored is said once, naming the file and the reason;
// what the program keeps for its next start is said once a run in words of
// its own; what no start reads back (the toolbar layout) is said nowhere.
#include "platform/FileIo.h"
#include "platform/FileProfile.h"
#include "ui/core/FileMessages.h"
#include "ui/core/FormatText.h"
#include "ui/core/LetterStrings.h"
#include "ui/texts/UiText.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/gui/ZibSession.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zib::test {
namespace {

namespace fs = std::filesystem;

// A file as a folder holds it: its bytes and when they were last written
struct FileState {
    std::string bytes;
    long long mtimeNs = 0;
    bool operator==(const FileState&) const = default;
};

// The files of a folder
using Files = std::map<std::string, FileState>;

Files filesIn(const fs::path& folder)
{
    Files files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::vector<uint8_t> bytes;
        readWholeFile(it->path(), bytes);
        struct stat st {};
        ::stat(it->path().c_str(), &st);
        files[it->path().filename().string()] = {std::string(bytes.begin(), bytes.end()),
                                                 st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return files;
}

std::string namesOf(const Files& files)
{
    std::string names;
    for (const auto& [name, file] : files)
        names += name + " (" + std::to_string(file.bytes.size()) + " bytes) ";
    return names;
}

// The names of the files whose bytes or time differ
std::string changedIn(const Files& before, const Files& after)
{
    std::string changed;
    for (const auto& [name, file] : after) {
        const auto it = before.find(name);
        if (it == before.end() || it->second.bytes != file.bytes)
            changed += name + " (bytes) ";
        else if (it->second.mtimeNs != file.mtimeNs)
            changed += name + " (time) ";
    }
    return changed;
}

std::string valueIn(const std::string& conf, const std::string& name)
{
    const size_t at = conf.find("\n" + name + "=");
    return at == std::string::npos ? std::string() : conf.substr(at + 1, conf.find('\n', at + 1) - at - 1);
}

// The boxes about settings files a run showed (the captions of their saves)
std::vector<std::string> settingsBoxes(const ZibRun& r)
{
    std::vector<std::string> boxes;
    for (const std::string& line : r.lines("message: title=Save"))
        boxes.push_back(line);
    return boxes;
}

// How the settings folder is closed to the program's writes
enum class Closed { ReadOnly, Full };

class SettingsFilesGui : public ::testing::TestWithParam<Closed> {};

// One box about a settings file: its caption, its own text and what became of the change
std::string box(const char* caption, const std::string& headline, const fs::path& file, const char* reason,
                const std::string& outcome)
{
    return std::string("message: title=") + caption + " text=" + headline + "\\n\\nFile: " + file.string() +
           "\\nReason: " + reason + "\\n" + outcome;
}

// An instrument file with one instrument, "Synth <letter>"
std::string oneInstrument(char letter)
{
    return std::string(".Patch Names\r\n[Bank ") + letter + "]\r\n0=" + letter + " Piano\r\n" +
           ".Instrument Definitions\r\n[Synth " + letter + "]\r\nPatch[*]=Bank " + letter + "\r\n";
}

// Configure Instruments, Add: every instrument of `ins`; `box` when its save fails.
std::string addInstruments(const fs::path& ins, bool box)
{
    return "dialog click 1951; cancel\ndialog click 1946; ok\ndialog path \"" + ins.string() +
           "\"\ndialog select 1948 0; ok\n" + (box ? "dialog ok\n" : "") + "menu 32951\n";
}

TEST_P(SettingsFilesGui, SayEachFailureOnceAndNothingWhenNothingChanged)
{
    const bool full = GetParam() == Closed::Full;
    ZibSession session;
    if (!session.displayOk()) GTEST_SKIP() << "Xvfb is not available";
    FileProfile settings(session.settingsFile());
    settings.setString("Settings", "Author", "Tester");
    settings.setBinary("Settings", "UserMidiOutPorts", std::vector<uint8_t>{0, 1});
    const fs::path config = session.settingsFile().parent_path();
    const fs::path known = session.files() / "known.ins";
    const fs::path more = session.files() / "more.ins";
    ASSERT_EQ(writeFileAtomically(known, oneInstrument('K')), FileIoError::None);
    ASSERT_EQ(writeFileAtomically(more, oneInstrument('C')), FileIoError::None);
    SmfBuilder smf(1, 96);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60);
    fs::create_directories(session.files() / "first");
    const fs::path first = session.files() / "first" / "first.mid";
    const fs::path song = session.files() / "song.mid";
    ASSERT_EQ(writeFileAtomically(first, smf.Build()), FileIoError::None);
    ASSERT_EQ(writeFileAtomically(song, smf.Build()), FileIoError::None);
    const std::string openFirst =
        "dialog path \"" + first.string() + "\"\nmenu 57601\nawait-child first.mid\n";
    if (!full) session.runAsOrdinaryUser();

    // Runs in the open folder leave what the program writes: the settings with
    // the toolbar layout, a port-instrument relation, an instrument, and the
    // song last opened. The last run quits by File > Exit with a MIDI window
    // open, so its toolbar layout is not the one a run without one stores.
    session.runChecked("dialog select 1311 -1; select 1311 9; select 1950 1; ok\nmenu 32951\nquit\n", 60);
    const std::string plainLayout = valueIn(filesIn(config)["zib.conf"].bytes, "ToolbarLayout");
    session.runChecked(openFirst + addInstruments(known, false) + "menu 57665\n", 60);
    // The language is the default, which the settings need not hold (a file
    // written before the language was ever switched): a start stores nothing.
    std::string conf = filesIn(config)["zib.conf"].bytes;
    if (const size_t at = conf.find("AppLanguage="); at != std::string::npos)
        conf.erase(at, conf.find('\n', at) + 1 - at);
    ASSERT_EQ(writeFileAtomically(session.settingsFile(), conf), FileIoError::None);
    const Files seeded = filesIn(config);
    ASSERT_EQ(seeded.count("zib.conf"), 1u) << namesOf(seeded);
    ASSERT_NE(plainLayout, "");
    ASSERT_NE(valueIn(conf, "ToolbarLayout"), plainLayout) << "the MIDI window's bars are not in the layout";
    ASSERT_NE(valueIn(conf, "File1"), "") << conf;
    ASSERT_NE(seeded.count("zibinstr.ini"), 0u) << namesOf(seeded);
    ASSERT_NE(seeded.count("Zib.icf"), 0u) << namesOf(seeded);

    const fs::path seeds = session.files() / "seeds";
    int pages = 0;
    if (full) {
        // The program finds copies of these files on a file system with no room left.
        fs::create_directories(seeds);
        for (const auto& [name, file] : seeded) {
            ASSERT_EQ(writeFileAtomically(seeds / name, file.bytes), FileIoError::None);
            const timespec times[2] = {{0, UTIME_OMIT},
                                       {file.mtimeNs / 1000000000, file.mtimeNs % 1000000000}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (seeds / name).c_str(), times, 0), 0);
            pages += int((file.bytes.size() + 4095) / 4096);
        }
    } else {
        for (const auto& [name, file] : seeded)
            ::chmod((config / name).c_str(), 0444);
        ::chmod(config.c_str(), 0555);
    }

    const char* reason = full ? "No space left on the disk" : "Permission denied";
    const std::string change = box("SaveSettings", "The settings could not be saved.", session.settingsFile(),
                                   reason, "The change holds only until the program closes.");
    const std::string own = box("SaveSettings",
                                "The program could not save what it keeps for its next start: the recent "
                                "files and the last folder opened.",
                                session.settingsFile(), reason,
                                "The next start finds them as they were. Until the program closes, this is "
                                "not said again.");
    const std::string instruments =
        box("SaveInstrumentDefinitions", "The instrument definitions could not be saved.", config / "Zib.icf",
            reason, "The instruments are as they were before the change.");
    const std::string relations =
        box("SavePortInstrumentRelations", "The port-instrument relations could not be saved.",
            config / "zibinstr.ini", reason, "The port-instrument relations are as they were before the change.");
    struct Row {
        std::string name;
        std::string script;
        std::vector<std::string> boxes;
    };
    std::vector<Row> rows = {
        {"a start and a quit", "await-idle\nquit\n", {}},
        // The layout differs from the one the last run stored.
        {"a start and File > Exit", "await-idle\nmenu 57665\n", {}},
        {"one change (the sorting method)",
         "dialog check 1551 1 ; ok\ndialog ok\nmenu 32793\nquit\n",
         {change}},
        // Apply stores two changed values, OK nothing more: one box. The
        // values are written one by one: each fails, and one box says so.
        {"the Midi To Wq settings: Apply, then OK",
         "dialog page 2 ; check 1632 1 ; page 0 ; check 1623 1 ; click 5102 ; ok\n"
         "dialog ok\nmenu 32815\nquit\n",
         {change}},
        // Five values changed on the sheet's three pages and one OK: each
        // write fails, and one box says so for the command.
        {"the Midi To Wq settings: a change on each page, one OK",
         "dialog page 0 ; check 1623 1 ; set 1584 CV2 ; page 1 ; check 1623 1 ; set 1625 Amin ; page 2 ; "
         "check 1632 1 ; ok\ndialog ok\nmenu 32815\nquit\n",
         {change}},
        // The song the last run opened, then Midi To Wq Style with the
        // keyboard model as the dialog offers it; the song is no style
        // source, and the report is declined.
        {"Midi To Wq Style with the model as offered",
         openFirst + "dialog path \"" + (session.files() / "first" / "First.STY").string() +
             "\"\ndialog no\nmenu 32795\nquit\n",
         {}},
        {"the relation dialog changed and cancelled",
         "dialog select 1311 -1; select 1311 5; select 1950 2; cancel\nmenu 32951\nquit\n",
         {}},
        // The file type, the folder and the recent files of an open: one box.
        {"another song opened",
         "dialog path \"" + song.string() + "\"\ndialog ok\nmenu 57601\nawait-idle\nquit\n",
         {own}},
        {"an instrument added (Configure Instruments, Add)",
         addInstruments(more, true) + "quit\n",
         {instruments}},
        {"an instrument added again", addInstruments(known, false) + "quit\n", {}},
        {"a relation changed",
         "dialog select 1311 -1; select 1311 5; select 1950 2; ok\ndialog ok\nmenu 32951\nquit\n",
         {relations}},
    };
    // Each settings dialog confirmed as it opens: nothing changed, nothing written.
    const struct {
        const char* name;
        const char* command;
    } dialogs[] = {
        {"Sorting Method", "32793"},          {"Transpose", "32792"},
        {"Keyboard Type", "32799"},           {"Midi To Wq settings", "32815"},
        {"Midi To Qe settings", "32823"},     {"Style To MIDI method", "32819"},
        {"MIDI settings", "32876"},           {"Qe-to-Wq tracks", "32898"},
        {"PSR conversion settings", "32900"}, {"MIDI ports", "32941"},
    };
    for (const auto& dialog : dialogs)
        rows.push_back({std::string(dialog.name) + ": OK untouched",
                        std::string("dialog ok\nmenu ") + dialog.command + "\nquit\n",
                        {}});
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(std::string(full ? "full folder, " : "read-only folder, ") + row.name);
        const fs::path after = session.files() / ("after" + std::to_string(i));
        if (full) {
            fs::create_directories(after);
            session.startThrough(ZibSession::onSmallFileSystem(config, seeds, pages, after));
        }
        const ZibRun r = session.runChecked(row.script, 60);
        EXPECT_EQ(settingsBoxes(r), row.boxes);
        const Files left = filesIn(full ? after : config);
        EXPECT_EQ(namesOf(left), namesOf(seeded));
        EXPECT_EQ(changedIn(seeded, left), "") << "a file of the settings folder changed";
    }
    ::chmod(config.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Closed, SettingsFilesGui, ::testing::Values(Closed::ReadOnly, Closed::Full),
                         [](const ::testing::TestParamInfo<Closed>& info) {
                             return std::string(info.param == Closed::Full ? "Full" : "ReadOnly");
                         });

// Damaged tables replaced by their defaults at a start, in a folder the user
// cannot write: one box names them and says what becomes of them, in the
// user's language; the file keeps its bytes.
TEST(SettingsFilesRepairGui, DamagedTablesThatCannotBeWrittenBackAreNamedInWordsOfTheirOwn)
{
    ZibSession session;
    if (!session.displayOk()) GTEST_SKIP() << "Xvfb is not available";
    session.seedAuthor(1);
    FileProfile settings(session.settingsFile());
    settings.setString("Settings", "KeyChord", std::string(DefaultLetters(LetterTable::KeyChord).substr(1)));
    settings.setString("Settings", "QeChordTable",
                       std::string(DefaultLetters(LetterTable::QeChordTable).substr(1)));
    const fs::path config = session.settingsFile().parent_path();
    const Files before = filesIn(config);
    ::chmod(session.settingsFile().c_str(), 0444);
    ::chmod(config.c_str(), 0555);
    session.runAsOrdinaryUser();

    const ZibRun r = session.runChecked("dialog ok\nawait-idle\nquit\n", 60);
    const int italian = 1;
    const std::string headline = "The settings held damaged values, which the program replaced by their "
                                 "defaults: %s. The defaults could not be saved.";
    const std::string outcome =
        "The defaults hold until the program closes; the next start finds the damaged values again.";
    EXPECT_NE(UiText(headline, italian), headline);
    EXPECT_NE(UiText(outcome, italian), outcome);
    FileIoFailure failure;
    failure.error = FileIoError::OpenFailed;
    failure.systemError = EACCES;
    failure.file = session.settingsFile();
    std::string text = SettingsFileNotWrittenText(
        FormatText(UiText(headline, italian), {"KeyChord, QeChordTable"}), failure, outcome, italian);
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\\n");
    EXPECT_EQ(settingsBoxes(r), std::vector<std::string>{"message: title=SaveSettings text=" + text});
    EXPECT_EQ(changedIn(before, filesIn(config)), "");
    ::chmod(config.c_str(), 0755);
}

} // namespace
} // namespace zib::test
