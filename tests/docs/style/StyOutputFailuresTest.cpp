// The files the style and pad documents write beside them, each under a full
// file system, a folder without write permission and a missing folder: one
// message that names the file and the system's reason, nothing half-written
// left behind, and a count of what was written where the command counts:
// also where the disk fills up after the first file.
#include "platform/FileIo.h"
#include "tests/docs/style/StyDocHarness.h"
#include "tests/support/CiRun.h"
#include "tests/support/DasfImageBuilder.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/OutputFailures.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zib {
namespace {

namespace fs = std::filesystem;
using test::OutputFailure;

std::vector<uint8_t> qeStyles()
{
    return test::dasfImage({test::qeEntry("Pop", 2, 2, 0, test::qeStyleInstance({"Pop", 0, {0, 4}})),
                            test::qeEntry("Jazz", 2, 2, 1, test::qeStyleInstance({"Jazz"}))});
}

std::vector<uint8_t> qePads()
{
    return test::dasfImage(
        {test::qeEntry("Four", 9, 3, 0, test::qeStyleInstance({"Four", 0, {0, 4}, 0, true}))});
}

StyDocSettings methodOf(int styToMidiType)
{
    StyDocSettings settings;
    settings.styToMidiType = styToMidiType;
    return settings;
}

// One command that writes into `folder`: it opens its document, runs and
// gives back the messages shown.
struct Output {
    const char* name;
    std::function<std::vector<std::string>(const fs::path& folder)> run;
    // A line every message of a failure holds besides the file and the reason
    const char* alsoSays;
    // What it says when its second file fails, the first written (a command
    // that writes several files and counts them); none for the others
    const char* afterTheFirstFile = nullptr;
};

template <class Harness>
std::vector<std::string> opened(Harness& h, const std::vector<uint8_t>& image, const char* path,
                                const std::function<void(Harness&)>& command)
{
    if (!h.doc.OpenImage(image, path)) return {"not opened"};
    h.ui.messages.clear();
    command(h);
    return h.texts();
}

std::vector<std::string> styles(const std::vector<uint8_t>& image,
                                const std::function<void(test::StyDocHarness&)>& command)
{
    test::StyDocHarness d;
    return opened<test::StyDocHarness>(d, image, "/x/s.sty", command);
}

const Output kOutputs[] = {
    {"Wq Style To MIDI, collected",
     [](const fs::path& folder) {
         return styles(test::smallWqStyleFile('9', 2, "Style"), [&](auto& d) {
             d.doc.StylesToMidi(std::vector<int>{0, 1}, folder);
         });
     },
     "Successfully converted 0 styles of 2 selected\nFiles written: 0",
     "Successfully converted 1 styles of 2 selected\nFiles written: 1"},
    {"Wq Style To MIDI, per variation",
     [](const fs::path& folder) {
         return styles(test::smallWqStyleFile('9', 2, "Style"), [&](auto& d) {
             d.doc.SetSettings(methodOf(1));
             d.doc.StylesToMidi(std::vector<int>{0, 1}, folder);
         });
     },
     "Successfully converted 0 styles of 2 selected\nFiles written: 0",
     "Successfully converted 1 styles of 2 selected\nFiles written: 1"},
    {"Qe Style To MIDI, collected, and its log",
     [](const fs::path& folder) {
         return styles(qeStyles(), [&](auto& d) { d.doc.StylesToMidi(std::vector<int>{0, 1}, folder); });
     },
     "Successfully converted 0 styles of 2 selected\nFiles written: 0"},
    {"Qe Style To MIDI, per variation",
     [](const fs::path& folder) {
         return styles(qeStyles(), [&](auto& d) {
             d.doc.SetSettings(methodOf(1));
             d.doc.StylesToMidi(std::vector<int>{0, 1}, folder);
         });
     },
     "Successfully converted 0 styles of 2 selected\nFiles written: 0",
     "Successfully converted 0 styles of 2 selected\nFiles written: 1"},
    {"Pad To MIDI, collected, and its log",
     [](const fs::path& folder) {
         test::PadDocHarness p;
         return opened<test::PadDocHarness>(p, qePads(), "/x/p.pad",
                                            [&](auto& h) { h.doc.PadsToMidi(std::vector<int>{0}, folder); });
     },
     "Successfully converted 0 pads of 1 selected\nFiles written: 0"},
    {"Pad To MIDI, per variation",
     [](const fs::path& folder) {
         test::PadDocHarness p;
         return opened<test::PadDocHarness>(p, qePads(), "/x/p.pad", [&](auto& h) {
             h.doc.SetSettings(methodOf(1));
             h.doc.PadsToMidi(std::vector<int>{0}, folder);
         });
     },
     "Successfully converted 0 pads of 1 selected\nFiles written: 0",
     "Successfully converted 0 pads of 1 selected\nFiles written: 1"},
    {"Style To Text",
     [](const fs::path& folder) {
         return styles(test::smallWqStyleFile('9', 1, "Style"), [&](auto& d) {
             d.ui.focused = 0;
             d.ui.saveFiles.push_back(folder / "Style0.TXT");
             d.doc.OnUtilSty2Txt();
         });
     },
     "Cannot update text description file"},
    {"item list report",
     [](const fs::path& folder) {
         return styles(qeStyles(), [&](auto& d) {
             d.ui.saveFiles.push_back(folder / "s_ItemList.TXT");
             d.doc.OnUtilItemsReport();
         });
     },
     "Cannot open report file"},
    {"Extract Item",
     [](const fs::path& folder) {
         return styles(qeStyles(), [&](auto& d) {
             d.ui.focused = 1;
             d.ui.saveFiles.push_back(folder / "Jazz.WSF");
             d.doc.OnEditExtract();
         });
     },
     ""},
    {"Extract All",
     [](const fs::path& folder) {
         return styles(qeStyles(), [&](auto& d) {
             d.ui.folders.push_back(folder);
             d.doc.OnEditExtractAll();
         });
     },
     "Items extracted: 0 of 2\nNot extracted: Pop.WSF, Jazz.WSF",
     "Items extracted: 1 of 2\nNot extracted: Jazz.WSF"},
};

// The file a message names ("File: ..." line), empty when none
fs::path namedFile(const std::string& message)
{
    const std::string key = "\nFile: ";
    const size_t at = message.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    return fs::path(message.substr(from, message.find('\n', from) - from));
}

TEST(StyOutputFailures, EachFailedOutputNamesItsFileAndTheReasonOnce)
{
    for (const Output& output : kOutputs) {
        // The files the command writes where it can
        test::TempDir good;
        output.run(good.path());
        const std::string written = test::FilesIn(good.path());
        ASSERT_NE(written, "") << output.name;
        for (const OutputFailure& failure : test::kOutputFailures) {
            SCOPED_TRACE(std::string(output.name) + ", " + failure.name);
            test::TempDir dir;
            const std::vector<std::string> messages = test::SplitMessages(
                test::RunUnderOutputFailure(failure, dir.path(), [&](const fs::path& folder) {
                    return test::JoinMessages(output.run(folder));
                }));
            ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
            const std::string& shown = messages[0];
            const fs::path file = namedFile(shown);
            EXPECT_EQ(file.parent_path(), dir / "out") << shown;
            EXPECT_NE(written.find(file.filename().string() + "\n"), std::string::npos) << shown;
            EXPECT_EQ(test::MessagesNaming(messages, file, failure.reason), 1) << shown;
            EXPECT_NE(shown.find(output.alsoSays), std::string::npos) << shown;
            EXPECT_EQ(test::FilesIn(dir / "out"), "") << "nothing half-written";
        }
    }
}

// A file system that fills up after the first file: the message names the
// second file, and the count says that one was written, which is there whole.
TEST(StyOutputFailures, ARunStoppedAtItsSecondFileCountsTheFirst)
{
    for (const Output& output : kOutputs) {
        if (!output.afterTheFirstFile) continue;
        SCOPED_TRACE(output.name);
        test::TempDir good;
        output.run(good.path());
        const std::string written = test::FilesIn(good.path());
        test::TempDir dir;
        const std::vector<std::string> messages = test::SplitMessages(test::RunUnderOutputFailure(
            test::kFullAfterTheFirstFile, dir.path(),
            [&](const fs::path& folder) { return test::JoinMessages(output.run(folder)); }));
        ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
        const std::string& shown = messages[0];
        const fs::path file = namedFile(shown);
        EXPECT_EQ(file.parent_path(), dir / "out") << shown;
        EXPECT_EQ(test::MessagesNaming(messages, file, test::kFullAfterTheFirstFile.reason), 1) << shown;
        EXPECT_NE(shown.find(output.afterTheFirstFile), std::string::npos) << shown;
        // The first file, whole, as the command writes it where it can
        const std::string left = test::FilesIn(dir / "out");
        ASSERT_EQ(std::count(left.begin(), left.end(), '\n'), 1) << left;
        EXPECT_NE(left, file.filename().string() + "\n");
        ASSERT_NE(written.find(left), std::string::npos) << left;
        const std::string name = left.substr(0, left.size() - 1);
        std::vector<uint8_t> bytes, whole;
        EXPECT_EQ(readWholeFile(dir / "out" / name, bytes), FileIoError::None);
        EXPECT_EQ(readWholeFile(good / name, whole), FileIoError::None);
        EXPECT_EQ(bytes, whole) << name;
    }
}

// Style To MIDI and Pad To MIDI with a collector's log they cannot write say
// so as the other commands that write a log: a log the user may not write
// (the program run as the ordinary user) is kept, the user told so before
// the collection, which runs on without it; a disk without room for the log
// (a small file system that holds the collected file alone) names the log
// and the reason under the count, and says that no log is written and that
// a log already there is kept.
TEST(StyOutputFailures, ACollectorsLogThatCannotBeWrittenIsKeptAndSaidSo)
{
    const struct {
        const char* name;
        const char* count; // the count of the run
        std::function<std::vector<std::string>(const fs::path& folder)> run;
        const char* collected;
    } commands[] = {
        {"Style To MIDI", "Successfully converted 1 styles of 1 selected",
         [](const fs::path& folder) {
             return styles(
                 test::dasfImage({test::qeEntry("Pop", 2, 2, 0, test::qeStyleInstance({"Pop", 0, {0, 4}}))}),
                 [&](auto& d) { d.doc.StylesToMidi(std::vector<int>{0}, folder); });
         },
         "Pop_QECOLLECT.MID"},
        {"Pad To MIDI", "Successfully converted 1 pads of 1 selected",
         [](const fs::path& folder) {
             test::PadDocHarness p;
             return opened<test::PadDocHarness>(
                 p, qePads(), "/x/p.pad", [&](auto& h) { h.doc.PadsToMidi(std::vector<int>{0}, folder); });
         },
         "Four_QECOLLECT.MID"},
    };
    enum class Block { ReadOnly, NoRoom, NoRoomEarlierLog };
    const struct {
        const char* name;
        Block block;
    } blocks[] = {{"read-only log", Block::ReadOnly},
                  {"no room for the log", Block::NoRoom},
                  {"no room for the log, an earlier log there", Block::NoRoomEarlierLog}};
    const std::string earlier = "Collecting CV MIDI files to QE4K collected MIDI file\n\nan earlier run\n";
    const auto pagesOf = [](uintmax_t bytes) { return (bytes + 4095) / 4096; };
    std::string unmounted;
    for (const auto& command : commands) {
        // The collected file, for its size
        uintmax_t collectedSize = 0;
        {
            test::TempDir good;
            command.run(good.path());
            collectedSize = fs::file_size(good / command.collected);
        }
        for (const auto& block : blocks) {
            SCOPED_TRACE(std::string(command.name) + ", " + block.name);
            test::TempDir dir;
            const fs::path folder = dir / "out";
            const fs::path log = folder / "CollectQeCVMidi.txt";
            fs::create_directories(folder);
            fs::create_directories(dir / "tmp");
            const bool readOnly = block.block == Block::ReadOnly;
            const bool logThere = block.block != Block::NoRoom;
            if (readOnly) {
                test::writeFile(log, std::vector<uint8_t>(earlier.begin(), earlier.end()));
                test::GiveToOrdinaryUser(dir.path());
                ::chmod(log.c_str(), 0444);
            }
            const std::vector<std::string> shown =
                test::SplitMessages(test::RunInChild(readOnly, [&]() -> std::string {
                    // The chord variations go to a temporary folder of the child's own.
                    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
                    if (!readOnly) {
                        const uintmax_t pages =
                            pagesOf(collectedSize) + (logThere ? pagesOf(earlier.size()) : 0);
                        const std::string size = std::to_string(pages * 4096);
                        if (const std::string why = test::mountSmallTmpfs(folder, size.c_str()); !why.empty())
                            return "SKIP " + why;
                        if (logThere && writeFileAtomically(log, earlier) != FileIoError::None)
                            return "no earlier log";
                    }
                    std::vector<std::string> messages = command.run(folder);
                    std::vector<uint8_t> bytes;
                    messages.push_back("log: " + std::string(readWholeFile(log, bytes) == FileIoError::None
                                                                 ? std::string(bytes.begin(), bytes.end())
                                                                 : "none"));
                    messages.push_back("collected: " +
                                       std::to_string(fs::exists(folder / command.collected)));
                    return test::JoinMessages(messages);
                }));
            if (!shown.empty() && shown[0].rfind("SKIP ", 0) == 0) {
                unmounted = shown[0].substr(5);
                continue;
            }
            const std::string keptLog = "log: " + (logThere ? earlier : std::string("none"));
            if (readOnly) {
                EXPECT_EQ(shown, (std::vector<std::string>{
                                     log.string() + " is read-only. It is kept, and no log is written.",
                                     command.count, keptLog, "collected: 1"}));
                continue;
            }
            EXPECT_EQ(shown, (std::vector<std::string>{
                                 std::string(command.count) + "\nFiles written: 1\n\nFile: " + log.string() +
                                     "\nReason: No space left on the disk\n" +
                                     (logThere ? "It is kept, and no log is written." : "No log is written."),
                                 keptLog, "collected: 1"}));
        }
    }
    if (!unmounted.empty()) {
        test::reportMissingInCi("a small file system to fill (" + unmounted + ")");
        if (!HasFailure()) GTEST_SKIP() << "the rows without room: " << unmounted;
    }
}

} // namespace
} // namespace zib
