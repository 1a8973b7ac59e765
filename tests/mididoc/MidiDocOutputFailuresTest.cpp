// The song's text dumps, File Text Dump beside the song, Midi To Text into
// a chosen file and the event list's dump beside the song, under a full file system, a folder without write
// permission and a missing folder: one message that names the file and the system's reason, nothing
// half-written left behind.
#include "mididoc/core/EventListModel.h"
#include "mididoc/core/MidiDocMessages.h"
#include "tests/mididoc/MidDocTestHelpers.h"
#include "tests/support/OutputFailures.h"
#include "tests/support/TempDir.h"
#include "ui/core/FileMessages.h"

#include <functional>
#include <gtest/gtest.h>

namespace zib {
namespace {

namespace fs = std::filesystem;

// The event list's dump says "Cannot open report file" whatever failed.
constexpr const char* kEventListDump = "EventListTxtDump.txt";

TEST(MidiDocOutputFailures, ATextDumpThatFailsSaysSoOnceNamingTheFileAndWhy)
{
    struct Output {
        const char* name;
        std::function<EditResult(DocFixture&, const fs::path& folder)> run;
        const char* file = "Song.txt";
    };
    const Output outputs[] = {
        {"File Text Dump",
         [](DocFixture& f, const fs::path& folder) {
             f.Open(smallSong(1), (folder / "Song.mid").string());
             return f.doc->OnFileTextDump();
         }},
        {"Midi To Text",
         [](DocFixture& f, const fs::path& folder) {
             f.Open(smallSong(1), "/songs/Song.mid");
             f.dialogs.dumpTarget = folder / "Song.txt";
             return f.doc->OnMidiToText();
         }},
        {"the event list's dump",
         [](DocFixture& f, const fs::path& folder) {
             f.Open(smallSong(1), (folder / "Song.mid").string());
             return EventListModel(*f.doc).OnUtilDumpToText("Song.mid - Event List");
         },
         kEventListDump},
    };
    for (const Output& output : outputs)
        for (const test::OutputFailure& failure : test::kOutputFailures) {
            SCOPED_TRACE(std::string(output.name) + ", " + failure.name);
            test::TempDir dir;
            const std::vector<std::string> messages = test::SplitMessages(
                test::RunUnderOutputFailure(failure, dir.path(), [&](const fs::path& folder) {
                    DocFixture f;
                    f.dialogs.replaceMadeFiles = true;
                    if (output.run(f, folder) != EditResult::Failed) return std::string("not failed");
                    std::vector<std::string> shown;
                    for (const DocMessage& m : f.reports.messages)
                        shown.push_back(m.failedFile
                                            ? WithFailedFile(std::to_string(m.message), *m.failedFile, 0)
                                            : std::to_string(m.message));
                    return test::JoinMessages(shown);
                }));
            ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
            // A file that cannot be made cannot be opened; one that cannot
            // take the dump whole cannot be updated.
            const int said = failure.kind == test::OutputFailure::Kind::FullFileSystem &&
                                     std::string_view(output.file) != kEventListDump
                                 ? kMsgCannotUpdateDescription
                                 : kMsgCannotOpenReport;
            EXPECT_EQ(messages[0].substr(0, messages[0].find('\n')), std::to_string(said));
            EXPECT_EQ(test::MessagesNaming(messages, dir / "out" / output.file, failure.reason), 1)
                << messages[0];
            EXPECT_EQ(test::FilesIn(dir / "out"), "") << "nothing half-written";
        }
}

} // namespace
} // namespace zib
