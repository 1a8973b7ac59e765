/*
 * Drives the style document through its item commands on images made by the test builders:
 * deleting and emptying rows, extracting an item to an item file, importing such files back, and
 * the menu commands that ask through the harness's port. An item file begins with DASK and a model
 * letter. A Qe item file as extracted here then carries a 60-byte header, the style data and its
 * STS data, while a Wq item file carries the raw item. The harness's ui fields queue the answers,
 * files and folders the port hands back and record the dialogs and notices the document raises, so
 * each case sets them before the command it drives.
 */
#include "docs/style/core/CZibStyDoc.h"
#include "docs/style/core/ItemFile.h"
#include "docs/style/core/WqEmptyStyle.h"

#include "platform/FileIo.h"
#include "tests/docs/style/StyDocHarness.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace zib {
namespace {

using Doc = test::StyDocHarness;

// A Qe style file: Pop (Qe4k, with its STS block) at 0, an empty position 1, Jazz at 2.
std::vector<uint8_t> qeFile(uint8_t jazzVersion = 0)
{
    // Pop sits at position 0 with its STS item, nothing at 1 and Jazz at 2, so the document opens
    // with three style rows and three STS rows. A jazzVersion of 1 makes Jazz a Qe9z instance, and
    // the document then opens with model X.
    return test::dasfImage({test::qeEntry("Pop", 2, 2, 0, test::qeStyleInstance({"Pop"})),
                            test::stsEntry("PopSts", 2, 0, 0, 5),
                            test::qeEntry("Jazz", 2, 2, 2, test::qeStyleInstance({"Jazz", jazzVersion}))});
}

// The items are named Style0, Style1 and so on, in the layout of the given model letter.
std::vector<uint8_t> wqFile(char model, int items)
{
    return test::smallWqStyleFile(model, items, "Style");
}

TEST(StyleItemCommands, DeleteTakesTheStsItemAlong)
{
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(qeFile(), "/x/q.sty"));
    // Rows 0 and 1 are selected while row 2 has focus; only the selection is deleted, so Jazz at
    // row 2 survives.
    const std::vector<int> rows{0, 1};
    d.doc.m_ViewMode = 2;
    // In view mode 2, the STS view, the call still returns 1 but removes nothing and leaves the
    // document unmodified.
    EXPECT_EQ(d.doc.DeleteSelectedItems(rows, 0), 1);
    EXPECT_EQ(d.doc.StyCount(), 3); // the STS view deletes nothing
    EXPECT_FALSE(d.doc.IsModified());
    d.doc.m_ViewMode = 1;
    EXPECT_EQ(d.doc.DeleteSelectedItems(rows, 2), 1);
    EXPECT_EQ(d.names(), (std::vector<std::string>{"Jazz"}));
    ASSERT_EQ(d.doc.StsCount(), 1);
    // The STS rows at the deleted rows go with them, leaving one, and Jazz moves up to position 0
    // in both lists.
    EXPECT_EQ(d.doc.m_StyItems[0].position, 0u);
    EXPECT_EQ(d.doc.m_StsItems[0].position, 0u);
    EXPECT_TRUE(d.doc.IsModified());
    // Without a selection the focused row goes; without either nothing.
    EXPECT_EQ(d.doc.DeleteSelectedItems({}, -1), 1);
    EXPECT_EQ(d.doc.StyCount(), 1);
    EXPECT_EQ(d.doc.DeleteSelectedItems({}, 0), 1);
    EXPECT_EQ(d.doc.StyCount(), 0);
}

