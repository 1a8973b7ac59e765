#include "docs/style/core/CZibStyDoc.h"
#include "docs/style/core/StyleMidiExport.h"

#include "midi/ValueTexts.h"
#include "platform/ByteCursor.h"
#include "platform/FileIo.h"
#include "styles/CMidiCollect.h"
#include "styles/CMidiToQeStyConverter.h"
#include "styles/CMidiToWqStyConverter.h"
#include "styles/CWqStyleData.h"
#include "styles/CWqStyleFile.h"
#include "tests/docs/style/StyDocHarness.h"
#include "tests/support/QeEditorStyleBuilder.h"
#include "tests/support/QeStyleContents.h"
#include "tests/support/RealFixtures.h"
#include "tests/support/RealStyles.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/SystemCallSeam.h"
#include "tests/support/TempDir.h"
#include "tests/support/WqImageBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace zib {
namespace {

using Doc = test::StyDocHarness;
using test::WqEv;

// A Wq style: VAR1 CV1 (DRUM, BASS), VAR1 CV3 (BASS, 2 bars of 3/4), END2 CV2 (ACC3).
std::vector<uint8_t> wqStyle(const std::string& name)
{
    test::WqImageBuilder b = test::WqImageBuilder::fromEmptyItem('9');
    b.name(name).tempo(120).timeSig(19).track(0, 0x0200, 100, 15).track(2, 0x0021, 90, 15).track(5, 0x0005, 80, 15);
    b.cv(0, 0, 0, 1).cv(0, 2, 5, 2).cv(7, 1, 2, 1);
    std::array<uint8_t, 20> table{};
    table[1] = 2;
    b.chordTable(0, table);
    b.chordTable(7, std::array<uint8_t, 20>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    b.slot(0, 0, 0, {WqEv::bar(0), WqEv::note(0, 36, 100, 48), WqEv::note(192, 38, 100, 48), WqEv::end(0)});
    b.slot(0, 0, 2, {WqEv::bar(0), WqEv::note(0, 40, 90, 96), WqEv::end(0)});
    b.slot(0, 2, 2, {WqEv::bar(0, 18), WqEv::note(0, 43, 90, 96), WqEv::bar(1, 18), WqEv::note(0, 45, 90, 96), WqEv::end(1)});
    b.slot(7, 1, 5, {WqEv::bar(0), WqEv::note(0, 60, 80, 96), WqEv::end(0)});
    return b.build();
}

// Names, MIDI headers and track lengths of the files in a folder.
std::string fileSet(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::string out;
    for (const auto& file : files) {
        std::vector<uint8_t> bytes;
        if (readWholeFile(file, bytes) != FileIoError::None) continue;
        out += file.filename().string();
        if (bytes.size() >= 14 && std::equal(bytes.begin(), bytes.begin() + 4, "MThd")) {
            ByteCursor c(bytes);
            c.skip(8);
            const uint16_t format = c.u16be(), tracks = c.u16be(), division = c.u16be();
            out += ": format " + std::to_string(format) + ", " + std::to_string(tracks) + " tracks, division " +
                   std::to_string(division) + ", track bytes";
            for (uint16_t t = 0; t < tracks && c.has(8); ++t) {
                c.skip(4);
                const uint32_t length = c.u32be();
                out += " " + std::to_string(length);
                c.skip(length);
            }
        }
        out += "\n";
    }
    return out;
}

TEST(StyleToMidi, WqStylesAsCollectedFiles)
{
    test::TempDir dir;
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(test::wqStyleFile('9', {wqStyle("Pop/Rock"), wqStyle("Ballad")}), "/x/w.STY"));
    d.ui.select({0, 1});
    d.ui.folders.push_back(dir.path());
    EXPECT_EQ(d.doc.OnUtilStyToMidi(), 2);
    EXPECT_EQ(d.ui.folderDialogs, (std::vector<std::string>{"Select Destination Folder"}));
    EXPECT_EQ(d.doc.m_OutputFolder, dir.path());
    EXPECT_EQ(d.texts(), (std::vector<std::string>{"Successfully converted 2 styles of 2 selected"}));
    EXPECT_EQ(d.ui.messages.size(), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir / "Pop_Rock_COLLECT.mid")); // a name made a valid file name
    EXPECT_TRUE(std::filesystem::exists(dir / "Ballad_COLLECT.mid"));

    // Existing files are asked about, in order: No, Yes To All, Cancel.
    const struct {
        std::vector<StyAnswer> answers;
        size_t questions;
        int converted;
    } cases[] = {
        {{StyAnswer::No, StyAnswer::Yes}, 2, 1},
        {{StyAnswer::YesToAll}, 1, 2},
        {{StyAnswer::Cancel}, 1, 0},
        {{StyAnswer::Yes, StyAnswer::Cancel}, 2, 1},
    };
    for (const auto& c : cases) {
        d.ui.overwriteQuestions.clear();
        d.ui.overwriteAnswers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(d.doc.StylesToMidi(std::vector<int>{0, 1}, dir.path()), c.converted);
        EXPECT_EQ(d.ui.overwriteQuestions.size(), c.questions);
        EXPECT_EQ(d.texts(), (std::vector<std::string>{"Successfully converted " + std::to_string(c.converted) +
                                                       " styles of 2 selected"}));
    }

    // A collected file an open document holds is left alone, after Yes To All too.
    test::writeFile(dir / "Ballad_COLLECT.mid", std::vector<uint8_t>{1});
    d.ui.held = {dir / "Ballad_COLLECT.mid"};
    d.ui.overwriteQuestions.clear();
    d.ui.overwriteAnswers = {StyAnswer::YesToAll};
    EXPECT_EQ(d.doc.StylesToMidi(std::vector<int>{0, 1}, dir.path()), 1);
    EXPECT_EQ(d.ui.overwriteQuestions, std::vector<std::filesystem::path>{dir / "Pop_Rock_COLLECT.mid"});
    EXPECT_EQ(d.ui.refused, std::vector<std::filesystem::path>{dir / "Ballad_COLLECT.mid"});
    EXPECT_EQ(std::filesystem::file_size(dir / "Ballad_COLLECT.mid"), 1u);
    EXPECT_EQ(d.texts(), (std::vector<std::string>{"Successfully converted 1 styles of 2 selected"}));
    d.ui.held.clear();
    d.ui.clear();

    // Nothing selected: zero of zero.
    d.ui.selected.clear();
    d.ui.folders.push_back(dir.path());
    EXPECT_EQ(d.doc.OnUtilStyToMidi(), 0);
    EXPECT_EQ(d.texts(), (std::vector<std::string>{"Successfully converted 0 styles of 0 selected"}));
}

