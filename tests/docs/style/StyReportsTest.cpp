/*
 * Tests for event cleaning, the item list report, the text dumps and the rules that enable style
 * and pad list commands. `busyStyle` builds one Wq style image with known channel events, and
 * `sequencesOf` turns its sequence table into text for golden comparison. Document tests drive a
 * `StyDocHarness` whose `ui` queues (`saveFiles`, `cleanChoices`, `overwriteAnswers`, `folders`)
 * stand in for the dialogs; each command takes its answers from these queues in order. The
 * enabling tests call the rule functions on hand-built `StyListState` values and open no document.
 */
#include "docs/style/core/StyCommandRules.h"
#include "docs/style/core/StyReports.h"

#include "platform/FileIo.h"
#include "tests/docs/style/StyDocHarness.h"
#include "tests/support/PcgFileBuilder.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/WqImageBuilder.h"

#include <gtest/gtest.h>

namespace zib {
namespace {

using Doc = test::StyDocHarness;
using test::WqEv;

// A Wq style with every kind of channel event in three sequences (VAR1 CV1
// DRUM and BASS, END2 CV2 ACC3) and one pattern.
std::vector<uint8_t> busyStyle(char model = '9')
{
    // The model character picks the layout: with '9' the sequence table starts at byte 534, with
    // 'M' at 542, as the asserts below rely on.
    test::WqImageBuilder b = test::WqImageBuilder::fromEmptyItem(model);
    b.name("Busy").tempo(110).timeSig(19).track(0, 0x0200, 100, 15).track(2, 0x0021, 90, 10).track(5, 0x0105, 80, 20);
    b.cv(0, 0, 0, 1).cv(7, 1, 3, 1);
    // Across the three slots and the pattern, the events sum to two pitch bends, one channel
    // pressure, one program change, one poly pressure and four controls, two of them on controller
    // 7. The removal counts in `CleaningByKind` are traced from these.
    b.slot(0, 0, 0, {WqEv::bar(0), WqEv::note(0, 36, 100, 48), WqEv::control(0, 7, 90), WqEv::pitchBend(10, 9000),
                     WqEv::control(20, 10, 64), WqEv::end(0)});
    b.slot(0, 0, 2, {WqEv::bar(0), WqEv::program(0, 0x0021), WqEv::aftertouch(5, 40), WqEv::note(0, 40, 90, 96),
                     WqEv::poly(8, 40, 30), WqEv::end(0)});
    b.slot(7, 1, 5, {WqEv::bar(0), WqEv::control(0, 7, 70), WqEv::note(0, 60, 80, 96), WqEv::pitchBend(30, 100),
                     WqEv::end(0)});
    b.pattern(0, 19, 1, {WqEv::bar(0), WqEv::control(0, 11, 100), WqEv::note(0, 48, 70, 48), WqEv::end(0)});
    return b.build();
}

using test::wordAt;

// Every non-empty sequence of an image as a line of event bytes.
std::string sequencesOf(const std::vector<uint8_t>& d, size_t table)
{
    // Each line holds the entry index, the start offset and the bytes, with a space before every
    // fourth byte so each 4-byte event reads as one group.
    std::string out;
    char text[16];
    // The table holds 316 start words, and entry i+1 is the end of entry i. The loop therefore
    // reads 317 words, and the last one (at table + 632) is the image size. A sequence whose start
    // equals its end is empty and is skipped.
    for (size_t i = 0; i < 316; ++i) {
        const size_t start = wordAt(d, table + 2 * i), end = wordAt(d, table + 2 * i + 2);
        if (start == end) continue;
        std::snprintf(text, sizeof text, "%3zu @%5zu:", i, start);
        out += text;
        for (size_t at = start; at < end; ++at) {
            // `(at - start) % 4` is zero at the first byte of each event, which gets the leading
            // space.
            std::snprintf(text, sizeof text, "%s%02X", (at - start) % 4 ? "" : " ", d[at]);
            out += text;
        }
        out += "\n";
    }
    return out;
}

TEST(StyReports, CleaningByKind)
{
    const std::vector<uint8_t> busy = busyStyle();
    struct Case {
        const char* name;
        CleanEventsChoice choice;
        int removed;
    };
    // `allControls` leaves `controller` at its default, and the expected count of 4 shows that
    // this default means every controller. `nothing` names controller 64, which the image does not
    // use.
    CleanEventsChoice bend, pressure, programs, allControls, volume, poly, nothing;
    bend.pitchBend = true;
    pressure.channelPressure = true;
    programs.programChange = true;
    allControls.control = true;
    volume.control = true;
    volume.controller = 7;
    poly.polyPressure = true;
    nothing.control = true;
    nothing.controller = 64;
    // Example: "control 7" removes the volume control in slot 0,0,0 and the one in slot 7,1,5, so
    // 2. The other two controls use controllers 10 and 11.
    const Case cases[] = {
        {"pitch bend", bend, 2},      {"channel pressure", pressure, 1}, {"program change", programs, 1},
        {"control ALL", allControls, 4}, {"control 7", volume, 2},        {"poly pressure", poly, 1},
        {"control 64 (none)", nothing, 0},
    };
    std::string golden;
    for (const Case& c : cases) {
        std::vector<uint8_t> data = busy;
        EXPECT_EQ(CleanWqStyleEvents(data, '9', c.choice), c.removed) << c.name;
        // Every event is 4 bytes, so n removals shrink the image by exactly 4n.
        EXPECT_EQ(data.size(), busy.size() - 4 * size_t(c.removed)) << c.name;
        // After cleaning, the final table word still has to equal the new size, so every start
        // offset after a removed event must have moved down.
        EXPECT_EQ(wordAt(data, 534 + 2 * 316), data.size()) << c.name; // the last entry follows the size
        if (c.removed == 0) {
            EXPECT_EQ(data, busy) << c.name; // untouched byte for byte
        }
        // The 534 bytes before the table stay unchanged, so cleaning touches only the table and
        // the event data.
        EXPECT_TRUE(std::equal(busy.begin(), busy.begin() + 534, data.begin())) << c.name;
        golden += std::string("== ") + c.name + ", " + std::to_string(data.size()) + " bytes\n" + sequencesOf(data, 534);
    }
    test::expectGolden("CleanStyleEvents.txt", golden);

    // Layout B: the same events, the table 8 bytes later.
    std::vector<uint8_t> b = busyStyle('M');
    // The same events in the 'M' layout must give the same count, and the closing word sits 8
    // bytes later at 542 + 632.
    EXPECT_EQ(CleanWqStyleEvents(b, 'M', allControls), 4);
    EXPECT_EQ(wordAt(b, 542 + 2 * 316), b.size());
}

TEST(StyReports, CleaningDamagedTablesStaysInsideTheItem)
{
    std::vector<uint8_t> data = busyStyle();
    CleanEventsChoice all;
    all.pitchBend = all.channelPressure = all.programChange = all.control = all.polyPressure = true;
    // A run that ends 2 bytes into an event, a run past the end, entries out of order.
    std::vector<uint8_t> shortRun = data;
    // This lowers one byte of entry 1 by 2, so the run before it stops partway into an event.
    shortRun[534 + 2] = uint8_t(wordAt(data, 534 + 2) - 2);
    std::vector<uint8_t> pastEnd = data;
    // This raises the high part of the final word, so the last run claims bytes past the end of
    // the item.
    pastEnd[534 + 2 * 316 + 1] = 0xFF;
    std::vector<uint8_t> backwards = data;
    // Entry 5 now points back into the head, before entry 4's start.
    backwards[534 + 2 * 5] = 0x10, backwards[534 + 2 * 5 + 1] = 0x00; // entry 5 inside the head
    for (std::vector<uint8_t>* d : {&shortRun, &pastEnd, &backwards}) {
        const size_t before = d->size();
        // Whatever the function makes of a broken table, it may only shrink the item, and only by
        // whole 4-byte events it reports as removed.
        const int removed = CleanWqStyleEvents(*d, '9', all);
        EXPECT_LE(d->size(), before);
        EXPECT_EQ(d->size(), before - 4 * size_t(removed));
    }
}

TEST(StyReports, CleanCommandOnTheSelectedStyles)
{
    const std::vector<uint8_t> busy = busyStyle();
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(test::wqStyleFile('9', {busy, test::smallWq8Image("Calm")}), "/x/w.sty"));
    // This appends a copy of item 1, and the next line empties that copy. The selection then
    // includes a placeholder with no data.
    d.doc.m_StyItems.push_back(d.doc.m_StyItems[1]);
    d.doc.EmptyItems(std::vector<int>{2}, -1);
    d.doc.ClearModified();
    d.ui.select({0, 1, 2});
    // No choice is queued, so the dialog answers as cancelled and the style keeps its bytes.
    d.doc.CleanStyleEvents(); // the dialog is cancelled
    EXPECT_EQ(d.doc.m_StyItems[0].data, busy);