TEST(StyleItemCommands, EmptyingNamesTheItemsByTheirModel)
{
    Doc wq41;
    ASSERT_TRUE(wq41.doc.OpenImage(wqFile('I', 6), "/x/w.sty"));
    const std::vector<int> rows{4, 5};
    // Emptied Wq41 items are renamed InitStyle plus their count among the emptied rows and get the
    // 1176-byte empty image; byte 9 of the second holds '2', the same digit as its name.
    ASSERT_TRUE(wq41.doc.EmptyItems(rows, -1));
    EXPECT_EQ(wq41.names(), (std::vector<std::string>{"Style0", "Style1", "Style2", "Style3", "InitStyle1",
                                                      "InitStyle2"}));
    EXPECT_EQ(wq41.doc.m_StyItems[4].Size(), 1176u);
    EXPECT_EQ(wq41.doc.m_StyItems[5].data[9], '2');

    Doc wq8;
    ASSERT_TRUE(wq8.doc.OpenImage(wqFile('9', 2), "/x/w.sty"));
    // With no selection the focused row 1 is emptied; a model 9 empty item is named empty and is 8
    // bytes shorter, at 1168.
    ASSERT_TRUE(wq8.doc.EmptyItems({}, 1));
    EXPECT_EQ(wq8.names(), (std::vector<std::string>{"Style0", "empty"}));
    EXPECT_EQ(wq8.doc.m_StyItems[1].Size(), 1168u);

    Doc qe;
    ASSERT_TRUE(qe.doc.OpenImage(qeFile(), "/x/q.sty"));
    qe.doc.m_ViewMode = 2; // the STS view empties STS items only
    ASSERT_TRUE(qe.doc.EmptyItems(std::vector<int>{0}, -1));
    EXPECT_GT(qe.doc.m_StyItems[0].Size(), 0u);
    // The STS item becomes 0 bytes with the empty name and model F, while the style row keeps its
    // data.
    EXPECT_EQ(qe.doc.m_StsItems[0].Size(), 0u);
    EXPECT_EQ(qe.doc.m_StsItems[0].NameText(), "** (N/A) Empty **");
    EXPECT_EQ(qe.doc.m_StsItems[0].model, uint32_t('F'));
    qe.doc.m_ViewMode = 1;
    const int32_t bank = qe.doc.m_StyItems[2].bank;
    // Row 1 was already empty and keeps its capitalised name, while Jazz becomes a 0-byte item
    // with the mixed-case name, keeping its bank.
    ASSERT_TRUE(qe.doc.EmptyItems(std::vector<int>{1, 2}, -1));
    EXPECT_EQ(qe.names(), (std::vector<std::string>{"Pop", "** (N/A) EMPTY **", "** (N/A) Empty **"}));
    EXPECT_EQ(qe.doc.m_StyItems[2].Size(), 0u);
    EXPECT_EQ(qe.doc.m_StyItems[2].bank, bank); // the place stays
}

TEST(StyleItemCommands, ExtractedItemFiles)
{
    test::TempDir dir;
    Doc qe;
    ASSERT_TRUE(qe.doc.OpenImage(qeFile(), "/x/q.sty"));
    // Extracting Pop writes DASKX, a header naming both items and the STS release, then the style
    // data and the STS data back to back, so the file is 5 + 60 bytes plus both sizes.
    ASSERT_EQ(qe.doc.ExtractItem(0, dir / "Pop.wsf"), 1);
    std::vector<uint8_t> file;
    ASSERT_EQ(readWholeFile(dir / "Pop.wsf", file), FileIoError::None);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "DASKX");
    ItemFileContent content;
    ASSERT_EQ(ReadItemFile(file, true, content), ItemFileError::None);
    EXPECT_EQ(content.data, qe.doc.m_StyItems[0].data);
    EXPECT_EQ(content.sts, qe.doc.m_StsItems[0].data);
    EXPECT_EQ(content.header.stsRelease, 5u);
    EXPECT_EQ(std::string(content.header.styleName.data()), "Pop");
    EXPECT_EQ(std::string(content.header.stsName.data()), "PopSts");
    EXPECT_EQ(file.size(), 5 + 60 + content.data.size() + content.sts.size());

    // An empty Qe item: the head and a header with sizes 0, no data.
    ASSERT_EQ(qe.doc.ExtractItem(1, dir / "Empty.wsf"), 1);
    ASSERT_EQ(readWholeFile(dir / "Empty.wsf", file), FileIoError::None);
    // 65 is the 5-byte head plus the 60-byte header.
    ASSERT_EQ(file.size(), 65u);
    ASSERT_EQ(ReadItemFile(file, true, content), ItemFileError::None);
    EXPECT_EQ(content.header.styleSize, 0u);
    EXPECT_EQ(content.header.stsSize, 0u);

    Doc wq;
    ASSERT_TRUE(wq.doc.OpenImage(wqFile('M', 1), "/x/w.sty"));
    // A Wq item file is the head DASKM followed by the item bytes unchanged, with no header.
    ASSERT_EQ(wq.doc.ExtractItem(0, dir / "W.wsf"), 1);
    ASSERT_EQ(readWholeFile(dir / "W.wsf", file), FileIoError::None);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "DASKM");
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 5, file.end()), wq.doc.m_StyItems[0].data);

    // A path whose folders do not exist returns 0 and shows a single text.
    EXPECT_EQ(wq.doc.ExtractItem(0, dir / "no" / "such" / "dir.wsf"), 0);
    // The message names the file and the system's reason.
    EXPECT_EQ(wq.texts(), (std::vector<std::string>{"Cannot open file\n\nFile: " +
                                                    (dir / "no" / "such" / "dir.wsf").string() +
                                                    "\nReason: The folder does not exist"}));
    // Row 3 is past the three rows, so nothing is written and 0 comes back.
    EXPECT_EQ(wq.doc.ExtractItem(3, dir / "x.wsf"), 0);
}

