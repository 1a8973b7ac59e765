/*
 * Tests the pad document against pad-file images built in memory: opening and refusing them,
 * editing the list, extracting and importing item files, copying and pasting blocks, saving and
 * reopening, and converting pads to MIDI. Each test builds a PadDocHarness, drives its `doc` and
 * reads the document's fields directly. The harness's `ui` side is where the tests set dialog
 * answers, selection, clipboard and held files, and where they read back texts, notices and
 * dialogs. `texts()` is called on its own in places to discard earlier texts, so the next check
 * sees only what the following call produced.
 */
#include "docs/style/core/CZibPadDoc.h"
#include "docs/style/core/ItemFile.h"
#include "docs/style/core/StyListModel.h"

#include "platform/FileIo.h"
#include "tests/docs/style/StyDocHarness.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace zib {
namespace {

using Pads = test::PadDocHarness;

// Builds one pad instance through the Qe style builder, with the last two fields fixed at 0 and
// true. Across these tests, version 0 gives a Qe4k ('F') pad, version 1 a Qe9z ('X') pad, and
// version 2 is refused on open.
std::vector<uint8_t> padInstance(const std::string& name, uint8_t version = 0, std::vector<int> elements = {0})
{
    return test::qeStyleInstance({name, version, elements, 0, true});
}

// A pad file with pads at the given positions of bank 3.
std::vector<uint8_t> padFile(std::vector<uint8_t> positions, uint8_t version = 0)
{
    // Each position becomes its own resource named "Pad<p>", of kind 9 in bank 3 at place p. All
    // of them share one instance named "Pad", so the list names come from the resource entries.
    std::vector<test::DasfResource> resources;
    for (uint8_t p : positions)
        resources.push_back(test::qeEntry("Pad" + std::to_string(p), 9, 3, p, padInstance("Pad", version)));
    return test::dasfImage(resources);
}

TEST(CZibPadDoc, OpensPadFilesWithTheirGaps)
{
    Pads gaps;
    ASSERT_TRUE(gaps.doc.OpenImage(padFile({0, 2, 5}), "/x/My.PAD"));
    // Positions 0, 2 and 5 give six rows: the missing places 1, 3 and 4 are filled with empty rows
    // named in capitals.
    EXPECT_EQ(gaps.names(), (std::vector<std::string>{"Pad0", "** (N/A) EMPTY **", "Pad2", "** (N/A) EMPTY **",
                                                      "** (N/A) EMPTY **", "Pad5"}));
    // Empty places do not make a Qe4k pad file a Qe9z one; they take its letter.
    EXPECT_EQ(gaps.doc.m_Model, uint32_t('F'));
    EXPECT_EQ(gaps.doc.m_PadItems[1].model, uint32_t('F'));
    EXPECT_TRUE(gaps.ui.saw(StyViewNotice::ColumnsRebuilt));
    EXPECT_EQ(gaps.doc.m_FileKind, 5u);
    EXPECT_EQ(gaps.doc.m_FirstBank, 3);
    // An empty row has no resource (index -1) and carries bank 20 and version 1, whatever bank the
    // file's pads use.
    const CQePadItem& empty = gaps.doc.m_PadItems[1];
    EXPECT_EQ(empty.bank, 20);
    EXPECT_EQ(empty.version, 1u);
    EXPECT_EQ(empty.resourceIndex, -1);
    // The pad at place 5 is the third resource written, so its resource index is 2 while its bank
    // position stays 5.
    const CQePadItem& pad = gaps.doc.m_PadItems[5];
    EXPECT_EQ(pad.kind, 9u);
    EXPECT_EQ(pad.model, uint32_t('F'));
    EXPECT_EQ(pad.resourceIndex, 2);
    EXPECT_EQ(pad.bankPosition, 5);
    // The cell texts for columns 1 and 4 and the row image of the empty row are checked as exact
    // strings and values.
    EXPECT_EQ(PadCellText(gaps.doc, 5, 1, 0), "4 / 5");
    EXPECT_EQ(PadCellText(gaps.doc, 5, 4, 0), "4/4");
    EXPECT_EQ(PadRowImage(gaps.doc, 1), 1);

    // Sixteen pads at places 0..15 keep the file Qe4k; pushing place 16 makes seventeen pads, and
    // the file opens as Qe9z.
    std::vector<uint8_t> sixteen(16);
    for (uint8_t p = 0; p < 16; ++p)
        sixteen[p] = p;
    Pads full;
    ASSERT_TRUE(full.doc.OpenImage(padFile(sixteen), "/x/Full.pad"));
    EXPECT_EQ(full.doc.m_Model, uint32_t('F'));
    sixteen.push_back(16);
    Pads more;
    ASSERT_TRUE(more.doc.OpenImage(padFile(sixteen), "/x/More.pad"));
    EXPECT_EQ(more.doc.m_Model, uint32_t('X'));

    // One Qe9z pad makes the file Qe9z, its empty places too.
    std::vector<test::DasfResource> mixed = {test::qeEntry("Nine", 9, 3, 2, padInstance("Nine", 1))};
    // A single Qe9z pad at place 2 makes the document 'X', and the empty row 0 before it takes 'X'
    // too.
    Pads nine;
    ASSERT_TRUE(nine.doc.OpenImage(test::dasfImage(mixed), "/x/Nine.pad"));
    EXPECT_EQ(nine.doc.m_Model, uint32_t('X'));
    EXPECT_EQ(nine.doc.m_PadItems[0].model, uint32_t('X'));
}

TEST(CZibPadDoc, RefusesWhatIsNoPadFile)
{
    // Each case is an image, a path and the texts it must produce. A pad image under a .sty path
    // is refused with no text, while the empty, truncated-magic, STS-only and version-2 images
    // each give one message. Every case leaves the list empty.
    struct Case {
        std::vector<uint8_t> image;
        std::string path;
        std::vector<std::string> texts;
    } cases[] = {
        {padFile({0}), "/x/a.sty", {}},
        {{}, "/x/a.pad", {"File possibly corrupted - empty file"}},
        {{'D', 'A', 'S', 'K', 'F'}, "/x/a.pad", {"Not DASK or not supported file format!"}},
        {test::dasfImage({test::stsEntry("Sts", 0, 0)}), "/x/a.pad", {"File Format NOT supported"}},
        {test::dasfImage({test::qeEntry("Two", 9, 0, 0, padInstance("Two", 2))}), "/x/a.pad",
         {"File Format NOT supported"}},
    };
    for (const auto& c : cases) {
        Pads p;
        EXPECT_FALSE(p.doc.OpenImage(c.image, c.path)) << c.path;
        EXPECT_EQ(p.texts(), c.texts) << c.path;
        EXPECT_EQ(p.doc.PadCount(), 0);
    }
}

TEST(CZibPadDoc, DeleteEmptyMoveRenameAndBanks)
{
    // Three pads in a Qe4k file; the steps build on each other, so their order matters.
    Pads p;
    ASSERT_TRUE(p.doc.OpenImage(padFile({0, 1, 2}), "/x/a.pad"));
    ASSERT_EQ(p.doc.m_Model, uint32_t('F'));
    p.ui.select({1});
    p.doc.OnEditEmpty();
    // Emptying a row names it in mixed case ("Empty"), unlike the capitals of a gap found on open.
    // The row keeps bank 3.
    EXPECT_EQ(p.doc.m_PadItems[1].NameText(), "** (N/A) Empty **");
    EXPECT_TRUE(p.ui.saw(StyViewNotice::CloseToolWindows));
    EXPECT_EQ(p.doc.m_PadItems[1].Size(), 0u);
    EXPECT_EQ(p.doc.m_PadItems[1].bank, 3);
    // Forcing the letter to 'X' and emptying again shows that an already empty row only has its
    // letter reset to the document's 'F'.
    p.doc.m_PadItems[1].model = 'X';
    p.doc.OnEditEmpty(); // already empty: only the letter
    EXPECT_EQ(p.doc.m_PadItems[1].model, uint32_t('F'));
    // An empty row allows no characters for renaming.
    EXPECT_EQ(p.doc.RenameLimit(1), 0);
    EXPECT_TRUE(p.doc.RenameItem(2, "Groove"));
    p.ui.select({2});
    // Moving selected row 2 up one moves the selection and the focus with it, to row 1.
    ASSERT_TRUE(p.doc.MoveItem(-1));
    EXPECT_EQ(p.names(), (std::vector<std::string>{"Pad0", "Groove", "** (N/A) Empty **"}));
    EXPECT_EQ(p.ui.selected, (std::vector<int>{1}));
    EXPECT_EQ(p.ui.focused, 1);
    // SetBank changes only rows that hold data; the emptied row keeps bank 3.
    p.doc.SetBank(29);
    EXPECT_EQ(p.doc.m_PadItems[0].bank, 29);
    EXPECT_EQ(p.doc.m_PadItems[2].bank, 3); // no data: keeps its bank
    p.ui.selected.clear();
    p.ui.focused = 0;
    // With nothing selected, delete acts on the focused row 0. The remaining rows are renumbered,
    // so the empty row now has position 1.
    p.doc.OnEditDelete();
    EXPECT_EQ(p.names(), (std::vector<std::string>{"Groove", "** (N/A) Empty **"}));
    EXPECT_EQ(p.doc.m_PadItems[1].position, 1u);
    EXPECT_TRUE(p.doc.IsModified());
}

TEST(CZibPadDoc, PadItemFiles)
{
    test::TempDir dir;
    Pads nine;
    // Extracting from a Qe9z file asks for one save path through a dialog with the given title,
    // default name and ZPF filter.
    ASSERT_TRUE(nine.doc.OpenImage(padFile({0}, 1), "/x/nine.pad"));
    ASSERT_EQ(nine.doc.m_PadItems[0].version, 1u);
    nine.ui.focused = 0;
    nine.ui.saveFiles.push_back(dir / "Nine.zpf");
    nine.doc.OnEditExtract();
    ASSERT_EQ(nine.ui.fileDialogs.size(), 1u);
    EXPECT_EQ(nine.ui.fileDialogs[0].title, "Extract Item");
    EXPECT_EQ(nine.ui.fileDialogs[0].fileName, "Pad0");
    EXPECT_EQ(nine.ui.fileDialogs[0].filter, "Zib Pad Files (*.ZPF)|*.ZPF||");
    std::vector<uint8_t> file;
    ASSERT_EQ(readWholeFile(dir / "Nine.zpf", file), FileIoError::None);
    // The written item file starts with "DASKX", holds the version at byte 9 and the name as a C
    // string from byte 29. Its size is the pad's data plus 65 bytes.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "DASKX");
    EXPECT_EQ(file[9], 1); // version
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 29), "Pad0");
    EXPECT_EQ(file.size(), 65 + nine.doc.m_PadItems[0].Size());

    // A Qe9z pad into a Qe4k file: refused; a Qe4k pad from a "DASKX" file: added as 'F'.
    Pads four;
    ASSERT_TRUE(four.doc.OpenImage(padFile({0}), "/x/four.pad"));
    // Importing that Qe9z item into a Qe4k document is refused by file name, with a message naming
    // the full path.
    const auto refused = four.doc.ImportItems({dir / "Nine.zpf"});
    EXPECT_EQ(refused.notImported, std::vector<std::string>{"Nine.zpf"});
    EXPECT_EQ(four.texts(), (std::vector<std::string>{"Cannot import QE9Z pad: " + (dir / "Nine.zpf").string() +
                                                      ", into QE4K file!!!"}));
    // Clearing the version byte turns the same "DASKX" file into a Qe4k pad. It is appended as row
    // 1 with letter 'F', bank 3 and resource index 1.
    file[9] = 0;
    test::writeFile(dir / "Four.ZPF", file);
    four.ui.openFiles.push_back({dir / "Four.ZPF"});
    four.doc.ImportItem();
    EXPECT_EQ(four.ui.fileDialogs.back().title, "Import Pads");
    ASSERT_EQ(four.doc.PadCount(), 2);
    EXPECT_EQ(four.doc.m_PadItems[1].model, uint32_t('F'));
    EXPECT_EQ(four.doc.m_PadItems[1].bank, 3);
    EXPECT_EQ(four.doc.m_PadItems[1].resourceIndex, 1);

    // The header word at 16 of a Qe9z keyboard skips the file.
    file[5 + 16] = 1;
    // With byte 16 of the header set (offset 5 + 16 after the magic), this file is skipped while
    // the next file in the same call is still imported.
    test::writeFile(dir / "Skip.zpf", file);
    const auto skipped = four.doc.ImportItems({dir / "Skip.zpf", dir / "Four.ZPF"});
    EXPECT_EQ(skipped.imported, 1);
    EXPECT_EQ(skipped.notImported, std::vector<std::string>{"Skip.zpf"});

    // 31 pads and three files: one is added, then the limit of 32.
    while (four.doc.PadCount() < 31)
        four.doc.m_PadItems.push_back(four.doc.m_PadItems[0]);
    // Row 0 was copied until there are 31 pads. Of three further imports only one fits the limit
    // of 32, and the rest are listed by name.
    four.texts();
    const std::filesystem::path f = dir / "Four.ZPF";
    EXPECT_EQ(four.doc.ImportItems({f, f, f}).imported, 1);
    EXPECT_EQ(four.texts(), (std::vector<std::string>{"Insertion stopped - LIMIT reached!",
                                                      "Items imported: 1 of 3\nNot imported: Four.ZPF, Four.ZPF"}));

    Pads other;
    ASSERT_TRUE(other.doc.OpenImage(padFile({0}), "/x/o.pad"));
    // A file whose extension is not ZPF is refused by type, and the message shows the extension in
    // capitals.
    EXPECT_EQ(other.doc.ImportItems({dir / "x.wsf"}).notImported, std::vector<std::string>{"x.wsf"});
    EXPECT_EQ(other.texts(), (std::vector<std::string>{"Error: Not ZPF file type: WSF"}));
}

