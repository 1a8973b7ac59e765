// Items go only into documents of their kind, on every road: an item file
// of another kind, or one that is no item, is refused at import, naming the
// file and what it holds, and an import of several files goes on past it; a
// block of another kind, or with a part of another kind, is refused by paste
// (saying why) and drop (the refusing cursor while it is dragged); and what
// is taken comes back from the file the document writes.
#include "docs/style/core/CZibPadDoc.h"
#include "docs/style/core/CZibStyDoc.h"
#include "docs/style/core/ItemFile.h"

#include "tests/docs/style/StyDocHarness.h"
#include "tests/support/ByteSamples.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/WqImageBuilder.h"
#include "platform/FileIo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace zib {
namespace {

// A style or pad document on the fake UI port
struct ItemDoc : test::UiHarness {
    std::unique_ptr<CZibItemDoc> doc;
    explicit ItemDoc(bool pad)
        : doc(pad ? std::unique_ptr<CZibItemDoc>(std::make_unique<CZibPadDoc>())
                  : std::unique_ptr<CZibItemDoc>(std::make_unique<CZibStyDoc>()))
    {
        doc->SetPort(&ui);
    }
    // A new document (`image` null) or one opened from `image`, its messages taken
    ItemDoc(bool pad, const std::vector<uint8_t>* image) : ItemDoc(pad)
    {
        if (image)
            EXPECT_TRUE(doc->OpenImage(*image, pad ? "/x/a.pad" : "/x/a.sty"));
        else
            doc->NewDocument();
        texts();
    }
    // Import Item(s) of one file
    void import(const std::filesystem::path& item)
    {
        ui.openFiles.push_back({item});
        doc->ImportItem();
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < doc->ItemCount(); ++i)
            out.push_back(doc->ItemAt(i).NameText());
        return out;
    }
};

CStyItem qeItem(const char* name, uint8_t version, bool pad)
{
    CStyItem item;
    item.data = test::qeStyleInstance({name, version, {0}, 0, pad});
    item.version = version;
    item.SetName(name);
    return item;
}