TEST(StyleItemCommands, ImportingQeItemFiles)
{
    test::TempDir dir;
    Doc source;
    ASSERT_TRUE(source.doc.OpenImage(qeFile(1), "/x/q.sty"));
    ASSERT_EQ(source.doc.ExtractItem(0, dir / "Pop.wsf"), 1);  // Qe4k
    ASSERT_EQ(source.doc.ExtractItem(2, dir / "Jazz.WSF"), 1); // Qe9z

    // Into a Qe9z document: the Qe4k item keeps 'F', the Qe9z one 'X'.
    Doc nine;
    ASSERT_TRUE(nine.doc.OpenImage(qeFile(1), "/x/q.sty"));
    ASSERT_EQ(nine.doc.m_Model, uint32_t('X'));
    // Both files go in after the three rows, at rows 3 and 4, each with its STS item. Pop keeps
    // its sounds, bank 2, STS data and release, and its resource index is 3, the same as its row.
    const auto outcome = nine.doc.ImportItems({(dir / "Pop.wsf").string(), (dir / "Jazz.WSF").string()});
    EXPECT_EQ(outcome.imported, 2);
    EXPECT_TRUE(outcome.notImported.empty());
    ASSERT_EQ(nine.doc.StyCount(), 5);
    ASSERT_EQ(nine.doc.StsCount(), 5);
    const CStyItem& pop = nine.doc.m_StyItems[3];
    EXPECT_EQ(pop.NameText(), "Pop");
    EXPECT_EQ(pop.model, uint32_t('F'));
    EXPECT_EQ(pop.kind, 2u);
    EXPECT_EQ(pop.resourceIndex, 3);
    EXPECT_EQ(pop.bank, 2);
    EXPECT_EQ(pop.sounds, source.doc.m_StyItems[0].sounds);
    EXPECT_EQ(nine.doc.m_StsItems[3].NameText(), "PopSts");
    EXPECT_EQ(nine.doc.m_StsItems[3].data, source.doc.m_StsItems[0].data);
    EXPECT_EQ(nine.doc.m_StsItems[3].release, 5u);
    EXPECT_EQ(nine.doc.m_StyItems[4].model, uint32_t('X'));
    EXPECT_TRUE(nine.doc.IsModified());

    // Into a Qe4k document: the Qe9z item is refused, naming its file, and
    // the batch goes on.
    Doc four;
    ASSERT_TRUE(four.doc.OpenImage(qeFile(0), "/x/q.sty"));
    // Jazz comes first and is refused, and Pop after it still imports; the last text sums up the
    // batch with the refused file names.
    const auto refused = four.doc.ImportItems({(dir / "Jazz.WSF").string(), (dir / "Pop.wsf").string()});
    EXPECT_EQ(refused.imported, 1);
    EXPECT_EQ(refused.notImported, std::vector<std::string>{"Jazz.WSF"});
    EXPECT_EQ(four.texts(),
              (std::vector<std::string>{"Cannot import Qe9z style into Qe4k STY file\nFile: " + (dir / "Jazz.WSF").string(),
                                        "Items imported: 1 of 2\nNot imported: Jazz.WSF"}));

    // An STS block of a Qe9z keyboard is skipped, and the batch goes on.
    std::vector<uint8_t> file;
    ASSERT_EQ(readWholeFile(dir / "Pop.wsf", file), FileIoError::None);
    // Setting byte 16 of the header to 1 makes Pop's file one whose STS block the Qe4k document
    // refuses; the unchanged Pop file after it still goes in.
    file[5 + 16] = 1;
    test::writeFile(dir / "NineSts.wsf", file);
    const auto skipped = four.doc.ImportItems({(dir / "NineSts.wsf").string(), (dir / "Pop.wsf").string()});
    EXPECT_EQ(skipped.imported, 1);
    EXPECT_EQ(four.texts(), (std::vector<std::string>{"Cannot import QE9Z style: " + (dir / "NineSts.wsf").string() +
                                                          ", into QE4K file!!!",
                                                      "Items imported: 1 of 2\nNot imported: NineSts.wsf"}));
}

