/*
 * Checks small ui-core helpers against fixed inputs: reading a whole file for a command, naming
 * and laying out the single-resource container of a PSR conversion, reading a file as text for the
 * viewer, printf-like formatting from a list of strings, file dialog filters and translated
 * converter errors. Each test builds its own inputs, with a TempDir where files are needed, and
 * compares the results with exact values.
 */
#include "platform/ByteCursor.h"
#include "platform/FileIo.h"
#include "tests/support/TempDir.h"
#include "ui/core/CommandFileReader.h"
#include "ui/core/ConverterErrorText.h"
#include "ui/core/FileFilters.h"
#include "ui/core/FormatText.h"
#include "ui/core/PsrConversionOutput.h"
#include "ui/core/ViewerText.h"

#include <gtest/gtest.h>

using namespace zib;

TEST(CommandFileReader, ReadsWholeFilesAndNamesTheFailingStep)
{
    test::TempDir dir;
    const std::vector<uint8_t> bytes = {1, 2, 3, 0, 255};
    ASSERT_EQ(writeFileAtomically(dir / "a.sty", bytes), FileIoError::None);
    ASSERT_EQ(writeFileAtomically(dir / "empty.sty", std::string_view()), FileIoError::None);

    CommandFile f = ReadFileForCommand(dir / "a.sty");
    EXPECT_TRUE(f.ok());
    EXPECT_EQ(f.bytes, bytes);
    EXPECT_TRUE(ReadFileForCommand(dir / "empty.sty").ok());
    // A missing file and a folder give the same message code, 9. With a size limit of 4, the
    // 5-byte file gives code 2, and a failed read leaves bytes empty.
    EXPECT_EQ(ReadFileForCommand(dir / "missing.sty").message, 9);
    EXPECT_EQ(ReadFileForCommand(dir.path()).message, 9);       // a folder is no file
    EXPECT_EQ(ReadFileForCommand(dir / "a.sty", 4).message, 2); // too large to hold
    EXPECT_TRUE(ReadFileForCommand(dir / "missing.sty").bytes.empty());
}

// YD_ goes before the name. The extensions PCS, PRS, SST and BCS, in any case, become .STY, and
// .sty keeps its own case. Any other ending, or none, gets .STY appended: soul.txt becomes
// YD_soul.txt.STY, and x.st, one letter short, becomes YD_x.st.STY.
TEST(PsrConversionOutput, OutputNames)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Test.PCS", "YD_Test.STY"}, {"Test.prs", "YD_Test.STY"}, {"a.b.Sst", "YD_a.b.STY"},
        {"x.BCS", "YD_x.STY"},       {"Test.sty", "YD_Test.sty"}, {"Rock.sty", "YD_Rock.sty"},
        {"Rock.STY", "YD_Rock.STY"}, {"chartsoul", "YD_chartsoul.STY"}, {"soul.txt", "YD_soul.txt.STY"},
        {"x.pcsx", "YD_x.pcsx.STY"}, {"x.", "YD_x..STY"},   {"x.st", "YD_x.st.STY"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PsrOutputName(c.in), c.out) << c.in;
}