    CleanEventsChoice bend;
    bend.pitchBend = true;
    d.ui.cleanChoices.push_back(bend);
    // Items 0 and 1 are counted and the emptied copy is not. The busy style loses its two pitch
    // bends, which is 8 bytes.
    EXPECT_EQ(d.doc.CleanStyleEvents(), 2); // the placeholder is skipped
    EXPECT_EQ(d.texts(), (std::vector<std::string>{"Successfully cleaned 2 items"}));
    EXPECT_EQ(d.doc.m_StyItems[0].Size(), busy.size() - 8);
    EXPECT_TRUE(d.doc.IsModified());

    // Nothing left to remove: no message, nothing changed.
    d.doc.ClearModified();
    d.ui.cleanChoices.push_back(bend);
    // The second pass finds no pitch bends left. It shows no message and leaves the modified flag
    // clear, which was cleared on the line above.
    d.doc.CleanStyleEvents();
    EXPECT_TRUE(d.texts().empty());
    EXPECT_FALSE(d.doc.IsModified());
}

TEST(StyReports, ItemListReportOfAWqFile)
{
    test::TempDir dir;
    std::vector<uint8_t> empty = test::WqImageBuilder::fromEmptyItem('9').build();
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(test::wqStyleFile('9', {busyStyle(), empty, test::smallWq8Image("Rock And Roll")}),
                                (dir / "Set.STY").string()));
    // The queued path answers the save dialog, whose proposed name is the document's stem plus
    // "_ItemList" in the document's folder.
    d.ui.saveFiles.push_back(dir / "Set_ItemList.TXT");
    d.doc.OnUtilItemsReport();
    ASSERT_EQ(d.ui.fileDialogs.size(), 1u);
    EXPECT_EQ(d.ui.fileDialogs[0].title, "Item List Report");
    EXPECT_EQ(d.ui.fileDialogs[0].filter, "Item List Report (*.TXT)|*.TXT||");
    EXPECT_EQ(d.ui.fileDialogs[0].fileName, "Set_ItemList");
    EXPECT_EQ(d.ui.fileDialogs[0].folder, dir.path());
    std::vector<uint8_t> bytes;
    ASSERT_EQ(readWholeFile(dir / "Set_ItemList.TXT", bytes), FileIoError::None);
    const std::string text(bytes.begin(), bytes.end());
    const std::string path = (dir / "Set_ItemList.TXT").string();
    // The report opens with a newline, a title line and the full output path. Only the text after
    // that path goes to the golden, so the temporary folder never reaches it.
    ASSERT_EQ(text.find("\nZibwerk items list\nFileName: " + path + "\n\n"), 0u);
    test::expectGolden("ItemListReportWq.txt", text.substr(text.find(path) + path.size()));