TEST(StyleToMidi, FileSetsOfBothSeriesAndMethods)
{
    std::string golden;
    // Wq, one file per chord variation
    {
        test::TempDir dir;
        Doc d;
        ASSERT_TRUE(d.doc.OpenImage(test::wqStyleFile('9', {wqStyle("Pop")}), "/x/w.sty"));
        StyDocSettings perCv;
        perCv.styToMidiType = 1;
        d.doc.SetSettings(perCv);
        EXPECT_EQ(d.doc.StylesToMidi(std::vector<int>{0}, dir.path()), 1);
        golden += "== Wq, per CV\n" + fileSet(dir.path());
    }
    // Qe: a Qe4k style with its STS data and a Qe9z style with elements 10 and 11
    const auto pop = test::qeStyleInstance({"Pop", 0, {0, 4}});
    const auto nine = test::qeStyleInstance({"Nine", 1, {0, 10, 11}});
    const auto container = test::dasfImage(
        {test::qeEntry("Pop", 2, 2, 0, pop), test::stsDataEntry("PopSts", 2, 0, {0}), test::qeEntry("Nine", 2, 2, 1, nine)});
    for (int type : {0, 1}) {
        test::TempDir dir;
        Doc d;
        ASSERT_TRUE(d.doc.OpenImage(container, "/x/q.sty"));
        StyDocSettings settings;
        settings.styToMidiType = type;
        d.doc.SetSettings(settings);
        EXPECT_EQ(d.doc.StylesToMidi(std::vector<int>{0, 1}, dir.path()), 2) << type;
        golden += std::string("== Qe, ") + (type ? "per CV" : "collected") + "\n" + fileSet(dir.path());
    }
    // A Qe file per CV is the library's export brought to format 1: track 0
    // holds tempo, signature and its end where the CV ends (20 bytes); each
    // channel track holds the track record's expression, bank select and
    // program, then the pattern, which keeps the imported file's tick-0 bank
    // select and program change, and its end right after the last note-off
    // (66 bytes).
    test::expectGolden("StyleToMidiFiles.txt", golden);
    EXPECT_NE(golden.find("Nine_I31.mid"), std::string::npos); // twelve elements for a Qe9z style
    EXPECT_EQ(golden.find("_tmp_"), std::string::npos);         // temporary files are gone
}

TEST(StyleToMidi, AStyleCountsOnlyWhenEveryFileWasWritten)
{
    test::TempDir dir;
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(test::wqStyleFile('9', {wqStyle("Pop")}), "/x/w.sty"));
    StyDocSettings perCv;
    perCv.styToMidiType = 1;
    d.doc.SetSettings(perCv);
    std::filesystem::create_directory(dir / "Pop_E22.mid"); // the last file cannot be written
    EXPECT_EQ(d.doc.StylesToMidi(std::vector<int>{0}, dir.path()), 0);
    // The count says what was written, and which file was not and why.
    EXPECT_EQ(d.texts(), (std::vector<std::string>{"Successfully converted 0 styles of 1 selected\nFiles written: 2\n\n"
                                                   "File: " + (dir / "Pop_E22.mid").string() +
                                                   "\nReason: It is a folder"}));
}

