// Items go only into documents of their kind, on every road: an item file
// of another kind is refused at import, naming the file and what it holds; a
// block with a part of another kind is refused by paste and drop; and what
// is taken comes back from the file the document writes.
#include "docs/style/core/CZibPadDoc.h"
#include "docs/style/core/CZibStyDoc.h"
#include "docs/style/core/ItemFile.h"

#include "tests/docs/style/StyDocHarness.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/WqImageBuilder.h"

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
                ItemDoc d(pad);
                if (fresh)
                    d.doc->NewDocument();
                else
                    ASSERT_TRUE(d.doc->OpenImage(pad ? padFile : styleFile, pad ? "/x/a.pad" : "/x/a.sty"));
                d.texts();
                const std::vector<std::string> before = d.names();
                d.ui.openFiles.push_back({item});
                d.doc->ImportItem();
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
            EXPECT_EQ(d.texts(),
                      std::vector<std::string>{pad ? "Wrong clipboard data type" : "Wrong clipboard data format"});
            EXPECT_EQ(d.doc->ItemCount(), 1);
            EXPECT_FALSE(d.doc->IsModified());
        }
    }
}

} // namespace
} // namespace zib
