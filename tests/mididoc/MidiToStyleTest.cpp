// The MIDI-to-style commands with the real converters on small style files.
#include "mididoc/core/MidiToStyleCommand.h"

#include "mididoc/core/EventListModel.h"
#include "mididoc/core/MidiDocModel.h"
#include "platform/FileIo.h"
#include "tests/mididoc/MidDocTestHelpers.h"
#include "tests/support/RealFixtures.h"
#include "tests/support/StyleMidiBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace zib;
using namespace zib::test;

// Each case pairs a song title and a style series with the default style name expected: the Wq
// series drops a "_COLLECT" suffix and the Qe series drops a "_QECOLLECT" suffix. "_QECOLLECT"
// under Wq stays in the name, only the last extension becomes ".STY", and a title with no dot gets
// ".STY" added.
TEST(MidiToStyle, DefaultNamesDropTheCollectedFilesSuffix)
{
    struct Case {
        const char* title;
        StyleSeries series;
        const char* name;
    };
    for (const Case& c : {Case{"Pop_COLLECT.MID", StyleSeries::Wq, "Pop.STY"},
                          Case{"Pop_QECOLLECT.MID", StyleSeries::Qe, "Pop.STY"},
                          Case{"Pop_QECOLLECT.MID", StyleSeries::Wq, "Pop_QECOLLECT.STY"},
                          Case{"a.b.mid", StyleSeries::Qe, "a.b.STY"}, Case{"NoDot", StyleSeries::Wq, "NoDot.STY"}})
        EXPECT_EQ(MidiToStyleDefaultName(c.title, c.series), c.name) << c.title;
}

// The song's name ends in "_QECOLLECT", so the name offered in the dialog is "Pop.STY". The style
// is written to the chosen target and opened, and the log MIDI2STY.TXT lands beside the song with
// no question asked.
TEST(MidiToStyle, ASuccessfulConversionOpensTheStyle)
{
    TempDir dir;
    StyleMidiBuilder b;
    // A name command at tick 0, then the element and chord commands at tick 1, and one note
    // spanning the first 48 ticks of bar 1, with the song ending at bar 2.
    b.Command(0, "Name: Pop").Command(1, "Element: VAR1").Command(1, "CV: C Major");
    b.NoteSpan(10, b.Bar(1), b.Bar(1) + 48, 36, 100);
    b.EndAt(b.Bar(2));
    DocFixture f(b.Build(), (dir.path() / "Pop_QECOLLECT.mid").string());
    const auto target = dir.path() / "Pop.STY";
    // The fixture's dialog returns this target with model 'F' for the Qe conversion.
    f.dialogs.styleTarget = MidiToStyleTarget{target, 'F'};
    ASSERT_EQ(f.doc->OnUtilMidiToQeSty(), EditResult::Done);
    EXPECT_EQ(f.dialogs.styleNamesSeen, std::vector<std::string>{"Pop.STY"});
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(f.views.openedDocuments, std::vector<std::filesystem::path>{target});
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "MIDI2STY.TXT"));
    EXPECT_TRUE(f.reports.questions.empty());
}

TEST(MidiToStyle, AFailureKeepsTheLogAndAsks)
{
    TempDir dir;
    // The same failing conversion is run twice, answering no and then yes to the question about
    // the log. Only a yes opens the text report in the viewer.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        DocFixture f(smallSong(1), (dir.path() / "Plain.mid").string());
        // The dialog starts from the stored model '9'. The chosen 'M' must then land in both the
        // settings and the profile, even though the conversion fails.
        f.s.settings.DefaultKbdType = '9';
        const auto target = dir.path() / "Plain.STY";
        f.dialogs.styleTarget = MidiToStyleTarget{target, 'M'};
        f.reports.answer = yes;
        EXPECT_EQ(f.doc->OnUtilMidiToSty(), EditResult::Failed);
        // The model chosen is kept, before the conversion ran.
        EXPECT_EQ(f.dialogs.styleModelsSeen, std::vector<uint32_t>{'9'});
        EXPECT_EQ(f.s.settings.DefaultKbdType, 'M');
        EXPECT_EQ(std::get<int32_t>(f.s.profile.values.at("Settings/DefaultKbdType")), 'M');
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "MIDI2STY.TXT"));
        ASSERT_EQ(f.reports.questions.size(), 1u);
        // The question's text keeps its "%s" placeholder; the conversion's error goes in the
        // message's extra text.
        EXPECT_EQ(f.reports.questions[0].uiText, "ERROR! %s");
        EXPECT_EQ(f.reports.questions[0].closing, "Do you want to see TXT report?");
        EXPECT_FALSE(f.reports.questions[0].failedFile) << "a conversion error, no file at fault";
        EXPECT_EQ(f.reports.questions[0].caption, "OnUtilMidiToSty");
        EXPECT_EQ(f.views.viewerTitles, yes ? std::vector<std::string>{"MidiToStyle text report: "}
                                            : std::vector<std::string>{});
        EXPECT_TRUE(f.views.openedDocuments.empty());
    }
    // Cancel: nothing at all
    DocFixture g(smallSong(1));
    // No style target is set in this fixture's dialogs, so the command returns Cancelled.
    EXPECT_EQ(g.doc->OnUtilMidiToQeSty(), EditResult::Cancelled);
}