// A collector's log that cannot be written stops the run at the style whose
// collected file was written: that style counts, the later ones are not tried.
TEST(StyleToMidi, ALogThatCannotBeWrittenStopsTheRunAndIsNamed)
{
    test::TempDir dir;
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(test::dasfImage({test::qeEntry("Pop", 2, 2, 0, test::qeStyleInstance({"Pop"})),
                                                 test::qeEntry("Jazz", 2, 2, 1, test::qeStyleInstance({"Jazz"}))}),
                                "/x/q.sty"));
    std::filesystem::create_directory(dir / "CollectQeCVMidi.txt");
    d.ui.overwriteAnswers = {StyAnswer::Yes};
    EXPECT_EQ(d.doc.StylesToMidi(std::vector<int>{0, 1}, dir.path()), 1);
    // What became of the log, in the user's language too (a file of its name
    // is kept; "No log is written." where there was none).
    ASSERT_EQ(d.ui.messages.size(), 1u);
    StyNotice none = d.ui.messages[0];
    none.closing = {{"No log is written.", {}}};
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(d.ui.messages[0].Localized(1), "\nViene conservato e non viene scritto alcun log."));
    EXPECT_TRUE(endsWith(d.ui.messages[0].Localized(2),
                         "\nDie Datei bleibt erhalten, es wird kein Protokoll geschrieben."));
    EXPECT_TRUE(endsWith(none.Localized(1), "\nNon viene scritto alcun log."));
    EXPECT_TRUE(endsWith(none.Localized(2), "\nEs wird kein Protokoll geschrieben."));
    EXPECT_EQ(d.texts(),
              (std::vector<std::string>{"Successfully converted 1 styles of 2 selected\nFiles written: 1\n\n"
                                        "File: " +
                                        (dir / "CollectQeCVMidi.txt").string() +
                                        "\nReason: It is a folder\nIt is kept, and no log is written."}));
    EXPECT_TRUE(std::filesystem::exists(dir / "Pop_QECOLLECT.MID"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Jazz_QECOLLECT.MID"));
}

// A file per chord variation that an open document holds is left alone, and
// its style does not count as converted; in both series.
TEST(StyleToMidi, AFilePerCvThatIsOpenIsLeftAlone)
{
    const struct {
        const char* series;
        std::vector<uint8_t> file;
    } cases[] = {
        {"Wq", test::wqStyleFile('9', {wqStyle("Pop")})},
        {"Qe", test::dasfImage({test::qeEntry("Pop", 2, 2, 0, test::qeStyleInstance({"Pop", 0, {0}}))})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        test::TempDir dir;
        Doc d;
        ASSERT_TRUE(d.doc.OpenImage(c.file, "/x/s.sty"));
        StyDocSettings perCv;
        perCv.styToMidiType = 1;
        d.doc.SetSettings(perCv);
        test::writeFile(dir / "Pop_V11.mid", std::vector<uint8_t>{1});
        d.ui.held = {dir / "Pop_V11.mid"};
        EXPECT_EQ(d.doc.StylesToMidi(std::vector<int>{0}, dir.path()), 0);
        EXPECT_EQ(d.ui.refused, d.ui.held);
        EXPECT_EQ(std::filesystem::file_size(dir / "Pop_V11.mid"), 1u);
    }
}

// TMPDIR for one test.
struct TempEnvironment {
    test::TempDir dir;
    std::string old;
    bool had = false;
    TempEnvironment()
    {
        if (const char* t = std::getenv("TMPDIR")) old = t, had = true;
        setenv("TMPDIR", dir.path().c_str(), 1);
    }
    ~TempEnvironment()
    {
        if (had)
            setenv("TMPDIR", old.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    size_t files() const { return size_t(std::distance(std::filesystem::directory_iterator(dir.path()), {})); }
};

// A chord variation whose last bars are silent takes all its bars on the
// time line, and the next one starts after them.
TEST(StylePlayback, AWqChordVariationKeepsItsSilentLastBars)
{
    test::WqImageBuilder b = test::WqImageBuilder::fromEmptyItem('9');
    b.name("Silent").tempo(120).timeSig(19).track(0, 0x0200, 100, 15);
    b.cv(0, 0, 0, 3).cv(0, 1, 0, 1);
    std::array<uint8_t, 20> table{};
    table[1] = 1; // the second chord plays CV2
    b.chordTable(0, table);
    b.slot(0, 0, 0, {WqEv::bar(0), WqEv::note(0, 36, 100, 48), WqEv::end(0)});
    b.slot(0, 1, 0, {WqEv::bar(0), WqEv::note(0, 38, 100, 48), WqEv::end(0)});
    TempEnvironment temp;
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(test::wqStyleFile('9', {b.build()}), "/x/w.sty"));
    d.ui.select({0});
    auto playback = d.doc.PlaySelectedStyle();
    ASSERT_TRUE(playback) << d.ui.lastText();
    const auto& var1 = playback->reader->elements[0];
    EXPECT_EQ(var1.variations[0].measures, 3u);
    EXPECT_EQ(var1.variations[0].length, 3 * 384u);
    EXPECT_EQ(var1.variations[1].startTick, 3 * 384u);
}

TEST(StylePlayback, AWqStyleOnOneTimeLine)
{
    TempEnvironment temp;
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(test::wqStyleFile('9', {wqStyle("A Very Long Name")}), "/x/w.sty"));
    d.ui.select({0});
    auto playback = d.doc.PlaySelectedStyle();
    ASSERT_TRUE(playback) << d.ui.lastText();
    EXPECT_EQ(playback->title, "A Very Lon"); // the item's name
    const CStyleMidiReader& r = *playback->reader;
    EXPECT_EQ(r.modelCode, uint32_t('9'));
    const auto& var1 = r.elements[0];
    EXPECT_EQ(var1.present, 1u);
    EXPECT_EQ(var1.chordVariations[1], 2);
    EXPECT_EQ(var1.tracks[0].expression, 100); // volume of DRUM
    EXPECT_EQ(var1.tracks[1].program, 0xFFFFFFFFu); // PERC has no data
    const auto& cv1 = var1.variations[0];
    const auto& cv3 = var1.variations[2];
    EXPECT_EQ(cv1.startTick, 0u);
    EXPECT_GT(cv1.length, 0u);
    EXPECT_EQ(cv3.startTick, cv1.length); // one after the other
    EXPECT_EQ(cv3.measures, 2u);
    EXPECT_EQ(cv3.timeSignatures[0], 0x22); // 3/4
    EXPECT_EQ(cv3.key[2], 2);               // key byte 5: D minor
    EXPECT_EQ(cv3.chord[2], 9);
    EXPECT_GT(cv3.firstEvent, cv1.firstEvent);
    EXPECT_EQ(r.elements[7].present, 1u);
    EXPECT_EQ(r.elements[7].variations[1].startTick, cv3.startTick + cv3.length);
    EXPECT_EQ(r.elements[1].present, 0u);
    EXPECT_EQ(temp.files(), 0u); // every temporary file was read and deleted
    EXPECT_EQ(d.ui.maxWaitDepth, 1);
}

TEST(StylePlayback, Refusals)
{
    TempEnvironment temp;
    std::vector<uint8_t> empty = test::WqImageBuilder::fromEmptyItem('9').build();
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(test::wqStyleFile('9', {wqStyle("Pop"), empty}), "/x/w.sty"));
    d.ui.focused = 0; // focused but not selected
    EXPECT_FALSE(d.doc.PlaySelectedStyle());
    EXPECT_EQ(d.texts(), (std::vector<std::string>{"There is no selected item"}));
    d.ui.select({1});
    EXPECT_FALSE(d.doc.PlaySelectedStyle());
    EXPECT_EQ(d.texts(), (std::vector<std::string>{"Cannot playback empty style!"}));

    // A temporary folder that cannot be written.
    setenv("TMPDIR", (temp.dir / "missing").c_str(), 1);
    d.ui.select({0});
    EXPECT_FALSE(d.doc.PlaySelectedStyle());
    const std::string text = d.ui.lastText();
    EXPECT_EQ(text, "Error: Cannot create CV MIDI file: " + (temp.dir / "missing").string());
}

TEST(StylePlayback, QeStylesInWholeMeasures)
{
    const auto nine = test::qeStyleInstance({"Nine", 1, {0, 4, 10}});
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(test::dasfImage({test::qeEntry("Nine", 2, 2, 0, nine)}), "/x/q.sty"));
    d.ui.select({0});
    auto playback = d.doc.PlaySelectedStyle();
    ASSERT_TRUE(playback);
    const CStyleMidiReader& r = *playback->reader;
    EXPECT_EQ(r.modelCode, uint32_t('F'));
    EXPECT_EQ(r.elements[0].present, 1u);
    EXPECT_EQ(r.elements[4].present, 1u);
    EXPECT_EQ(r.elements[0].timeSignature, 0x23); // 4/4
    const auto& var1 = r.elements[0].variations[0];
    const auto& intro = r.elements[4].variations[0];
    EXPECT_EQ(var1.length % 1536, 0u);
    EXPECT_EQ(var1.measures, var1.length / 1536);
    EXPECT_EQ(intro.startTick, var1.length);
    EXPECT_EQ(r.elements[0].tracks[2].expression, 100);
    EXPECT_EQ(r.elements[0].tracks[1].program, 0xFFFFFFFFu); // no PERC pattern

    // A Qe style the library cannot read plays nothing, silently.
    d.doc.m_StyItems[0].data = {1, 2, 3};
    EXPECT_FALSE(d.doc.PlaySelectedStyle());
    EXPECT_TRUE(d.texts().empty());
}

