// The instrument dialogs in the running program: an instrument is imported
// from a real .INS file through Configure Instruments, related to a port and
// channel, and both files are there, beside the settings file, for the next
// start. One test: the runs share one settings folder.
#include "devices/core/CInstrumentDefs.h"
#include "platform/FileIo.h"
#include "platform/FileProfile.h"
#include "tests/devices/DeviceGuiTest.h"
#include "tests/support/CiRun.h"
#include "tests/support/OutputFailures.h"
#include "tests/support/RealFixtures.h"
#include "tests/support/gui/ZibSession.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zib {
namespace {

using test::ZibRun;
using test::ZibSession;

// Returns the bytes unchanged, so the CRLF line endings survive for the checks below; any read
// failure gives an empty string, and a later find on it fails the check instead of aborting the
// test.
std::string readText(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    if (readWholeFile(path, bytes) != FileIoError::None) return {};
    return std::string(bytes.begin(), bytes.end());
}

// Both GUI tests go through this wrapper with the fixture's own session, so they share one
// settings folder (config()), and a later run in the same test reads what an earlier run wrote.
class InstrumentsGui : public test::DeviceGuiTest {
protected:
    ZibRun run(const std::string& script) { return DeviceGuiTest::run(script, 60); }
};

TEST_F(InstrumentsGui, AddsAnInstrumentFromAnInsFileAndSavesItsRelation)
{
    // The .INS file comes from the real fixtures; when it is absent, reportMissingInCi is called
    // first, and then the test is skipped rather than failed.
    const std::filesystem::path ins = test::realFixturesDir() / "ins" / "K2500.INS";
    if (!std::filesystem::exists(ins)) {
        test::reportMissingInCi("the real instrument file " + ins.string());
        GTEST_SKIP() << "no real .INS file";
    }
    // Relation dialog -> Configure... -> Add... -> file -> Add Instruments.
    const ZibRun r =
        run("menu 32951\n"
            "dialog log 1949; click 1951; log 1950; select 1311 -1; select 1311 9; select 1950 3; "
            "log 1950; ok\n"
            "dialog click 1946; ok\n"
            "dialog path \"" +
            ins.string() +
            "\"\n"
            "dialog log 1948; select 1948 0; ok\n");
    EXPECT_TRUE(r.has("menu 32951"));
    EXPECT_TRUE(r.has("dialog: title=Port - Instrument Relation")) << r.output;
    EXPECT_TRUE(r.has("dialog: title=Configure Instruments"));
    // line() gives an empty string when the import file dialog never appeared, and find on it
    // returns npos, so this one check covers both the dialog and its .ins filter.
    EXPECT_TRUE(r.line("file-dialog: title=Import Instrument")
                    .find("wildcard=Instrument definition files (*.ins)|") != std::string::npos);
    // Before the script's "select 1948 0", the import list holds only the one instrument read from
    // the file, with nothing selected.
    EXPECT_TRUE(r.has("control 1948: selection=-1 items=Kurzweil K2500 enabled=1"));
    // The second "log 1950" comes after the import, so the list has the three supplied entries
    // plus the new one, and the new one sits at index 3, which the script selected.
    EXPECT_TRUE(
        r.has("control 1950: selection=3 items=default|General MIDI|General MIDI Drums|Kurzweil K2500 "
              "enabled=1"));
    // rfind with position 0 tests for a prefix: the value must start with "  1 - ", whatever text
    // follows.
    EXPECT_EQ(r.line("control 1949:").rfind("control 1949: value=  1 - ", 0), 0u) << r.line("control 1949:");
    // An empty message line means no message box appeared at any point in the run.
    EXPECT_TRUE(r.line("message:").empty()) << r.line("message:");

    // The section is matched with its surrounding CRLFs, so the header and its first lines must
    // appear whole and in this order.
    const std::string icf = readText(config() / "Zib.icf");
    EXPECT_NE(icf.find("\r\n[Kurzweil K2500]\r\nController=Standard\r\nPatch[*]=General MIDI\r\n"
                       "Patch[0]=Kurzweil K2500 ROM Bank 1\r\n"),
              std::string::npos)
        << icf;
    // The import adds to the existing definitions and does not replace them.
    EXPECT_NE(icf.find("\r\n[General MIDI Drums]\r\n"), std::string::npos) << "the supplied instruments stay";
    // The key "0,9" is matched between line breaks, so a longer key that ends in the same
    // characters cannot pass.
    EXPECT_NE(readText(config() / "zibinstr.ini").find("\r\n0,9=Kurzweil K2500\r\n"), std::string::npos);

    // The next start reads both files: the instrument is offered, the relation shown.
    const ZibRun again =
        run("menu 32951\ndialog log 1950; select 1311 -1; select 1311 9; log 1950; cancel\n");
    // The first "log 1950" runs before any channel is chosen and shows "default". The second runs
    // after "select 1311 9" and shows index 3, which proves the relation was read back from
    // zibinstr.ini.
    EXPECT_TRUE(
        again.has("control 1950: selection=0 items=default|General MIDI|General MIDI Drums|Kurzweil K2500 "
                  "enabled=1"));
    EXPECT_TRUE(
        again.has("control 1950: selection=3 items=default|General MIDI|General MIDI Drums|Kurzweil K2500 "
                  "enabled=1"));
    // The run was cancelled, so the relation file still holds the entry.
    EXPECT_NE(readText(config() / "zibinstr.ini").find("\r\n0,9=Kurzweil K2500\r\n"), std::string::npos);

    // Without an enabled port the dialog does not open; the relation file,
    // which holds what memory holds, is not written again and keeps them.
    FileProfile settings(session_.settingsFile());
    // These two zero bytes leave no enabled port, unlike the {0, 1} used by the extract test
    // below.
    const uint8_t noPorts[] = {0, 0};
    settings.setBinary("Settings", "UserMidiOutPorts", noPorts);
    const ZibRun closed = run("menu 32951\ndialog ok\n");
    EXPECT_TRUE(
        closed.has("message: title=Port - Instrument Relation text=There are no selected MIDI OUT ports!!!"))
        << closed.line("message:");
    // No dialog line means the dialog never opened after the message.
    EXPECT_TRUE(closed.line("dialog: title=Port - Instrument Relation").empty());
    // The relation stays in the file even though the dialog was refused.
    EXPECT_NE(readText(config() / "zibinstr.ini").find("\r\n0,9=Kurzweil K2500\r\n"), std::string::npos);
}

// Two instruments in the instrument file: B is extracted and removed through
// the tree's commands; "default" cannot be removed.
TEST_F(InstrumentsGui, TreeShowsRemovesAndExtractsInstruments)
{
    // Bank B has two patches and is used by B through Patch[1]. A shares General MIDI for all
    // banks, and B also has one drum entry. The file is written before the run, so the program
    // reads it at start.
    const std::string icf =
        ".Patch Names\r\n[Bank B]\r\n0=B Piano\r\n5=B Organ\r\n.Instrument Definitions\r\n"
        "[default]\r\n[A]\r\nPatch[*]=General MIDI\r\n[B]\r\nPatch[1]=Bank B\r\nDrum[1,0]=1\r\n";
    std::filesystem::create_directories(config());
    ASSERT_EQ(writeFileAtomically(config() / "Zib.icf", icf), FileIoError::None);
    const std::filesystem::path extracted = session_.files() / "b.ins";

    // The click on 1951 opens Configure Instruments, and "cancel" later closes the relation
    // dialog. Going by the checks, 32773 extracts B through the file dialog answered on the last
    // line, and 32777 removes the selected item. The second 32777, aimed at default, must leave it
    // in place.
    const ZibRun r = run("menu 32951\n"
                         "dialog click 1951; cancel\n"
                         "dialog log 1947; select 1947 B; command 32773; command 32777; select 1947 default; "
                         "command 32777; log 1947; ok\n"
                         "dialog path \"" +
                         extracted.string() + "\"\n");
    // There are two tree logs: one before the commands and one after them.
    const auto trees = r.lines("control 1947:");
    ASSERT_EQ(trees.size(), 2u);
    // Each item is logged as depth:label; the prefix pins the order of the root, default's
    // children and A.
    EXPECT_EQ(trees[0].rfind("control 1947: items=0:Instruments|1:default|2:Patch Names|3:(*) - General MIDI|"
                             "2:Note Names|2:Controller Names|3:Standard|1:A|",
                             0),
              0u)
        << trees[0];
    EXPECT_NE(trees[0].find("|1:B|2:Patch Names|3:(*) - General MIDI|3:1 - Bank B|2:Note Names|"),
              std::string::npos)
        << trees[0];
    // Only B must be gone from the second tree.
    EXPECT_EQ(trees[1].find("1:B|"), std::string::npos) << trees[1];
    EXPECT_NE(trees[1].find("1:default|"), std::string::npos) << "default stays";
    // The extract dialog offers both spellings of the extension, with no start folder.
    EXPECT_TRUE(r.has("file-dialog: title=Extract Instrument definition dir= filter=0 "
                      "wildcard=Instrument definition files (*.INS)|*.INS;*.ins"))
        << r.line("file-dialog:");

    // The file lost B at once; the extracted file holds B and reads back as it was.
    const std::string saved = readText(config() / "Zib.icf");
    // A must survive in the saved file while B is absent from it.
    EXPECT_NE(saved.find("\r\n[A]\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("[B]"), std::string::npos);
    const std::string exported = readText(extracted);
    // The extracted file must begin with this header line, including the space before the CRLF.
    EXPECT_EQ(exported.rfind("; Instrument definition file for instrument: B \r\n", 0), 0u) << exported;
    // Names are collected before the selected definitions are loaded, and both passes must report
    // Ok. Each load starts from a lone "default" instrument, as the program holds one.
    auto load = [](const std::string& text) {
        InstrumentArray instruments{std::make_shared<CInsInstrument>("default")};
        CInstrumentDefs defs(instruments);
        EXPECT_EQ(defs.CollectNamesFromText(text), InsFileResult::Ok);
        EXPECT_EQ(defs.LoadSelectedFromText(text), InsFileResult::Ok);
        return instruments;
    };
    const InstrumentArray before = load(icf);
    const InstrumentArray after = load(exported);
    // FindInstrument gives a negative index when the name is absent; B is known to be in the
    // test's own text, and at() would throw on a bad index.
    const CInsInstrument& b = *before.at(size_t(FindInstrument(before, "B")));
    ASSERT_GE(FindInstrument(after, "B"), 0);
    const CInsInstrument& back = *after.at(size_t(FindInstrument(after, "B")));
    // The patch lists are compared pairwise by name and contents, so bank B's two entries must
    // read back unchanged.
    ASSERT_EQ(back.patchLists.size(), b.patchLists.size());
    for (size_t i = 0; i < b.patchLists.size(); ++i) {
        EXPECT_EQ(back.patchLists[i].name, b.patchLists[i].name);
        EXPECT_EQ(back.patchLists[i].names, b.patchLists[i].names);
    }
    // The single Drum[1,0] line gives one drum entry.
    EXPECT_EQ(back.drums.size(), 1u);
}

// The tree's Extract onto a full file system, into a folder without write
// permission and into a missing one: one message that names the file and the
// system's reason; nothing written.
TEST_F(InstrumentsGui, AnExtractThatCannotBeWrittenNamesTheFileAndWhy)
{
    using Kind = test::OutputFailure::Kind;
    // Each failure kind gets a fresh session with its own settings, with one port enabled so the
    // dialog opens.
    for (const test::OutputFailure& failure : test::kOutputFailures) {
        SCOPED_TRACE(failure.name);
        ZibSession session;
        FileProfile settings(session.settingsFile());
        settings.setString("Settings", "Author", "Tester");
        const uint8_t ports[] = {0, 1};
        settings.setBinary("Settings", "UserMidiOutPorts", ports);
        const std::filesystem::path config = session.settingsFile().parent_path();
        ASSERT_EQ(writeFileAtomically(config / "Zib.icf", std::string_view(".Instrument Definitions\r\n[default]\r\n[B]\r\n")),
                  FileIoError::None);
        const std::filesystem::path out = session.files() / "out";
        const std::filesystem::path seeds = session.files() / "seeds";
        // For FolderMissing, out is never created, so the extract target's folder does not exist.
        if (failure.kind != Kind::FolderMissing) std::filesystem::create_directories(out);
        if (failure.kind == Kind::FullFileSystem) {
            // A file system of one page, which its one small file fills
            std::filesystem::create_directories(seeds);
            ASSERT_EQ(writeFileAtomically(seeds / "seed", std::string_view("x")), FileIoError::None);
            session.startThrough(ZibSession::onSmallFileSystem(out, seeds, 1));
        } else if (failure.kind == Kind::FolderNotWritable) {
            ::chmod(out.c_str(), 0555);
            session.runAsOrdinaryUser();
        }
        const std::filesystem::path extracted = out / "b.ins";
        // The "dialog ok" after the path dismisses the error message, and log-exists then reports
        // whether the target appeared.
        const ZibRun r = session.runChecked("menu 32951\n"
                                            "dialog click 1951; cancel\n"
                                            "dialog select 1947 B; command 32773; ok\n"
                                            "dialog path \"" +
                                                extracted.string() +
                                                "\"\n"
                                                "dialog ok\n"
                                                "log-exists " +
                                                extracted.string() + "\n",
                                            60);
        ::chmod(out.c_str(), 0755);
        // Exactly one message is expected, naming the path and the reason from the failure table;
        // its line breaks are logged as \n escapes.
        EXPECT_EQ(r.lines("message: "),
                  std::vector<std::string>{"message: title=OnExtractItem text=Error - Cannot open output file\\n\\nFile: " +
                                           extracted.string() + "\\nReason: " + failure.reason});
        // A 0 means nothing was left behind, not even a partial file.
        EXPECT_EQ(r.lines("exists "), std::vector<std::string>{"exists " + extracted.string() + " 0"});
    }
}

} // namespace
} // namespace zib
