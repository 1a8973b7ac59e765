// Delete, Empty Item, Extract Item and Save of the program document.
#include "tests/docs/program/PcgTestDoc.h"
#include "tests/support/PcgFileBuilder.h"
#include "tests/support/RealFixtures.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zib {
namespace {

// Collects the shown names of a list in order, so tests can check which items are left after a
// delete.
std::vector<std::string> names(const std::vector<CPcgItem>& items)
{
    std::vector<std::string> out;
    for (const auto& i : items)
        out.push_back(i.NameText());
    return out;
}

TEST(PcgDocItems, DeleteTakesTheSelectionOrElseTheFocusedRowOfTheShownList)
{
    // The '9' image holds 64 programs named Prog1 onwards and two drum kits; select(rows, focus)
    // sets the selection and focused row of the shown list, and -1 means no focus.
    test::PcgTestDoc t;
    ASSERT_TRUE(t.open("a.pcg", test::WqPcgBuilder('9').image()));
    PcgDocModel& d = t.doc;

    // The comma runs the selection first and then DeleteItems; with neither a selection nor a
    // focus, DeleteItems still reports true but deletes nothing and leaves the document
    // unmodified.
    EXPECT_TRUE((t.select({}, -1), d.DeleteItems())); // nothing selected or focused: nothing happens
    EXPECT_EQ(d.ProgramCount(), 64);
    EXPECT_FALSE(d.modified);

    // Rows 1 and 3 (Prog2 and Prog4) are deleted, 99 lies past the end and is ignored, and focus 0
    // is unused because a selection exists: 64 - 2 = 62.
    EXPECT_TRUE((t.select({3, 1, 99}, 0), d.DeleteItems())); // the focus does not count beside a selection
    ASSERT_EQ(d.ProgramCount(), 62);
    EXPECT_EQ(names(d.programs)[0], "Prog1");
    EXPECT_EQ(names(d.programs)[1], "Prog3");
    EXPECT_EQ(names(d.programs)[2], "Prog5");
    for (int i = 0; i < d.ProgramCount(); ++i)
        EXPECT_EQ(d.programs[size_t(i)].position, uint32_t(i));
    EXPECT_TRUE(d.modified);

    // Shown list 2 is the drum kits; with no selection the focused row 0 is deleted, and the
    // program count stays at 62.
    d.shownList = 2;
    EXPECT_TRUE((t.select({}, 0), d.DeleteItems()));
    EXPECT_EQ(names(d.drumKits), std::vector<std::string>{"Kit2"});
    EXPECT_EQ(d.drumKits[0].position, 0u);
    EXPECT_EQ(d.ProgramCount(), 62);
}

TEST(PcgDocItems, EmptyClearsRecordsAndNamesThemByListAndSeries)
{
    test::PcgTestDoc wq;
    ASSERT_TRUE(wq.open("a.prg", test::WqPcgBuilder('M').image()));
    EXPECT_TRUE((wq.select({2}, -1), wq.doc.EmptyItems()));
    // The list shows the placeholder name EMPTYPRG, but the record itself is all zero; an emptied
    // drum kit also keeps its model and its place, so the kit count stays 8.
    EXPECT_EQ(wq.doc.programs[2].NameText(), "EMPTYPRG");
    EXPECT_EQ(wq.doc.programs[2].data, std::vector<uint8_t>(172, 0)); // the zeroed record keeps no name
    wq.doc.shownList = 2;
    EXPECT_TRUE((wq.select({}, 7), wq.doc.EmptyItems()));
    EXPECT_EQ(wq.doc.drumKits[7].NameText(), "EMPTYDRM");
    EXPECT_EQ(wq.doc.drumKits[7].data, std::vector<uint8_t>(1052, 0));
    EXPECT_EQ(wq.doc.drumKits[7].model, uint32_t('M'));
    EXPECT_EQ(wq.doc.DrumKitCount(), 8);
    EXPECT_TRUE(wq.doc.modified);

    test::PcgTestDoc qe;
    // QE images are built from {name, bank, index} entries. Emptying row 1 twice shows that an
    // empty item stays empty: size 0, shown as "** (N/A) Empty **", with its resource index kept.
    ASSERT_TRUE(qe.open("q.pcg", test::qePcgImage({{"Piano", 9, 0}, {"Organ", 9, 1}})));
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE((qe.select({1}, -1), qe.doc.EmptyItems()));
        EXPECT_EQ(qe.doc.programs[1].NameText(), "** (N/A) Empty **");
        EXPECT_EQ(qe.doc.programs[1].Size(), 0u);
        EXPECT_EQ(qe.doc.programs[1].resourceIndex, 1); // the place in the bank stays
    }
    EXPECT_EQ(qe.doc.programs[0].NameText(), "Piano");
}