// Style To MIDI and Pad To MIDI, collected: a file of the chosen folder at
// a name the export makes. The temporary chord-variation files never reach
// the folder, so a user's file of such a name is not touched, open or
// linked; the collector's log is asked about or refused and stays as it was
// when the user keeps it, and the collection runs on without it. The log an
// earlier collection left is replaced without a question, unless an open
// document holds it. The private temporary folder is gone after every run.
TEST(StyleToMidi, FilesAtTheNamesTheCollectedExportMakes)
{
    enum class Stand { Plain, Held, Link, Dangling, EarlierLog, HeldEarlierLog };
    const struct {
        const char* name;
        Stand stand;
        StyAnswer answer; // to the question about it, if one comes
        bool asked;
        bool refused;
        bool replaced;
    } rows[] = {
        {"Pop_tmp_V11.mid", Stand::Plain, StyAnswer::Cancel, false, false, false},
        {"Pop_tmp_V11.mid", Stand::Held, StyAnswer::Cancel, false, false, false},
        {"Pop_tmp_V11.mid", Stand::Link, StyAnswer::Cancel, false, false, false},
        {"Pop_tmp_V12.mid", Stand::Plain, StyAnswer::Cancel, false, false, false}, // a CV the style lacks
        {"CollectQeCVMidi.txt", Stand::Plain, StyAnswer::No, true, false, false},
        {"CollectQeCVMidi.txt", Stand::Plain, StyAnswer::Yes, true, false, true},
        {"CollectQeCVMidi.txt", Stand::Held, StyAnswer::Yes, false, true, false},
        {"CollectQeCVMidi.txt", Stand::Link, StyAnswer::No, true, false, false},
        {"CollectQeCVMidi.txt", Stand::Link, StyAnswer::Yes, true, false, true},
        {"CollectQeCVMidi.txt", Stand::Dangling, StyAnswer::No, true, false, false},
        {"CollectQeCVMidi.txt", Stand::EarlierLog, StyAnswer::Cancel, false, false, true},
        {"CollectQeCVMidi.txt", Stand::HeldEarlierLog, StyAnswer::Cancel, false, true, false},
    };
    const std::string earlier = "Collecting CV MIDI files to QE4K collected MIDI file\n\nan earlier run\n";
    const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
    const auto style = test::dasfImage({test::qeEntry("Pop", 2, 2, 0, test::qeStyleInstance({"Pop", 0, {0, 4}}))});
    const auto pads = test::dasfImage({test::qeEntry("Pop", 9, 3, 0, test::qeStyleInstance({"Pop", 0, {0, 4}, 0, true}))});
    for (const bool pad : {false, true})
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(pad ? "pad " : "style ") + row.name + " " + std::to_string(int(row.stand)) +
                         " answer " + std::to_string(int(row.answer)));
            test::TempDir dir;
            TempEnvironment temp;
            const std::filesystem::path file = dir / row.name;
            // The user's file, or the file a link of that name points to
            const bool link = row.stand == Stand::Link || row.stand == Stand::Dangling;
            const std::filesystem::path target = link ? dir / "lyrics.txt" : file;
            const bool earlierLog = row.stand == Stand::EarlierLog || row.stand == Stand::HeldEarlierLog;
            const std::vector<uint8_t> before = earlierLog ? std::vector<uint8_t>(earlier.begin(), earlier.end()) : mine;
            if (row.stand != Stand::Dangling) test::writeFile(target, before);
            if (link) std::filesystem::create_symlink("lyrics.txt", file);

            Doc d;
            test::PadDocHarness p;
            test::UiHarness& h = pad ? static_cast<test::UiHarness&>(p) : d;
            if (row.stand == Stand::Held || row.stand == Stand::HeldEarlierLog) h.ui.held = {file};
            h.ui.overwriteAnswers = {row.answer};
            int converted = 0;
            if (pad) {
                ASSERT_TRUE(p.doc.OpenImage(pads, "/x/p.pad"));
                converted = p.doc.PadsToMidi(std::vector<int>{0}, dir.path());
            } else {
                ASSERT_TRUE(d.doc.OpenImage(style, "/x/q.sty"));
                converted = d.doc.StylesToMidi(std::vector<int>{0}, dir.path());
            }
            EXPECT_EQ(converted, 1);
            EXPECT_TRUE(std::filesystem::exists(dir / "Pop_QECOLLECT.MID"));
            EXPECT_EQ(h.ui.overwriteQuestions,
                      row.asked ? std::vector<std::filesystem::path>{file} : std::vector<std::filesystem::path>{});
            EXPECT_EQ(h.ui.refused,
                      row.refused ? std::vector<std::filesystem::path>{file} : std::vector<std::filesystem::path>{});
            const std::vector<uint8_t> now = test::readFileBytes(target);
            if (row.replaced)
                EXPECT_NE(std::string(now.begin(), now.end()).find("File name: "), std::string::npos);
            else if (row.stand == Stand::Dangling)
                EXPECT_FALSE(std::filesystem::exists(target));
            else
                EXPECT_EQ(now, before);
            EXPECT_EQ(std::filesystem::is_symlink(file), link);
            // Nothing else reached the folder: the collected file, the user's
            // file and the log the user let the export write.
            size_t files = size_t(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
            const bool logWritten = std::string(row.name) != "CollectQeCVMidi.txt";
            EXPECT_EQ(files, 2u + (row.stand == Stand::Link) + logWritten);
            EXPECT_EQ(temp.files(), 0u);
        }
}

// A style whose name holds "_tmp_", collected through a temporary folder
// whose path holds it too, keeps its whole name in the collected file's name
// and in the file.
TEST(StyleToMidi, ANameHoldingTmpKeepsItWhole)
{
    test::TempDir dir;
    TempEnvironment temp;
    std::filesystem::create_directory(temp.dir / "a_tmp_b");
    setenv("TMPDIR", (temp.dir / "a_tmp_b").c_str(), 1);
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(
        test::dasfImage({test::qeEntry("My_tmp_Beat", 2, 2, 0, test::qeStyleInstance({"My_tmp_Beat", 0, {0}}))}),
        "/x/q.sty"));
    EXPECT_EQ(d.doc.StylesToMidi(std::vector<int>{0}, dir.path()), 1);
    const std::vector<uint8_t> collected = test::readFileBytes(dir / "My_tmp_Beat_QECOLLECT.MID");
    const std::string name = "Name: My_tmp_Beat";
    EXPECT_NE(std::search(collected.begin(), collected.end(), name.begin(), name.end()), collected.end());
}