    // A report that cannot be written is said.
    d.ui.saveFiles.push_back(dir / "no" / "such" / "folder.txt");
    d.doc.OnUtilItemsReport();
    EXPECT_EQ(d.texts(), (std::vector<std::string>{"Cannot open report file\n\nFile: " +
                                                   (dir / "no" / "such" / "folder.txt").string() +
                                                   "\nReason: The folder does not exist"}));
}

TEST(StyReports, ItemListReportOfAQeFile)
{
    const auto pop = test::qeStyleInstance({"Pop", 0, {0, 4}, 0x79010005});
    const auto nine = test::qeStyleInstance({"Nine", 1, {0, 10}, 0x79450002});
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(test::dasfImage({test::qeEntry("Pop", 2, 6, 0, pop),
                                                 test::qeEntry("Nine Inch", 2, 6, 2, nine)}),
                                "/x/Qe.sty"));
    // The report text is built directly from the document, with no file dialog and no file
    // written.
    const std::string text = ItemsReportText(d.doc, "/x/Qe_ItemList.TXT");
    // "Size" is the item's serialised resource (243 and 249 bytes): the
    // patterns imported from each CV file keep its tick-0 bank select and
    // program change; only the tick-0 expression lives in the track record
    // alone.
    test::expectGolden("ItemListReportQe.txt", text);
    // The Qe entries sit at indexes 0 and 2, so the slot between them is reported as an empty
    // item.
    EXPECT_NE(text.find("Bank/Pos: 7/1 - EMPTY ITEM"), std::string::npos);

    // A style the library cannot read ends the report with its error.
    d.doc.m_StyItems[2].data = {1, 2, 3};
    const std::string broken = ItemsReportText(d.doc, "r.txt");
    // 38 is the exact length of the error line, so the report must end with it and nothing after
    // it.
    EXPECT_EQ(broken.substr(broken.size() - 38), "Error:Cannot create QE Resource Handle");
}