// A new pad file starts without pads and without a model; an imported pad
// gives it its letter and bank 20, a pasted block is taken as from any pad
// file, and the file written then opens with both pads.
TEST(CZibPadDoc, ANewPadFileFillsByImportAndPasteAndIsWritten)
{
    test::TempDir dir;
    Pads source;
    ASSERT_TRUE(source.doc.OpenImage(padFile({0, 1}), "/x/source.pad"));
    // The item file is written from row 0 of a Qe4k document by PadItemFileBytes, not through the
    // extract dialog.
    test::writeFile(dir / "Pad0.ZPF", PadItemFileBytes(source.doc.m_Model, source.doc.m_PadItems[0]));

    Pads fresh;
    fresh.doc.NewDocument();
    EXPECT_EQ(fresh.doc.m_FileKind, 5u);
    EXPECT_EQ(fresh.doc.m_Model, uint32_t(' '));
    EXPECT_EQ(fresh.doc.PadCount(), 0);
    EXPECT_TRUE(fresh.ui.saw(StyViewNotice::ColumnsRebuilt));
    // Nothing to write yet: said so, and no image.
    EXPECT_TRUE(fresh.doc.BuildFileImage().empty());
    EXPECT_EQ(fresh.texts().size(), 1u);

    // The file's letter ("DASKX") is the document's.
    EXPECT_EQ(fresh.doc.ImportItems({dir / "Pad0.ZPF"}).imported, 1);
    EXPECT_EQ(fresh.doc.m_Model, uint32_t('X'));
    EXPECT_EQ(fresh.doc.m_FirstBank, 20);
    // A block copied from row 1 of the Qe4k source pastes into the now 'X' document without any
    // text.
    fresh.ui.clipboard = source.doc.CopyBlock(std::vector<int>{1}, -1)->Bytes();
    fresh.doc.OnEditPaste();
    EXPECT_EQ(fresh.names(), (std::vector<std::string>{"Pad0", "Pad1"}));
    EXPECT_TRUE(fresh.texts().empty());

    Pads reopened;
    // The image built from the new document must open as a pad file holding both pads, in order.
    ASSERT_TRUE(reopened.doc.OpenImage(fresh.doc.BuildFileImage(), "/x/new.pad"));
    EXPECT_EQ(reopened.names(), (std::vector<std::string>{"Pad0", "Pad1"}));
    EXPECT_EQ(PadCellText(reopened.doc, 1, 1, 0), "21 / 1");
}