// The private temporary folder goes on the roads that fail too, and a
// temporary folder that cannot be made converts nothing and writes nothing.
TEST(StyleToMidi, TheTemporaryFolderGoesOnEveryRoad)
{
    const auto style = test::dasfImage({test::qeEntry("Pop", 2, 2, 0, test::qeStyleInstance({"Pop", 0, {0, 4}}))});
    test::TempDir dir;
    TempEnvironment temp;
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(style, "/x/q.sty"));
    // The collected file cannot be written: a folder of its name.
    std::filesystem::create_directory(dir / "Pop_QECOLLECT.MID");
    d.ui.overwriteAnswers = {StyAnswer::Yes};
    EXPECT_EQ(d.doc.StylesToMidi(std::vector<int>{0}, dir.path()), 0);
    EXPECT_EQ(temp.files(), 0u);
    std::filesystem::remove(dir / "Pop_QECOLLECT.MID");
    std::filesystem::remove(dir / "CollectQeCVMidi.txt");

    setenv("TMPDIR", (temp.dir / "missing").c_str(), 1);
    d.ui.overwriteQuestions.clear();
    EXPECT_EQ(d.doc.StylesToMidi(std::vector<int>{0}, dir.path()), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_TRUE(d.ui.overwriteQuestions.empty());
}

// ---- Style To MIDI and back ---------------------------------------------

// A chord variation of `bars` bars of 4/4 at 384 ticks per quarter note for
// the library to import: DRUM and BASS play one note per beat but in the
// last `silentBars` bars, and the last note of BASS ends `early` ticks before
// the end of the last bar that sounds, released with velocity 40. BASS also
// has the controllers and pitch bends of a real track: sustain, volume (which
// no pattern keeps) and a bend. Their set-ups differ: DRUM plays a kit of
// bank LSB 2.
std::vector<uint8_t> chordVariation(int bars, int silentBars, uint32_t early)
{
    test::SmfBuilder smf(0, 384);
    test::SmfTrack& track = smf.AddTrack();
    track.Tempo(0, 500000).TimeSig(0, 4, 2);
    const uint32_t sounding = uint32_t(bars - silentBars) * 1536;
    for (int t : {0, 2}) {
        const int ch = test::qeTrackChannel(t);
        track.Controller(0, ch, 11, t == 0 ? 90 : 100)
            .Controller(0, ch, 0, t == 0 ? 120 : 0)
            .Controller(0, ch, 32, t == 0 ? 2 : 0)
            .Program(0, ch, t == 0 ? 48 : t + 1);
        for (uint32_t beat = 0; beat < sounding / 384; ++beat) {
            const bool last = t == 2 && beat == sounding / 384 - 1;
            const int key = 36 + t * 5 + int(beat % 3);
            track.NoteOn(beat * 384, ch, key, 100);
            track.NoteOff(last ? sounding - early : beat * 384 + 192, ch, key, last ? 40 : 0);
        }
        if (t == 2)
            track.Controller(384, ch, 64, 127)
                .Controller(384, ch, 7, 90)
                .PitchBend(576, ch, 0x2100)
                .Controller(sounding - 192, ch, 64, 0);
    }
    track.EndAt(uint32_t(bars) * 1536);
    return smf.Build();
}

