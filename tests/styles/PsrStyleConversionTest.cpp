// The PSR conversion as the conversion command runs it: settings in, the
// style resource, its name and the error text out.
#include "styles/PsrStyleConversion.h"

#include "tests/support/DasfImageBuilder.h"
#include "tests/support/LibraryStyle.h"
#include "tests/support/PsrStyleBuilder.h"
#include "tests/support/RealFixtures.h"
#include "ulvarf/ulvarf.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zib {
namespace {

using Bytes = std::vector<uint8_t>;

// Intro A, Intro B and Ending C with a drum channel each.
Bytes introStyle(const std::string& trackName)
{
    test::PsrStyleBuilder b(96, trackName);
    b.Section(b.Bar(1), "Intro A").Section(b.Bar(2), "Intro B").Section(b.Bar(3), "Ending C");
    b.Notes(9, 36, b.Bar(1), b.Bar(4), 96);
    b.Casm({{"Intro A,Intro B,Ending C", {{.source = 9, .dest = 9}}}});
    return b.Build();
}

TEST(PsrStyleConversion, SettingsChooseTheElements)
{
    struct Case {
        const char* letters;
        uint16_t mask;
    };
    const Case cases[] = {
        {"ABCDABADAB", 0x0030},  // INT1 Intro A, INT2 Intro B
        {"ABCDBCADAC", 0x0210},  // INT1 Intro B, END2 Ending C
        {"ABCDBAADBA", 0x0000},  // no pair used: nothing left to convert
        {"ZZZZZZZZZZ", 0x0030},  // invalid: the default
    };
    for (const Case& c : cases) {
        PsrConvertSettings settings;
        settings.psrStyToQeSty = c.letters;
        const PsrConversionResult result = ConvertPsrStyle(introStyle("Intro Test"), "Intro.sty", settings, nullptr);
        if (c.mask == 0) {
            EXPECT_EQ(result.code, 119) << c.letters;
            EXPECT_EQ(result.errorText, "CMidiFile error: 119 - None style elment has NoteON events");
            EXPECT_TRUE(result.styleResource.empty());
            continue;
        }
        ASSERT_EQ(result.code, 0) << c.letters;
        EXPECT_TRUE(result.errorText.empty());
        ASSERT_GT(result.styleResource.size(), 40u);
        EXPECT_EQ(result.styleResource[38] << 8 | result.styleResource[39], c.mask) << c.letters;
    }
}

TEST(PsrStyleConversion, NameLogAndContainer)
{
    std::ostringstream log;
    const PsrConversionResult result =
        ConvertPsrStyle(introStyle("Mix/Pop:Rock style long"), "Mix.prs", PsrConvertSettings{}, &log);
    ASSERT_EQ(result.code, 0);
    EXPECT_EQ(std::string(result.styleName.begin(), result.styleName.end()), "Mix/Pop:Rock sty");
    EXPECT_NE(log.str().find("Converting Yamaha style: Mix.prs to DASK QE4K style\n"), std::string::npos);

    // Wrapped as the command writes it, the library opens it.
    const test::LibraryStyle style(test::psrStyleImage("Mix_Pop_Rock_sty", result.styleResource));
    ASSERT_NE(style.container(), nullptr);
    EXPECT_NE(style.editor(), nullptr);
    EXPECT_EQ(_ULStEQueryStyleElem(style.editor(), 4), 2);
    EXPECT_EQ(_ULStEQueryStyleElem(style.editor(), 5), 2);
}

TEST(PsrStyleConversion, AFileThatIsNoMidiFile)
{
    const Bytes junk = {'R', 'I', 'F', 'F', 0, 0, 0, 4, 1, 2, 3, 4};
    const PsrConversionResult result = ConvertPsrStyle(junk, "junk.sty", PsrConvertSettings{}, nullptr);
    EXPECT_EQ(result.code, 13);
    EXPECT_EQ(result.errorText, "CMidiFile error: 13 - Missing MThd chunk");
    const PsrConversionResult empty = ConvertPsrStyle({}, "empty.sty", PsrConvertSettings{}, nullptr);
    EXPECT_NE(empty.code, 0);
    EXPECT_FALSE(empty.errorText.empty());
}

// A Yamaha style is told from other files by its "CASM" block after the
// MIDI part, each chunk whole: File > Open points such a file to the
// conversion. Every real style is one.
TEST(PsrStyleConversion, APsrStyleIsToldByItsCasmBlock)
{
    const Bytes style = introStyle("Groove");
    test::SmfBuilder smf(0, 96);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60);
    const Bytes song = smf.Build();
    Bytes songAndCasm = song;
    const Bytes casm = test::casmBlock({{"Main A", {{.source = 9, .dest = 9}}}});
    songAndCasm.insert(songAndCasm.end(), casm.begin(), casm.end());
    Bytes casmFirst = casm;
    casmFirst.insert(casmFirst.end(), song.begin(), song.end());
    const Bytes dask = {'D', 'A', 'S', 'K', '9', 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* what;
        Bytes image;
        bool psr;
    } cases[] = {
        {"a style", style, true},
        {"a MIDI file and a CASM block", songAndCasm, true},
        {"a MIDI file", song, false},
        {"the style cut inside its CASM block", Bytes(style.begin(), style.end() - 1), false},
        {"the style cut inside its MIDI part", Bytes(style.begin(), style.begin() + 40), false},
        {"a CASM block before the MIDI part", casmFirst, false},
        {"a Wq style file's head", dask, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPsrStyleImage(c.image), c.psr) << c.what;

    const auto real = test::realFixtureFiles("psr-styles");
    if (real.empty()) GTEST_SKIP() << "no real PSR styles";
    for (const auto& path : real)
        EXPECT_TRUE(IsPsrStyleImage(test::readFileBytes(path))) << path;
}

// What the conversion makes of a file as it reads it, for File > Open to
// say: an SFF1 style it reads, an SFF2 style, a style whose CASM block it
// cannot read, another refusal with the conversion's own text, and a file
// that is no Yamaha style. The section settings play no part: a style
// whose plan fails with them still reads as an SFF1 style. Every real style
// is an SFF1 style.
TEST(PsrStyleConversion, ChecksWhatTheConversionMakesOfAFile)
{
    Bytes format1 = test::markedPsrStyle("SFF1", "Main A");
    format1[9] = 1;
    test::SmfBuilder smf(0, 96);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60);
    const struct {
        const char* what;
        Bytes image;
        PsrStyleReading reading;
        int code;
        const char* text;
    } rows[] = {
        {"an SFF1 style", test::markedPsrStyle("SFF1", "Main A"), PsrStyleReading::Sff1Style, 0, ""},
        {"an SFF1 style of intros only", introStyle("Intros"), PsrStyleReading::Sff1Style, 0, ""},
        {"an SFF2 style", test::markedPsrStyle("SFF2", "Main A"), PsrStyleReading::Sff2Style, 128,
         "CMidiFile error: 128 - SFF2 style: Zib converts SFF1 styles only"},
        {"an SFF2 style whose CASM block is unreadable", test::markedPsrStyle("SFF2", "Main A,Main X"),
         PsrStyleReading::Sff2Style, 128, "CMidiFile error: 128 - SFF2 style: Zib converts SFF1 styles only"},
        {"a CASM block naming an unknown section", test::markedPsrStyle("SFF1", "Main A,Main X"),
         PsrStyleReading::CasmUnreadable, 121, "CMidiFile error: 121 - Cannot parse CASM chunk"},
        {"no format marker", test::markedPsrStyle("", "Main A"), PsrStyleReading::Refused, 128,
         "CMidiFile error: 128 - SFF1 marker not found: not a Yamaha SFF1 style"},
        {"format 1", format1, PsrStyleReading::Refused, 111,
         "CMidiFile error: 111 - MIDI file format not supported in MIDI2STY conversion"},
        {"a MIDI file", smf.Build(), PsrStyleReading::NotPsrStyle, 0, ""},
        {"nothing", {}, PsrStyleReading::NotPsrStyle, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const PsrStyleCheck check = CheckPsrStyle(row.image);
        EXPECT_EQ(check.reading, row.reading);
        EXPECT_EQ(check.code, row.code);
        EXPECT_EQ(check.errorText, row.text);
    }
    // Settings that map none of its sections plan no element of the
    // intros-only style: the command stops on it then, after the file was read.
    EXPECT_EQ(ConvertPsrStyle(introStyle("Intros"), "I.sty", PsrConvertSettings{"ABCDBAADBA"}, nullptr).code,
              119);

    for (const auto& path : test::realFixtureFiles("psr-styles"))
        EXPECT_EQ(CheckPsrStyle(test::readFileBytes(path)).reading, PsrStyleReading::Sff1Style) << path;
}

} // namespace
} // namespace zib