TEST(CZibPadDoc, PadBlocks)
{
    Pads four;
    ASSERT_TRUE(four.doc.OpenImage(padFile({0, 1}), "/x/four.pad"));
    // A block copied from a Qe4k pad file carries the file's letter and file kind 5, selector 1
    // and the pads content code.
    const auto fourBlock = four.doc.CopyBlock(std::vector<int>{0}, -1);
    ASSERT_TRUE(fourBlock);
    EXPECT_EQ(fourBlock->model, 'F');
    EXPECT_EQ(fourBlock->fileKind, 5u);
    EXPECT_EQ(fourBlock->selector, 1u);
    EXPECT_EQ(fourBlock->contentCode, StyClipboardBlock::kPads);

    // Qe4k pads paste and drop between Qe4k pad files.
    four.ui.clipboard = fourBlock->Bytes();
    // A paste appends after the last row and selects the new row 2; a drop at row 0 reports row 0
    // and raises no message box.
    four.doc.OnEditPaste();
    ASSERT_EQ(four.doc.PadCount(), 3);
    EXPECT_EQ(four.doc.m_PadItems[2].model, uint32_t('F'));
    EXPECT_EQ(four.ui.selected, (std::vector<int>{2}));
    EXPECT_EQ(four.doc.DropBlock(*fourBlock, 0, false, false, {}).rows, (std::vector<int>{0}));
    EXPECT_TRUE(four.ui.messages.empty());

    // A Qe9z pad does not go into a Qe4k file; the paste goes on with the next pad.
    Pads nine;
    ASSERT_TRUE(nine.doc.OpenImage(padFile({0, 2}, 1), "/x/nine.pad"));
    nine.ui.select({0});
    nine.doc.OnEditCopy();
    ASSERT_TRUE(nine.ui.clipboard);
    auto nineBlock = StyClipboardBlock::Read(*nine.ui.clipboard);
    ASSERT_TRUE(nineBlock);
    EXPECT_EQ(nineBlock->model, 'X');
    // The Qe4k part is appended after the Qe9z part, so one paste holds a refused pad followed by
    // an accepted one.
    nineBlock->parts.push_back(fourBlock->parts[0]);
    four.ui.clipboard = nineBlock->Bytes();
    const int before = four.doc.PadCount();
    four.doc.OnEditPaste();
    // The refusal is a text, not a message box, and the paste goes on: the count grows by one and
    // the added row is 'F'.
    EXPECT_EQ(four.texts(), (std::vector<std::string>{"Cannot paste the Qe9z pad Pad0 into a Qe4k pad file"}));
    EXPECT_EQ(four.ui.messages.size(), 0u);
    ASSERT_EQ(four.doc.PadCount(), before + 1);
    EXPECT_EQ(four.doc.m_PadItems.back().model, uint32_t('F'));

    // Into a Qe9z file a Qe4k pad keeps 'F' and a Qe9z pad 'X'.
    nine.ui.clipboard = nineBlock->Bytes();
    // The Qe9z file had places 0 and 2, so three rows; the two pasted parts become rows 3 and 4,
    // each with its own letter, and the Qe9z part keeps kind 9 and bank 3.
    nine.doc.OnEditPaste();
    ASSERT_EQ(nine.doc.PadCount(), 5);
    EXPECT_EQ(nine.doc.m_PadItems[3].model, uint32_t('X'));
    EXPECT_EQ(nine.doc.m_PadItems[4].model, uint32_t('F'));
    EXPECT_EQ(nine.doc.m_PadItems[3].kind, 9u);
    EXPECT_EQ(nine.doc.m_PadItems[3].bank, 3);
}

