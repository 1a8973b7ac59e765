// The song's text dumps, File Text Dump beside the song, Midi To Text into
// a chosen file and the event list's dump beside the song, and the MIDI-to-style
// conversions' styles and logs, under a full file system, a folder without write
// permission and a missing folder: one message that names the file and the system's reason, nothing
// half-written left behind.
#include "mididoc/core/EventListModel.h"
#include "mididoc/core/MidiDocMessages.h"
#include "mididoc/core/MidiDocModel.h"
#include "tests/mididoc/MidDocTestHelpers.h"
#include "tests/support/OutputFailures.h"
#include "tests/support/StyleMidiBuilder.h"
#include "tests/support/TempDir.h"
#include "ui/core/FileMessages.h"

#include <functional>
#include <gtest/gtest.h>

namespace zib {
namespace {

namespace fs = std::filesystem;
using test::DocFixture;
using test::smallSong;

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

// A box as the program shows it, in English: the text (a numbered message
// as its number), the failed file's lines, the closing question.
std::string shown(const DocMessage& m)
{
    std::string text = m.message != DocMessage::kNoMessage ? std::to_string(m.message) : m.uiText;
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, m.extra);
    if (m.failedFile) text = WithFailedFile(text, *m.failedFile, 0);
    if (!m.closing.empty()) text += "\n\n" + m.closing;
    return text;
}

// Midi To Qe Style and Midi To Wq Style, their style and their log each in
// the folder that fails, the other in one that does not: one box naming the
// file and the system's reason. A style that cannot be written leaves the
// question about the log; a log that cannot be written leaves the style
// written and opened. Nothing half-written either way.
TEST(MidiDocOutputFailures, AMidiToStyleConversionNamesTheStyleOrLogItCouldNotWrite)
{
    const struct {
        const char* name;
        bool qe;
        std::vector<uint8_t> song;
    } commands[] = {
        {"Midi To Qe Style", true,
         [] {
             test::StyleMidiBuilder b;
             b.Command(0, "Name: Pop").Command(1, "Element: VAR1").Command(1, "CV: C Major");
             b.NoteSpan(10, b.Bar(1), b.Bar(1) + 48, 36, 100);
             return b.EndAt(b.Bar(2)).Build();
         }()},
        {"Midi To Wq Style", false,
         [] {
             constexpr int kText = test::StyleMidiBuilder::kText;
             test::StyleMidiBuilder b;
             b.Command(0, "Name: Pop", kText).Command(b.Bar(1), "Element: VAR1", kText);
             b.Command(b.Bar(1), "CV: CMajor", kText);
             b.NoteSpan(10, b.Bar(1), b.Bar(1) + 48, 36, 100);
             return b.EndAt(b.Bar(2)).Build();
         }()},
    };
    for (const auto& command : commands)
        for (const bool styleFails : {true, false})
            for (const test::OutputFailure& failure : test::kOutputFailures) {
                SCOPED_TRACE(std::string(command.name) + (styleFails ? ", its style, " : ", its log, ") +
                             failure.name);
                test::TempDir dir;
                const fs::path good = dir / "good";
                fs::create_directories(good);
                const fs::path out = dir / "out";
                // The song's folder takes the log; the style goes where the user chose.
                const fs::path songFolder = styleFails ? good : out;
                const fs::path style = (styleFails ? out : good) / "Pop.STY";
                const fs::path log = songFolder / "MIDI2STY.TXT";
                const std::vector<std::string> boxes = test::SplitMessages(
                    test::RunUnderOutputFailure(failure, dir.path(), [&](const fs::path&) {
                        DocFixture f;
                        f.Open(command.song, (songFolder / "Pop.mid").string());
                        f.s.settings.DefaultKbdType = 'M';
                        f.dialogs.styleTarget = MidiToStyleTarget{style, command.qe ? uint32_t('F') : uint32_t('M')};
                        const EditResult result = command.qe ? f.doc->OnUtilMidiToQeSty() : f.doc->OnUtilMidiToSty();
                        std::vector<std::string> said;
                        for (const DocMessage& m : f.reports.messages)
                            said.push_back(m.caption + ": " + shown(m));
                        for (const DocMessage& m : f.reports.questions)
                            said.push_back(m.caption + "? " + shown(m));
                        for (const fs::path& opened : f.views.openedDocuments)
                            said.push_back("opened " + opened.string());
                        said.push_back(result == EditResult::Done ? "done" : "failed");
                        return test::JoinMessages(said);
                    }));
                const std::string caption = command.qe ? "OnUtilMidiToQeSty" : "OnUtilMidiToSty";
                const std::string named = "\n\nFile: " + (styleFails ? style : log).string() + "\nReason: " +
                                          failure.reason;
                if (styleFails) {
                    EXPECT_EQ(boxes, (std::vector<std::string>{
                                         caption + "? ERROR! CMidiFile error: 121 - Cannot save style data to output "
                                                   "file" +
                                             named + "\n\nDo you want to see TXT report?",
                                         "failed"}));
                    EXPECT_TRUE(fs::exists(log)) << "the log beside the song";
                } else {
                    EXPECT_EQ(boxes, (std::vector<std::string>{caption + ": Cannot open output file MIDI2STY.TXT" + named,
                                                               "opened " + style.string(), "done"}));
                    EXPECT_TRUE(fs::exists(style)) << "the style is written";
                }
                EXPECT_EQ(test::FilesIn(out), "") << "nothing half-written";
            }
}

} // namespace
} // namespace zib