TEST(StyReports, TextDumps)
{
    test::TempDir dir;
    std::vector<uint8_t> empty = test::WqImageBuilder::fromEmptyItem('9').build();
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(test::wqStyleFile('9', {busyStyle(), empty}), (dir / "Set.sty").string()));
    test::expectGolden("WqStyleDump.txt", WqStyleDumpText(d.doc.m_StyItems[0], '9', {3, 4, 2024}));

    // Text Dump: beside the document's file, shown in the viewer.
    d.ui.focused = 0;
    // The dump is named after the style ("Busy"), written beside the document and handed to the
    // viewer. The viewer is opened under exactly one level of wait state.
    d.doc.OnViewTextDump();
    EXPECT_EQ(d.ui.viewerFiles, (std::vector<std::filesystem::path>{dir / "Busy.txt"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "Busy.txt"));
    EXPECT_EQ(d.ui.maxWaitDepth, 1);
    d.ui.viewerOpens = false;
    // Busy.txt exists from the run above, so the command asks about it first. Yes lets it
    // overwrite, and then the viewer failure is the only message shown.
    d.ui.overwriteAnswers = {StyAnswer::Yes}; // the dump of a moment ago
    d.doc.OnViewTextDump();
    EXPECT_EQ(d.texts(), (std::vector<std::string>{"Cannot create text viewer window"}));
    d.ui.viewerOpens = true;

    // Style To Text: a file the user names.
    d.ui.saveFiles.push_back(dir / "Named.TXT");
    // The save dialog proposes the focused style's name.
    d.doc.OnUtilSty2Txt();
    EXPECT_EQ(d.ui.fileDialogs.back().title, "Style Text Dump");
    EXPECT_EQ(d.ui.fileDialogs.back().fileName, "Busy");
    EXPECT_TRUE(std::filesystem::exists(dir / "Named.TXT"));
    // A folder that does not exist gives the same file-and-reason message as the item list report.
    d.ui.saveFiles.push_back(dir / "no" / "folder.TXT");
    d.doc.OnUtilSty2Txt();
    EXPECT_EQ(d.texts(), (std::vector<std::string>{"Cannot update text description file\n\nFile: " +
                                                   (dir / "no" / "folder.TXT").string() +
                                                   "\nReason: The folder does not exist"}));

    // Refusals: no focused row, an empty style.
    const struct {
        int focused;
        const char* text;
    } cases[] = {{-1, "There is no focused item"}, {1, "Cannot process empty item"}};
    // Style To Text and Text Dump both refuse in each case, so the same text appears twice and no
    // notice is raised.
    for (const auto& c : cases) {
        d.ui.focused = c.focused;
        d.doc.OnUtilSty2Txt();
        d.doc.OnViewTextDump();
        EXPECT_EQ(d.texts(), (std::vector<std::string>{c.text, c.text}));
        EXPECT_EQ(d.notices.size(), 0u);
    }
}