TEST(StyleItemCommands, ImportingWqItemFiles)
{
    test::TempDir dir;
    Doc wq8;
    ASSERT_TRUE(wq8.doc.OpenImage(wqFile('9', 1), "/x/w.sty"));
    ASSERT_EQ(wq8.doc.ExtractItem(0, dir / "a.wsf"), 1);

    Doc r65;
    ASSERT_TRUE(r65.doc.OpenImage(wqFile('M', 1), "/x/r.sty"));
    // A model 9 item goes into an M document as model M and grows by 8 bytes, and a Wq document
    // gets no STS rows.
    EXPECT_EQ(r65.doc.ImportItems({(dir / "a.wsf").string()}).imported, 1);
    ASSERT_EQ(r65.doc.StyCount(), 2);
    EXPECT_EQ(r65.doc.m_StyItems[1].model, uint32_t('M'));
    EXPECT_EQ(r65.doc.m_StyItems[1].Size(), wq8.doc.m_StyItems[0].Size() + 8);
    EXPECT_EQ(r65.doc.m_StyItems[1].NameText(), "Style0");
    EXPECT_EQ(r65.doc.StsCount(), 0);

    CZibStyDoc fresh;
    fresh.NewDocument();
    // A new document takes the model of the first imported Wq item and keeps its bytes as they
    // are.
    EXPECT_EQ(fresh.ImportItems({(dir / "a.wsf").string()}).imported, 1);
    EXPECT_EQ(fresh.m_Model, uint32_t('9'));
    EXPECT_EQ(fresh.m_StyItems[0].data, wq8.doc.m_StyItems[0].data);

    // Into a Qe document: converted to a Qe style with an empty STS item.
    Doc qe;
    ASSERT_TRUE(qe.doc.OpenImage(qeFile(), "/x/q.sty"));
    EXPECT_EQ(qe.doc.ImportItems({(dir / "a.wsf").string()}).imported, 1);
    ASSERT_EQ(qe.doc.StyCount(), 4);
    ASSERT_EQ(qe.doc.StsCount(), 4);
    // The converted item lands at row 3 with the Wq item's name, model F, kind 2 and bank 2.
    const CStyItem& converted = qe.doc.m_StyItems[3];
    EXPECT_EQ(converted.NameText(), "Style0");
    EXPECT_EQ(converted.model, uint32_t('F'));
    EXPECT_EQ(converted.kind, 2u);
    EXPECT_EQ(converted.bank, 2);
    EXPECT_EQ(converted.data[0], 2); // a serialised style instance
    EXPECT_EQ(qe.doc.m_StsItems[3].Size(), 0u);
    EXPECT_EQ(qe.doc.m_StsItems[3].NameText(), "** (N/A) EMPTY **");
}