// The chord variations of a style's contents, as Style To MIDI and "Midi to
// QE4K Style" keep them: every name of a CV ("V1CV1 BASS note 3", "V1CV1
// end" ...), whose events are those of its track that both keep, numbered
// among themselves: the track's set-up values, which an exported variation
// begins with (the first expression, bank and program at tick 0), then its
// pitch bends and the controllers below (the collection drops controllers
// 0, 10, 11 and 32, pressures and program changes, the converter keeps only
// these controllers).
test::QeStyleContents chordVariations(const test::QeStyleContents& contents)
{
    static const std::set<unsigned> kPatternControllers = {1, 2, 12, 13, 64, 71, 74, 80, 81, 82};
    static const std::set<unsigned> kSetupControllers = {0, 11, 32};
    auto kept = [](const std::string& value, std::set<unsigned>& setupSeen) {
        unsigned tick = 0, status = 0, data1 = 0;
        if (std::sscanf(value.c_str(), "tick %u %x %x", &tick, &status, &data1) != 3) return true;
        const unsigned kind = status & 0xF0;
        if (kind == 0xC0 || (kind == 0xB0 && kSetupControllers.count(data1)))
            return tick == 0 && setupSeen.insert(kind == 0xC0 ? 128 : data1).second;
        return kind == 0xE0 || (kind == 0xB0 && kPatternControllers.count(data1));
    };
    const std::regex cvName("[VIFE][1-4]CV[1-6] .*");
    const std::regex eventName("(.* event) ([0-9]+)");
    test::QeStyleContents out;
    std::map<std::string, std::map<int, std::string>> events; // by track, in their order
    for (const auto& [name, value] : contents) {
        if (!std::regex_match(name, cvName)) continue;
        std::smatch event;
        if (std::regex_match(name, event, eventName))
            events[event[1]][std::stoi(event[2])] = value;
        else
            out.emplace_back(name, value);
    }
    for (const auto& [track, values] : events) {
        int n = 0;
        std::set<unsigned> setupSeen;
        for (const auto& [number, value] : values)
            if (kept(value, setupSeen)) out.emplace_back(track + " " + std::to_string(++n), value);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A Qe style as Style To MIDI writes it, as one collected file or as one
// file per chord variation that "Collect Qe CV Midi" then collects, and
// "Midi to QE4K Style" reads it back: the contents of the style that comes
// back and the conversion log; empty contents (and a failure) when a step
// fails.
enum class Road { Collected, PerCvFiles };
struct CameBack {
    test::QeStyleContents contents;
    std::string log;
};
CameBack styleToMidiAndBack(const std::vector<uint8_t>& instance, const std::string& name,
                            Road road = Road::Collected)
{
    test::TempDir dir;
    TempEnvironment temp;
    Doc d;
    if (!d.doc.OpenImage(test::dasfImage({test::qeEntry(name, 2, 2, 0, instance)}), "/x/q.sty")) {
        ADD_FAILURE() << "not opened: " << d.ui.lastText();
        return {};
    }
    StyDocSettings settings;
    settings.styToMidiType = road == Road::PerCvFiles ? 1 : 0;
    d.doc.SetSettings(settings);
    if (d.doc.StylesToMidi(std::vector<int>{0}, dir.path()) != 1) {
        ADD_FAILURE() << "not converted to MIDI: " << d.ui.lastText();
        return {};
    }
    const std::string prefix = ItemFileName(d.doc.m_StyItems[0]);
    std::filesystem::path collectedFile = dir / (prefix + "_QECOLLECT.MID");
    if (road == Road::PerCvFiles) {
        std::filesystem::path picked;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            picked = entry.path();
        const CvCollectResult result = CollectQeCvMidi(picked, {}, nullptr);
        if (result.code != 0) {
            ADD_FAILURE() << "not collected: " << result.errorText;
            return {};
        }
        collectedFile = result.outputPath;
    }
    const std::vector<uint8_t> collected = test::readFileBytes(collectedFile);
    std::ostringstream log;
    const MidiToQeStyleResult back = ConvertMidiToQeStyle(collected, dir / "BACK.STY", {}, &log);
    if (back.code != 0) {
        ADD_FAILURE() << "not converted back: " << back.errorText;
        return {};
    }
    CameBack out;
    out.log = log.str();
    for (auto& [item, value] : test::qeStyleFileContents(dir / "BACK.STY", false))
        if (item.rfind("item 1 ", 0) == 0) out.contents.emplace_back(item.substr(7), std::move(value));
    return out;
}

// The warnings of a conversion log that a style whose notes all end inside
// their chord variations cannot deserve.
void expectNoNoteWarnings(const std::string& log)
{
    for (const char* warning : {"Closed at pattern end", "without corresponding NoteON"})
        EXPECT_EQ(log.find(warning), std::string::npos) << warning << "\n" << log;
}

// Every chord variation comes back note for note and event for event, as
// long as it was: one whose last note ends on its closing bar line (which is
// the next variation's first tick) keeps that note's release and length, one
// whose last bar or bars are silent keeps them, of one bar or more, the
// file's last variation too.
TEST(StyleToMidi, AndBackEveryChordVariationComesBackWhole)
{
    const struct {
        int element, cv;
        int bars, silentBars;
        uint32_t early; // the last note ends this many ticks before the end of the last bar that sounds
    } rows[] = {
        {0, 0, 2, 0, 0},                   // on the closing bar line
        {0, 1, 2, 0, 4},  {0, 2, 1, 0, 0}, // one bar
        {1, 0, 1, 0, 4},  {6, 0, 1, 0, 0}, // FILL1: a fill of one bar
        {8, 0, 4, 1, 0},                   // END1: an ending whose last bar is silent
        {8, 1, 4, 2, 96}, {9, 0, 2, 0, 0},
        {9, 1, 3, 1, 0}, // END2 CV2, the file's last variation, with a silent last bar
    };
    test::QeEditorStyleBuilder style;
    style.name("Ends");
    for (const auto& row : rows)
        style.cv(row.element, row.cv, chordVariation(row.bars, row.silentBars, row.early));
    const std::vector<uint8_t> instance = style.resource();
    const test::QeStyleContents before = chordVariations(test::qeStyleContents(instance));
    const std::map<std::string, std::string> values(before.begin(), before.end());
    for (const auto& row : rows) {
        const std::string cv = GetQeElementShortName(row.element) + "CV" + char('1' + row.cv);
        EXPECT_EQ(values.at(cv + " end"), std::to_string(row.bars * 1536)) << cv;
        EXPECT_EQ(values.count(cv + " BASS event 7"), 1u) << cv << ": the set-up, the sustains and the bend";
    }
    const CameBack back = styleToMidiAndBack(instance, "Ends");
    EXPECT_EQ(test::contentDifferences(before, chordVariations(back.contents)), std::vector<std::string>{});
    expectNoNoteWarnings(back.log);

    // Through the files of the chord variations, collected without the
    // style's settings: the same but for the keys and chords of the patterns.
    const CameBack collected = styleToMidiAndBack(instance, "Ends", Road::PerCvFiles);
    std::vector<std::string> differences;
    for (const std::string& difference :
         test::contentDifferences(before, chordVariations(collected.contents)))
        if (difference.find(" chord: ") == std::string::npos &&
            difference.find(" key: ") == std::string::npos)
            differences.push_back(difference);
    EXPECT_EQ(differences, std::vector<std::string>{});
    expectNoNoteWarnings(collected.log);
}

// The same for every real style (Yamaha PSR styles as the program converts
// them), whose variations end as their makers wrote them.
TEST(StyleToMidi, AndBackEveryRealStyleComesBackWhole)
{
    const auto& styles = test::convertedRealPsrStyles();
    if (styles.empty()) GTEST_SKIP() << "no real PSR styles";
    for (const auto& style : styles) {
        SCOPED_TRACE(style.file);
        ASSERT_EQ(style.code, 0);
        const test::QeStyleContents before = chordVariations(test::qeStyleContents(style.instance));
        EXPECT_FALSE(before.empty());
        const CameBack back = styleToMidiAndBack(style.instance, style.name);
        EXPECT_EQ(test::contentDifferences(before, chordVariations(back.contents)),
                  std::vector<std::string>{});
        expectNoNoteWarnings(back.log);
    }
}

// One chord variation of a Wq style image as a MIDI file, all tracks.
std::vector<uint8_t> cvMidi(const uint8_t* image, size_t size, char model, int element, int cv)
{
    CWqStyleFile style(image, size, uint32_t(model));
    std::vector<uint8_t> file;
    EXPECT_EQ(style.BuildChordVarMidi(uint8_t(element), uint8_t(cv), CWqStyleFile::kAllTracks, file), 0);
    return file;
}

// What a Wq style holds, as its text dump shows it: each track's sound,
// volume and pan ("DRUM": "instr=Dr3 volume=100 pan=CNT"), the length of
// each chord variation that holds events ("Variation1 CV1 length") and every
// event of each of its tracks, bar lines included, the bars of a pattern as
// the track plays them ("Variation1, CV1, DRUM event 3": "3.00  D2   V090
// 0.48"; where the bar comes from a pattern is left out). Sorted by name.
test::QeStyleContents wqStyleContents(const uint8_t* image, size_t size, char model)
{
    const CWqStyleFile style(image, size, uint32_t(model));
    std::ostringstream dump;
    style.DumpToText(dump, WqDumpDate{});
    test::QeStyleContents out;
    const std::regex setup("(DRUM|PERC|BASS|ACC1|ACC2|ACC3): (instr=.*)");
    const std::regex section("=== (.*) ===");
    std::string track; // the section of the track whose events follow
    int events = 0;
    std::istringstream lines(dump.str());
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, setup)) {
            out.emplace_back(m[1], m[2]);
        } else if (std::regex_match(line, m, section) || line.rfind("EMPTY: ", 0) == 0) {
            track = m.size() > 1 && m[1].str().rfind("Pattern:", 0) != 0 ? m[1].str() : "";
            events = 0;
        } else if (line.find("PATTERN DUMP") != std::string::npos) {
            track.clear();
        } else if (!track.empty() && !line.empty()) {
            out.emplace_back(track + " event " + std::to_string(++events),
                             line.substr(0, line.find(" - PATTERN")));
        }
    }
    for (int e = 0; e < wq::kElementCount; ++e)
        for (int cv = 0; cv < wq::cvCountOf(e); ++cv)
            if (!style.IsChordVarEmpty(uint8_t(e), uint8_t(cv)))
                out.emplace_back(std::string(CWqStyleData::GetStyleElementName(e)) + " " +
                                     CWqStyleData::GetCvName(cv) + " length",
                                 std::to_string(style.GetCvLength(uint8_t(e), uint8_t(cv))));
    std::sort(out.begin(), out.end());
    return out;
}