TEST(PcgDocItems, ExtractWritesTheItemFileOfTheSeries)
{
    test::PcgTestDoc wq;
    ASSERT_TRUE(wq.open("a.pcg", test::WqPcgBuilder('9').image()));
    const std::string wpf = (wq.dir / "p.WPF").string();
    wq.select({}, 4);
    // The answer is queued before OnEditExtract, which takes focused row 4 and proposes the name
    // Prog5 in the document's folder.
    wq.port.saveAnswers.push_back(wpf);
    wq.doc.OnEditExtract();
    ASSERT_EQ(wq.port.choices.size(), 1u);
    EXPECT_EQ(wq.port.choices[0].title, "Extract Item");
    EXPECT_EQ(wq.port.choices[0].filter, "WqProgram Files (*.WPF)|*.WPF||");
    EXPECT_EQ(wq.port.choices[0].defaultExt, "WPF");
    EXPECT_EQ(wq.port.choices[0].fileName, "Prog5");
    EXPECT_EQ(wq.port.choices[0].folder, wq.dir.path().string()); // the document's folder
    const auto bytes = test::readFileBytes(wpf);
    // A WQ item file is a 5-byte tag followed by the raw record: 5 + 164 = 169 bytes for a '9'
    // program, and 5 + 1484 for its drum kit.
    ASSERT_EQ(bytes.size(), 169u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "DASK9");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5, bytes.end()), wq.doc.programs[4].data);
    wq.doc.shownList = 2;
    ASSERT_TRUE(wq.doc.ExtractItem(1, (wq.dir / "k.WDK").string()));
    EXPECT_EQ(test::readFileBytes(wq.dir / "k.WDK").size(), 5u + 1484u);

    test::PcgTestDoc qe;
    ASSERT_TRUE(qe.open("q.pcg", test::qePcgImage({{"Piano", 9, 0}, {"Organ", 9, 2}})));
    // Organ sits at index 2. Its file has a 39-byte head: the tag, the data size as a word at byte
    // 5, the bank at byte 17, and the name at byte 21 padded with zeros to 18 bytes.
    const auto& organ = qe.doc.programs[2];
    ASSERT_TRUE(qe.doc.ExtractItem(2, (qe.dir / "o.WPF").string()));
    const auto q = test::readFileBytes(qe.dir / "o.WPF");
    ASSERT_EQ(q.size(), 39u + organ.Size());
    EXPECT_EQ(std::string(q.begin(), q.begin() + 5), "DASKF");
    EXPECT_EQ(test::wordAt(q, 5), organ.Size());
    EXPECT_EQ(q[17], 9); // the bank
    EXPECT_EQ(std::string(q.begin() + 21, q.begin() + 39), std::string("Organ") + std::string(13, '\0'));
    EXPECT_EQ(std::vector<uint8_t>(q.begin() + 39, q.end()), organ.data);
    // An empty row writes the head and the header alone.
    ASSERT_TRUE(qe.doc.ExtractItem(1, (qe.dir / "e.WPF").string()));
    EXPECT_EQ(test::readFileBytes(qe.dir / "e.WPF").size(), 39u);
}

