/*
 * Tests CMidiToWqStyConverter, which turns a style MIDI file into a wq-series style image and
 * style file. In that file, text commands such as Name, Element and CV mark the style's parts, and
 * notes sit on channels 10 and up. Each test writes its input with StyleMidiBuilder and passes it
 * through convert. That helper runs the conversion twice, once with a log and once without, and
 * gathers the code, error text, image, file, log and counts into a Converted. Converted reads the
 * image back through CWqStyleData, and expected track data is flattened with WqImageBuilder from
 * WqEv events. The round-trip tests build a style with WqImageBuilder, export it with
 * CWqStyleFile::BuildStyleMidi and require the conversion to give it back byte for byte, or to
 * lose only what each row names.
 */
#include "styles/CMidiToWqStyConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "platform/FileIo.h"
#include "styles/CWqStyleData.h"
#include "styles/CWqStyleFile.h"
#include "styles/StyleConvertError.h"
#include "tests/styles/SmfListing.h"
#include "tests/support/RealFixtures.h"
#include "tests/support/StyleMidiBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/WqImageBuilder.h"

namespace zib {
// Named, so that its helpers stay apart from other test files built with it.
namespace midi_to_wq_sty_converter_test {

using test::StyleMidiBuilder;
using test::WqEv;
using test::WqEvents;
using test::WqImageBuilder;

// One-based MIDI channels. The converter fills tracks 0 to 4 of a slot from them in this order, as
// the slot checks below show. Event calls on the builder take the zero-based channel, one less (9
// for kDrum, 13 for kAcc2).
constexpr int kDrum = 10, kPerc = 11, kBass = 12, kAcc1 = 13, kAcc2 = 14; // MIDI channels
// Ticks in one 4/4 bar at division 96: four quarters of 96. Bar 0 is the setup bar, so the styles
// here start at tick 384.
constexpr uint32_t kBar = 384;
constexpr int kText = StyleMidiBuilder::kText; // the Wq style exports write their commands as text events

// Everything one conversion yields, so that a test can assert on any part of it; code stays -1
// until convert sets it.
struct Converted {
    int code = -1;
    std::string errorText;
    std::vector<uint8_t> file;
    std::vector<uint8_t> image;
    std::string log;
    int errors = 0;
    int warnings = 0;
    bool patternized = false;
    // Passed on to CWqStyleData so that the image is read with the head layout of the model that
    // built it.
    uint32_t model = '9';