// Import Item(s) closes the windows over the items (edit frame, track
// editor, text dump) only once a file's import goes ahead: a cancelled
// dialog or a refused file leaves them open with what they hold.
TEST(StyleItemCommands, ImportClosesTheItemWindowsOnlyWhenAnImportGoesAhead)
{
    test::TempDir dir;
    Doc source;
    ASSERT_TRUE(source.doc.OpenImage(qeFile(), "/x/q.sty"));
    // Three real files: Pop with its STS item, Pop without one under a txt name, and an item with
    // a name but no data.
    test::writeFile(dir / "Pop.WSF",
                    StyleItemFileBytes('F', source.doc.m_StyItems[0], &source.doc.m_StsItems[0]));
    test::writeFile(dir / "Pop.txt", StyleItemFileBytes('F', source.doc.m_StyItems[0], nullptr));
    CStyItem empty;
    empty.SetName("Empty");
    test::writeFile(dir / "Empty.WSF", StyleItemFileBytes('F', empty, nullptr));
    const struct {
        const char* name;
        std::vector<std::filesystem::path> chosen;
        bool imports;
    } cases[] = {
        {"dialog cancelled", {}, false},
        {"a file of another kind", {dir / "Pop.txt"}, false},
        {"an item file without data", {dir / "Empty.WSF"}, false},
        {"an item file", {dir / "Pop.WSF"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc d;
        ASSERT_TRUE(d.doc.OpenImage(qeFile(), "/x/q.sty"));
        // The port hands back this list when ImportItem opens its dialog; an empty list is a
        // cancelled dialog.
        d.ui.openFiles.push_back(c.chosen);
        d.doc.ImportItem();
        EXPECT_EQ(d.doc.StyCount(), c.imports ? 4 : 3);
        EXPECT_EQ(d.doc.IsModified(), c.imports);
        const auto& notices = d.ui.viewNotices;
        const auto close = std::find_if(notices.begin(), notices.end(), [](const auto& n) {
            return n.first == StyViewNotice::CloseToolWindows;
        });
        const auto added = std::find_if(notices.begin(), notices.end(),
                                        [](const auto& n) { return n.first == StyViewNotice::RowAdded; });
        EXPECT_EQ(close != notices.end(), c.imports);
        // When nothing is imported neither notice is sent, so both iterators are end and the check
        // holds; when an import goes ahead the close notice must come before the row notice.
        EXPECT_TRUE(close <= added) << "the windows close before the rows change";
    }
}

TEST(StyleItemCommands, ImportRefusalsAndLimits)
{
    test::TempDir dir;
    Doc source;
    ASSERT_TRUE(source.doc.OpenImage(qeFile(), "/x/q.sty"));
    ASSERT_EQ(source.doc.ExtractItem(0, dir / "Pop.wsf"), 1);

    // A Qe item into a Wq document with items.
    Doc wq;
    ASSERT_TRUE(wq.doc.OpenImage(wqFile('9', 1), "/x/w.sty"));
    // A Qe item file is refused by a Wq document that already holds items, and the message names
    // the file.
    EXPECT_EQ(wq.doc.ImportItems({(dir / "Pop.wsf").string()}).notImported, std::vector<std::string>{"Pop.wsf"});
    EXPECT_EQ(wq.texts(), (std::vector<std::string>{"Cannot import QE-series style: " + (dir / "Pop.wsf").string() +
                                                    ", into wq-series file!!!"}));
    // Into an empty Wq document: the document takes the Qe model.
    CZibStyDoc empty;
    empty.NewDocument();
    empty.m_Model = '9';
    EXPECT_EQ(empty.ImportItems({(dir / "Pop.wsf").string()}).imported, 1);
    EXPECT_EQ(empty.m_Model, uint32_t('X'));
    EXPECT_EQ(empty.m_FirstBank, 17);
    EXPECT_EQ(empty.m_StyItems[0].bank, 17);

    // Names and contents
    const std::vector<uint8_t> qe = test::wqStyleFile('9', {});
    // a.sty is a whole Wq style file, bad.wsf starts with MThd, cut.wsf is Pop's item file three
    // bytes short, and missing.wsf is never written.
    test::writeFile(dir / "a.sty", qe);
    test::writeFile(dir / "bad.wsf", std::vector<uint8_t>{'M', 'T', 'h', 'd', 0});
    std::vector<uint8_t> cut;
    ASSERT_EQ(readWholeFile(dir / "Pop.wsf", cut), FileIoError::None);
    cut.resize(cut.size() - 3);
    test::writeFile(dir / "cut.wsf", cut);
    struct Case {
        std::string file;
        std::string text;
    } cases[] = {
        {"a.sty", "Error: Not WSF file type: STY"},
        {"bad.wsf", (dir / "bad.wsf").string() + " holds no item: a style file cannot take it."},
        {"cut.wsf", (dir / "cut.wsf").string() +
                        " holds no whole item, it is cut short or damaged: a style file cannot take it."},
        {"missing.wsf",
         "Cannot open file - 1\n\nFile: " + (dir / "missing.wsf").string() + "\nReason: The file does not exist"},
    };
    // Each refusal names its file; the batch goes on and ends with the files it left out.
    for (const auto& c : cases) {
        Doc d;
        ASSERT_TRUE(d.doc.OpenImage(qeFile(), "/x/q.sty"));
        // Each bad file comes first and Pop second, so every case ends with Pop appended as a
        // fourth row and a fourth STS row.
        const auto outcome = d.doc.ImportItems({(dir / c.file).string(), (dir / "Pop.wsf").string()});
        EXPECT_EQ(outcome.notImported, std::vector<std::string>{c.file});
        EXPECT_EQ(outcome.imported, 1) << c.file;
        EXPECT_EQ(d.texts(), (std::vector<std::string>{c.text, "Items imported: 1 of 2\nNot imported: " + c.file}))
            << c.file;
        EXPECT_EQ(d.names(), (std::vector<std::string>{"Pop", "** (N/A) EMPTY **", "Jazz", "Pop"}));
        EXPECT_EQ(d.doc.StsCount(), 4);
    }

    // 31 items and three files: one is imported, then the limit of 32.
    Doc full;
    ASSERT_TRUE(full.doc.OpenImage(qeFile(), "/x/q.sty"));
    // Both lists are padded to 31 rows by copying the empty row 1 and its STS row, so the first
    // Pop makes 32 and the other two hit the limit.
    while (full.doc.StyCount() < 31)
        full.doc.m_StyItems.push_back(full.doc.m_StyItems[1]), full.doc.m_StsItems.push_back(full.doc.m_StsItems[1]);
    const std::string pop = (dir / "Pop.wsf").string();
    EXPECT_EQ(full.doc.ImportItems({pop, pop, pop}).imported, 1);
    EXPECT_EQ(full.texts(), (std::vector<std::string>{"Insertion stopped - LIMIT reached!",
                                                      "Items imported: 1 of 3\nNot imported: Pop.wsf, Pop.wsf"}));
    // A full document imports nothing; only the limit text is shown, with no summary.
    EXPECT_EQ(full.doc.ImportItems({pop}).imported, 0);
    EXPECT_EQ(full.texts(), (std::vector<std::string>{"Insertion stopped - LIMIT reached!"}));
}

TEST(StyleItemCommands, ItemFilesThatDoNotHoldWhatTheySay)
{
    test::TempDir dir;
    Doc source;
    ASSERT_TRUE(source.doc.OpenImage(qeFile(), "/x/q.sty"));
    ASSERT_EQ(source.doc.ExtractItem(0, dir / "Pop.wsf"), 1);
    std::vector<uint8_t> pop;
    ASSERT_EQ(readWholeFile(dir / "Pop.wsf", pop), FileIoError::None);
    // Builds a file of 5 + rest bytes: DASK and the given letter, then spaces (0x20) for the rest.
    const auto head = [](char letter, size_t rest) {
        std::vector<uint8_t> file(5 + rest, 0x20);
        const uint8_t magic[] = {'D', 'A', 'S', 'K', uint8_t(letter)};
        std::copy(std::begin(magic), std::end(magic), file.begin());
        return file;
    };
    auto huge = pop;
    huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0xFF, huge[8] = 0x7F; // a style size past the file
    auto stsPast = pop;
    stsPast[5 + 12] = 0xFF; // an STS size past the file
    const std::string noItem = " holds no item: a style file cannot take it.";
    const std::string cut = " holds no whole item, it is cut short or damaged: a style file cannot take it.";
    std::vector<uint8_t> wqSpaces = head('9', 1168); // offsets of 0x2020 run past the item
    // The sizes sit one past the edges the cases name: 1167 and 1175 are one byte short of the
    // 1168- and 1176-byte empty styles, 65505 is one over 65504, and 59 is one short of 60.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string text;
    } cases[] = {
        {"short head", {'D', 'A', 'S'}, noItem},
        {"unknown letter", head('Z', 2000), noItem},
        {"Wq item shorter than an empty style", head('9', 1167), cut},
        {"Wq41 item shorter than an empty style", head('I', 1175), cut},
        {"Wq item over 65504 bytes", head('9', 65505), cut},
        {"Wq item whose offsets run past it", wqSpaces, cut},
        {"Qe9z header cut", head('X', 59), cut},
        {"Qe4k header cut", head('F', 43), cut},
        {"style size past the file", huge, cut},
        {"STS size past the file", stsPast, cut},
    };
    for (const auto& c : cases) {
        test::writeFile(dir / "c.wsf", c.file);
        Doc d;
        ASSERT_TRUE(d.doc.OpenImage(qeFile(), "/x/q.sty"));
        // ImportStyle returns 0 for each, shows one text naming the file, sends no notice, and the
        // rows stay at three.
        EXPECT_EQ(d.doc.ImportStyle(dir / "c.wsf"), 0) << c.what;
        EXPECT_EQ(d.texts(), std::vector<std::string>{(dir / "c.wsf").string() + c.text}) << c.what;
        EXPECT_EQ(d.notices.size(), 0u);
        EXPECT_EQ(d.doc.StyCount(), 3) << c.what;
        EXPECT_EQ(d.doc.StsCount(), 3) << c.what;
    }
    // The smallest Wq items are taken: the empty styles of both layouts.
    for (const char model : {'9', 'M'}) {
        Doc wq;
        ASSERT_TRUE(wq.doc.OpenImage(wqFile(model, 1), "/x/w.sty"));
        std::vector<uint8_t> empty = {'D', 'A', 'S', 'K', uint8_t(model)};
        // WqEmptyStyleImage gives the empty style of the model, the smallest item the import
        // takes, and it must come back byte for byte.
        const std::vector<uint8_t> image = WqEmptyStyleImage(uint32_t(model), 1);
        empty.insert(empty.end(), image.begin(), image.end());
        test::writeFile(dir / "empty.wsf", empty);
        EXPECT_EQ(wq.doc.ImportStyle(dir / "empty.wsf"), 1) << model << " " << ::testing::PrintToString(wq.texts());
        EXPECT_EQ(wq.doc.m_StyItems.back().data, image);
    }
}

TEST(StyleItemCommands, CommandsAskThroughThePort)
{
    test::TempDir dir;
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(qeFile(), (dir / "q.sty").string()));

    // Extract Item: the focused row, a save dialog in the document's folder.
    d.doc.OnEditExtract();
    // No row has focus yet, so the command only shows a text and opens no message box or dialog.
    EXPECT_EQ(d.texts(), (std::vector<std::string>{"There is no focused item"}));
    EXPECT_EQ(d.ui.messages.size(), 0u);
    // With row 2 focused, the save dialog offers Jazz's name in the document's own folder; the
    // queued path is the answer, and the file is written there.
    d.ui.focused = 2;
    d.ui.saveFiles.push_back(dir / "Out.WSF");
    d.doc.OnEditExtract();
    ASSERT_EQ(d.ui.fileDialogs.size(), 1u);
    const StyFileChoice& save = d.ui.fileDialogs[0];
    EXPECT_EQ(save.title, "Extract Item");
    EXPECT_EQ(save.filter, "QeStyle Files (*.WSF)|*.WSF||"); // the item file of the document's series
    EXPECT_EQ(save.defaultExtension, "WSF");
    EXPECT_EQ(save.folder, dir.path());
    EXPECT_EQ(save.fileName, "Jazz");
    EXPECT_TRUE(std::filesystem::exists(dir / "Out.WSF"));
    // The STS view extracts nothing.
    d.doc.ToggleViewMode();
    // In the STS view neither Extract nor Import opens a dialog, so the count stays at one.
    d.doc.OnEditExtract();
    d.doc.ImportItem();
    EXPECT_EQ(d.ui.fileDialogs.size(), 1u);
    d.doc.ToggleViewMode();

    // Import Item(s): the chosen files are imported and the rows told to the view.
    d.ui.openFiles.push_back({dir / "Out.WSF"});
    // The imported Out.WSF comes in as row 3, a second Jazz.
    d.doc.ImportItem();
    EXPECT_EQ(d.ui.fileDialogs.back().title, "Import Styles");
    EXPECT_EQ(d.doc.StyCount(), 4);
    EXPECT_TRUE(d.ui.saw(StyViewNotice::RowAdded));

    // Select All and Delete on the port's selection.
    d.doc.SelectAll();
    EXPECT_EQ(d.ui.selected, (std::vector<int>{0, 1, 2, 3}));
    // Deleting rows 1 and 3 leaves Pop and Jazz, clears the port's selection and asks the view to
    // close the item windows.
    d.ui.select({1, 3});
    d.doc.OnEditDelete();
    EXPECT_EQ(d.names(), (std::vector<std::string>{"Pop", "Jazz"}));
    EXPECT_TRUE(d.ui.selected.empty());
    EXPECT_TRUE(d.ui.saw(StyViewNotice::CloseToolWindows));
}