// The Text Dump's file takes its name from the style: a file of that name is
// asked about (No and Cancel leave it as it was and show nothing), and one an
// open document holds, by its name or through a link, is refused.
TEST(StyReports, TextDumpAsksAboutTheFileOfItsName)
{
    namespace fs = std::filesystem;
    // The read result is ignored, and the lambda returns whatever bytes were read.
    const auto text = [](const fs::path& path) {
        std::vector<uint8_t> bytes;
        readWholeFile(path, bytes);
        return std::string(bytes.begin(), bytes.end());
    };
    enum class There { Nothing, File, HeldFile, LinkToHeld, LinkToFile };
    const struct {
        const char* name;
        There there;
        std::optional<StyAnswer> answer; // none: no question
        bool dumped;
    } cases[] = {
        {"nothing of that name", There::Nothing, std::nullopt, true},
        {"a file, Yes", There::File, StyAnswer::Yes, true},
        {"a file, Yes to All", There::File, StyAnswer::YesToAll, true},
        {"a file, No", There::File, StyAnswer::No, false},
        {"a file, Cancel", There::File, StyAnswer::Cancel, false},
        {"a file an open document holds", There::HeldFile, std::nullopt, false},
        {"a link to a file an open document holds", There::LinkToHeld, std::nullopt, false},
        {"a link to another file, No", There::LinkToFile, StyAnswer::No, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        Doc d;
        ASSERT_TRUE(d.doc.OpenImage(test::wqStyleFile('9', {busyStyle()}), (dir / "Set.sty").string()));
        const fs::path dump = dir / "Busy.txt";
        const fs::path other = dir / "notes.txt";
        ASSERT_EQ(writeFileAtomically(other, std::string_view("my notes")), FileIoError::None);
        switch (c.there) {
        case There::Nothing: break;
        case There::File:
        // The held case writes the same file; it differs only by `ui.held` naming it as open.
        case There::HeldFile: writeFileAtomically(dump, std::string_view("my notes")); break;
        case There::LinkToHeld:
        // The relative target resolves inside the temporary folder, so the dump's name is a link
        // to notes.txt.
        case There::LinkToFile: fs::create_symlink("notes.txt", dump); break;
        }
        if (c.there == There::HeldFile) d.ui.held = {dump};
        // The held list gives both the link's path and its target.
        if (c.there == There::LinkToHeld) d.ui.held = {dump, other};
        if (c.answer) d.ui.overwriteAnswers = {*c.answer};
        d.ui.focused = 0;
        d.doc.OnViewTextDump();

        // A question is asked only in the cases with a scripted answer. A file an open document
        // holds, directly or through a link, is refused without a question and without a message.
        EXPECT_EQ(d.ui.overwriteQuestions.size(), c.answer ? 1u : 0u);
        EXPECT_EQ(d.ui.viewerFiles.size(), c.dumped ? 1u : 0u);
        EXPECT_TRUE(d.texts().empty());
        const std::string now = text(dump);
        // A dump replaces "my notes". So the file starts with it exactly when nothing was written,
        // and notes.txt must never change.
        EXPECT_EQ(now.rfind("my notes", 0) != 0, c.dumped) << now.substr(0, 40);
        EXPECT_EQ(text(other), "my notes");
        // Every case leaves the link in place; the dump never replaces a link with a plain file.
        EXPECT_EQ(fs::is_symlink(dump), c.there == There::LinkToFile || c.there == There::LinkToHeld);
    }
}

TEST(StyCommandRules, EnablingOfTheStyleList)
{
    // Every state has three items, file kind 2 and a block on the clipboard. Only the arguments
    // vary, and `focusedSelected` follows from focus and selection.
    const auto state = [](uint32_t model, uint32_t viewMode, int focused, int selected, bool data) {
        StyListState s;
        s.items = 3;
        s.model = model;
        s.fileKind = 2;
        s.viewMode = viewMode;
        s.focused = focused;
        s.selected = selected;
        s.focusedSelected = focused >= 0 && selected > 0;
        s.focusedHasData = data;
        s.clipboardHasBlock = true;
        return s;
    };
    // Each column of the table is one of these states. `none` takes the Wq state and removes all
    // items, the focus and the selection.
    const StyListState wq = state('9', 1, 0, 1, true);
    const StyListState qe = state('F', 1, 0, 1, true);
    const StyListState sts = state('X', 2, 0, 1, true);
    const StyListState qeEmpty = state('F', 1, 0, 1, false);
    const StyListState noFocus = state('9', 1, -1, 0, true);
    StyListState none = wq;
    none.items = 0;
    none.focused = -1;
    none.selected = 0;
    const struct {
        StyCommand command;
        bool wq, qe, sts, qeEmpty, noFocus, none;
    } rows[] = {
        {StyCommand::Delete, true, true, false, true, true, false},
        {StyCommand::Empty, true, true, true, true, true, false},
        {StyCommand::MoveUp, true, true, false, true, false, false},
        {StyCommand::Copy, true, true, true, true, false, false},
        {StyCommand::Rename, true, true, true, false, false, false},
        {StyCommand::Properties, true, true, false, false, false, false},
        {StyCommand::StsView, false, true, true, true, false, false},
        {StyCommand::StyleToText, true, false, false, false, false, false},
        {StyCommand::TextDump, true, false, false, false, false, false},
        {StyCommand::CleanStyleEvents, true, false, false, false, false, false},
        {StyCommand::ItemsReport, true, true, true, true, true, false},
        {StyCommand::ExtractAll, true, true, true, true, true, true},
        {StyCommand::ConvertQeToWq, false, false, false, false, false, false},
        {StyCommand::StyleToMidi, true, true, false, true, false, false},
        {StyCommand::StartStopPlayback, true, true, true, true, false, false},
    };
    // The command's number is printed so that a failing row can be found.
    for (const auto& r : rows) {
        const int c = int(r.command);
        EXPECT_EQ(StyCommandEnabled(r.command, wq), r.wq) << c;
        EXPECT_EQ(StyCommandEnabled(r.command, qe), r.qe) << c;
        EXPECT_EQ(StyCommandEnabled(r.command, sts), r.sts) << c;
        EXPECT_EQ(StyCommandEnabled(r.command, qeEmpty), r.qeEmpty) << c;
        EXPECT_EQ(StyCommandEnabled(r.command, noFocus), r.noFocus) << c;
        EXPECT_EQ(StyCommandEnabled(r.command, none), r.none) << c;
    }
    // The view mode picks which of two text numbers the STS view command shows.
    EXPECT_EQ(StsViewCommandText(1), 117);
    EXPECT_EQ(StsViewCommandText(2), 116);
    // With file kind 0, Style To Text turns off while Text Dump stays on.
    StyListState notSty = wq;
    notSty.fileKind = 0;
    EXPECT_FALSE(StyCommandEnabled(StyCommand::StyleToText, notSty));
    EXPECT_TRUE(StyCommandEnabled(StyCommand::TextDump, notSty));
}

TEST(StyCommandRules, EnablingOfThePadList)
{
    // This is a pad list of two items with the second one focused and selected, and file kind 5.
    StyListState s;
    s.items = 2;
    s.model = 'F';
    s.fileKind = 5;
    s.focused = 1;
    s.selected = 1;
    s.focusedSelected = true;
    s.focusedHasData = true;
    EXPECT_TRUE(PadCommandEnabled(StyCommand::PadToMidi, s));
    EXPECT_TRUE(PadCommandEnabled(StyCommand::PlaybackPadItem, s));
    EXPECT_TRUE(PadCommandEnabled(StyCommand::Properties, s));
    s.focusedHasData = false;
    EXPECT_FALSE(PadCommandEnabled(StyCommand::Rename, s));
    // File kind 0 turns Pad To MIDI off.
    s.fileKind = 0;
    EXPECT_FALSE(PadCommandEnabled(StyCommand::PadToMidi, s));
    // With no items, focus or selection, Extract Item stays enabled while Delete and the STS view
    // do not.
    s.items = 0;
    s.selected = 0;
    s.focused = -1;
    EXPECT_TRUE(PadCommandEnabled(StyCommand::ExtractItem, s));
    EXPECT_FALSE(PadCommandEnabled(StyCommand::Delete, s));
    EXPECT_FALSE(PadCommandEnabled(StyCommand::StsView, s));
}

} // namespace
} // namespace zib