TEST(CZibItemDoc, ItemsGoOnlyIntoDocumentsOfTheirKind)
{
    test::TempDir dir;
    CStyItem sts;
    sts.data = test::stsInstance({0});
    sts.SetName("TangoSts");
    const CStyItem qe4kStyle = qeItem("Tango", 0, false);
    // A style item file in the older form: 'F', a 44-byte header, the style.
    std::vector<uint8_t> older = {'D', 'A', 'S', 'K', 'F'};
    std::vector<uint8_t> header(44, 0);
    for (int b = 0; b < 4; ++b)
        header[size_t(b)] = uint8_t(qe4kStyle.Size() >> (8 * b));
    std::memcpy(header.data() + 8, "Tango", 5);
    older.insert(older.end(), header.begin(), header.end());
    older.insert(older.end(), qe4kStyle.data.begin(), qe4kStyle.data.end());
    std::vector<uint8_t> wq = {'D', 'A', 'S', 'K', '9'};
    const std::vector<uint8_t> wqImage = test::WqImageBuilder('9').name("Rock").build();
    wq.insert(wq.end(), wqImage.begin(), wqImage.end());
    // Data of the pad type byte that is no resource instance at all
    CStyItem noise;
    noise.data.assign(300, 9);
    noise.SetName("Noise");

    // Item files the program and performance lists write: a u32 size, the
    // rest of a 34- or 22-byte header, then the record.
    const auto listItem = [](uint8_t letter, size_t header) {
        const std::vector<uint8_t> record(200, 0x5a);
        std::vector<uint8_t> out(5 + header, 0);
        std::memcpy(out.data(), "DASK", 4);
        out[4] = letter;
        for (int b = 0; b < 4; ++b)
            out[size_t(5 + b)] = uint8_t(record.size() >> (8 * b));
        std::memcpy(out.data() + 5 + header - 18, "Piano", 5);
        out.insert(out.end(), record.begin(), record.end());
        return out;
    };
    const auto refusal = [](const char* held, const char* kind) {
        return std::string(" holds a Qe-series ") + held + ", not a " + kind + ": a " + kind + " file cannot take it.";
    };

    const std::string padRefusal = " holds a Qe-series style, not a pad: a pad file cannot take it.";
    const std::string styleRefusal = " holds a pad, not a style: a style file cannot take it.";
    // What a pad and a style document do with each file (named .ZPF for the
    // one, .WSF for the other): the text after the file's name in its
    // refusal, or (empty) the item taken; nullopt where no row is run.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<std::string> intoPads, intoStyles;
    } files[] = {
        {"Qe4kStyle", StyleItemFileBytes('F', qe4kStyle, &sts), padRefusal, ""},
        {"Qe9zStyle", StyleItemFileBytes('X', qeItem("Tango", 1, false), nullptr), padRefusal, std::nullopt},
        {"Older", older, padRefusal, ""},
        {"Wq", wq, " holds a Wq-series item, not a pad: a pad file cannot take it.", std::nullopt},
        {"Noise", PadItemFileBytes('X', noise), " holds no pad that the program can read: a pad file cannot take it.",
         " holds no style that the program can read: a style file cannot take it."},
        {"Qe9zProgram", listItem('X', 34), refusal("program", "pad"), refusal("program", "style")},
        {"Qe4kProgram", listItem('F', 34), refusal("program", "pad"), refusal("program", "style")},
        {"Qe9zPerformance", listItem('X', 22), refusal("performance", "pad"), refusal("performance", "style")},
        {"Qe4kPerformance", listItem('F', 22), refusal("performance", "pad"), refusal("performance", "style")},
        {"Qe4kPad", PadItemFileBytes('F', qeItem("Hit", 0, true)), "", styleRefusal},
        {"Qe9zPad", PadItemFileBytes('X', qeItem("Hit", 1, true)), "", styleRefusal},
    };
    const std::vector<uint8_t> padFile =
        test::dasfImage({test::qeEntry("Pad0", 9, 3, 0, test::qeStyleInstance({"Pad0", 1, {0}, 0, true}))});
    const std::vector<uint8_t> styleFile =
        test::dasfImage({test::qeEntry("Pop", 2, 2, 0, test::qeStyleInstance({"Pop"})),
                         test::stsEntry("PopSts", 2, 0, 0, 5)});
    for (const bool pad : {true, false})
        for (const bool fresh : {true, false})
            for (const auto& file : files) {
                const std::optional<std::string>& expected = pad ? file.intoPads : file.intoStyles;
                if (!expected) continue;
                SCOPED_TRACE(std::string(fresh ? "a new " : "an opened ") + (pad ? "pad" : "style") + " document, " +
                             file.name);
                const std::filesystem::path item = dir / (file.name + std::string(pad ? ".ZPF" : ".WSF"));
                test::writeFile(item, file.bytes);
                ItemDoc d(pad, fresh ? nullptr : pad ? &padFile : &styleFile);
                const std::vector<std::string> before = d.names();
                d.import(item);
                if (!expected->empty()) {
                    EXPECT_EQ(d.texts(), std::vector<std::string>{item.string() + *expected});
                    EXPECT_EQ(d.names(), before);
                    EXPECT_FALSE(d.doc->IsModified());
                    continue;
                }
                EXPECT_EQ(d.texts(), std::vector<std::string>{});
                ASSERT_EQ(d.doc->ItemCount(), int(before.size()) + 1);
                ItemDoc reopened(pad);
                ASSERT_TRUE(reopened.doc->OpenImage(d.doc->BuildFileImage(), pad ? "/x/b.pad" : "/x/b.sty"))
                    << ::testing::PrintToString(reopened.texts());
                EXPECT_EQ(reopened.names().back(), d.names().back());
                EXPECT_EQ(reopened.doc->ItemAt(reopened.doc->ItemCount() - 1).data,
                          d.doc->ItemAt(d.doc->ItemCount() - 1).data);
            }

    // A block of the document's kind with one part of the other kind: paste
    // and drop change nothing.
    for (const bool pad : {true, false}) {
        ItemDoc source(pad);
        ASSERT_TRUE(source.doc->OpenImage(pad ? padFile : styleFile, pad ? "/x/a.pad" : "/x/a.sty"));
        StyClipboardBlock block = *source.doc->CopyBlock(std::vector<int>{0}, -1);
        block.parts.push_back(pad ? StyClipboardBlock::PadPart(qe4kStyle)
                                  : StyClipboardBlock::QeStylePart(qeItem("Hit", 0, true), nullptr));
        for (const bool paste : {true, false}) {
            SCOPED_TRACE(std::string(paste ? "paste into a " : "drop into a ") + (pad ? "pad" : "style") +
                         " document");
            ItemDoc d(pad);
            ASSERT_TRUE(d.doc->OpenImage(pad ? padFile : styleFile, pad ? "/x/a.pad" : "/x/a.sty"));
            if (paste) {
                d.ui.clipboard = block.Bytes();
                d.doc->OnEditPaste();
            } else {
                EXPECT_TRUE(d.doc->DropBlock(block, 0, false, false, {}).rows.empty());
            }
            EXPECT_EQ(d.texts(), std::vector<std::string>{pad ? test::refusedBlock("styles", test::kPadsOnly, !paste)
                                                              : test::refusedBlock("pads", test::kStylesOnly, !paste)});
            EXPECT_EQ(d.doc->ItemCount(), 1);
            EXPECT_FALSE(d.doc->IsModified());
        }
    }
}