TEST(StyleItemCommands, ExtractAllWritesOneFilePerItemWithData)
{
    test::TempDir dir;
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(qeFile(), "/x/q.sty"));
    d.ui.folders.push_back(dir.path());
    // The queued folder answers the folder dialog; only Pop and Jazz have data, so two files
    // appear.
    d.doc.OnEditExtractAll();
    EXPECT_EQ(d.ui.folderDialogs, (std::vector<std::string>{"Select Destination Folder"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "Pop.WSF"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Jazz.WSF"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2); // the empty row has none

    // Clashes go through the overwrite question.
    const struct {
        std::vector<StyAnswer> answers;
        size_t questions;
        bool jazzRewritten;
    } cases[] = {
        {{StyAnswer::Cancel}, 1, false},
        {{StyAnswer::No, StyAnswer::Yes}, 2, true},
        {{StyAnswer::YesToAll}, 1, true},
    };
    for (const auto& c : cases) {
        // A 1-byte Jazz.WSF shows whether the pass rewrote it, since a written item is larger.
        test::writeFile(dir / "Jazz.WSF", std::vector<uint8_t>{1});
        d.ui.overwriteQuestions.clear();
        d.ui.overwriteAnswers.assign(c.answers.begin(), c.answers.end());
        d.ui.folders.push_back(dir.path());
        d.doc.OnEditExtractAll();
        EXPECT_EQ(d.ui.overwriteQuestions.size(), c.questions);
        EXPECT_EQ(std::filesystem::file_size(dir / "Jazz.WSF") > 1, c.jazzRewritten);
    }

    // A file an open document holds is left alone, after Yes To All too; the others go.
    test::writeFile(dir / "Pop.WSF", std::vector<uint8_t>{1});
    test::writeFile(dir / "Jazz.WSF", std::vector<uint8_t>{1});
    // With Jazz held, the port is asked only about Pop; Jazz is reported as refused and keeps its
    // one byte, while Pop is rewritten.
    d.ui.held = {dir / "Jazz.WSF"};
    d.ui.overwriteQuestions.clear();
    d.ui.overwriteAnswers = {StyAnswer::YesToAll};
    d.ui.folders.push_back(dir.path());
    d.doc.OnEditExtractAll();
    EXPECT_EQ(d.ui.overwriteQuestions, std::vector<std::filesystem::path>{dir / "Pop.WSF"});
    EXPECT_EQ(d.ui.refused, std::vector<std::filesystem::path>{dir / "Jazz.WSF"});
    EXPECT_GT(std::filesystem::file_size(dir / "Pop.WSF"), 1u);
    EXPECT_EQ(std::filesystem::file_size(dir / "Jazz.WSF"), 1u);
}

TEST(StyleItemCommands, SaveModifiedAsksYesNoCancel)
{
    Doc d;
    ASSERT_TRUE(d.doc.OpenImage(wqFile('9', 1), "/x/w.sty"));
    int saves = 0;
    const auto save = [&saves] { return ++saves, true; };
    EXPECT_TRUE(d.doc.SaveModified("w.sty", save)); // not modified: no question
    EXPECT_TRUE(d.ui.questions.empty());
    d.doc.SetModified();
    // The three answers serve the next three calls in turn: Cancel returns false, No returns true
    // without saving, and Yes calls save once.
    d.ui.answers = {StyAnswer::Cancel, StyAnswer::No, StyAnswer::Yes};
    EXPECT_FALSE(d.doc.SaveModified("w.sty", save));
    EXPECT_TRUE(d.doc.SaveModified("w.sty", save));
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(d.doc.SaveModified("w.sty", save));
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(d.ui.questions.size(), 3u);
    // The question names the file given and uses the exclamation icon.
    EXPECT_EQ(d.ui.questions[0].English(), "Save changes to w.sty");
    EXPECT_EQ(d.ui.questions[0].icon, StyNoticeIcon::Exclamation);
}

} // namespace
} // namespace zib