TEST(CZibPadDoc, PastesRefuseWhatDoesNotFit)
{
    Pads four;
    ASSERT_TRUE(four.doc.OpenImage(padFile({0}), "/x/four.pad"));
    const StyClipboardBlock good = *four.doc.CopyBlock(std::vector<int>{0}, -1);
    struct Case {
        const char* what;
        std::function<void(StyClipboardBlock&)> change;
        const char* holds; // what the refusal says the clipboard holds
    } cases[] = {
        {"style items", [](StyClipboardBlock& b) { b.contentCode = StyClipboardBlock::kQeStyles; },
         "items of a kind the program does not know"},
        {"other kind", [](StyClipboardBlock& b) { b.fileKind = 2; }, "styles"},
        {"Wq letter", [](StyClipboardBlock& b) { b.model = '9'; }, "items cut short or damaged"},
        {"short part", [](StyClipboardBlock& b) { b.parts[0].resize(70); }, "items cut short or damaged"},
        {"header size past the part",
         [](StyClipboardBlock& b) { b.parts.push_back(std::vector<uint8_t>(60, 0xFF)); },
         "items cut short or damaged"},
    };
    for (const auto& c : cases) {
        // Every case changes a fresh copy of the good block. The refusal text names what the
        // clipboard is taken to hold, and the list keeps its one pad.
        StyClipboardBlock block = good;
        c.change(block);
        four.ui.clipboard = block.Bytes();
        four.doc.OnEditPaste();
        EXPECT_EQ(four.texts(), (std::vector<std::string>{test::refusedBlock(c.holds, test::kPadsOnly)})) << c.what;
        EXPECT_EQ(four.doc.PadCount(), 1) << c.what;
    }
    // A count beyond the head's 138 slots.
    std::vector<uint8_t> bytes = good.Bytes();
    // Byte 13 of the serialized block holds the count checked here; 139 is one past the 138 slots.
    bytes[13] = 139;
    four.ui.clipboard = bytes;
    four.doc.OnEditPaste();
    EXPECT_EQ(four.texts(), (std::vector<std::string>{test::refusedBlock("items cut short or damaged", test::kPadsOnly)}));
    // A drop of another kind is refused while dragged; dropped all the same, it is said.
    StyClipboardBlock styles = good;
    styles.fileKind = 2;
    // TakesDrop rejects another file kind while dragging. A DropBlock of it still returns no rows
    // and reports the refusal, with the drop flag set in the expected text.
    EXPECT_FALSE(four.doc.TakesDrop(styles.Bytes()));
    EXPECT_TRUE(four.doc.DropBlock(styles, -1, false, false, {}).rows.empty());
    EXPECT_EQ(four.texts(), (std::vector<std::string>{test::refusedBlock("styles", test::kPadsOnly, true)}));
    EXPECT_EQ(four.doc.PadCount(), 1);
    // Bytes dropped from another program that no block reads are said to be cut short or damaged.
    EXPECT_TRUE(four.doc.OnDrop(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100), -1, false, false, {})
                    .rows.empty());
    // The first 100 bytes of a block form no readable block, so the drop is reported as cut short
    // or damaged.
    EXPECT_EQ(four.texts(),
              (std::vector<std::string>{test::refusedBlock("items cut short or damaged", test::kPadsOnly, true)}));
}