    // Builds a new reader over the image on each call, with the layout of model.
    CWqStyleData style() const { return CWqStyleData(image.data(), image.size(), model); }
    // Copies out the event bytes of one track in one element's CV, located through
    // wq::trackSlotOf, so that a test can compare them with bytesOf of the expected events.
    std::vector<uint8_t> slot(int element, int cv, int track) const
    {
        auto run = style().GetSlotRun(wq::trackSlotOf(element, cv, track));
        return std::vector<uint8_t>(run.begin(), run.end());
    }
};

// Converts with model '9' and empty settings unless told otherwise, and records every result the
// converter reports.
Converted convert(const std::vector<uint8_t>& midi, char model = '9',
                  const WqStyleConvertSettings& settings = {})
{
    Converted out;
    out.model = uint32_t(model);
    CMidiToWqStyConverter converter;
    // The model and settings must be set before ConvertToImage, because they decide the head
    // layout, the sounds and the key tables used while converting.
    converter.SetModel(uint32_t(model));
    converter.SetSettings(settings);
    std::ostringstream log;
    out.code = converter.ConvertToImage(midi.data(), uint32_t(midi.size()), &log, out.file);
    // Zeroed, so that errorText stays empty when ReportError writes nothing for the code.
    char text[256] = {};
    converter.ReportError(text, sizeof text, out.code);
    out.errorText = text;
    out.image = converter.GetStyleImage();
    out.log = log.str();
    // Counts of errors and warnings the run logged; a failed run counts the error that stopped it.
    out.errors = converter.ErrorCount();
    out.warnings = converter.WarningCount();
    out.patternized = converter.IsPatternized();

    // The result does not depend on the log.
    CMidiToWqStyConverter silent;
    silent.SetModel(uint32_t(model));
    silent.SetSettings(settings);
    std::vector<uint8_t> file;
    EXPECT_EQ(silent.ConvertToImage(midi.data(), uint32_t(midi.size()), nullptr, file), out.code);
    EXPECT_EQ(file, out.file);
    return out;
}

std::vector<uint8_t> bytesOf(const WqEvents& events)
{
    // Each event takes four bytes, which is how the image sizes below grow.
    return WqImageBuilder::bytesOf(events);
}

// VAR1 CV1 in bars 2-3 of a 4/4 file at division 96.
StyleMidiBuilder var1Style(const std::string& cv = "CV: CMajor")
{
    StyleMidiBuilder b;
    // Name sits at tick 0 of the setup bar, and Element and CV at kBar open VAR1 CV1 in bar 1.
    // Tests pass another cv text, such as Bmin, when the key matters.
    b.Command(0, "Name: Test", kText).Command(kBar, "Element: VAR1", kText).Command(kBar, cv, kText);
    return b;
}

TEST(CMidiToWqStyConverter, BuildsTheImageOfEveryModel)
{
    struct Model {
        char letter;
        // Bytes of the model's file head before the image: 96 on '9', '<' and 'H', 224 on 'I' and
        // 'M'.
        size_t fileHead;
        // Padded with blanks to the layout's nameWidth: ten characters on the first three models,
        // sixteen on the others.
        const char* name; // the name field as stored
    };
    for (const Model& m :
         {Model{'9', 96, "MyStyle   "}, Model{'<', 96, "MyStyle   "}, Model{'H', 96, "MyStyle   "},
          Model{'I', 224, "MyStyle         "}, Model{'M', 224, "MyStyle         "}}) {
        SCOPED_TRACE(m.letter);
        StyleMidiBuilder b;
        // Setup commands belong at tick 0. The expected retrigger and tension bytes below are what
        // Rflag and TensionOFF produce, and on layout-B models the Shiftup value 12 comes back at
        // image byte 18.
        b.Command(0, "Name: MyStyle", kText).Command(0, "Rflag: BASS,S", kText);
        b.Command(0, "TensionOFF: 14", kText);
        b.Command(0, "Shiftup: ACC3,12", kText);
        // Table here changes VAR1's chord entry 1, which GetElementList(0, 1) reads back as 1.
        b.Command(kBar, "Element: VAR1", kText).Command(kBar, "Table: Maj6,2", kText);
        b.Command(kBar, "CV: DMajor", kText);
        // A second CV command starts CV2 at bar 3, so CV1 spans bars 1 and 2.
        b.Command(3 * kBar, "CV: Bmin", kText);
        // Setup bar of the drum channel: volume 90, pan 20, bank LSB 1 and program 5. They come
        // back as track word 0x0105, volume 90 and pan 20.
        b.Channel(kDrum)
            .Controller(0, 9, 7, 90)
            .Controller(0, 9, 10, 20)
            .Controller(0, 9, 32, 1)
            .Program(0, 9, 5);
        // Two drum notes in CV1's first bar and one in its second. The bass note falls in CV2, so
        // it lands in track 2 of slot (0, 1).
        b.NoteSpan(kDrum, kBar, kBar + 48, 36, 100).NoteSpan(kDrum, kBar + 96, kBar + 144, 38, 80);
        b.NoteSpan(kDrum, 2 * kBar + 192, 2 * kBar + 240, 42, 64);
        b.NoteSpan(kBass, 3 * kBar + 96, 3 * kBar + 192, 40, 90);
        // The file ends on the closing bar line of bar 3, so CV2 keeps a length of 1 and no bar is
        // dropped.
        b.Conductor().EndAt(4 * kBar);
        Converted c = convert(b.Build(), m.letter);
        ASSERT_EQ(c.code, 0) << c.errorText << "\n" << c.log;
        const wq::Layout& layout = wq::layoutOf(uint32_t(m.letter));
        ASSERT_GE(c.image.size(), layout.headSize);
        CWqStyleData style = c.style();

        // Head values
        EXPECT_EQ(std::string(c.image.begin(), c.image.begin() + layout.nameWidth), m.name);
        // Comes from the builder's default tempo of 500000 microseconds per quarter, as the log
        // test shows.
        EXPECT_EQ(style.GetTempo(), 120);
        // 0x80 is the flag that ScalesTicksToTheStyleResolution finds missing above division 96.
        EXPECT_EQ(style.GetTimeSigByte(), 19 | 0x80) << "4/4, division 96";
        EXPECT_EQ(style.GetRetriggerByte(), 0x38) << "BASS set to S, ACC1-ACC3 P";
        EXPECT_EQ(style.GetTensionByte(), 0x28) << "ACC2 turned off";
        EXPECT_EQ(style.GetWrapAround(0), 7);
        EXPECT_EQ(style.GetWrapAround(3), 11);
        if (wq::isLayoutB(uint32_t(m.letter))) {
            EXPECT_EQ(c.image[18], 12);
        }
        EXPECT_EQ(style.GetTrackWord(0, 0), 0x0105);
        EXPECT_EQ(style.GetTrackParam(0, 0), 90);
        EXPECT_EQ(style.GetTrackPan(0), 20);
        // BASS had no setup events, so it gets word 0, volume 100 and pan 31, the values a track
        // without setup receives.
        EXPECT_EQ(style.GetTrackWord(0, 2), 0);
        EXPECT_EQ(style.GetTrackParam(0, 2), 100);
        EXPECT_EQ(style.GetTrackPan(2), 31);
        // DMajor gives key byte 4 and Bmin 23. CV1 has two bars, and CV3 never appears, so its
        // length is 0.
        EXPECT_EQ(style.GetCvKeyByte(0, 0), 4);
        EXPECT_EQ(style.GetCvLength(0, 0), 2);
        EXPECT_EQ(style.GetCvKeyByte(0, 1), 23);
        EXPECT_EQ(style.GetCvLength(0, 1), 1) << "the file's end on the closing bar line adds no bar";
        EXPECT_EQ(style.GetCvLength(0, 2), 0);
        EXPECT_EQ(style.GetElementList(0, 1), 1);
        EXPECT_EQ(style.GetElementList(0, 0), 0);
        // All pattern time signatures equal the head's byte without the 0x80 flag.
        for (int k = 0; k < wq::kPatternCount; ++k)
            EXPECT_EQ(style.GetPatternTimeSig(k), 19);

        // Events of the two tracks with notes; every other slot is empty
        EXPECT_EQ(c.slot(0, 0, 0),
                  bytesOf({WqEv::bar(0), WqEv::note(0, 36, 100, 48), WqEv::note(96, 38, 80, 48), WqEv::bar(1),
                           WqEv::note(192, 42, 64, 48), WqEv::end(1)}));
        EXPECT_EQ(c.slot(0, 1, 2), bytesOf({WqEv::bar(0), WqEv::note(96, 40, 90, 96), WqEv::end(0)}));
        EXPECT_EQ(style.Validate(), WqImageError::None);
        // The head plus four bytes per event: six in the drum slot and three in the bass slot. The
        // end entry of the offset table points just past the image.
        EXPECT_EQ(c.image.size(), layout.headSize + 4 * 9);
        EXPECT_EQ(style.GetOffsetEntry(wq::kEndEntry), c.image.size());

        // One track per track number: nothing to share, the file is the image behind the model's head
        EXPECT_FALSE(c.patternized);
        // An image that is not patternized is stored unchanged behind the file head, which starts
        // with "DASK" and the model letter.
        ASSERT_EQ(c.file.size(), m.fileHead + c.image.size());
        EXPECT_EQ(std::string(c.file.begin(), c.file.begin() + 5), std::string("DASK") + m.letter);
        EXPECT_TRUE(std::equal(c.image.begin(), c.image.end(), c.file.begin() + long(m.fileHead)));
        EXPECT_EQ(c.errors, 0);
        EXPECT_EQ(c.warnings, 0) << "no bar to drop";
    }
}

TEST(CMidiToWqStyConverter, WritesTheConversionLog)
{
    StyleMidiBuilder b = var1Style();
    b.NoteSpan(kDrum, kBar, kBar + 48, 36, 100);
    // Ends the file five ticks into bar 2, a CV bar with no events. The last-bar rule drops that
    // bar and logs the single warning checked below.
    b.Channel(kDrum).EndAt(2 * kBar + 5); // a bar that holds only the file's end
    std::vector<uint8_t> midi = b.Build();
    Converted c = convert(midi);
    ASSERT_EQ(c.code, 0) << c.log;
    // The log opens with the model's format, the input size and the MIDI header. The conductor
    // chunk is track #0.
    const std::string expectedStart =
        "Converting MIDI file to wq-series style of format DASK9\n\nMIDI File size: " +
        std::to_string(midi.size()) + "\nFormat: 1, Num of tracks: 2, Division: 96\n\n" +
        "\n==================== Track #0 ====================\n\n";
    EXPECT_EQ(c.log.substr(0, expectedStart.size()), expectedStart);
    // Each line must occur somewhere in the log. "Converting FILL2, CV2, ACC3" shows that the
    // conversion also visits empty element/CV/track slots. The 1180 in the patternize line is 1168
    // bytes of head plus three 4-byte events (bar, note, end), the same head size
    // RefusesAnImageTooLargeForTheFile assumes.
    for (const char* line : {
             "0            | 01:01:000 | Tempo       | BPM=120   | micros/quarter=500000\n",
             "0            | 01:01:000 | Time sig    |  4/4      | MIDI-clocks/click=24 | 32nds/quarter=8\n",
             "0            | 01:01:000 | Name text cmd found: Name: Test\n",
             "384          | 02:01:000 | Element text cmd found: Element: VAR1\n",
             "384          | 02:01:000 | Note ON Event (Key= C2  , Vol= 100) found at channel: 10\n",
             "\nEnd of MIDI file parsing. Starting conversion procedure.\n\n",
             "\nConverting VAR1, CV1, DRUM\n\n384          | 02:01:000 | Note ON Event (Key= C2  , Vol= 100) "
             "found at "
             "channel: 10\n432          | 02:01:048 | Note OFF Event resolved (Key= C2  , Vol= 000) at "
             "channel: 10\n",
             "\nConverting FILL2, CV2, ACC3\n\n",
             "WARNING: VAR1, CV1. Found only few or none events in first 10% ticks of last bar. Decrementing "
             "CV length "
             "to: 1!!!\n",
             "\nTrying to patternize style data. Current style size: 1180\n"
             "Patternization failed. Style data remain unpatternized.\n",
         })
        EXPECT_NE(c.log.find(line), std::string::npos) << line;
    // Every run closes the log with the counts of errors and warnings.
    const std::string end = "\n\nEnd of parsing\nNumber of errors found: 0\nNumber of warnings found: 1\n";
    ASSERT_GE(c.log.size(), end.size());
    EXPECT_EQ(c.log.substr(c.log.size() - end.size()), end);
}

// Failures: the code, its text, and the log line that says why.
TEST(CMidiToWqStyConverter, RefusesWhatAWqStyleCannotHold)
{
    struct Row {
        const char* what;
        std::function<std::vector<uint8_t>()> midi;
        int code;
        // Empty when the row checks no log line.
        std::string logLine;
    };
    // Adds a drum note in bar 1 so that the row fails for its own reason and not for a style with
    // no note.
    auto withNote = [](StyleMidiBuilder&& b) {
        b.NoteSpan(kDrum, kBar, kBar + 48, 36);
        return b.Build();
    };
    const std::vector<Row> rows = {
        {"format 0",
         [] {
             // A format-0 file, as the error line shows, is refused with 135 before anything else
             // is checked.
             test::SmfBuilder smf(0, 96);
             smf.AddTrack().Tempo(0, 500000);
             return smf.Build();
         },
         135, "Error: MIDI file format not supported in MIDI2STY conversion - Format: 0\n"},
        {"division 48", [&] { return withNote(StyleMidiBuilder(48)); }, 136,
         "Error: Time division not supported: 48 PPQN. Supported divisions: 96 PPQN and greater\n"},
        {"a half-note denominator", [&] { return withNote(StyleMidiBuilder(96, 3, 1)); }, 137,
         "0            | 01:01:000 | Error: Tact Denominator is not supported by DASK wq-series styles\n"},
        {"10/4", [&] { return withNote(StyleMidiBuilder(96, 10, 2)); }, 137,
         "Error: Time signature 10/4 is not supported by DASK wq-series styles\n"},
        {"a time signature inside a bar",
         [&] {
             StyleMidiBuilder b = var1Style();
             // A 3/4 signature 100 ticks into bar 1 gives 101. It is logged at tick 484, shown as
             // 02:02:004 because 100 = 96 + 4.
             b.Conductor().TimeSig(kBar + 100, 3, 2);
             return withNote(std::move(b));
         },
         101,
         "484          | 02:02:004 | ERROR: Time sig out of wright place    |  3/4      | "
         "MIDI-clocks/click=24 | "
         "32nds/quarter=8\n"},
        {"channel 1",
         [] {
             StyleMidiBuilder b = var1Style();
             // Channel 1 maps to no track, so the run stops with 118.
             b.NoteSpan(1, kBar, kBar + 48, 60);
             return b.Build();
         },
         118, "384          | 02:01:000 | Error: Cannot convert MIDI channel: 1 to arr track.\n"},
        {"an event in no CV",
         [] {
             StyleMidiBuilder b;
             // The CV starts only at 2 * kBar, so the note at kBar + 10 lies under an element with
             // no CV yet. It is logged with element number 0 and gives 104.
             b.Command(kBar, "Element: VAR1", kText).Command(2 * kBar, "CV: CMajor", kText);
             b.NoteSpan(kDrum, kBar + 10, kBar + 20, 36);
             return b.Build();
         },
         104, "394          | 02:01:010 | Error: Wrong style element number found: 0\n"},
        {"a note in the setup bar",
         [] {
             StyleMidiBuilder b = var1Style();
             // The note at tick 10 lies in the setup bar, which may hold no notes (133). The
             // second note gives the style a note of its own.
             b.NoteSpan(kDrum, 10, 20, 36).NoteSpan(kDrum, kBar, kBar + 20, 36);
             return b.Build();
         },
         133, "10           | 01:01:010 | Error: Note events not allowed inside first bar of MIDI file!\n"},
        {"a misplaced command",
         [] {
             StyleMidiBuilder b = var1Style();
             // Rflag belongs in the setup bar; five ticks into the CV it also gives 133.
             b.Command(kBar + 5, "Rflag: BASS,S", kText);
             b.NoteSpan(kDrum, kBar, kBar + 20, 36);
             return b.Build();
         },
         133, "389          | 02:01:005 | Error: Rflag text cmd found at wrong place: Rflag: BASS,S\n"},
        {"Name out of place",
         [] {
             StyleMidiBuilder b;
             // Name placed in bar 1 instead of at the file's start gives 109.
             b.Command(kBar, "Name: Late", kText);
             return b.Build();
         },
         109, ""},
        {"no element",
         [] {
             StyleMidiBuilder b;
             // A name without any Element command gives 142.
             b.Command(0, "Name: Empty", kText);
             return b.Build();
         },
         142, ""},
        {"no note", [] { return var1Style().Build(); }, 143, ""},
        {"an event in the 17th bar of a CV",
         [] {
             StyleMidiBuilder b = var1Style();
             // The CV starts at kBar, so 17 * kBar + 50 lies in its 17th bar, one past the 16 a CV
             // may hold (132).
             b.NoteSpan(kDrum, kBar, kBar + 10, 36).NoteSpan(kDrum, 17 * kBar + 50, 17 * kBar + 60, 36);
             return b.Build();
         },
         132, "Error: Too high (16) number of bars per CV. SE: VAR1, CV:CV1\n"},
        {"a CV of 17 bars",
         [] {
             StyleMidiBuilder b = var1Style();
             // CV2 runs from 2 * kBar to 19 * kBar, seventeen bars, so 132 names CV2 even though
             // its bars are silent.
             b.Command(2 * kBar, "CV: Cmin", kText).Command(19 * kBar, "CV: DMajor", kText);
             b.NoteSpan(kDrum, kBar, kBar + 10, 36).NoteSpan(kDrum, 19 * kBar + 50, 19 * kBar + 60, 36);
             return b.Build();
         },
         132, "Error: Too high (16) number of bars per CV. SE: VAR1, CV:CV2\n"},
        {"a note held into the next CV",
         [] {
             StyleMidiBuilder b = var1Style();
             b.Command(2 * kBar, "CV: Cmin", kText);
             // The first note runs from CV1 into CV2 and is released at tick 778 (03:01:010). That
             // gives 134.
             b.NoteSpan(kDrum, kBar, 2 * kBar + 10, 36).NoteSpan(kDrum, 2 * kBar + 96, 2 * kBar + 100, 38);
             return b.Build();
         },
         134,
         "778          | 03:01:010 | Error: Note OFF relative bar position (1) differs from relative CV "
         "position "
         "(0)\n"},
        {"a time a 6/4 bar cannot hold",
         [] {
             // A 6/4 bar here is 576 ticks. Tick 528 of bar 1 is beat 6, tick 48, which the log
             // reports as not fitting a style bar (134).
             StyleMidiBuilder b(96, 6, 2);
             b.Command(b.Bar(1), "Element: VAR1", kText).Command(b.Bar(1), "CV: CMajor", kText);
             b.NoteSpan(kDrum, 576 + 528, 576 + 540, 36);
             return b.Build();
         },
         134, "1104         | 02:06:048 | Error: Event time (528) does not fit a wq-series style bar\n"},
        {"a truncated file", [] { return test::SmfBuilder::Truncated(var1Style().Build(), 40); }, 4, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Converted c = convert(r.midi());
        EXPECT_EQ(c.code, r.code) << c.log;
        // No failed run yields file bytes.
        EXPECT_TRUE(c.file.empty());
        char expected[256];
        // Codes from 100 take their text from StyleConvertErrorText. The only lower code in these
        // rows is 4, whose text is the reader's "Bad MTrk chunk".
        if (r.code >= 100)
            std::snprintf(expected, sizeof expected, "CMidiFile error: %d - %s", r.code,
                          StyleConvertErrorText(r.code));
        else
            std::snprintf(expected, sizeof expected, "CMidiFile error: %d - Bad MTrk chunk", r.code);
        EXPECT_EQ(c.errorText, expected);
        if (!r.logLine.empty()) {
            EXPECT_NE(c.log.find(r.logLine), std::string::npos) << c.log;
        }
        // Even a run that stops early writes the closing count of errors.
        EXPECT_NE(c.log.find("\n\nEnd of parsing\nNumber of errors found: " + std::to_string(c.errors) + "\n"),
                  std::string::npos)
            << c.log;
        EXPECT_GT(c.errors, 0) << "a run that stops counts its error";
    }
}

TEST(CMidiToWqStyConverter, ReportsOnlyCodesWithTexts)
{
    CMidiToWqStyConverter converter;
    char text[128];
    // These codes have no text: ReportError returns 0 for each. Codes 8 and 146 below return more
    // than 0 and fill the buffer.
    for (int code : {99, 147, 200, -1})
        EXPECT_EQ(converter.ReportError(text, sizeof text, code), 0) << code;
    EXPECT_GT(converter.ReportError(text, sizeof text, 8), 0);
    EXPECT_STREQ(text, "CMidiFile error: 8 - Reading past end of file");
    EXPECT_GT(converter.ReportError(text, sizeof text, 146), 0);
    EXPECT_STREQ(text, "CMidiFile error: 146 - Wrong VexSound event");
}

// Notes that reach into later bars are tied; a note ending on a bar line ends
// in the bar before it.
TEST(CMidiToWqStyConverter, TiesNotesAcrossBars)
{
    StyleMidiBuilder b = var1Style();
    const uint32_t cv = kBar;
    // From cv to cv + kBar the note ends on the bar line, so it stays whole in bar 0 with duration
    // 384.
    b.NoteSpan(kBass, cv, cv + kBar, 40, 100);               // to the bar line
    b.NoteSpan(kBass, cv + 192, cv + 2 * kBar + 50, 43, 80); // over two bar lines
    b.NoteSpan(kBass, cv + 300, cv + kBar + 100, 45, 60);    // over one
    b.NoteSpan(kBass, cv + 2 * kBar + 200, cv + 2 * kBar + 260, 47, 50);
    b.Conductor().EndAt(4 * kBar);
    Converted c = convert(b.Build());
    ASSERT_EQ(c.code, 0) << c.log;
    EXPECT_EQ(c.style().GetCvLength(0, 0), 3);
    // 510 in the duration field marks a note that runs past its bar line; in the time field it
    // marks a note tied in from the bar before. Note 43 is traced over three bars, ending at 50 in
    // bar 2. Note 45 ends at 100 in bar 1. The CV is three bars long because the file ends on the
    // closing bar line at 4 * kBar.
    EXPECT_EQ(c.slot(0, 0, 2),
              bytesOf({WqEv::bar(0), WqEv::note(0, 40, 100, 384), WqEv::note(192, 43, 80, 510),
                       WqEv::note(300, 45, 60, 510), WqEv::bar(1), WqEv::note(510, 43, 80, 510),
                       WqEv::note(510, 45, 60, 100), WqEv::bar(2), WqEv::note(510, 43, 80, 50),
                       WqEv::note(200, 47, 50, 60), WqEv::end(2)}));
}

TEST(CMidiToWqStyConverter, EndsUnpairedNotes)
{
    StyleMidiBuilder b = var1Style();
    // Key 60 is never released. It is ended at the end of its bar, 384 - 96 = 288 ticks later, and
    // warned at tick 480 (02:02:000).
    b.Channel(kAcc1).NoteOn(kBar + 96, 12, 60, 100); // never released
    // Key 62 has no note on before it. It is dropped with a warning at tick 584, that is 02:03:008
    // because 200 = 2 * 96 + 8.
    b.Channel(kAcc1).NoteOff(kBar + 200, 12, 62, 0); // nothing to release: dropped
    // An off on the CV's first tick counts as the setup bar's event. It adds nothing to the slot
    // and no warning, since the warnings total two.
    b.Channel(kAcc1).NoteOff(kBar, 12, 64, 0);       // on the CV's first tick: the bar before's
    b.Conductor().EndAt(3 * kBar);
    // Gives the CV a second bar, so the length is 2 and the closing bar line adds no bar.
    b.Channel(kAcc1).NoteOn(2 * kBar + 100, 12, 65, 100).NoteOff(2 * kBar + 110, 12, 65);
    Converted c = convert(b.Build());
    ASSERT_EQ(c.code, 0) << c.log;
    EXPECT_EQ(c.slot(0, 0, 3), bytesOf({WqEv::bar(0), WqEv::note(96, 60, 100, 288), WqEv::bar(1),
                                        WqEv::note(100, 65, 100, 10), WqEv::end(1)}));
    EXPECT_EQ(c.style().GetCvLength(0, 0), 2);
    EXPECT_EQ(c.warnings, 2) << "two notes; the file's end on the closing bar line adds no bar to drop";
    EXPECT_NE(c.log.find("584          | 02:03:008 | Warning: Found NoteOFF (Key= D4  , Vol= 000) without "
                         "corresponding NoteON. Discarded\n"),
              std::string::npos);
    EXPECT_NE(c.log.find("480          | 02:02:000 | Warning: Found NoteON (Key= C4  , Vol= 100) without "
                         "corresponding NoteOFF. Ended at the end of its bar\n"),
              std::string::npos);
}

// Setup values come from the first bar; in a track the first bank select,
// volume, pan or program equal to the setup value is dropped, as is every
// event of a kind the ignore flags name.
TEST(CMidiToWqStyConverter, DropsSetupRepetitionsAndIgnoredKinds)
{
    // Built once and reused for every row, so that only the ignore flags differ between rows.
    auto midi = [] {
        StyleMidiBuilder b = var1Style();
        auto& acc = b.Channel(kAcc2);
        // Setup bar: bank MSB 2, bank LSB 1, program 9 and pan 5. Every row reads back track word
        // 0x0109 and pan 5.
        acc.Controller(0, 13, 0, 2).Controller(0, 13, 32, 1).Program(0, 13, 9).Controller(0, 13, 10, 5);
        // On the CV's first tick, volume 100 equals the volume a track gets without setup, and pan
        // 5 and bank 2 equal the setup values. Being the first repetitions, all three are dropped.
        acc.Controller(kBar, 13, 7, 100).Controller(kBar, 13, 10, 5).Controller(kBar, 13, 0, 2);
        // Volume 90 and the later volume 100 are kept, since only the first equal value is
        // dropped. Program 9 at +30 is dropped as the first program equal to the setup program.
        acc.Controller(kBar + 10, 13, 7, 90).Controller(kBar + 20, 13, 7, 100).Program(kBar + 30, 13, 9);
        // Programs 10 and 9 are kept, carrying the track's bank 1 as 0x010A and 0x0109. Controller
        // 64 is not among the kinds compared with setup values.
        acc.Program(kBar + 40, 13, 10).Program(kBar + 50, 13, 9).Controller(kBar + 60, 13, 64, 127);
        acc.PitchBend(kBar + 70, 13, 0x2001)
            .KeyPressure(kBar + 80, 13, 60, 33)
            .ChannelPressure(kBar + 90, 13, 44);
        b.NoteSpan(kAcc2, kBar + 100, kBar + 200, 60);
        return b.Build();
    }();
    struct Row {
        int flags;
        WqEvents events;
    };
    // Events that no row's flags remove; they end every expected run.
    const WqEvents tail = {WqEv::control(60, 64, 127), WqEv::pitchBend(70, 0x2001),   WqEv::poly(80, 60, 33),
                           WqEv::aftertouch(90, 44),   WqEv::note(100, 60, 100, 100), WqEv::end(0)};
    // Puts the row's own events between the bar event and the shared tail.
    auto with = [&](WqEvents head) {
        head.insert(head.begin(), WqEv::bar(0));
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    for (const Row& r : {
             Row{0, with({WqEv::control(10, 7, 90), WqEv::control(20, 7, 100), WqEv::program(40, 0x010A),
                          WqEv::program(50, 0x0109)})},
             Row{kWqIgnoreVolume, with({WqEv::program(40, 0x010A), WqEv::program(50, 0x0109)})},
             Row{kWqIgnoreProgram | kWqIgnoreBank | kWqIgnorePan,
                 with({WqEv::control(10, 7, 90), WqEv::control(20, 7, 100)})},
         }) {
        SCOPED_TRACE(r.flags);
        WqStyleConvertSettings settings;
        settings.ignoreFlags = r.flags;
        Converted c = convert(midi, '9', settings);
        ASSERT_EQ(c.code, 0) << c.log;
        EXPECT_EQ(c.slot(0, 0, 4), bytesOf(r.events));
        EXPECT_EQ(c.style().GetTrackWord(0, 4), 0x0109);
        EXPECT_EQ(c.style().GetTrackPan(4), 5);
    }
}

// The last-bar rule: a last bar that the file ends inside of, whose events
// all lie in its first tenth of a quarter note, is not part of the CV (the
// end of the file falls there). A bar closed on its bar line, by the next
// CV or by the file's end, is whole: it stays, silent or not.
TEST(CMidiToWqStyConverter, DropsOnlyALastBarThatTheFileEndsIn)
{
    const struct {
        const char* name;
        std::function<void(StyleMidiBuilder&)> play; // VAR1 CV1 starts in bar 1
        int length;                                  // of VAR1 CV1
        bool warned;
    } rows[] = {
        {"a last note at the bar's first tick, the file ending there",
         [](StyleMidiBuilder& b) { b.NoteSpan(kDrum, 3 * kBar, 3 * kBar, 38); }, 2, true},
        {"a last note at the bar's ninth tick",
         [](StyleMidiBuilder& b) { b.NoteSpan(kDrum, 3 * kBar + 9, 3 * kBar + 9, 38); }, 2, true},
        {"a last note at the bar's tenth tick",
         [](StyleMidiBuilder& b) { b.NoteSpan(kDrum, 3 * kBar + 10, 3 * kBar + 10, 38); }, 3, false},
        {"a silent last bar the file ends inside of",
         [](StyleMidiBuilder& b) { b.Conductor().EndAt(3 * kBar + 200); }, 2, true},
        {"a silent last bar the file's end closes",
         [](StyleMidiBuilder& b) {
             // Both chunks end on the closing bar line of the CV's third bar, so that silent bar
             // is whole and stays.
             b.Conductor().EndAt(4 * kBar);
             b.Channel(kDrum).EndAt(4 * kBar);
         },
         3, false},
        {"two silent bars before the next CV",
         [](StyleMidiBuilder& b) {
             // The next CV closes CV1 on a bar line, so its silent bars 2 and 3 stay.
             b.Command(4 * kBar, "CV: Cmin", StyleMidiBuilder::kText)
                 .NoteSpan(kDrum, 4 * kBar, 4 * kBar + 48, 38);
         },
         3, false},
        {"a last bar with a note at its first tick before the next CV",
         [](StyleMidiBuilder& b) {
             // A note at the first tick of the last bar keeps that bar when the next CV, not the
             // file's end, closes it.
             b.NoteSpan(kDrum, 3 * kBar, 3 * kBar + 5, 38)
                 .Command(4 * kBar, "CV: Cmin", StyleMidiBuilder::kText);
             b.NoteSpan(kDrum, 4 * kBar, 4 * kBar + 48, 38);
         },
         3, false},
    };
    // Each row starts with one drum note ten ticks into CV1's first bar, then adds its own ending.
    // A tenth of a 96-tick quarter is 9.6 ticks, so a last event at tick 9 still lies inside it
    // and the bar is dropped with a warning, while tick 10 keeps the bar. A zero-length note ends
    // the file at its own tick.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StyleMidiBuilder b = var1Style();
        b.NoteSpan(kDrum, kBar + 10, kBar + 20, 36);
        row.play(b);
        Converted c = convert(b.Build());
        ASSERT_EQ(c.code, 0) << c.log;
        EXPECT_EQ(c.style().GetCvLength(0, 0), row.length);
        EXPECT_EQ(c.warnings, row.warned ? 1 : 0) << c.log;
    }
    // A one-bar CV keeps its bar.
    StyleMidiBuilder b = var1Style();
    // The only bar has all its events in its first tenth, yet a one-bar CV is not shortened.
    b.NoteSpan(kDrum, kBar, kBar + 5, 36);
    Converted c = convert(b.Build());
    ASSERT_EQ(c.code, 0) << c.log;
    EXPECT_EQ(c.style().GetCvLength(0, 0), 1);
}

// A drum kit's program is that of its kit (bank 2 on '9', '<', 'H', bank 4
// on 'I', 'M'): the sound holds the number of the first kit with that
// program, and a program no kit has gives the first kit.
TEST(CMidiToWqStyConverter, FitsTheTrackSoundToTheModel)
{
    struct Row {
        char model;
        int bank, program;
        uint16_t word;
    };
    // The word is bank in the high byte and program or kit number in the low byte. Traced rows: on
    // '9', bank 1 program 100 stays 0x0164; bank 2 program 25 gives kit 2; bank 2 program 100
    // matches no kit and gives kit 0. Bank 3 gives 0 on '9' but keeps its program on '<'. On 'M',
    // bank 2 keeps the program (0x0238) while bank 4 program 56 gives kit 13. 'X' is a letter
    // outside the five models.
    for (const Row& r : {Row{'9', 1, 100, 0x0164}, Row{'9', 2, 25, 0x0202},  Row{'9', 2, 100, 0x0200},
                         Row{'<', 2, 28, 0x020B},  Row{'H', 2, 65, 0x0213},  Row{'H', 2, 64, 0x0205},
                         Row{'I', 2, 70, 0x0200},  Row{'M', 2, 63, 0x023F},  Row{'M', 2, 100, 0x0264},
                         Row{'9', 3, 5, 0x0000},   Row{'<', 3, 100, 0x0364}, Row{'M', 3, 64, 0x0300},
                         Row{'H', 4, 5, 0x0000},   Row{'I', 4, 116, 0x040C}, Row{'I', 4, 5, 0x0400},
                         Row{'M', 4, 56, 0x040D},  Row{'M', 2, 56, 0x0238},  Row{'M', 5, 5, 0x0000},
                         Row{'X', 2, 5, 0x0000},   Row{'X', 3, 5, 0x0300}}) {
        SCOPED_TRACE(testing::Message() << r.model << " bank " << r.bank << " program " << r.program);
        StyleMidiBuilder b = var1Style();
        // The PERC setup bar sets bank LSB and program; the note gives the track data, so its
        // sound is written.
        b.Channel(kPerc).Controller(0, 10, 32, r.bank).Program(0, 10, r.program);
        b.NoteSpan(kPerc, kBar, kBar + 10, 50);
        Converted c = convert(b.Build(), r.model);
        ASSERT_EQ(c.code, 0) << c.log;
        EXPECT_EQ(c.style().GetTrackWord(0, 1), r.word);
    }
}

TEST(CMidiToWqStyConverter, TakesKeysAndChordTablesFromTheSettings)
{
    StyleMidiBuilder b = var1Style("CV: Bmin");
    b.Command(kBar, "Table: Maj6,2", kText);
    b.NoteSpan(kDrum, kBar, kBar + 10, 36);
    std::vector<uint8_t> midi = b.Build();

    WqStyleConvertSettings settings;
    // With determination 0 the converter takes keys and chord tables from the settings strings,
    // and the file's Table command is logged as not parsed.
    settings.keyChordDetermination = 0;
    // Each letter minus 'A' is a key. 'E' at position 0 gives VAR1 CV1 key 4 in place of the
    // file's Bmin, and 'B' gives VAR1 CV2 key 1.
    settings.keyChord = "ABAAAAABAAAAABAAAAABAAAAABABABABABAX"; // FILL2 CV2 = 'X' - 'A' = 23
    settings.keyChord[0] = 'E';
    settings.chordDetermination = 0;
    // Twenty entries per element, at element * 20 + chord: index 99 is element 4, entry 19, as
    // GetElementList(4, 19) reads back. Each letter minus 'A' names a CV, and 'A' is CV1, read
    // back as 0.
    settings.chordTable = std::string(200, 'A');
    settings.chordTable[5] = 'F';  // VAR1, Sus2 -> CV6
    settings.chordTable[99] = 'B'; // INT1, augMaj7 -> CV2
    Converted c = convert(midi, '9', settings);
    ASSERT_EQ(c.code, 0) << c.log;
    EXPECT_EQ(c.style().GetCvKeyByte(0, 0), 4);
    EXPECT_EQ(c.style().GetCvKeyByte(0, 1), 1);
    EXPECT_EQ(c.style().GetCvKeyByte(9, 1), 23);
    EXPECT_EQ(c.style().GetElementList(0, 1), 0) << "the Table command is not parsed";
    EXPECT_EQ(c.style().GetElementList(0, 5), 5);
    EXPECT_EQ(c.style().GetElementList(4, 19), 1);
    EXPECT_NE(
        c.log.find("Table text cmd found: Table: Maj6,2. Command not parsed as User-Defined determination is "
                   "set\n"),
        std::string::npos);

    // Letters outside their entry's range are refused before they are used.
    for (auto damage : std::vector<std::function<void(WqStyleConvertSettings&)>>{
             [](WqStyleConvertSettings& s) { s.keyChord[3] = 'Y'; },
             [](WqStyleConvertSettings& s) { s.keyChord.resize(35); },
             [](WqStyleConvertSettings& s) { s.chordTable[100] = 'C'; }, // INT2 has two CVs
             [](WqStyleConvertSettings& s) { s.chordTable[0] = 'G'; },
             [](WqStyleConvertSettings& s) { s.chordTable.clear(); }}) {
        // Each damage goes on a copy of the good settings and must make the run stop with 100. 'Y'
        // lies one past 'X', the highest key used above; 35 letters are one short; 'C' asks INT2
        // for a third CV; 'G' asks VAR1 for a CV past 'F', the highest it takes above.
        WqStyleConvertSettings bad = settings;
        damage(bad);
        EXPECT_EQ(convert(midi, '9', bad).code, 100);
    }
}

// Bars of two tracks that repeat each other go into a shared pattern.
TEST(CMidiToWqStyConverter, StoresSharedBarsAsPatterns)
{
    StyleMidiBuilder b = var1Style();
    b.Command(2 * kBar, "CV: Cmin", kText);
    // Both CVs get the same bar: eight drum notes 48 ticks apart, keys cycling 36, 37, 38. That
    // repetition is what the patternizer shares.
    for (uint32_t cv : {kBar, 2 * kBar})
        for (uint32_t i = 0; i < 8; ++i)
            b.NoteSpan(kDrum, cv + i * 48, cv + i * 48 + 24, 36 + int(i % 3));
    Converted c = convert(b.Build(), 'M');
    ASSERT_EQ(c.code, 0) << c.log;
    EXPECT_TRUE(c.patternized);
    // Patterns make the file smaller than the 224-byte 'M' head plus the unpatternized image.
    EXPECT_LT(c.file.size(), 224 + c.image.size());
    EXPECT_NE(c.log.find("Style data successfully patternized. New style size: "), std::string::npos);
    // The stored, patternized image follows the 224-byte 'M' file head.
    CWqStyleData stored(c.file.data() + 224, c.file.size() - 224, 'M');
    EXPECT_EQ(stored.GetPatternLength(0), 1);
    // Slot 0's first event now refers to a pattern and holds no notes itself.
    EXPECT_TRUE(WqEvent::fromBytes(stored.GetSlotRun(0).data()).hasPattern());
}

// Images at the size limit of the Wq style file: patterns cannot shrink a
// style whose only track is one CV's DRUM.
TEST(CMidiToWqStyConverter, RefusesAnImageTooLargeForTheFile)
{
    auto styleOfSize = [](size_t imageSize) {
        StyleMidiBuilder b = var1Style();
        // An image is a 1168-byte head plus four bytes per event, and this CV holds one bar event
        // for each of its 16 bars and one end event. So 65500 needs (65500 - 1168) / 4 - 17 =
        // 16066 notes.
        size_t events = (imageSize - 1168) / 4 - 16 - 1;
        for (size_t i = 0; i < events; ++i) {
            // i % 16 puts notes in all 16 bars, so each bar gets its bar event. The tick cycles
            // from 0 to 382, so each one-tick note ends inside its bar.
            uint32_t bar = uint32_t(i % 16), at = uint32_t(i / 16 % 383);
            b.Channel(kDrum)
                .NoteOn(kBar + bar * kBar + at, 9, 36, 100)
                .NoteOff(kBar + bar * kBar + at + 1, 9, 36);
        }
        return b.Build();
    };
    test::TempDir dir;
    struct Row {
        size_t size;
        int code;
    };
    // Sizes step in 4-byte events. 65500 converts and is written; 65504 and 65536 stop with 120.
    for (const Row& r : {Row{65500, 0}, Row{65504, 120}, Row{65536, 120}}) {
        SCOPED_TRACE(r.size);
        std::vector<uint8_t> midi = styleOfSize(r.size);
        std::ostringstream log;
        CMidiToWqStyConverter converter;
        // Convert writes the file given here, and only when the code is 0, as the exists check
        // shows.
        converter.SetOutputFile(dir / "BIG.STY");
        EXPECT_EQ(converter.Convert(midi.data(), uint32_t(midi.size()), &log), r.code)
            << log.str().substr(0, 2000);
        EXPECT_EQ(std::filesystem::exists(dir / "BIG.STY"), r.code == 0);
        if (r.size == 65504) {
            EXPECT_NE(log.str().find("Error: Style size greater then allowed: 65504.\n"), std::string::npos);
        }
        if (r.code == 0) {
            std::vector<uint8_t> file;
            ASSERT_EQ(readWholeFile(dir / "BIG.STY", file), FileIoError::None);
            // The converter's default model here has a 96-byte head, and one track leaves nothing
            // to patternize.
            EXPECT_EQ(file.size(), 96 + r.size);
            std::filesystem::remove(dir / "BIG.STY");
        }
    }
}

TEST(CMidiToWqStyConverter, WritesTheFileWholeOrNotAtAll)
{
    StyleMidiBuilder b = var1Style();
    b.NoteSpan(kDrum, kBar, kBar + 48, 36);
    std::vector<uint8_t> midi = b.Build();
    test::TempDir dir;

    std::ostringstream log;
    // An empty settings object; the log still gets the closing counts.
    MidiToWqStyleResult ok = ConvertMidiToWqStyle(midi, dir / "OUT.STY", 'M', {}, &log);
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.errorText, "");
    std::vector<uint8_t> file;
    ASSERT_EQ(readWholeFile(dir / "OUT.STY", file), FileIoError::None);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "DASKM");
    EXPECT_NE(log.str().find("Number of warnings found: 0\n"), std::string::npos);