TEST(MidiToStyle, TheFileDumpGoesBesideTheFileAndIntoTheViewer)
{
    TempDir dir;
    DocFixture f(smallSong(1), (dir.path() / "Song.mid").string());
    // The dump is written as Song.txt beside Song.mid and shown in the viewer.
    ASSERT_EQ(f.doc->OnFileTextDump(), EditResult::Done);
    EXPECT_EQ(f.views.viewerFiles, std::vector<std::filesystem::path>{dir.path() / "Song.txt"});
    EXPECT_EQ(f.views.viewerTitles, std::vector<std::string>{"Midi file text description: "});
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Song.txt"));
    // A viewer that cannot open makes the dump fail, reported as message 59.
    f.views.viewerOk = false;
    EXPECT_EQ(f.doc->OnFileTextDump(), EditResult::Failed);
    EXPECT_TRUE(f.reports.Has(59));
    // Into a chosen file, and a file that cannot be written
    f.dialogs.dumpTarget = dir.path() / "Chosen.TXT";
    EXPECT_EQ(f.doc->OnMidiToText(), EditResult::Done);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Chosen.TXT"));
    // Earlier messages are cleared so that the single-message check below counts only the failing
    // write.
    f.reports.messages.clear();
    // Two missing folders on the path make the write fail with ENOENT.
    f.dialogs.dumpTarget = dir.path() / "no" / "such" / "x.txt";
    EXPECT_EQ(f.doc->OnMidiToText(), EditResult::Failed);
    // One message, naming the file and the system's reason
    ASSERT_EQ(f.reports.messages.size(), 1u);
    EXPECT_EQ(f.reports.messages[0].message, 60);
    ASSERT_TRUE(f.reports.messages[0].failedFile);
    EXPECT_EQ(f.reports.messages[0].failedFile->failure.file, *f.dialogs.dumpTarget);
    EXPECT_EQ(f.reports.messages[0].failedFile->failure.systemError, ENOENT);
}

// The files whose names the song's commands make (its text dump, the event
// list's dump, the conversion log) are asked about before they are written
// (the log as the conversion's log);
// a file the user keeps stays as it was: the dumps do not run, the
// conversion runs without its log.
TEST(MidiToStyle, MadeFilesAreAskedAboutAndKeptWhenTheUserSaysSo)
{
    // The same style song is built afresh for each case and each answer.
    StyleMidiBuilder b;
    b.Command(0, "Name: Pop").Command(1, "Element: VAR1").Command(1, "CV: C Major");
    b.NoteSpan(10, b.Bar(1), b.Bar(1) + 48, 36, 100);
    b.EndAt(b.Bar(2));
    const struct {
        const char* command;
        const char* made;
        const char* caption;
        // kept is the result when the user keeps the file: both dumps are Cancelled, while the
        // conversion still returns Done, without its log.
        EditResult kept;
    } cases[] = {
        {"File Text Dump", "Pop_QECOLLECT.txt", "MIDI File Text Dump", EditResult::Cancelled},
        {"event list dump", "EventListTxtDump.txt", "OnUtilDumpToText", EditResult::Cancelled},
        {"Midi To Qe Style", "MIDI2STY.TXT", "OnUtilMidiToQeSty", EditResult::Done},
    };
    // These four bytes are written before each run, so a file that was kept still holds them
    // afterwards and a replaced one does not.
    const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
    for (const auto& c : cases)
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::string(c.command) + (replace ? " replaced" : " kept"));
            TempDir dir;
            const std::filesystem::path made = dir.path() / c.made;
            // The made file already exists, which is what makes the command ask before writing it.
            ASSERT_EQ(writeFileAtomically(made, mine), FileIoError::None);
            DocFixture f(b.Build(), (dir.path() / "Pop_QECOLLECT.mid").string());
            f.dialogs.replaceMadeFiles = replace;
            f.dialogs.styleTarget = MidiToStyleTarget{dir.path() / "Pop.STY", 'F'};
            EventListModel list(*f.doc);
            // The caption picks which command runs: the file dump, the event list's dump or the Qe
            // conversion.
            const EditResult result = c.caption == std::string("MIDI File Text Dump") ? f.doc->OnFileTextDump()
                                      : c.caption == std::string("OnUtilDumpToText")
                                          ? list.OnUtilDumpToText("Pop")
                                          : f.doc->OnUtilMidiToQeSty();
            // A replaced file always gives Done; a kept one gives the case's own result.
            EXPECT_EQ(result, replace ? EditResult::Done : c.kept);
            // Exactly one question is asked about the made file, naming its path and the command's
            // caption.
            ASSERT_EQ(f.dialogs.madeFilesAsked.size(), 1u);
            EXPECT_EQ(f.dialogs.madeFilesAsked[0].first, made);
            EXPECT_EQ(f.dialogs.madeFilesAsked[0].second, c.caption);
            // The conversion's log is asked about as a log: the one an earlier run left goes without a question.
            EXPECT_EQ(f.dialogs.logsAsked, std::string(c.made) == "MIDI2STY.TXT"
                                               ? std::vector<ProgramLog>{ProgramLog::MidiToStyle}
                                               : std::vector<ProgramLog>{});
            // The file's bytes are unchanged exactly when the user kept it.
            EXPECT_EQ(readFileBytes(made) == mine, !replace);
            if (!replace) {
                // A kept file means nothing new was written, so the viewer opens nothing.
                EXPECT_TRUE(f.views.viewerFiles.empty());
            }
        }
}