// A Qe4k style file (Pop with its STS block) and a Qe4k pad file, and their
// first items extracted as item files.
struct Qe4kFiles {
    std::vector<uint8_t> styles = test::dasfImage(
        {test::qeEntry("Pop", 2, 2, 0, test::qeStyleInstance({"Pop"})), test::stsEntry("PopSts", 2, 0, 0, 5)});
    std::vector<uint8_t> pads =
        test::dasfImage({test::qeEntry("Pad0", 9, 3, 0, test::qeStyleInstance({"Pad0", 0, {0}, 0, true}))});
    const std::vector<uint8_t>& of(bool pad) const { return pad ? pads : styles; }
    // The item file of row 0 of the style or pad file.
    std::vector<uint8_t> item(bool pad, const std::filesystem::path& to) const
    {
        ItemDoc d(pad, &of(pad));
        EXPECT_EQ(d.doc->ExtractItem(0, to), 1);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(readWholeFile(to, bytes), FileIoError::None);
        return bytes;
    }
};

// A Wq8 style item file of some 3000 bytes: half of it is still longer than an empty style.
std::vector<uint8_t> bigWqItemFile()
{
    test::WqEvents notes;
    for (uint16_t i = 0; i < 450; ++i)
        notes.push_back(test::WqEv::note(uint16_t(i % 384), uint8_t(36 + i % 24), 100, 48));
    notes.push_back(test::WqEv::end(3));
    std::vector<uint8_t> file = {'D', 'A', 'S', 'K', '9'};
    const std::vector<uint8_t> image = test::WqImageBuilder('9').name("Big").cv(0, 0, 0, 4).slot(0, 0, 0, notes).build();
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

TEST(CZibItemDoc, FilesThatAreNoItemAreRefusedNamingWhatTheyHold)
{
    test::TempDir dir;
    const Qe4kFiles qe4k;
    const auto half = [](std::vector<uint8_t> bytes) {
        bytes.resize(bytes.size() / 2);
        return bytes;
    };
    const auto daskAndRandom = [](char letter) {
        std::vector<uint8_t> file = {'D', 'A', 'S', 'K', uint8_t(letter)};
        const std::vector<uint8_t> random = test::randomBytes(3000, uint32_t(letter));
        file.insert(file.end(), random.begin(), random.end());
        return file;
    };
    const std::vector<uint8_t> wq = bigWqItemFile();
    ASSERT_GT(wq.size() / 2, 5u + 1168u);
    // Pop's item file with an STS block that no save can write
    std::vector<uint8_t> damagedSts = qe4k.item(false, dir / "Pop.wsf");
    ItemFileContent pop;
    ASSERT_EQ(ReadItemFile(damagedSts, true, pop), ItemFileError::None);
    const std::vector<uint8_t> random = test::randomBytes(pop.sts.size() - 1, 9);
    std::copy(random.begin(), random.end(), damagedSts.end() - ptrdiff_t(random.size()));
    const std::string nothing = " is empty: a %s file cannot take it.";
    const std::string noItem = " holds no item: a %s file cannot take it.";
    const std::string cut = " holds no whole item, it is cut short or damaged: a %s file cannot take it.";
    // Whole files, which File > Open opens: a Qe9z style file and an 'I'
    // style file with its first slots empty besides those above.
    const std::string styleFile = " is a style file, not an item file: open it with File > Open.";
    const std::string padFile = " is a pad file, not an item file: open it with File > Open.";
    const std::vector<uint8_t> qe9zStyles =
        test::dasfImage({test::qeEntry("Nine", 2, 2, 0, test::qeStyleInstance({"Nine", 1, {0, 10}}))});
    const std::vector<uint8_t> wqStyles = test::smallWqStyleFile('9', 2, "Rock");
    const std::vector<uint8_t> wq41Styles =
        test::wqStyleFile('I', {test::smallWq8Image("Beat", 'I'), test::smallWq8Image("Swing", 'I')}, {3, 40});
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string holds; // after the file's name; %s the document's kind
        std::string holdsForPads = {};
    } files[] = {
        {"Empty", {}, nothing},
        {"Random", test::randomBytes(3000, 7), noItem},
        {"DaskZAndRandom", daskAndRandom('Z'), noItem},
        {"DaskXAndRandom", daskAndRandom('X'), cut},
        {"DaskFAndRandom", daskAndRandom('F'), cut},
        {"Dask9AndRandom", daskAndRandom('9'), cut},
        {"DaskMAndRandom", daskAndRandom('M'), cut},
        {"HalfAQeStyle", half(qe4k.item(false, dir / "Pop.wsf")), cut},
        {"HalfAPad", half(qe4k.item(true, dir / "Pad0.zpf")), cut},
        {"HalfAWqStyle", half(wq), cut},
        {"DamagedSts", damagedSts, cut, " holds a Qe-series style, not a pad: a pad file cannot take it."},
        {"Qe4kStyleFile", qe4k.styles, styleFile},
        {"Qe9zStyleFile", qe9zStyles, styleFile},
        {"PadFile", qe4k.pads, padFile},
        {"Wq8StyleFile", wqStyles, styleFile},
        {"Wq41StyleFile", wq41Styles, styleFile},
        {"HalfAQe4kStyleFile", half(qe4k.styles), noItem},
        {"HalfAWq8StyleFile", half(wqStyles), cut},
    };
    for (const bool pad : {true, false})
        for (const bool fresh : {true, false})
            for (const auto& file : files) {
                SCOPED_TRACE(std::string(fresh ? "a new " : "a Qe4k ") + (pad ? "pad" : "style") + " document, " +
                             file.name);
                const std::filesystem::path item = dir / (file.name + std::string(pad ? ".ZPF" : ".WSF"));
                test::writeFile(item, file.bytes);
                ItemDoc d(pad, fresh ? nullptr : &qe4k.of(pad));
                const std::vector<std::string> before = d.names();
                d.import(item);
                std::string holds = pad && !file.holdsForPads.empty() ? file.holdsForPads : file.holds;
                if (const size_t kind = holds.find("%s"); kind != std::string::npos)
                    holds.replace(kind, 2, pad ? "pad" : "style");
                EXPECT_EQ(d.texts(), std::vector<std::string>{item.string() + holds});
                EXPECT_EQ(d.names(), before);
                EXPECT_EQ(char(d.doc->m_Model), fresh ? ' ' : 'F');
                EXPECT_FALSE(d.doc->IsModified());
            }

    // Under the names File > Open gives them, which no item file has, the
    // whole files are said to be such files too; a file of such a name that
    // is none keeps the refusal of its name.
    const struct {
        const char* name;
        const std::vector<uint8_t>& bytes;
        std::string intoPads, intoStyles; // after the file's name; else the whole text
    } named[] = {
        {"Pop.STY", qe4k.styles, styleFile, styleFile},
        {"Pads.pad", qe4k.pads, padFile, padFile},
        {"Rock.sty", wqStyles, styleFile, styleFile},
        {"Noise.STY", random, "Error: Not ZPF file type: STY", "Error: Not WSF file type: STY"},
    };
    for (const bool pad : {true, false})
        for (const auto& file : named) {
            SCOPED_TRACE(std::string(pad ? "a pad" : "a style") + " document, " + file.name);
            const std::filesystem::path path = dir / file.name;
            test::writeFile(path, file.bytes);
            ItemDoc d(pad, &qe4k.of(pad));
            d.import(path);
            const std::string& text = pad ? file.intoPads : file.intoStyles;
            EXPECT_EQ(d.texts(), std::vector<std::string>{text[0] == ' ' ? path.string() + text : text});
            EXPECT_EQ(d.doc->ItemCount(), 1);
            EXPECT_FALSE(d.doc->IsModified());
        }

    // The whole Wq style is a style: a style file takes it.
    test::writeFile(dir / "Big.WSF", wq);
    ItemDoc styles(false, &qe4k.styles);
    EXPECT_EQ(styles.doc->ImportItems({dir / "Big.WSF"}).imported, 1);
    EXPECT_EQ(styles.texts(), std::vector<std::string>{});
}

