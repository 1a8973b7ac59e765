// The program's settings files (zib.conf, Zib.icf, zibinstr.ini) in a
// settings folder the user cannot write, through the running program: a run
// that changes nothing says nothing; a change the user makes that cannot be
// stored is said once, naming the file and the reason; what the program keeps
// for itself is said once a run in words of its own; and no file of the
// folder changes.
#include "platform/FileIo.h"
#include "platform/FileProfile.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/gui/ZibSession.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zib::test {
namespace {

namespace fs = std::filesystem;

// The files of a folder and their bytes
using Files = std::map<std::string, std::string>;

Files filesIn(const fs::path& folder)
{
    Files files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::vector<uint8_t> bytes;
        readWholeFile(it->path(), bytes);
        files[it->path().filename().string()] = std::string(bytes.begin(), bytes.end());
    }
    return files;
}

std::string namesOf(const Files& files)
{
    std::string names;
    for (const auto& [name, bytes] : files)
        names += name + " (" + std::to_string(bytes.size()) + " bytes) ";
    return names;
}

// How the settings folder is closed to the program's writes
enum class Closed { ReadOnly, Full };

class SettingsFilesGui : public ::testing::TestWithParam<Closed> {};

// One box about a settings file: its caption, its own text and what became of the change
std::string box(const char* caption, const char* headline, const fs::path& file, const char* reason,
                const char* outcome)
{
    return std::string("message: title=") + caption + " text=" + headline + "\\n\\nFile: " + file.string() +
           "\\nReason: " + reason + "\\n" + outcome;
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
    const fs::path ins = session.files() / "more.ins";
    ASSERT_EQ(writeFileAtomically(ins, std::string_view(".Patch Names\r\n[Bank C]\r\n0=C Piano\r\n"
                                                        ".Instrument Definitions\r\n[Synth C]\r\n"
                                                        "Patch[*]=Bank C\r\n")),
              FileIoError::None);
    SmfBuilder smf(1, 96);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60);
    const fs::path song = session.files() / "song.mid";
    ASSERT_EQ(writeFileAtomically(song, smf.Build()), FileIoError::None);
    if (!full) session.runAsOrdinaryUser();

    // A run in the open folder leaves what the program writes: the settings
    // with the toolbar layout, and a port-instrument relation.
    session.runChecked("dialog select 1311 -1; select 1311 9; select 1950 1; ok\nmenu 32951\nquit\n", 60);
    // The language is the default, which the settings need not hold (a file
    // written before the language was ever switched): a start stores nothing.
    std::string conf = filesIn(config)["zib.conf"];
    if (const size_t at = conf.find("AppLanguage="); at != std::string::npos)
        conf.erase(at, conf.find('\n', at) + 1 - at);
    ASSERT_EQ(writeFileAtomically(session.settingsFile(), conf), FileIoError::None);
    const Files seeded = filesIn(config);
    ASSERT_EQ(seeded.count("zib.conf"), 1u) << namesOf(seeded);
    ASSERT_NE(seeded.at("zib.conf").find("ToolbarLayout="), std::string::npos) << seeded.at("zib.conf");
    ASSERT_NE(seeded.count("zibinstr.ini"), 0u) << namesOf(seeded);

    const fs::path seeds = session.files() / "seeds";
    int pages = 0;
    if (full) {
        // The program finds copies of these files on a file system with no room left.
        fs::create_directories(seeds);
        for (const auto& [name, bytes] : seeded) {
            ASSERT_EQ(writeFileAtomically(seeds / name, bytes), FileIoError::None);
            pages += int((bytes.size() + 4095) / 4096);
        }
    } else {
        for (const auto& [name, bytes] : seeded)
            ::chmod((config / name).c_str(), 0444);
        ::chmod(config.c_str(), 0555);
    }

    const char* reason = full ? "No space left on the disk" : "Permission denied";
    const std::string change = box("SaveSettings", "The settings could not be saved.", session.settingsFile(),
                                   reason, "The change holds only until the program closes.");
    const std::string own = box("SaveSettings",
                                "The program could not save what it keeps for its next start: the toolbar "
                                "layout, the recent files and the last folder opened.",
                                session.settingsFile(), reason,
                                "The next start finds them as they were. Until the program closes, this is not "
                                "said again.");
    const std::string instruments =
        box("SaveInstrumentDefinitions", "The instrument definitions could not be saved.", config / "Zib.icf",
            reason, "The instruments are as they were before the change.");
    const std::string relations =
        box("SavePortInstrumentRelations", "The port-instrument relations could not be saved.",
            config / "zibinstr.ini", reason, "The port-instrument relations are as they were before the change.");
    const struct {
        const char* name;
        std::string script;
        std::vector<std::string> boxes;
    } rows[] = {
        {"a start and a quit", "await-idle\nquit\n", {}},
        {"one change (the sorting method)", "dialog check 1551 1 ; ok\ndialog ok\nmenu 32793\nquit\n", {change}},
        {"the relation dialog changed and cancelled",
         "dialog select 1311 -1; select 1311 5; select 1950 2; cancel\nmenu 32951\nquit\n",
         {}},
        // The file type, the folder and the recent files of an open, then
        // the toolbar layout and the recent files at the exit: one box.
        {"a song opened",
         "dialog path \"" + song.string() + "\"\ndialog ok\nmenu 57601\nawait-idle\nquit\n",
         {own}},
        {"an instrument added (Configure Instruments, Add)",
         "dialog click 1951; cancel\ndialog click 1946; ok\ndialog path \"" + ins.string() +
             "\"\ndialog select 1948 0; ok\ndialog ok\nmenu 32951\nquit\n",
         {instruments}},
        {"a relation changed",
         "dialog select 1311 -1; select 1311 5; select 1950 2; ok\ndialog ok\nmenu 32951\nquit\n",
         {relations}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(std::string(full ? "full folder, " : "read-only folder, ") + row.name);
        const fs::path after = session.files() / ("after" + std::to_string(i));
        if (full) {
            fs::create_directories(after);
            session.startThrough(ZibSession::onSmallFileSystem(config, seeds, pages, after));
        }
        const ZibRun r = session.runChecked(row.script, 60);
        EXPECT_EQ(r.lines("message: "), row.boxes);
        const Files left = filesIn(full ? after : config);
        EXPECT_EQ(namesOf(left), namesOf(seeded));
        EXPECT_TRUE(left == seeded) << "a file of the settings folder changed";
    }
    ::chmod(config.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Closed, SettingsFilesGui, ::testing::Values(Closed::ReadOnly, Closed::Full),
                         [](const ::testing::TestParamInfo<Closed>& info) {
                             return std::string(info.param == Closed::Full ? "Full" : "ReadOnly");
                         });

} // namespace
} // namespace zib::test