// A Wq style as Style To MIDI writes it, as one collected file or as one
// file per chord variation that "Collect CV Midi" collects, and "Midi to Wq
// Style" reads it back: the style file that comes back, empty (and a
// failure) when a step fails, and the conversion log.
struct WqCameBack {
    std::vector<uint8_t> file;
    std::string log;
};
WqCameBack wqStyleToMidiAndBack(const std::vector<uint8_t>& image, char model, const std::string& name,
                                Road road)
{
    test::TempDir dir;
    Doc d;
    if (!d.doc.OpenImage(test::wqStyleFile(model, {image}), "/x/w.sty")) {
        ADD_FAILURE() << "not opened: " << d.ui.lastText();
        return {};
    }
    StyDocSettings settings;
    settings.styToMidiType = road == Road::PerCvFiles ? 1 : 0;
    settings.playPercOnDrumChan = true; // playback's PERC on the drum channel, as the program starts
    d.doc.SetSettings(settings);
    if (d.doc.StylesToMidi(std::vector<int>{0}, dir.path()) != 1) {
        ADD_FAILURE() << "not converted to MIDI: " << d.ui.lastText();
        return {};
    }
    std::filesystem::path collected = dir / (name + "_COLLECT.mid");
    if (road == Road::PerCvFiles) {
        const CvCollectResult result = CollectWqCvMidi(dir / (name + "_V11.mid"), {}, nullptr);
        if (result.code != 0) {
            ADD_FAILURE() << "not collected: " << result.errorText;
            return {};
        }
        collected = result.outputPath;
    }
    std::ostringstream log;
    const MidiToWqStyleResult back =
        ConvertMidiToWqStyle(test::readFileBytes(collected), dir / "BACK.STY", uint32_t(model), {}, &log);
    if (back.code != 0) {
        ADD_FAILURE() << "not converted back: " << back.errorText << "\n" << log.str();
        return {};
    }
    WqCameBack out;
    out.log = log.str();
    const std::vector<uint8_t> file = test::readFileBytes(dir / "BACK.STY");
    const size_t head = wq::isLayoutB(uint32_t(model)) ? 224 : 96;
    if (file.size() <= head)
        ADD_FAILURE() << "no style came back";
    else
        out.file.assign(file.begin() + ptrdiff_t(head), file.end());
    return out;
}

// Every chord variation of a Wq style comes back whole through Style To
// MIDI and "Midi to Wq Style", as one collected file and as one file per
// chord variation that "Collect CV Midi" collects: its length, every note
// and every other event of its tracks, and it plays as it did; and so do
// the tracks' sounds, volumes and pans. The chord variations: one whose
// last bar sounds, one whose last bar or bars are silent, the file's last
// one too; each track plays in each (PERC too, which playback may move to
// the drum channel), with a pitch bend, a pressure, a controller and a
// program change of the track's bank. The tracks' set-ups, of each model: a
// drum kit (bank LSB 2 on '9', '<' and 'H', 4 on 'I' and 'M'), pans of DRUM
// and PERC, a pan off, sounds of every bank, volumes from 0 to 127. Nothing
// is warned of.
TEST(StyleToMidi, AndBackEveryWqChordVariationComesBackWhole)
{
    // Sound, volume and pan of DRUM ... ACC3
    const struct {
        const char* what;
        char model;
        uint16_t sound[6];
        uint8_t volume[6], pan[6];
    } setups[] = {
        {"the first kit, centred tracks",
         '9',
         {0x0200, 0x0000, 0x0021, 0x0000, 0x0000, 0x0000},
         {100, 100, 90, 100, 100, 100},
         {15, 15, 15, 15, 15, 15}},
        {"kit 3 (bank LSB 2, program 25), DRUM and PERC panned, BASS pan off",
         '9',
         {0x0202, 0x0007, 0x0021, 0x0140, 0x0105, 0x0047},
         {110, 90, 127, 0, 64, 1},
         {20, 12, 255, 0, 30, 31}},
        {"a kit of Wq6 and a program of bank D",
         '<',
         {0x020B, 0x0106, 0x0310, 0x0364, 0x0000, 0x0001},
         {100, 80, 90, 70, 100, 100},
         {31, 3, 15, 16, 15, 255}},
        {"a kit of WqT517",
         'H',
         {0x0213, 0x0000, 0x0021, 0x0100, 0x0000, 0x0000},
         {100, 100, 90, 100, 100, 100},
         {31, 31, 15, 15, 15, 15}},
        {"a kit of Wq41 (bank LSB 4), banks E and G",
         'I',
         {0x040C, 0x0000, 0x023F, 0x0364, 0x0000, 0x0000},
         {100, 100, 90, 100, 100, 100},
         {31, 10, 15, 255, 15, 15}},
        {"a kit of WqR65 (bank LSB 4), banks E and F",
         'M',
         {0x040D, 0x0001, 0x0261, 0x0230, 0x0330, 0x0000},
         {120, 100, 90, 100, 50, 100},
         {25, 31, 15, 15, 255, 15}},
    };
    const struct {
        int element, cv;
        int bars, soundingBars;
    } cvs[] = {{0, 0, 2, 2}, {0, 1, 3, 2}, {0, 2, 4, 2}, {4, 0, 1, 1}, {9, 1, 2, 1}};

    for (const auto& setup : setups) {
        SCOPED_TRACE(testing::Message() << setup.model << ": " << setup.what);
        test::WqImageBuilder b = test::WqImageBuilder::fromEmptyItem(setup.model);
        b.name("Whole").tempo(120).timeSig(19);
        for (int t = 0; t < 6; ++t)
            b.track(t, setup.sound[t], setup.volume[t], setup.pan[t]);
        for (const auto& row : cvs) {
            b.cv(row.element, row.cv, 0, uint8_t(row.bars));
            for (int t = 0; t < 6; ++t) {
                test::WqEvents events;
                for (int bar = 0; bar < row.soundingBars; ++bar) {
                    // In time order, as a style holds them
                    const uint8_t key = uint8_t(36 + 5 * t + bar);
                    events.insert(events.end(), {WqEv::bar(uint16_t(bar)), WqEv::note(0, key, 100, 48)});
                    if (bar == 0 && t == 1) events.push_back(WqEv::aftertouch(60, 50));
                    events.push_back(WqEv::note(uint16_t(96 + 16 * t), uint8_t(key + 2), 90, 96));
                    if (bar == 0 && t == 2) events.push_back(WqEv::pitchBend(150, 0x2100));
                    if (bar == 0 && t == 3) events.push_back(WqEv::control(200, 11, 90));
                    if (bar == 0 && t == 4)
                        events.push_back(WqEv::program(288, uint16_t((setup.sound[4] & 0xFF00) | 9)));
                }
                events.push_back(WqEv::end(uint16_t(row.soundingBars - 1)));
                b.slot(row.element, row.cv, t, events);
            }
        }
        const std::vector<uint8_t> image = b.build();
        const test::QeStyleContents before = wqStyleContents(image.data(), image.size(), setup.model);
        ASSERT_EQ(std::count_if(before.begin(), before.end(),
                                [](const auto& c) { return c.first.find(" length") != std::string::npos; }),
                  std::ssize(cvs));

        for (const Road road : {Road::Collected, Road::PerCvFiles}) {
            SCOPED_TRACE(road == Road::PerCvFiles ? "one file per chord variation, collected"
                                                  : "one collected file");
            const WqCameBack back = wqStyleToMidiAndBack(image, setup.model, "Whole", road);
            if (back.file.empty()) continue;
            EXPECT_EQ(test::contentDifferences(
                          before, wqStyleContents(back.file.data(), back.file.size(), setup.model)),
                      std::vector<std::string>{});
            for (const auto& row : cvs)
                EXPECT_TRUE(cvMidi(back.file.data(), back.file.size(), setup.model, row.element, row.cv) ==
                            cvMidi(image.data(), image.size(), setup.model, row.element, row.cv))
                    << "element " << row.element << " CV " << row.cv << " plays otherwise";
            EXPECT_EQ(back.log.find("WARNING"), std::string::npos) << back.log;
            EXPECT_EQ(back.log.find("Warning"), std::string::npos) << back.log;
        }
    }
}