TEST(PcgDocItems, ExtractThenImportGivesTheSameItemFileBack)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        int list;
        size_t fileSize;
    };
    // Each case extracts one item, imports the file back and extracts the new last item again; a
    // fileSize of 0 skips the size check.
    const Case cases[] = {
        {"a.pcg", test::WqPcgBuilder('9').image(), 1, 5 + 164},
        {"a.prg", test::WqPcgBuilder('I').image(), 1, 5 + 172},
        {"b.pcg", test::WqPcgBuilder('<').image(), 2, 5 + 1484},
        {"b.prg", test::WqPcgBuilder('M').image(), 2, 5 + 1052},
        {"q.pcg", test::qePcgImage({{"Piano", 9, 0}, {"Organ", 9, 2}}), 1, 0},
    };
    for (const Case& c : cases) {
        test::PcgTestDoc t;
        ASSERT_TRUE(t.open(c.name, c.image)) << c.name;
        t.doc.shownList = c.list;
        const std::string first = t.path("first.item"), again = t.path("again.item");
        // The QE image leaves row 1 empty between Piano at 0 and Organ at 2, so row 2 is the one
        // with data.
        const int row = t.doc.IsQe() ? 2 : 1;
        ASSERT_TRUE(t.doc.ExtractItem(row, first));
        const auto bytes = test::readFileBytes(first);
        if (c.fileSize) {
            EXPECT_EQ(bytes.size(), c.fileSize) << c.name;
        }
        const auto r = c.list == 1 ? t.doc.ImportPcgImage(bytes) : t.doc.ImportDrumKitImage(bytes);
        ASSERT_EQ(r, PcgItemResult::Added) << c.name;
        ASSERT_TRUE(t.doc.ExtractItem(int(t.doc.ShownItems().size()) - 1, again));
        EXPECT_EQ(test::readFileBytes(again), bytes) << c.name;
    }
}

TEST(PcgDocItems, ExtractRefusalsAndFailuresAreReported)
{
    test::PcgTestDoc t;
    ASSERT_TRUE(t.open("a.pcg", test::WqPcgBuilder('9').image()));
    // With no focused row, OnEditExtract shows "23" with an exclamation icon and no file dialog;
    // an extract into a missing folder fails with "9" and a stop icon, and no folder is created.
    t.doc.OnEditExtract(); // no focused row
    EXPECT_FALSE(t.doc.ExtractItem(0, (t.dir / "no" / "such" / "x.WPF").string()));
    ASSERT_EQ(t.port.messages.size(), 2u);
    EXPECT_EQ(t.said(), (std::vector<std::string>{"23", "9"}));
    EXPECT_EQ(t.captions(), (std::vector<std::string>{"OnEditExtract", "Extract Item"}));
    EXPECT_EQ(t.port.messages[0].icon, DocIcon::Exclamation);
    EXPECT_EQ(t.port.messages[1].icon, DocIcon::Stop);
    EXPECT_FALSE(std::filesystem::exists(t.dir / "no"));
    EXPECT_TRUE(t.port.choices.empty());
}

TEST(PcgDocItems, ExtractAllWritesEveryItemWithDataAndAsksBeforeOverwriting)
{
    test::PcgTestDoc t;
    // Rows 0 and 1 share the name A/B and row 2 is an empty gap; the queued answers are used in
    // the order the overwrite questions are asked.
    ASSERT_TRUE(t.open("q.pcg", test::qePcgImage({{"A/B", 9, 0}, {"A/B", 9, 1}, {"C", 9, 3}, {"D", 9, 4}})));
    const auto out = t.dir / "out";
    std::filesystem::create_directory(out);
    writeFileAtomically(out / "C.WPF", std::string_view("old"));
    writeFileAtomically(out / "D.WPF", std::string_view("old"));
    t.port.folderAnswers.push_back(out.string());
    t.port.answers = {DocAnswer::No, DocAnswer::Yes}; // keep C, overwrite D
    t.doc.OnEditExtractAll();
    EXPECT_EQ(t.port.choices[0].title, "Select Destination Folder");
    EXPECT_EQ(t.port.questions, (std::vector<std::string>{"overwrite C.WPF", "overwrite D.WPF"}));
    // Two items of one name get a number instead of overwriting each other.
    EXPECT_EQ(test::readFileBytes(out / "A_B.WPF"), t.doc.ItemFileImage(0));
    EXPECT_EQ(test::readFileBytes(out / "A_B_2.WPF"), t.doc.ItemFileImage(1));
    EXPECT_EQ(test::readFileBytes(out / "C.WPF").size(), 3u);
    EXPECT_EQ(test::readFileBytes(out / "D.WPF"), t.doc.ItemFileImage(4));
    EXPECT_FALSE(std::filesystem::exists(out / "** (N_A) EMPTY __.WPF"));

    // Cancel ends the run; Yes To All stops asking.
    t.port.clear();
    // A_B.WPF now exists too, so the first question is about it: Cancel stops there, while Yes To
    // All answers that question and every later one.
    t.port.folderAnswers.push_back(out.string());
    t.port.answers = {DocAnswer::Cancel};
    t.doc.OnEditExtractAll();
    EXPECT_EQ(t.port.questions.size(), 1u);
    t.port.clear();
    t.port.folderAnswers.push_back(out.string());
    t.port.answers = {DocAnswer::YesToAll};
    t.doc.OnEditExtractAll();
    EXPECT_EQ(t.port.questions.size(), 1u);
    EXPECT_EQ(test::readFileBytes(out / "C.WPF"), t.doc.ItemFileImage(3));

    // A file an open document holds is left alone, after Yes To All too; the others go.
    writeFileAtomically(out / "C.WPF", std::string_view("old"));
    writeFileAtomically(out / "D.WPF", std::string_view("old"));
    t.port.clear();
    // A held file is skipped without a question, even under Yes To All, and is recorded in
    // refused.
    t.port.held = {(out / "C.WPF").string()};
    t.port.folderAnswers.push_back(out.string());
    t.port.answers = {DocAnswer::YesToAll};
    t.doc.OnEditExtractAll();
    EXPECT_EQ(t.port.refused, t.port.held);
    EXPECT_EQ(t.port.questions, (std::vector<std::string>{"overwrite A_B.WPF"}));
    EXPECT_EQ(test::readFileBytes(out / "C.WPF").size(), 3u);
    EXPECT_EQ(test::readFileBytes(out / "D.WPF"), t.doc.ItemFileImage(4));
}