TEST(PsrConversionOutput, ContainerLayoutForAThousandByteResource)
{
    std::vector<uint8_t> resource(1000);
    for (size_t i = 0; i < resource.size(); ++i)
        resource[i] = uint8_t(i * 7);
    auto name = StyleNameField("Mix/Pop:Rock");
    auto image = SingleResourceContainer(name, resource);
    // 1096 is the 1000 bytes of resource plus 96, the size of the container around an empty
    // resource (see the next test).
    ASSERT_EQ(image.size(), 1096u);

    ByteCursor c(image.data(), image.size());
    EXPECT_EQ(c.u32be(), 0x01000114u);
    // This word is the size of everything after the first 8 bytes: 1096 - 8 = 1088 = 0x440.
    EXPECT_EQ(c.u32be(), 0x440u); // 1088: S + 88
    EXPECT_EQ(c.u32be(), 0x02000018u);
    EXPECT_EQ(c.u32be(), 12u);
    const uint8_t version[12] = {0x0B, 0, 0, 0, 0, 0, 0, 'D', 'A', 'S', 'F', 0};
    EXPECT_TRUE(std::equal(version, version + 12, c.bytes(12).begin()));
    EXPECT_EQ(c.u32be(), 0x05000018u);
    EXPECT_EQ(c.u32be(), 24u);
    // Mix/Pop:Rock with / and : turned to _, padded with zero bytes to 16.
    EXPECT_EQ(c.text(16), std::string("Mix_Pop_Rock\0\0\0\0", 16));
    EXPECT_EQ(c.u16be(), 0u);
    EXPECT_EQ(c.u32be(), 0x02000000u);
    EXPECT_EQ(c.u16be(), 0u);
    // The header ends at 60. The resource follows with an 8-byte chunk head, so the tail starts at
    // 60 + 8 + 1000 = 1068, and its 28 bytes end the image at 1096.
    EXPECT_EQ(c.pos(), 60u);
    EXPECT_EQ(c.u32be(), 0x06000110u);
    EXPECT_EQ(c.u32be(), 1000u);
    auto payload = c.bytes(1000);
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), resource.begin()));
    EXPECT_EQ(c.u32be(), 0xFE000018u);
    EXPECT_EQ(c.u32be(), 20u);
    EXPECT_EQ(c.text(4), "DBEG");
    EXPECT_EQ(c.u32be(), 28u);
    EXPECT_EQ(c.u32be(), 60u);
    EXPECT_EQ(c.text(4), "DEND");
    EXPECT_EQ(c.u32be(), 2u);
    EXPECT_TRUE(c.atEnd());
    EXPECT_TRUE(c.ok());
}

TEST(PsrConversionOutput, NameFieldIsCleanedWithinItsSixteenBytes)
{
    // Sixteen characters and no terminator: exactly the field is cleaned.
    std::array<uint8_t, 16> name;
    // Sixteen characters, where '.', the byte 0x01, the byte 0xE9 and '*' each become '_'.
    const char* text = "ab.cd\x01\xE9gh*ijklmn";
    std::copy(text, text + 16, name.begin());
    auto image = SingleResourceContainer(name, {});
    ASSERT_EQ(image.size(), 96u);
    // The name field lies at bytes 36 to 51, after the first four words, the 12-byte version and
    // two more words. Byte 52, just past it, is 0, so no text spilled out of the field.
    EXPECT_EQ(std::string(image.begin() + 36, image.begin() + 52), "ab_cd__gh_ijklmn");
    EXPECT_EQ(image[52], 0);
    EXPECT_EQ(image[4] << 24 | image[5] << 16 | image[6] << 8 | image[7], 88);
    // Longer texts are cut to the field.
    EXPECT_EQ(StyleNameField("0123456789abcdefXYZ")[15], 'f');
}

TEST(ViewerText, ShowsTheFileAsTextUpToAZeroByte)
{
    test::TempDir dir;
    writeFileAtomically(dir / "log.txt", std::string_view("line 1\nCaf\xE9\n"));
    writeFileAtomically(dir / "empty.txt", std::string_view());
    writeFileAtomically(dir / "nul.txt", std::string_view("ab\0cd", 5));
    // The byte 0xE9 comes back as C3 A9, its UTF-8 form. Text stops at the first zero byte, so
    // nul.txt shows only ab. A missing file, or a file over the size limit of 3, gives no value.
    EXPECT_EQ(ReadViewerText(dir / "log.txt"), "line 1\nCaf\xC3\xA9\n");
    EXPECT_EQ(ReadViewerText(dir / "empty.txt"), "");
    EXPECT_EQ(ReadViewerText(dir / "nul.txt"), "ab");
    EXPECT_FALSE(ReadViewerText(dir / "missing.txt"));
    EXPECT_FALSE(ReadViewerText(dir / "log.txt", 3));
}

