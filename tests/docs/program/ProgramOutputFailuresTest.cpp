// Extract Item and Extract All of a program file under a full file system, a
// folder without write permission and a missing folder: one message that
// names the file and the system's reason, and for Extract All how many items
// were extracted and which were not, also when the disk fills up after the
// first; nothing half-written left behind.
#include "tests/docs/program/PcgTestDoc.h"
#include "tests/support/OutputFailures.h"
#include "tests/support/PcgFileBuilder.h"

#include <functional>
#include <gtest/gtest.h>

namespace zib {
namespace {

namespace fs = std::filesystem;

// Runs `command` on a program file whose first items are "Held" and "Free"; the
// messages it gave, as shown
std::string runOnPrograms(const std::function<void(test::PcgTestDoc&)>& command)
{
    test::PcgTestDoc t;
    if (!t.open("a.pcg", test::WqPcgBuilder('9')
                             .program(0, test::wqProgramRecord('9', "Held"))
                             .program(1, test::wqProgramRecord('9', "Free"))
                             .image()))
        return "not opened";
    t.port.clear();
    command(t);
    std::vector<std::string> shown;
    for (const auto& said : t.port.messages)
        shown.push_back(said.shown);
    return test::JoinMessages(shown);
}

TEST(ProgramOutputFailures, ExtractNamesTheFileTheReasonAndWhatWasNotExtracted)
{
    struct Output {
        const char* name;
        std::function<void(test::PcgTestDoc&, const fs::path& folder)> run;
        const char* file;
        const char* alsoSays;
        // What it says when its second file fails, the first written
        const char* afterTheFirstFile = nullptr;
    };
    const Output outputs[] = {
        {"Extract Item",
         [](test::PcgTestDoc& t, const fs::path& folder) {
             t.select({0}, 0);
             t.port.saveAnswers.push_back((folder / "Held.WPF").string());
             t.doc.OnEditExtract();
         },
         "Held.WPF", "\n\nFile: "},
        {"Extract All",
         [](test::PcgTestDoc& t, const fs::path& folder) {
             t.port.folderAnswers.push_back(folder.string());
             t.doc.OnEditExtractAll();
         },
         // A Wq program file holds all its 64 programs
         "Held.WPF", "Items extracted: 0 of 64\nNot extracted: Held.WPF, Free.WPF, Prog3.WPF, ",
         "Items extracted: 1 of 64\nNot extracted: Free.WPF, Prog3.WPF, "},
    };
    for (const Output& output : outputs)
        for (const test::OutputFailure& failure : test::kOutputFailures) {
            SCOPED_TRACE(std::string(output.name) + ", " + failure.name);
            test::TempDir dir;
            const std::vector<std::string> messages = test::SplitMessages(
                test::RunUnderOutputFailure(failure, dir.path(), [&](const fs::path& folder) {
                    return runOnPrograms([&](test::PcgTestDoc& t) { output.run(t, folder); });
                }));
            ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
            EXPECT_EQ(test::MessagesNaming(messages, dir / "out" / output.file, failure.reason), 1)
                << messages[0];
            EXPECT_NE(messages[0].find(output.alsoSays), std::string::npos) << messages[0];
            EXPECT_EQ(test::FilesIn(dir / "out"), "") << "nothing half-written";
        }
    // The disk fills up after the first file: the second is named, the first
    // counted, and there
    for (const Output& output : outputs) {
        if (!output.afterTheFirstFile) continue;
        SCOPED_TRACE(std::string(output.name) + ", " + test::kFullAfterTheFirstFile.name);
        test::TempDir dir;
        const std::vector<std::string> messages = test::SplitMessages(
            test::RunUnderOutputFailure(test::kFullAfterTheFirstFile, dir.path(), [&](const fs::path& folder) {
                return runOnPrograms([&](test::PcgTestDoc& t) { output.run(t, folder); });
            }));
        ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
        EXPECT_EQ(test::MessagesNaming(messages, dir / "out" / "Free.WPF", test::kFullAfterTheFirstFile.reason), 1)
            << messages[0];
        EXPECT_NE(messages[0].find(output.afterTheFirstFile), std::string::npos) << messages[0];
        EXPECT_EQ(test::FilesIn(dir / "out"), std::string(output.file) + "\n");
    }
}

} // namespace
} // namespace zib