TEST(PcgDocItems, SavingWritesTheFileAgainInItsOwnFormat)
{
    // Head byte 30 set to 0x77 must come back as it was read: an unchanged document rebuilds byte
    // for byte in both the '.pcg' and '.prg' forms.
    for (int model : {'9', 'I'}) {
        test::WqPcgBuilder builder(model);
        builder.headByte(30, 0x77);
        const auto image = builder.image();
        test::PcgTestDoc t;
        ASSERT_TRUE(t.open(model == 'I' ? "a.prg" : "a.pcg", image));
        auto built = t.doc.BuildFileImage();
        ASSERT_TRUE(built);
        EXPECT_EQ(*built, image);
        // A shorter list is filled with emptied records at the end.
        (t.select({0}, -1), t.doc.DeleteItems());
        // After one delete the rebuilt file still holds the full count; reopened, its last record
        // is all zero (172 or 164 bytes by model) and the head is kept.
        built = t.doc.BuildFileImage();
        ASSERT_TRUE(built);
        test::PcgTestDoc again;
        ASSERT_TRUE(again.open(model == 'I' ? "b.prg" : "b.pcg", *built));
        EXPECT_EQ(again.doc.programs[0].data, t.doc.programs[0].data);
        EXPECT_EQ(again.doc.programs.back().data, std::vector<uint8_t>(model == 'I' ? 172 : 164, 0));
        EXPECT_EQ(again.doc.head, t.doc.head);
    }

    test::PcgTestDoc qe;
    // After a save and reopen, the gap at index 1 stays as an empty program between Piano and
    // Choir, and the first bank is 9.
    ASSERT_TRUE(qe.open("q.pcg", test::qePcgImage({{"Piano", 9, 0, 4, 1}, {"Choir", 9, 2, 4, 2}})));
    const auto saved = qe.doc.BuildFileImage();
    ASSERT_TRUE(saved);
    test::PcgTestDoc again;
    ASSERT_TRUE(again.open("again.pcg", *saved));
    ASSERT_EQ(again.doc.ProgramCount(), 3);
    EXPECT_EQ(again.doc.programs[0].NameText(), "Piano");
    EXPECT_EQ(again.doc.programs[1].Size(), 0u);
    EXPECT_EQ(again.doc.programs[2].NameText(), "Choir");
    EXPECT_EQ(again.doc.programs[2].data, qe.doc.programs[2].data);
    EXPECT_EQ(again.doc.firstBank, 9);

    // Data that is no program is refused.
    qe.doc.programs[1].data = {2, 0, 0, 0, 0, 0, 0, 0};
    // Eight bytes starting with 2 are not accepted as a program, so building fails with message
    // "47".
    EXPECT_FALSE(qe.doc.BuildFileImage());
    EXPECT_EQ(qe.said().back(), "47");
}