TEST(FormatText, ConversionsTakeTheArgumentsInOrder)
{
    // Each conversion takes the next argument in order. Widths pad on the left, or on the right
    // with -, and %% gives one %.
    EXPECT_EQ(FormatText("Focused: %s%s %s", {"End1", "CV2", "ACC1"}), "Focused: End1CV2 ACC1");
    EXPECT_EQ(FormatText("Size: %lu", {"12"}), "Size: 12");
    EXPECT_EQ(FormatText("[%3d|%-4s|%%]", {"7", "ab"}), "[  7|ab  |%]");
    // A missing argument becomes empty text. In the last case neither % is filled, so the text
    // stays as written and z goes unused.
    EXPECT_EQ(FormatText("%s and %s", {"one"}), "one and ");
    EXPECT_EQ(FormatText("100% sure %x", {"z"}), "100% sure %x");
}

TEST(FileFilters, PatternsInBothCasesAndTranslatedNames)
{
    // Each pattern is followed by its lower-case form, the trailing || is dropped, and *.* is left
    // as it is.
    EXPECT_EQ(CaseInsensitiveFilter("MIDI files (*.MID)|*.MID||"), "MIDI files (*.MID)|*.MID;*.mid");
    EXPECT_EQ(CaseInsensitiveFilter("P (*.PCG;*.PRG)|*.PCG;*.PRG|A|*.*"),
              "P (*.PCG;*.PRG)|*.PCG;*.pcg;*.PRG;*.prg|A|*.*");
    auto upper = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return out;
    };
    // Only the descriptions, at the even places of the list, pass through the translator; the
    // patterns stay as they were.
    EXPECT_EQ(TranslatedFilter(CaseInsensitiveFilter(kCollectFilter), upper),
              "MIDI FILES (*.MID)|*.MID;*.mid");
    EXPECT_EQ(TranslatedFilter(std::string_view("a|*.x|b|*.y"), upper), "A|*.x|B|*.y");
}

// A converter's error text in the user's language: the reason after " - "
// where the text table holds it, the class and code as they stand; any
// other text stays English.
TEST(LocalizedErrorText, TranslatesTheReasonTheTableHolds)
{
    const struct {
        const char* text;
        const char* italian;
        const char* german;
    } rows[] = {
        {"CMidiFile error: 128 - SFF2 style: Zib converts SFF1 styles only",
         "CMidiFile error: 128 - Stile SFF2: Zib converte solo stili SFF1",
         "CMidiFile error: 128 - SFF2-Style: Zib konvertiert nur SFF1-Styles"},
        {"CMidiFile error: 128 - SFF1 marker not found: not a Yamaha SFF1 style",
         "CMidiFile error: 128 - Marcatore SFF1 non trovato: non è uno stile Yamaha SFF1",
         "CMidiFile error: 128 - SFF1-Marker nicht gefunden: kein Yamaha-SFF1-Style"},
        // No row for the reason: English
        {"CMidiFile error: 121 - Cannot parse CASM chunk", "CMidiFile error: 121 - Cannot parse CASM chunk",
         "CMidiFile error: 121 - Cannot parse CASM chunk"},
        // A reason the table holds, but not after an error's code
        {"SFF2 style: Zib converts SFF1 styles only", "SFF2 style: Zib converts SFF1 styles only",
         "SFF2 style: Zib converts SFF1 styles only"},
        {"", "", ""},
    };
    // Language 0 leaves the text as it is, 1 gives the Italian column and 2 the German. In every
    // row, the class and code before " - " are kept.
    for (const auto& row : rows) {
        EXPECT_EQ(LocalizedErrorText(row.text, 0), row.text);
        EXPECT_EQ(LocalizedErrorText(row.text, 1), row.italian);
        EXPECT_EQ(LocalizedErrorText(row.text, 2), row.german);
    }
}