// Every file a file write puts in place, with its mode and its folder's
struct PlacedFiles {
    struct Placed {
        std::filesystem::path file;
        mode_t mode;
        mode_t folderMode;
    };
    static inline std::vector<Placed> placed;

    static mode_t modeOf(const std::filesystem::path& path)
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    static int rename(const char* from, const char* to)
    {
        const int renamed = realSystemCalls().rename(from, to);
        if (renamed == 0) placed.push_back({to, modeOf(to), modeOf(std::filesystem::path(to).parent_path())});
        return renamed;
    }
};

// The chord variations that Style To MIDI and Pad To MIDI collect, and those
// a Wq style's playback reads back, lie in a folder of the command's own in
// the temporary folder, readable by the user alone (mode 700, its files mode
// 600 whatever the umask gives a new file), never in the shared temporary
// folder itself.
TEST(StyleToMidi, TheTemporaryFilesAreTheUsersAlone)
{
    const auto style =
        test::dasfImage({test::qeEntry("Pop", 2, 2, 0, test::qeStyleInstance({"Pop", 0, {0, 4}}))});
    const auto pads =
        test::dasfImage({test::qeEntry("Pop", 9, 3, 0, test::qeStyleInstance({"Pop", 0, {0, 4}, 0, true}))});
    enum class Command { StyleToMidi, PadToMidi, WqStylePlayback };
    for (const Command command : {Command::StyleToMidi, Command::PadToMidi, Command::WqStylePlayback}) {
        SCOPED_TRACE(command == Command::StyleToMidi ? "Style To MIDI"
                     : command == Command::PadToMidi ? "Pad To MIDI"
                                                     : "a Wq style's playback");
        test::TempDir dir;
        TempEnvironment temp;
        Doc d;
        test::PadDocHarness p;
        const mode_t umask = ::umask(022);
        SystemCalls calls = realSystemCalls();
        calls.rename = PlacedFiles::rename;
        PlacedFiles::placed.clear();
        const SystemCalls* before = test::swapSystemCalls(&calls);
        switch (command) {
        case Command::StyleToMidi:
            ASSERT_TRUE(d.doc.OpenImage(style, "/x/q.sty"));
            EXPECT_EQ(d.doc.StylesToMidi(std::vector<int>{0}, dir.path()), 1);
            break;
        case Command::PadToMidi:
            ASSERT_TRUE(p.doc.OpenImage(pads, "/x/p.pad"));
            EXPECT_EQ(p.doc.PadsToMidi(std::vector<int>{0}, dir.path()), 1);
            break;
        case Command::WqStylePlayback:
            ASSERT_TRUE(d.doc.OpenImage(test::wqStyleFile('9', {wqStyle("Pop")}), "/x/w.sty"));
            d.ui.select({0});
            EXPECT_TRUE(d.doc.PlaySelectedStyle()) << d.ui.lastText();
            break;
        }
        test::swapSystemCalls(before);
        ::umask(umask);
        size_t temporary = 0;
        for (const auto& placed : PlacedFiles::placed) {
            if (placed.file.parent_path() == temp.dir.path()) ADD_FAILURE() << "in the shared folder: " << placed.file;
            if (placed.file.parent_path().parent_path() != temp.dir.path()) continue;
            ++temporary;
            EXPECT_EQ(placed.file.parent_path().filename().string().rfind(
                          "zib-" + std::to_string(::getpid()) + "-", 0),
                      0u)
                << placed.file;
            EXPECT_EQ(placed.folderMode, 0700u) << placed.file;
            EXPECT_EQ(placed.mode, 0600u) << placed.file;
        }
        // The chord variations V11 and I11 of the Qe styles, each of the Wq style's
        EXPECT_EQ(temporary, command == Command::WqStylePlayback ? 3u : 2u);
        if (command != Command::WqStylePlayback) {
            EXPECT_TRUE(std::filesystem::exists(dir / "Pop_QECOLLECT.MID"));
        }
        EXPECT_EQ(temp.files(), 0u);
    }
}

} // namespace
} // namespace zib