TEST(PcgDocItems, SaveRefusesMoreItemsThanTheFileHoldsAndKeepsTheOldFile)
{
    test::PcgTestDoc t;
    ASSERT_TRUE(t.open("a.pcg", test::WqPcgBuilder('9').image()));
    const auto before = test::readFileBytes(t.dir / "a.pcg");
    for (int i = 0; i < 2; ++i)
        t.doc.programs.push_back(t.doc.programs[0]);
    EXPECT_FALSE(t.doc.SaveTo((t.dir / "a.pcg").string()));
    ASSERT_EQ(t.port.messages.size(), 1u);
    EXPECT_EQ(t.port.messages[0].what, "Cannot save: the list holds %d items, the file has room for %d");
    EXPECT_EQ(t.port.messages[0].args, (std::vector<std::string>{"66", "64"}));
    EXPECT_EQ(test::readFileBytes(t.dir / "a.pcg"), before);
}

// A save the system refuses names the file and the system's error; the
// document keeps its changes. An open that cannot read the file names it too.
TEST(PcgDocItems, AFileTheSystemRefusesIsNamedWithItsError)
{
    test::PcgTestDoc t;
    ASSERT_TRUE(t.open("a.pcg", test::WqPcgBuilder('9').image()));
    t.doc.modified = true;
    const std::string missing = (t.dir / "missing" / "a.pcg").string();
    // Saving into a missing folder fails with ENOENT and leaves the document marked modified.
    EXPECT_FALSE(t.doc.SaveTo(missing));
    EXPECT_TRUE(t.doc.modified);
    ASSERT_EQ(t.port.messages.size(), 1u);
    EXPECT_EQ(t.port.messages[0].what, "9");
    EXPECT_EQ(t.port.messages[0].caption, "OnSaveDocument");
    ASSERT_TRUE(t.port.messages[0].failedFile);
    EXPECT_EQ(t.port.messages[0].failedFile->deed, FileDeed::SavingDocument);
    EXPECT_EQ(t.port.messages[0].failedFile->failure.file, missing);
    EXPECT_EQ(t.port.messages[0].failedFile->failure.systemError, ENOENT);

    std::filesystem::create_directories(t.dir / "folder.pcg");
    test::PcgTestDoc folder;
    // Opening a folder named like a document fails while reading, with EISDIR.
    EXPECT_FALSE(folder.doc.OnOpenDocument((t.dir / "folder.pcg").string()));
    ASSERT_EQ(folder.port.messages.size(), 1u);
    EXPECT_EQ(folder.port.messages[0].what, "9");
    ASSERT_TRUE(folder.port.messages[0].failedFile);
    EXPECT_EQ(folder.port.messages[0].failedFile->deed, FileDeed::Reading);
    EXPECT_EQ(folder.port.messages[0].failedFile->failure.systemError, EISDIR);
}

TEST(PcgDocItems, NewDocumentsGetAHeadOfTheirOwnAndSaveAndReopen)
{
    test::PcgTestDoc t;
    // The saved file is 30480 bytes long, starts with DASKI and 43 zero head bytes, and reopens
    // with Solo first.
    t.doc.OnNewDocument(2);
    EXPECT_EQ(t.doc.ImportPcgImage(test::wqItemFile('I', test::wqProgramRecord('I', "Solo", 3))), PcgItemResult::Added);
    const std::string file = (t.dir / "new.prg").string();
    ASSERT_TRUE(t.doc.SaveTo(file));
    EXPECT_FALSE(t.doc.modified);
    const auto bytes = test::readFileBytes(file);
    ASSERT_EQ(bytes.size(), 30480u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "DASKI");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5, bytes.begin() + 48), std::vector<uint8_t>(43, 0));
    test::PcgTestDoc again;
    ASSERT_TRUE(again.open("new.prg", bytes));
    EXPECT_EQ(again.doc.programs[0].NameText(), "Solo");
}

TEST(PcgDocItems, ClosingAModifiedDocumentAsksAndYesMeansSave)
{
    test::PcgTestDoc t;
    ASSERT_TRUE(t.open("a.pcg", test::WqPcgBuilder('9').image()));
    // An unmodified document gives No without asking; once modified, each call asks and returns
    // the queued answer.
    EXPECT_EQ(t.doc.SaveModified("a.pcg"), DocAnswer::No); // not modified: no question
    EXPECT_TRUE(t.port.questions.empty());
    t.doc.modified = true;
    for (DocAnswer a : {DocAnswer::Yes, DocAnswer::No, DocAnswer::Cancel}) {
        t.port.answers.push_back(a);
        EXPECT_EQ(t.doc.SaveModified("a.pcg"), a);
    }
    EXPECT_EQ(t.port.questions.back(), "Save changes to a.pcg");
}

} // namespace
} // namespace zib
