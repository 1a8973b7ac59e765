// The utilities of the style list in the real program: Style To MIDI with
// the overwrite answers, the playback console, event cleaning, the dumps
// and report, and the Qe-track to Wq-track setting.
#include "tests/docs/style/gui/StyleGuiFixture.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/WqImageBuilder.h"

#include <algorithm>
#include <filesystem>

namespace zib {
namespace {

using test::StyleGui;
using test::WqEv;
using test::ZibRun;
using Bytes = std::vector<uint8_t>;

// A song of one note on `channel`.
Bytes oneNoteSong(int channel)
{
    test::SmfBuilder smf(1, 96);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2);
    smf.AddTrack().NoteOn(0, channel, 60, 100).NoteOff(96, channel, 60);
    return smf.Build();
}

Bytes rockAndBeatFile()
{
    return test::wqStyleFile('9', {test::smallWq8Image("Rock"), test::smallWq8Image("Beat")});
}

TEST_F(StyleGui, StyleToMidiAsksBeforeOverwritingACollectedFile)
{
    // Setting 0 makes the conversion collect each style into one file, as the _COLLECT names
    // checked below show.
    FileProfile(session_.settingsFile()).setInt("Settings", "StyToMidiType", 0);
    const std::string sty = file("wq8.sty", rockAndBeatFile());
    const std::string out = (session_.files() / "midi").string();
    std::filesystem::create_directories(out);
    // The dialog lines come before the menu command that opens the dialogs, so they are queued
    // answers; the same row selection and folder are reused by every run below.
    const std::string toMidi = "select-rows 0,1 0\ndialog set 106 " + out + " ; click 107\n";
    // The folder is still empty on this first run, so no overwrite question can come, and both
    // styles must convert.
    const ZibRun first = run(toMidi + "dialog ok\nmenu 32803\n", {sty});
    EXPECT_TRUE(first.has("message: title=DumpStyleToMidi text=Successfully converted 2 styles of 2 selected"))
        << logOf(first);
    EXPECT_TRUE(std::filesystem::exists(out + "/Rock_COLLECT.mid"));
    EXPECT_TRUE(std::filesystem::exists(out + "/Beat_COLLECT.mid"));

    // Each case gives the answers to the overwrite questions, the styles expected to convert and
    // the questions expected. "no" then "yes" skips Rock, writes Beat and asks twice, so 1
    // converted with 2 questions. "cancel" stops at the first question, so 0 with 1. Clicking 1085
    // answers once and both convert, so 2 with 1.
    const struct {
        std::string answers;
        int converted;
        size_t questions;
    } runs[] = {
        {"dialog no\ndialog yes\n", 1, 2},
        {"dialog cancel\n", 0, 1},
        {"dialog click 1085\n", 2, 1},
    };
    // Nothing deletes the two files from the first run, so every case starts with both collected
    // files already present.
    for (const auto& c : runs) {
        const ZibRun r = run(toMidi + c.answers + "dialog ok\nmenu 32803\n", {sty});
        EXPECT_TRUE(r.has("message: title=DumpStyleToMidi text=Successfully converted " + std::to_string(c.converted) +
                          " styles of 2 selected"))
            << logOf(r);
        // The count of questions is what tells a single blanket answer from one answer per file.
        EXPECT_EQ(r.lines("dialog: title=Confirm File Overwrite").size(), c.questions) << logOf(r);
    }
}

// A collected file that is open in the program is left alone, with a
// message: the song's next save would write over the conversion. The other
// style converts.
TEST_F(StyleGui, StyleToMidiLeavesAFileThatIsOpenAlone)
{
    // The setup matches the previous test: collected output, the same folder and the same
    // selection script.
    FileProfile(session_.settingsFile()).setInt("Settings", "StyToMidiType", 0);
    const std::string sty = file("wq8.sty", rockAndBeatFile());
    const std::filesystem::path out = session_.files() / "midi";
    std::filesystem::create_directories(out);
    const std::string toMidi = "select-rows 0,1 0\ndialog set 106 " + out.string() + " ; click 107\n";
    const ZibRun first = run(toMidi + "dialog ok\nmenu 32803\n", {sty});
    const std::string song = (out / "Rock_COLLECT.mid").string();
    const std::vector<uint8_t> before = read(song);
    ASSERT_FALSE(before.empty()) << logOf(first);
    // Only Rock's file stays. An overwrite question for Beat would mix into the message being
    // tested, and the assertions below expect none.
    std::filesystem::remove(out / "Beat_COLLECT.mid");

    // The collected song is opened as a document before the style file, so it is the file that is
    // open in the program when the conversion reaches it.
    const ZibRun r = run(toMidi + "dialog ok\ndialog ok\nmenu 32803\n", {song, sty});
    const std::string log = logOf(r);
    // rfind with position 0 tests whether the line starts with this text, so the message may carry
    // more words after it.
    EXPECT_EQ(r.line("message: title=Zib text=")
                  .rfind("message: title=Zib text=" + song + " is open in another window.", 0),
              0u)
        << log;
    EXPECT_TRUE(r.has("message: title=DumpStyleToMidi text=Successfully converted 1 styles of 2 selected"))
        << log;
    EXPECT_TRUE(r.lines("dialog: title=Confirm File Overwrite").empty()) << log;
    // Byte equality proves the open song's file was not rewritten.
    EXPECT_EQ(read(song), before);
    // Beat's file was deleted above, so its presence again proves the other style still converted.
    EXPECT_TRUE(std::filesystem::exists(out / "Beat_COLLECT.mid"));
}

// Qe styles and pads as MIDI files: one per chord variation, or collected
// with the style's information.
TEST_F(StyleGui, QeStylesAndPadsToMidiPerCvAndCollected)
{
    const std::string sty = file("qe.sty", test::dasfImage({test::qeEntry(
                                               "Pop", 2, 2, 0, test::qeStyleInstance({"Pop", 0, {0, 4}}))}));
    const std::string pad = file("pads.pad", test::dasfImage({test::qeEntry(
                                                 "Pad1", 9, 0, 0, test::qeStyleInstance({"Pad1", 1, {0}, 0, true}))}));
    const std::filesystem::path perCv = session_.files() / "percv";
    const std::filesystem::path collected = session_.files() / "collected";
    std::filesystem::create_directories(perCv);
    std::filesystem::create_directories(collected);
    // One helper serves both menu commands, styles through 32803 and pads through 33029, as the
    // messages checked below report.
    const auto toMidi = [&](const std::filesystem::path& folder, int command, const std::string& doc) {
        return run("select-rows 0 0\ndialog set 106 " + folder.string() + " ; click 107\ndialog ok\nmenu " +
                       std::to_string(command) + "\n",
                   {doc});
    };
    // Setting 1 gives one MIDI file per chord variation, so the style yields Pop_V11.mid and
    // Pop_I11.mid.
    FileProfile(session_.settingsFile()).setInt("Settings", "StyToMidiType", 1);
    const ZibRun styles = toMidi(perCv, 32803, sty);
    const ZibRun pads = toMidi(perCv, 33029, pad);
    EXPECT_TRUE(std::filesystem::exists(perCv / "Pop_V11.mid")) << logOf(styles);
    EXPECT_TRUE(std::filesystem::exists(perCv / "Pop_I11.mid")) << logOf(styles);
    EXPECT_TRUE(styles.has("message: title=DumpStyleToMidi text=Successfully converted 1 styles of 1 selected"))
        << logOf(styles);
    EXPECT_TRUE(pads.has("message: title=DumpStyleToMidi text=Successfully converted 1 pads of 1 selected")) << logOf(pads);

    // Collected: the temporary chord-variation files never reach the chosen
    // folder, so a song of such a name stays as it was, open in a tab or
    // not, without a word; the collector's log of the style's run is
    // replaced by the pad's run without a question.
    FileProfile(session_.settingsFile()).setInt("Settings", "StyToMidiType", 0);
    // These songs carry the temporary names the collector uses and sit in the chosen folder. Pop's
    // is also opened in a tab, so both cases of the comment above are covered.
    const std::string popTmp = file("collected/Pop_tmp_V11.mid", oneNoteSong(0));
    const std::string padTmp = file("collected/Pad1_tmp_V11.mid", oneNoteSong(1));
    const std::vector<uint8_t> popBefore = read(popTmp), padBefore = read(padTmp);
    ASSERT_FALSE(popBefore.empty());
    // popTmp is opened first and is a document too, so the style window has to be made active
    // before rows are selected.
    const ZibRun collect =
        run("activate-child qe.sty\nselect-rows 0 0\ndialog set 106 " + collected.string() +
                " ; click 107\ndialog ok\nmenu 32803\n",
            {popTmp, sty});
    // Exactly one message is expected, with no warning about the open song and no question.
    EXPECT_EQ(collect.lines("message: "),
              std::vector<std::string>{"message: title=DumpStyleToMidi text=Successfully converted 1 styles of 1 selected"})
        << logOf(collect);
    EXPECT_TRUE(std::filesystem::exists(collected / "Pop_QECOLLECT.MID")) << logOf(collect);
    // The collector's log must exist after the style's run for the later check that it was
    // replaced to mean anything.
    const std::vector<uint8_t> log = read((collected / "CollectQeCVMidi.txt").string());
    EXPECT_FALSE(log.empty());
    const ZibRun padCollect = run("select-rows 0 0\ndialog set 106 " + collected.string() +
                                      " ; click 107\ndialog ok\nmenu 33029\n",
                                  {pad});
    // The pad's run finds the style's log in the folder, yet it asks nothing about replacing it.
    EXPECT_EQ(padCollect.lines("dialog: title=Confirm File Overwrite").size(), 0u) << logOf(padCollect);
    EXPECT_EQ(padCollect.lines("message: "),
              std::vector<std::string>{"message: title=DumpStyleToMidi text=Successfully converted 1 pads of 1 selected"})
        << logOf(padCollect);
    EXPECT_TRUE(std::filesystem::exists(collected / "Pad1_QECOLLECT.MID")) << logOf(padCollect);
    const std::vector<uint8_t> padLog = read((collected / "CollectQeCVMidi.txt").string());
    const std::string padName = "Pad1_tmp_V11", popName = "Pop_tmp_V11";
    // The log names the pad's temporary file and not the style's, so its earlier content was
    // replaced, not appended to.
    EXPECT_NE(std::search(padLog.begin(), padLog.end(), padName.begin(), padName.end()), padLog.end());
    EXPECT_EQ(std::search(padLog.begin(), padLog.end(), popName.begin(), popName.end()), padLog.end());
    // Both placed songs keep their bytes, whether or not they were open.
    EXPECT_EQ(read(popTmp), popBefore);
    EXPECT_EQ(read(padTmp), padBefore);
    // No temporary file of the second chord variation is left behind in the chosen folder either.
    for (const char* name : {"Pop_tmp_I11.mid", "Pad1_tmp_I11.mid"})
        EXPECT_FALSE(std::filesystem::exists(collected / name)) << name;
}

TEST_F(StyleGui, PlaybackOpensTheConsoleOnTheSelectedStyle)
{
    // The helper takes the name, a number and the chord variations, the same instance shape used
    // in the Qe MIDI test above.
    const std::string qe = file("pop.sty", test::dasfImage({test::qeEntry("Pop", 2, 2, 0,
                                                                          test::qeStyleInstance({"Pop", 0, {0, 4}}))}));
    // A Qe9z style plays in the Qe4k layout.
    const std::string nine = file("nine.sty", test::dasfImage({test::qeEntry(
                                                   "Pop", 2, 2, 0, test::qeStyleInstance({"Pop", 1, {0, 10}}))}));
    const std::string wq = file("wq8.sty", rockAndBeatFile());
    // The same script runs on a Qe style, a Qe9z style and a Wq style.
    for (const std::string& sty : {qe, nine, wq}) {
        // The menu command is tried once before any row is selected, and its state is logged as
        // disabled. After the selection it opens the console, whose Start control is logged before
        // Cancel closes it.
        const ZibRun r = run("menu 32784\nselect-rows 0 0\ndialog log 1808 ; cancel\nmenu 32784\n", {sty});
        EXPECT_TRUE(r.has("menu 32784 disabled")) << "nothing selected: " << logOf(r);
        // The title names the selected row 0: Rock for the Wq file, whose first style is Rock, and
        // Pop for both Qe files.
        EXPECT_TRUE(r.line("dialog: title=Style Playback Simulator - ").find(sty == wq ? "Rock" : "Pop") !=
                    std::string::npos)
            << logOf(r);
        EXPECT_TRUE(r.has("control 1808: label=Start enabled=1")) << logOf(r);
    }
}

TEST_F(StyleGui, CleaningRemovesTheChosenEventsOfTheSelectedStyles)
{
    // One sequence holds a note, controller 7 at tick 10, controller 10 at tick 20 and an end
    // event, so the test can see that only one of the two controllers goes.
    const Bytes style = test::WqImageBuilder('9')
                            .name("Ctl")
                            .cv(0, 0, 0, 1)
                            .slot(0, 0, 0,
                                  {WqEv::note(0, 36, 100, 96), WqEv::control(10, 7, 90), WqEv::control(20, 10, 64),
                                   WqEv::end(0)})
                            .build();
    const std::string sty = file("ctl.sty", test::wqStyleFile('9', {style}));
    // Control 1955 is logged before and after checkbox 1953 is checked. Its eighth entry is then
    // selected before OK.
    const ZibRun r = run("select-rows 0 0\n"
                         "dialog log 1955 ; check 1953 1 ; log 1955 ; select 1955 8 ; ok\n"
                         "dialog ok\n"
                         "menu 32801\n"
                         "log-list 1\n"
                         "dialog no\n", // the cleaned style is left unsaved as the program ends
                         {sty});
    const std::string log = logOf(r);
    EXPECT_TRUE(r.has("dialog: title=Clean certain events from style sequences")) << log;
    const auto states = r.lines("control 1955:");
    // There must be exactly two logs of 1955, one from before the check and one from after it.
    ASSERT_EQ(states.size(), 2u) << log;
    EXPECT_NE(states[0].find("enabled=0"), std::string::npos) << "only with Control events";
    EXPECT_NE(states[1].find("enabled=1"), std::string::npos);
    EXPECT_TRUE(r.has("message: title=Zib text=Successfully cleaned 1 items")) << log;
    // Controller 7 went, controller 10 stayed: 4 bytes less.
    EXPECT_NE(log.find("row 0: Ctl|U11|" + std::to_string(style.size() - 4) + "|"), std::string::npos) << log;
}

TEST_F(StyleGui, DumpsAndTheItemListReport)
{
    const std::string sty = file("wq8.sty", rockAndBeatFile());
    const std::string dump = (session_.files() / "Rock.TXT").string();
    const std::string report = (session_.files() / "list.TXT").string();
    // Each dialog path line comes before the menu command whose file dialog it answers. 32798
    // needs none, because it names its own file.
    const ZibRun r = run("select-rows 0 0\n"
                         "dialog path " + dump + "\nmenu 32797\n"
                         "dialog path " + report + "\nmenu 32800\n"
                         "menu 32798\n"
                         "log-frame\n",
                         {sty});
    const Bytes dumped = read(dump);
    const Bytes listed = read(report);
    // Each file is searched for the heading its command writes, so the two outputs cannot have
    // been swapped.
    EXPECT_NE(std::string(dumped.begin(), dumped.end()).find("Wqstyle Dump Report"), std::string::npos) << logOf(r);
    EXPECT_NE(std::string(listed.begin(), listed.end()).find("Zibwerk items list"), std::string::npos);
    // The frame log after 32798 shows the text viewer opened.
    EXPECT_NE(r.line("frame:").find("kind=16"), std::string::npos) << "the text viewer: " << logOf(r);
}

// The Text Dump's file is named after the style, beside the style's file: a
// user's file of that name is asked about, and No leaves it and shows nothing.
TEST_F(StyleGui, TextDumpAsksBeforeReplacingAFileOfItsName)
{
    const std::string sty = file("wq8.sty", rockAndBeatFile());
    // A five-byte user file takes the name the dump will want, in the style's folder.
    const Bytes notes{'n', 'o', 't', 'e', 's'};
    const std::string dump = file("Rock.txt", notes);
    const std::string steps = "select-rows 0 0\nmenu 32798\nlog-frame\n";

    // Each run starts the program afresh with its answer queued before the steps, so exactly one
    // question is expected each time.
    const ZibRun no = run("dialog no\n" + steps, {sty});
    EXPECT_EQ(no.lines("dialog: title=Confirm File Overwrite").size(), 1u) << logOf(no);
    EXPECT_EQ(read(dump), notes);
    // With No, neither the file nor the viewer changes.
    EXPECT_EQ(no.line("frame:").find("kind=16"), std::string::npos) << "no text viewer: " << logOf(no);

    // The notes file from the No run is still there, so Yes faces the same question and replaces
    // it with the dump.
    const ZibRun yes = run("dialog yes\n" + steps, {sty});
    EXPECT_EQ(yes.lines("dialog: title=Confirm File Overwrite").size(), 1u) << logOf(yes);
    const Bytes dumped = read(dump);
    EXPECT_NE(std::string(dumped.begin(), dumped.end()).find("Wqstyle Dump Report"), std::string::npos);
    EXPECT_NE(yes.line("frame:").find("kind=16"), std::string::npos) << "the text viewer: " << logOf(yes);
}

TEST_F(StyleGui, QeTrackToWqTrackSettingKeepsWhatNoButtonNames)
{
    // (The settings keep only 0-6; 0 names no button.)
    FileProfile(session_.settingsFile()).setInt("Settings", "QeTrackToWqTrack", 0);
    // Both logged buttons must show unchecked, because 0 names no button. OK with nothing checked
    // must then store 0 again.
    const ZibRun none = run("dialog log 2201 ; log 2206 ; ok\nmenu 32898\n");
    EXPECT_TRUE(none.has("control 2201: label=Acc1, Acc2, Acc3 checked=0 enabled=1")) << logOf(none);
    EXPECT_TRUE(none.has("control 2206: label=Acc3, Acc4, Acc5 checked=0 enabled=1"));
    EXPECT_EQ(FileProfile(session_.settingsFile()).getInt("Settings", "QeTrackToWqTrack"), 0);

    // This run starts from the 0 just stored, so the 4 read below can only come from checking
    // 2204.
    const ZibRun chosen = run("dialog check 2204 1 ; log 2204 ; log 2201 ; ok\nmenu 32898\n");
    EXPECT_EQ(FileProfile(session_.settingsFile()).getInt("Settings", "QeTrackToWqTrack"), 4) << logOf(chosen);
}

} // namespace
} // namespace zib