// An import of several files goes on past one that is refused, and ends
// with how many were imported and which were not; the file written then
// opens with the imported items.
TEST(CZibItemDoc, AnImportGoesOnPastARefusedFileAndSaysWhichWereLeftOut)
{
    test::TempDir dir;
    const Qe4kFiles qe4k;
    for (const bool pad : {true, false}) {
        SCOPED_TRACE(pad ? "pads" : "styles");
        const char* ext = pad ? ".ZPF" : ".WSF";
        const std::filesystem::path good = dir / (std::string("Good") + ext);
        const std::filesystem::path bad = dir / (std::string("Bad") + ext);
        const std::filesystem::path also = dir / (std::string("Also") + ext);
        qe4k.item(pad, good);
        test::writeFile(bad, test::randomBytes(500, 3));
        qe4k.item(pad, also);

        ItemDoc d(pad, &qe4k.of(pad));
        d.ui.openFiles.push_back({good, bad, also});
        d.doc->ImportItem();
        EXPECT_EQ(d.texts(), (std::vector<std::string>{
                                 bad.string() + " holds no item: a " + (pad ? "pad" : "style") + " file cannot take it.",
                                 std::string("Items imported: 2 of 3\nNot imported: Bad") + ext}));
        const std::string name = pad ? "Pad0" : "Pop";
        EXPECT_EQ(d.names(), (std::vector<std::string>{name, name, name}));
        EXPECT_TRUE(d.doc->IsModified());
        const std::vector<uint8_t> saved = d.doc->BuildFileImage();
        ItemDoc reopened(pad, &saved);
        EXPECT_EQ(reopened.names(), d.names());
    }
}