    // The folder does not exist: 121, and the folder is not created.
    MidiToWqStyleResult noFolder = ConvertMidiToWqStyle(midi, dir / "missing" / "OUT.STY", '9', {}, nullptr);
    EXPECT_EQ(noFolder.code, 121);
    EXPECT_EQ(noFolder.errorText, "CMidiFile error: 121 - Cannot save style data to output file");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

    // A failed conversion leaves an existing file as it was.
    std::vector<uint8_t> broken = test::SmfBuilder::Truncated(midi, 30);
    MidiToWqStyleResult failed = ConvertMidiToWqStyle(broken, dir / "OUT.STY", 'M', {}, nullptr);
    EXPECT_NE(failed.code, 0);
    std::vector<uint8_t> after;
    ASSERT_EQ(readWholeFile(dir / "OUT.STY", after), FileIoError::None);
    EXPECT_EQ(after, file);
}

// Several track chunks on one channel make one track, in time order.
TEST(CMidiToWqStyConverter, MergesTrackChunksOfOneChannel)
{
    StyleMidiBuilder b = var1Style();
    b.NoteSpan(kDrum, kBar, kBar + 10, 36).NoteSpan(kDrum, kBar + 192, kBar + 200, 36);
    // A third chunk, on the drum channel's zero-based index 9. Its notes land between those of the
    // first drum chunk, in time order, with their own velocity 90 and durations.
    b.Smf()
        .AddTrack()
        .NoteOn(kBar + 96, 9, 38, 90)
        .NoteOff(kBar + 100, 9, 38)
        .NoteOn(kBar + 288, 9, 38, 90)
        .NoteOff(kBar + 290, 9, 38);
    Converted c = convert(b.Build());
    ASSERT_EQ(c.code, 0) << c.log;
    EXPECT_EQ(c.slot(0, 0, 0),
              bytesOf({WqEv::bar(0), WqEv::note(0, 36, 100, 10), WqEv::note(96, 38, 90, 4),
                       WqEv::note(192, 36, 100, 8), WqEv::note(288, 38, 90, 2), WqEv::end(0)}));
}

// Higher divisions are scaled to 96 ticks per quarter note, rounding halves up.
TEST(CMidiToWqStyConverter, ScalesTicksToTheStyleResolution)
{
    // Division 480, five times 96, so one 4/4 bar is 1920 ticks.
    StyleMidiBuilder b(480);
    const uint32_t bar = b.TicksPerBar();
    b.Command(bar, "Element: VAR1", kText).Command(bar, "CV: CMajor", kText);
    // Dividing by 5: 2 gives 0.4, 1917 gives 383.4, 3 gives 0.6 and 7 gives 1.4. That yields the
    // expected start 0 with duration 383, and start 1 with duration 0.
    b.NoteSpan(kDrum, bar + 2, bar + 1917, 36).NoteSpan(kDrum, bar + 3, bar + 7, 38);
    // 60000000 / 618556 gives 97.
    b.Conductor().Tempo(0, 618556); // 97 BPM
    Converted c = convert(b.Build());
    ASSERT_EQ(c.code, 0) << c.log;
    EXPECT_EQ(c.style().GetTimeSigByte(), 19) << "no low-resolution flag above 96";
    EXPECT_EQ(c.style().GetTempo(), 97);
    EXPECT_EQ(c.slot(0, 0, 0),
              bytesOf({WqEv::bar(0), WqEv::note(0, 36, 100, 383), WqEv::note(1, 38, 100, 0), WqEv::end(0)}));
}

// What the style's bars hold follows the time signatures of the first track
// chunk; those of other chunks do not count.
TEST(CMidiToWqStyConverter, TakesBarSignaturesFromTheConductor)
{
    StyleMidiBuilder b = var1Style();
    // The conductor makes CV bar 1 a 3/4 bar of 288 ticks and bar 2 a 6/8 bar. The 7/8 in the drum
    // chunk is ignored. The bar events carry 19, 18 and 37 for 4/4, 3/4 and 6/8.
    b.Conductor().TimeSig(2 * kBar, 3, 2).TimeSig(2 * kBar + 288, 6, 3);
    b.Channel(kDrum).TimeSig(kBar, 7, 3);
    b.NoteSpan(kDrum, kBar + 10, kBar + 20, 36).NoteSpan(kDrum, 2 * kBar + 10, 2 * kBar + 20, 36);
    b.NoteSpan(kDrum, 2 * kBar + 288 + 100, 2 * kBar + 288 + 110, 36);
    Converted c = convert(b.Build());
    ASSERT_EQ(c.code, 0) << c.log;
    EXPECT_EQ(c.style().GetCvLength(0, 0), 3);
    EXPECT_EQ(c.slot(0, 0, 0), bytesOf({WqEv::bar(0, 19), WqEv::note(10, 36, 100, 10), WqEv::bar(1, 18),
                                        WqEv::note(10, 36, 100, 10), WqEv::bar(2, 37),
                                        WqEv::note(100, 36, 100, 10), WqEv::end(2)}));
}

// ---- Round trip: a Wq style written as a style MIDI file and converted back.

// The drum kit of each model whose program no earlier kit of its table has
uint16_t drumKitSound(char model)
{
    switch (model) {
    case '9':
        return 0x0202; // program 25
    case '<':
        return 0x020B; // 28
    case 'H':
        return 0x0213; // 65
    case 'I':
        return 0x040C; // 116
    default:
        return 0x040D; // 'M': 56
    }
}

// A style of five CVs with every kind of event the MIDI form carries: ties,
// a 3/4 bar inside a CV, program changes in the track's bank, controllers
// that differ from the setup values, and a CV without bars before one with;
// and every kind of track setup: a drum kit, pans of DRUM and PERC, a pan
// off, sounds of every bank.
std::vector<uint8_t> roundTripStyle(char model, const std::function<void(WqImageBuilder&)>& change = nullptr)
{
    WqImageBuilder b(model);
    // Head values chosen to differ from those a plain conversion writes, so the byte comparison
    // shows each of them survives.
    b.name("ROUNDTRIP").tempo(100).timeSig(19, true).retrigger(0x14).tension(0x28);
    b.wrapAround(0, 3).wrapAround(1, 11).wrapAround(2, 0).wrapAround(3, 7);
    // The same head byte the first test reads as the Shiftup value on layout-B models.
    if (b.layoutB()) b.headByte(18, 12);
    // Arguments: track number, sound word, volume, pan. Track 5's pan of 255 is the pan that is
    // off.
    b.track(0, drumKitSound(model), 110, 20).track(1, 0x0007, 90, 12);
    b.track(2, model == 'M' ? 0x0261 : 0x0021, 100, 10).track(3, 0x0128, 80, 15);
    b.track(4, model == 'M' ? 0x0330 : 0x0003, 127, 0).track(5, 0x0101, 64, 255);

    // Arguments: element, CV, key, length. VAR2 CV1 has length 0, the CV without bars that comes
    // before one with bars.
    b.cv(0, 0, 4, 2).cv(0, 1, 9, 2).cv(1, 0, 3, 0).cv(1, 1, 17, 1).cv(4, 0, 1, 1).cv(9, 1, 23, 3);
    // Twenty CV numbers per element, counted from 0.
    b.chordTable(0, {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1});
    b.chordTable(1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0});
    b.chordTable(4, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
    b.chordTable(9, {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0});

    // VAR1 CV1: drums and a bass note tied over the bar line
    b.slot(0, 0, 0,
           {WqEv::bar(0), WqEv::note(0, 36, 100, 24), WqEv::control(0, 7, 120), WqEv::note(96, 38, 80, 24),
            WqEv::note(96, 42, 64, 12), WqEv::bar(1), WqEv::note(0, 36, 100, 24), WqEv::note(288, 38, 90, 48),
            WqEv::end(1)});
    // Note 43 starts at 300 with duration 510 and is tied into bar 1 as a 510 start, ending at
    // 120.
    b.slot(0, 0, 2,
           {WqEv::bar(0), WqEv::note(0, 40, 110, 96), WqEv::pitchBend(100, 0x2100),
            WqEv::note(300, 43, 96, 510), WqEv::bar(1), WqEv::note(510, 43, 96, 120),
            WqEv::note(200, 45, 100, 150), WqEv::end(1)});
    b.slot(0, 0, 3,
           {WqEv::bar(0), WqEv::program(0, 0x0129), WqEv::note(0, 60, 70, 192), WqEv::note(0, 64, 70, 192),
            WqEv::control(10, 11, 90), WqEv::bar(1), WqEv::note(0, 62, 72, 300), WqEv::end(1)});
    // VAR1 CV2: a note over two bar lines in ACC3, aftertouch in PERC
    b.slot(0, 1, 1, {WqEv::bar(0), WqEv::note(48, 70, 90, 24), WqEv::aftertouch(60, 50), WqEv::end(0)});
    b.slot(0, 1, 5,
           {WqEv::bar(0), WqEv::note(100, 72, 60, 510), WqEv::bar(1), WqEv::note(510, 72, 60, 200),
            WqEv::poly(300, 72, 40), WqEv::end(1)});
    // VAR2 CV2 (CV1 has no bars): one bar of PERC
    b.slot(1, 1, 1, {WqEv::bar(0), WqEv::note(0, 75, 100, 20), WqEv::note(200, 76, 100, 20), WqEv::end(0)});
    // INT1 CV1: a bank change in ACC2
    b.slot(4, 0, 4,
           {WqEv::bar(0), WqEv::control(0, 0, 5), WqEv::control(0, 10, 3), WqEv::note(0, 55, 90, 300),
            WqEv::end(0)});
    // FILL2 CV2: bars of 4/4, 3/4, 4/4 and a note held through the 3/4 bar
    b.slot(9, 1, 0,
           {WqEv::bar(0, 19), WqEv::note(0, 49, 120, 96), WqEv::note(192, 57, 100, 510), WqEv::bar(1, 18),
            WqEv::note(510, 57, 100, 510), WqEv::note(96, 36, 100, 10), WqEv::bar(2, 19),
            WqEv::note(510, 57, 100, 12), WqEv::note(192, 38, 100, 12), WqEv::end(2)});
    b.slot(9, 1, 2,
           {WqEv::bar(0, 19), WqEv::note(0, 28, 100, 380), WqEv::bar(1, 18), WqEv::note(0, 31, 100, 200),
            WqEv::end(1)});
    // Applied last, so a row can overwrite any default above.
    if (change) change(b);
    return b.build();
}

TEST(CMidiToWqStyConverter, ConvertsAStyleMidiExportBackToTheSameStyle)
{
    for (char model : {'9', '<', 'H', 'I', 'M'}) {
        SCOPED_TRACE(model);
        std::vector<uint8_t> original = roundTripStyle(model);
        // Exports the original as a style MIDI file, which is then converted back with the same
        // model.
        CWqStyleFile style(original.data(), original.size(), uint32_t(model));
        std::vector<uint8_t> midi;
        ASSERT_EQ(style.BuildStyleMidi(midi), 0);

        Converted c = convert(midi, model);
        ASSERT_EQ(c.code, 0) << c.errorText << "\n" << c.log;
        ASSERT_EQ(c.image.size(), original.size());
        // Stops at the first differing byte and names it, instead of listing every later one.
        for (size_t i = 0; i < original.size(); ++i)
            ASSERT_EQ(c.image[i], original[i]) << "first difference at image byte " << i;
        EXPECT_EQ(c.errors, 0);
    }
}

// What the style MIDI form cannot carry, each shown on a copy of the style.
TEST(CMidiToWqStyConverter, RoundTripLosesWhatTheMidiFormCannotCarry)
{
    struct Row {
        const char* what;
        std::function<void(WqImageBuilder&)> change;    // made to the original
        std::function<void(const CWqStyleData&)> check; // what comes back
    };
    const std::vector<Row> rows = {
        {"a drum kit whose program an earlier kit has comes back as that kit",
         [](WqImageBuilder& b) { b.track(0, 0x0207, 110, 31); },
         [](const CWqStyleData& s) { EXPECT_EQ(s.GetTrackWord(0, 0), 0x0200); }},
        {"a wrap-around point above 11 comes back as 11", [](WqImageBuilder& b) { b.wrapAround(1, 40); },
         [](const CWqStyleData& s) { EXPECT_EQ(s.GetWrapAround(1), 11); }},
        {"retrigger bits outside BASS-ACC3 are not kept", [](WqImageBuilder& b) { b.retrigger(0x14 | 0x81); },
         [](const CWqStyleData& s) { EXPECT_EQ(s.GetRetriggerByte(), 0x14); }},
        {"the origin is not kept", [](WqImageBuilder& b) { b.origin(1); },
         [](const CWqStyleData& s) { EXPECT_EQ(s.GetOrigin(), 0); }},
        {"blanks in the name become '_'", [](WqImageBuilder& b) { b.name("ROUND TRIP"); },
         [](const CWqStyleData& s) { EXPECT_EQ(s.GetRawStyleName(), "ROUND_TRIP"); }},
        {"a CV without a key comes back in C major", [](WqImageBuilder& b) { b.cv(4, 0, 30, 1); },
         [](const CWqStyleData& s) { EXPECT_EQ(s.GetCvKeyByte(4, 0), 0); }},
        {"a track without notes is dropped",
         [](WqImageBuilder& b) {
             // A track with only a controller has no notes and is dropped.
             b.slot(4, 0, 1, {WqEv::bar(0), WqEv::control(10, 1, 64), WqEv::end(0)});
         },
         [](const CWqStyleData& s) { EXPECT_FALSE(s.HasTrackData(4, 0, 1)); }},
        {"trailing bars without events are dropped",
         [](WqImageBuilder& b) {
             // Bar 1 is empty, so the slot comes back as bar, note and end: 12 bytes.
             b.slot(0, 1, 1, {WqEv::bar(0), WqEv::note(48, 70, 90, 24), WqEv::bar(1), WqEv::end(1)});
         },
         [](const CWqStyleData& s) { EXPECT_EQ(s.GetSlotRun(wq::trackSlotOf(0, 1, 1)).size(), 12u); }},
        {"a note reaching the end of the CV ends two ticks early",
         [](WqImageBuilder& b) {
             // 100 + 284 = 384 reaches the end of the one-bar CV; the note comes back with
             // duration 282.
             b.slot(4, 0, 3, {WqEv::bar(0), WqEv::note(100, 60, 80, 284), WqEv::end(0)});
         },
         [](const CWqStyleData& s) {
             auto run = s.GetSlotRun(wq::trackSlotOf(4, 0, 3));
             ASSERT_EQ(run.size(), 12u);
             EXPECT_EQ(WqEvent::fromBytes(run.data() + 4).duration(), 282);
         }},
        {"a note tied in at the start of a CV is dropped",
         [](WqImageBuilder& b) {
             // The tied-in note is dropped, leaving bar, the note at 120 and end.
             b.slot(4, 0, 3,
                    {WqEv::bar(0), WqEv::note(510, 60, 80, 100), WqEv::note(120, 62, 80, 20), WqEv::end(0)});
         },
         [](const CWqStyleData& s) {
             auto run = s.GetSlotRun(wq::trackSlotOf(4, 0, 3));
             ASSERT_EQ(run.size(), 12u);
             EXPECT_EQ(WqEvent::fromBytes(run.data() + 4).time(), 120);
         }},
        {"a note past its bar line without a tie is cut there",
         [](WqImageBuilder& b) {
             // 300 + 200 = 500 runs past the bar line at 384 without a tie, so it is cut to 384 -
             // 300 = 84. The note in bar 1 stays, giving five events in 20 bytes.
             b.slot(0, 0, 1,
                    {WqEv::bar(0), WqEv::note(300, 50, 80, 200), WqEv::bar(1), WqEv::note(10, 50, 80, 20),
                     WqEv::end(1)});
         },
         [](const CWqStyleData& s) {
             auto run = s.GetSlotRun(wq::trackSlotOf(0, 0, 1));
             ASSERT_EQ(run.size(), 20u);
             EXPECT_EQ(WqEvent::fromBytes(run.data() + 4).duration(), 84);
         }},
        {"a first volume equal to the track's volume is dropped",
         [](WqImageBuilder& b) {
             // Equal to the volume 64 that roundTripStyle gives track 5, so the controller is
             // dropped, leaving 12 bytes.
             b.slot(4, 0, 5,
                    {WqEv::bar(0), WqEv::control(0, 7, 64), WqEv::note(10, 60, 80, 20), WqEv::end(0)});
         },
         [](const CWqStyleData& s) { EXPECT_EQ(s.GetSlotRun(wq::trackSlotOf(4, 0, 5)).size(), 12u); }},
        {"a program change takes the bank of the track's sound",
         [](WqImageBuilder& b) {
             // Track 2's sound on '9' is 0x0021, bank 0, so program 0x0105 comes back as 0x0005.
             b.slot(4, 0, 2,
                    {WqEv::bar(0), WqEv::program(0, 0x0105), WqEv::note(10, 40, 80, 20), WqEv::end(0)});
         },
         [](const CWqStyleData& s) {
             auto run = s.GetSlotRun(wq::trackSlotOf(4, 0, 2));
             ASSERT_EQ(run.size(), 16u);
             EXPECT_EQ(WqEvent::fromBytes(run.data() + 4).w1(), 0x0005);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row changes its own copy of the '9' style.
        std::vector<uint8_t> original = roundTripStyle('9', r.change);
        std::vector<uint8_t> midi;
        ASSERT_EQ(CWqStyleFile(original.data(), original.size(), '9').BuildStyleMidi(midi), 0);
        Converted c = convert(midi, '9');
        ASSERT_EQ(c.code, 0) << c.errorText << "\n" << c.log;
        r.check(c.style());
    }
}

// Real files carry no text commands: each is refused with a code, never a
// crash. Their notes on channels 10-15, placed one bar later in VAR1 CV1 of
// a style, come through whole when they fit in 16 bars.
TEST(CMidiToWqStyConverter, ReadsRealMidiFiles)
{
    // The MIDI part of a PSR style is a format-0 file.
    for (const auto& path : test::realFixtureFiles("psr-styles")) {
        SCOPED_TRACE(path.filename().string());
        // Format-0 input is refused with 135, as in the failure table.
        Converted c = convert(test::readFileBytes(path));
        EXPECT_EQ(c.code, 135) << c.errorText;
    }

    auto files = test::realFixtureFiles("midi");
    // The psr-styles files above are still checked when there are no MIDI fixtures.
    if (files.empty()) GTEST_SKIP() << "no real MIDI files";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        std::vector<uint8_t> midi = test::readFileBytes(path);
        Converted c = convert(midi);
        // A file without text commands must fail with a code and a text, and give no file.
        EXPECT_NE(c.code, 0);
        EXPECT_NE(c.errorText, "");
        EXPECT_TRUE(c.file.empty());

        test::SmfListing listing;
        ASSERT_EQ(listing.Read(midi), 0);
        StyleMidiBuilder b(listing.GetDivision());
        const uint32_t bar = b.TicksPerBar();
        b.Command(bar, "Element: VAR1", kText).Command(bar, "CV: CMajor", kText);
        size_t notes = 0;
        uint32_t lastTick = 0;
        for (const auto& e : listing.events) {
            // The low nibble is the zero-based channel. Status bytes from 0xF0 are system and meta
            // events, and only channels 10 to 15 are copied.
            int channel = (e.status & 0x0F) + 1;
            if (e.status >= 0xF0 || channel < 10 || channel > 15) continue;
            std::vector<uint8_t> bytes(1 + e.data.size(), e.status);
            std::copy(e.data.begin(), e.data.end(), bytes.begin() + 1);
            // Copies the raw event one bar later, so the setup bar stays empty and VAR1 CV1 starts
            // at bar.
            b.Channel(channel).Raw(bar + e.tick, bytes);
            // Counts note-ons with a velocity above 0; a note-on with velocity 0 is a release.
            if ((e.status & 0xF0) == 0x90 && e.data.size() > 1 && e.data[1] > 0) ++notes;
            lastTick = std::max(lastTick, e.tick);
        }
        if (notes == 0) continue;
        Converted style = convert(b.Build());
        // Events from 16 bars on lie past the CV's 16-bar limit, so those files must stop with
        // 132.
        if (lastTick >= 16 * bar) {
            EXPECT_EQ(style.code, 132);
            continue;
        }
        ASSERT_EQ(style.code, 0) << style.log.substr(0, 4000);
        size_t found = 0;
        // Counts notes over all tracks of VAR1 CV1, skipping those tied in from the bar before.
        // Each input note must come through exactly once.
        for (int t = 0; t < wq::kTrackCount; ++t) {
            auto run = style.style().GetSlotRun(wq::trackSlotOf(0, 0, t));
            for (size_t at = 0; at + 4 <= run.size(); at += 4) {
                WqEvent e = WqEvent::fromBytes(run.data() + at);
                if (e.kind() == WqEventKind::Note && e.time() != wq::kTie) ++found;
            }
        }
        EXPECT_EQ(found, notes);
        EXPECT_EQ(style.errors, 0);
    }
}

} // namespace midi_to_wq_sty_converter_test
} // namespace zib