TEST(CZibPadDoc, SavedPadFilesOpenAgain)
{
    Pads p;
    // Places 0 and 3 with row 3 renamed: after save and reopen, the gaps come back as capitalised
    // empty rows and row 3 has identical data.
    ASSERT_TRUE(p.doc.OpenImage(padFile({0, 3}), "/x/a.pad"));
    ASSERT_TRUE(p.doc.RenameItem(3, "Last"));
    const std::vector<uint8_t> image = p.doc.BuildFileImage();
    ASSERT_FALSE(image.empty());
    Pads again;
    ASSERT_TRUE(again.doc.OpenImage(image, "/x/a.pad"));
    EXPECT_EQ(again.names(), (std::vector<std::string>{"Pad0", "** (N/A) EMPTY **", "** (N/A) EMPTY **", "Last"}));
    EXPECT_EQ(again.doc.m_PadItems[3].data, p.doc.m_PadItems[3].data);
}

TEST(CZibPadDoc, PadToMidiWritesTheChordVariations)
{
    test::TempDir dir;
    Pads p;
    // "Four" has elements 0 and 4; "Nine" is Qe9z with elements 0, 10 and 11. The expected file
    // names below follow from these elements.
    std::vector<test::DasfResource> resources = {
        test::qeEntry("Four", 9, 3, 0, padInstance("Four", 0, {0, 4})),
        test::qeEntry("Nine", 9, 3, 1, padInstance("Nine", 1, {0, 10, 11})),
    };
    ASSERT_TRUE(p.doc.OpenImage(test::dasfImage(resources), "/x/a.pad"));
    // styToMidiType 1 writes one MIDI file per chord variation. The callback records every folder
    // the document reports as last opened.
    StyDocSettings perCv;
    perCv.styToMidiType = 1;
    std::vector<std::filesystem::path> lastFolders;
    perCv.setLastOpenedDirectory = [&lastFolders](const std::filesystem::path& f) { lastFolders.push_back(f); };
    p.doc.SetSettings(perCv);
    p.ui.select({0, 1});
    p.ui.folders.push_back(dir.path());
    // The command asks for the folder once, converts both selected pads, and reports by text only.
    EXPECT_EQ(p.doc.OnUtilPadToMidi(), 2);
    EXPECT_EQ(p.ui.folderDialogs, (std::vector<std::string>{"Select Destination Folder"}));
    EXPECT_EQ(p.texts(), (std::vector<std::string>{"Successfully converted 2 pads of 2 selected"}));
    EXPECT_EQ(p.ui.messages.size(), 0u);
    for (const char* name : {"Four_V11.mid", "Four_I11.mid", "Nine_V11.mid", "Nine_F31.mid", "Nine_I31.mid"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "Four_F31.mid"));
    EXPECT_EQ(p.doc.m_Folder, dir.path());
    EXPECT_EQ(lastFolders.back(), dir.path());
    // The wait indicator was entered once and fully left again.
    EXPECT_EQ(p.ui.maxWaitDepth, 1);
    EXPECT_EQ(p.ui.waitDepth, 0);

    // One collected file per pad, its log and temporary files in the chosen folder.
    p.doc.SetSettings({});
    // Default settings collect each pad into one file. The log file stays in the folder and no
    // temporary per-variation files remain.
    EXPECT_EQ(p.doc.PadsToMidi(std::vector<int>{0}, dir.path()), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "Four_QECOLLECT.MID"));
    EXPECT_TRUE(std::filesystem::exists(dir / "CollectQeCVMidi.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Four_tmp_V11.mid"));
    EXPECT_TRUE(p.ui.overwriteQuestions.empty());

    // An existing collected file is asked about: No skips the pad, Cancel ends the run.
    p.texts();
    p.ui.overwriteAnswers = {StyAnswer::No};
    // The collected file now exists, so it is asked about: No skips the only pad, giving 0
    // converted.
    EXPECT_EQ(p.doc.PadsToMidi(std::vector<int>{0}, dir.path()), 0);
    EXPECT_EQ(p.ui.overwriteQuestions, (std::vector<std::filesystem::path>{dir / "Four_QECOLLECT.MID"}));
    p.ui.overwriteAnswers = {StyAnswer::Cancel};
    // Cancel on the first question ends the run for both selected pads.
    EXPECT_EQ(p.doc.PadsToMidi(std::vector<int>{0, 1}, dir.path()), 0);
    EXPECT_EQ(p.texts(), (std::vector<std::string>{"Successfully converted 0 pads of 1 selected",
                                                   "Successfully converted 0 pads of 2 selected"}));
    p.ui.overwriteAnswers = {StyAnswer::YesToAll};
    // With Yes To All both pads convert, and the question count rises by just one, to 3.
    EXPECT_EQ(p.doc.PadsToMidi(std::vector<int>{0, 1}, dir.path()), 2);
    EXPECT_EQ(p.ui.overwriteQuestions.size(), 3u); // Yes To All asks no more

    // A file an open document holds is left alone, collected after Yes To All
    // or one per chord variation, and its pad is not converted.
    for (int type : {0, 1}) {
        StyDocSettings settings;
        settings.styToMidiType = type;
        p.doc.SetSettings(settings);
        const std::filesystem::path held = dir / (type ? "Four_V11.mid" : "Four_QECOLLECT.MID");
        test::writeFile(held, std::vector<uint8_t>{1});
        p.ui.held = {held};
        p.ui.refused.clear();
        p.ui.overwriteAnswers = {StyAnswer::YesToAll};
        EXPECT_EQ(p.doc.PadsToMidi(std::vector<int>{1, 0}, dir.path()), 1) << type;
        EXPECT_EQ(p.ui.refused, p.ui.held) << type;
        EXPECT_EQ(std::filesystem::file_size(held), 1u) << type;
    }
    p.ui.held.clear();
    p.doc.SetSettings({});

    // Nothing selected: zero of zero after the folder choice.
    p.ui.selected.clear();
    // With an empty selection, the folder is still asked for and the result is zero of zero.
    p.ui.folders.push_back(dir.path());
    EXPECT_EQ(p.doc.OnUtilPadToMidi(), 0);
    EXPECT_EQ(p.ui.lastText(), "Successfully converted 0 pads of 0 selected");
}

TEST(CZibPadDoc, PadToMidiCountsOnlyWhatWasWritten)
{
    test::TempDir dir;
    Pads p;
    ASSERT_TRUE(p.doc.OpenImage(test::dasfImage({test::qeEntry("Four", 9, 3, 0, padInstance("Four", 0, {0, 4}))}),
                                "/x/a.pad"));
    StyDocSettings perCv;
    perCv.styToMidiType = 1;
    p.doc.SetSettings(perCv);
    // The second chord variation's file cannot be written: a folder stands in its way.
    std::filesystem::create_directory(dir / "Four_I11.mid");
    // The first variation file is written but the pad is not counted, because its second file
    // cannot be. The text reports the count written, the path and the reason.
    EXPECT_EQ(p.doc.PadsToMidi(std::vector<int>{0}, dir.path()), 0);
    EXPECT_EQ(p.ui.lastText(), "Successfully converted 0 pads of 1 selected\nFiles written: 1\n\nFile: " +
                                   (dir / "Four_I11.mid").string() + "\nReason: It is a folder");
}

} // namespace
} // namespace zib