// A block of another kind, garbage or a cut block: paste says why, a drop
// is refused while the block is dragged (and said when it is dropped all
// the same); the document is unchanged and not marked changed.
TEST(CZibItemDoc, BlocksOfAnotherKindAreRefusedByPasteAndDrop)
{
    const Qe4kFiles qe4k;
    const auto copied = [&qe4k](bool pad) {
        ItemDoc source(pad, &qe4k.of(pad));
        return source.doc->CopyBlock(std::vector<int>{0}, -1)->Bytes();
    };
    const std::vector<uint8_t> padBlock = copied(true);
    const std::vector<uint8_t> styleBlock = copied(false);
    std::vector<uint8_t> cutBlock = styleBlock;
    cutBlock.resize(cutBlock.size() - 10);
    // Pop with an STS block that no save can write
    StyClipboardBlock damagedSts = *StyClipboardBlock::Read(styleBlock);
    const size_t stsSize = StyClipboardBlock::ReadQePart(damagedSts.parts[0])->sts.size();
    const std::vector<uint8_t> random = test::randomBytes(stsSize - 1, 9);
    std::copy(random.begin(), random.end(), damagedSts.parts[0].end() - ptrdiff_t(random.size()));
    // A Wq8 style file of one style, and its block
    const std::vector<uint8_t> wqFile = test::smallWqStyleFile('9', 1, "Rock");
    ItemDoc wq(false, &wqFile);
    const std::vector<uint8_t> wqBlock = wq.doc->CopyBlock(std::vector<int>{0}, -1)->Bytes();
    // Blocks of the other lists and the style tree, as their heads say
    const auto headed = [](uint8_t model, uint32_t fileKind, uint32_t selector, uint8_t content) {
        StyClipboardBlock block;
        block.model = model;
        block.fileKind = fileKind;
        block.selector = selector;
        block.contentCode = content;
        block.parts.push_back(std::vector<uint8_t>(200, 0x11));
        return block.Bytes();
    };
    enum class Into { Styles, Pads, WqStyles };
    const char* damaged = "items cut short or damaged";
    const struct {
        const char* what;
        Into into;
        std::vector<uint8_t> bytes;
        const char* holds; // what the refusal says the block holds; null: `text` is said
        const char* text = nullptr;
    } cases[] = {
        {"a pad block into a style file", Into::Styles, padBlock, "pads"},
        {"a style block into a pad file", Into::Pads, styleBlock, "styles"},
        {"a pad block into a Wq style file", Into::WqStyles, padBlock, "pads"},
        {"a Qe style block into a Wq style file", Into::WqStyles, styleBlock, nullptr,
         "Cannot import QE-series style to wq-series STY file"},
        {"a Wq style block into a pad file", Into::Pads, wqBlock, "styles"},
        {"garbage into a style file", Into::Styles, test::randomBytes(400, 5), damaged},
        {"garbage into a pad file", Into::Pads, test::randomBytes(400, 5), damaged},
        {"a cut block into a style file", Into::Styles, cutBlock, damaged},
        {"a style with a damaged STS block", Into::Styles, damagedSts.Bytes(), damaged},
        {"programs", Into::Styles, headed('X', 3, 1, 0), "programs"},
        {"drum kits", Into::Pads, headed('9', 11, 2, 0), "drum kits"},
        {"performances", Into::Pads, headed('F', 4, 0, 0), "performances"},
        {"arrangements", Into::WqStyles, headed('M', 6, 0, 0), "arrangements"},
        {"a chord variation", Into::Styles, headed('F', 101, 0, 5), "a chord variation"},
        {"a style element", Into::Pads, headed('X', 101, 0, 4), "a style element"},
        {"an STS block of the STS view", Into::Styles, headed('F', 2, 2, 6), "an STS block"},
        {"an STS block of the tree", Into::Pads, headed('F', 101, 0, 3), "an STS block"},
        {"a list no program has", Into::Styles, headed('F', 77, 1, 1), "items of a kind the program does not know"},
    };
    for (const auto& c : cases)
        for (const bool paste : {true, false}) {
            SCOPED_TRACE(std::string(paste ? "paste: " : "drop: ") + c.what);
            const bool pads = c.into == Into::Pads;
            ItemDoc d(pads, c.into == Into::WqStyles ? &wqFile : &qe4k.of(pads));
            const std::vector<uint8_t> image = d.doc->BuildFileImage();
            // The document's own kind is taken, on both roads.
            EXPECT_TRUE(d.doc->TakesDrop(c.into == Into::WqStyles ? wqBlock : copied(pads)));
            if (paste) {
                d.ui.clipboard = c.bytes;
                d.doc->OnEditPaste();
            } else {
                EXPECT_FALSE(d.doc->TakesDrop(c.bytes)) << "no refusing cursor while dragged";
                EXPECT_TRUE(d.doc->OnDrop(c.bytes, 0, false, true, {}).rows.empty());
            }
            const std::string takes = pads ? test::kPadsOnly : test::kStylesOnly;
            EXPECT_EQ(d.texts(), std::vector<std::string>{c.holds ? test::refusedBlock(c.holds, takes, !paste) : c.text});
            EXPECT_EQ(d.doc->ItemCount(), 1);
            EXPECT_EQ(d.doc->BuildFileImage(), image);
            EXPECT_FALSE(d.doc->IsModified());
        }
}

} // namespace
} // namespace zib
