// The logs the conversions and collections write by themselves: each opens
// with a first line of its own, however its run ends, and a file holds such
// a log only when its first line is that log's.
#include "styles/ProgramLog.h"

#include "platform/FileIo.h"
#include "styles/CMidiCollect.h"
#include "styles/CMidiToQeStyConverter.h"
#include "styles/CMidiToWqStyConverter.h"
#include "styles/CQeMidiCollect.h"
#include "styles/PsrStyleConversion.h"
#include "tests/support/PsrStyleBuilder.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/StyleMidiBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <sstream>

namespace zib {
namespace program_log_test {

// The four logs each row's first line is checked against. A row passes only when its own log
// accepts the line and the other three refuse it, so no log's heading may also match another
// log's.
constexpr ProgramLog kLogs[] = {ProgramLog::MidiToStyle, ProgramLog::PsrToQeStyle, ProgramLog::WqCvCollection,
                                ProgramLog::QeCvCollection};

// Keeps the text up to the first newline. With no newline, find returns npos and substr keeps the
// whole text, so a one-line log without a line break is still checked. An empty log gives an empty
// line.
std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// A song with Name, Element and CV commands and one note in bar 1, ending at bar 2. The
// "converted" rows feed it to both style converters.
std::vector<uint8_t> styleMidi()
{
    test::StyleMidiBuilder b;
    b.Command(0, "Name: Pop").Command(1, "Element: VAR1").Command(1, "CV: C Major");
    b.NoteSpan(10, b.Bar(1), b.Bar(1) + 48, 36, 100);
    b.EndAt(b.Bar(2));
    return b.Build();
}

// A two-track file at 96 ticks per quarter: a tempo and time-signature track, and one note on
// channel 11 lasting 96 ticks. It is written as SongV11.mid, SongV12.mid and Song.mid for the
// collectors, and the converters get it as a song without commands.
std::vector<uint8_t> cvFile()
{
    test::SmfBuilder smf(1, 96);
    smf.AddTrack().Tempo(0, 500000).TimeSig(0, 4, 2);
    smf.AddTrack().NoteOn(0, 11, 62, 100).NoteOff(96, 11, 62);
    return smf.Build();
}

// Intro A, Intro B and Ending C in bars 1 to 3, with drum notes on channel 9 across them. A CASM
// entry maps channel 9 to 9 for all three sections.
std::vector<uint8_t> psrStyle()
{
    test::PsrStyleBuilder psr(96, "Chart Soul");
    psr.Section(psr.Bar(1), "Intro A").Section(psr.Bar(2), "Intro B").Section(psr.Bar(3), "Ending C");
    psr.Notes(9, 36, psr.Bar(1), psr.Bar(4), 96);
    psr.Casm({{"Intro A,Intro B,Ending C", {{.source = 9, .dest = 9}}}});
    return psr.Build();
}

// Every writer of a log, on a run that succeeds and on runs that stop
// early (a file that is no MIDI file, a picked name that names no set):
// the log opens with a first line of its own log, and of no other.
TEST(ProgramLog, EveryRunOpensItsLogWithTheLogsOwnFirstLine)
{
    // SongV11.mid and SongV12.mid sit side by side as a set that a collector reaches from a picked
    // member. Song.mid is the picked name that names no set.
    test::TempDir dir;
    for (const char* name : {"SongV11.mid", "SongV12.mid"})
        ASSERT_EQ(writeFileAtomically(dir / name, cvFile()), FileIoError::None);
    ASSERT_EQ(writeFileAtomically(dir / "Song.mid", cvFile()), FileIoError::None);
    // Seven ASCII bytes with no MIDI header. The PSR conversion stops on them early, yet its log
    // must still open with the PSR heading.
    const std::vector<uint8_t> noMidi = {'n', 'o', ' ', 'm', 'i', 'd', 'i'};
    const std::vector<uint8_t> style = styleMidi();
    const std::vector<uint8_t> psr = psrStyle();

    // Each writer gets a fresh ostringstream, so one run's log never carries another run's lines.
    // The run's result is discarded because only the log's first line is checked.
    const auto qe = [&](const std::vector<uint8_t>& image) {
        std::ostringstream log;
        CMidiToQeStyConverter converter;
        converter.SetOutputFile(dir / "QE.STY");
        (void)converter.Convert(image.data(), uint32_t(image.size()), &log);
        return log.str();
    };
    const auto wq = [&](const std::vector<uint8_t>& image, uint32_t model) {
        std::ostringstream log;
        CMidiToWqStyConverter converter;
        converter.SetOutputFile(dir / "WQ.STY");
        converter.SetModel(model);
        (void)converter.Convert(image.data(), uint32_t(image.size()), &log);
        return log.str();
    };
    const auto yamaha = [&](const std::vector<uint8_t>& image, const char* fileName) {
        std::ostringstream log;
        (void)ConvertPsrStyle(image, fileName, PsrConvertSettings{}, &log);
        return log.str();
    };
    const auto wqCollect = [&](const char* picked) {
        std::ostringstream log;
        (void)CollectWqCvMidi(dir / picked, WqCvCollectSettings{}, &log);
        return log.str();
    };
    const auto qeCollect = [&](const char* picked) {
        std::ostringstream log;
        (void)CollectQeCvMidi(dir / picked, QeCvCollectSettings{}, &log, nullptr, nullptr);
        return log.str();
    };

    // Each row pairs a run with the one log it must open. The write callable runs it only when the
    // loop reaches the row.
    const struct {
        const char* run;
        ProgramLog log;
        std::function<std::string()> write;
    } rows[] = {
        {"Qe style converted", ProgramLog::MidiToStyle, [&] { return qe(style); }},
        {"Qe style from a song without commands", ProgramLog::MidiToStyle, [&] { return qe(cvFile()); }},
        {"Wq8 style converted", ProgramLog::MidiToStyle, [&] { return wq(style, '9'); }},
        {"Wq6 style from a song without commands", ProgramLog::MidiToStyle, [&] { return wq(cvFile(), '<'); }},
        {"PSR style converted", ProgramLog::PsrToQeStyle, [&] { return yamaha(psr, "soul.prs"); }},
        {"PSR file that is no MIDI file", ProgramLog::PsrToQeStyle, [&] { return yamaha(noMidi, "bad.sty"); }},
        {"PSR file that is empty", ProgramLog::PsrToQeStyle, [&] { return yamaha({}, "empty.sty"); }},
        {"Wq set collected", ProgramLog::WqCvCollection, [&] { return wqCollect("SongV11.mid"); }},
        {"Wq name of no set", ProgramLog::WqCvCollection, [&] { return wqCollect("Song.mid"); }},
        {"Qe set collected", ProgramLog::QeCvCollection, [&] { return qeCollect("SongV11.mid"); }},
        {"Qe name of no set", ProgramLog::QeCvCollection, [&] { return qeCollect("Song.mid"); }},
    };
    // For each row, IsProgramLogFirstLine must be true for the row's log and false for the other
    // three. For example, the "PSR file that is empty" line must pass PsrToQeStyle and fail
    // MidiToStyle, WqCvCollection and QeCvCollection.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.run);
        const std::string text = row.write();
        const std::string line = firstLine(text);
        for (const ProgramLog log : kLogs)
            EXPECT_EQ(IsProgramLogFirstLine(log, line), log == row.log) << ProgramLogName(log) << ": " << line;
    }
}

// What a file of a log's name holds: the log of an earlier run (through a
// link too), or a file the program did not write.
TEST(ProgramLog, AFileHoldsTheLogOnlyWhenItsFirstLineIsTheLogs)
{
    test::TempDir dir;
    // The heading is split around the file name so the last row can pad between its parts. The
    // head is 25 characters and the tail 19, so that row pads with 1024 - 25 - 19 = 980 'x'
    // characters to fill exactly 1024 bytes before " and on".
    const std::string psrHead = "Converting Yamaha style: ";
    const std::string psrTail = " to DASK QE4K style";
    const std::string psr = psrHead + "soul.prs" + psrTail;
    // These rows pin the heading's rules. It must end where the log's heading ends (DASKMM fails).
    // It must be the very first line, after no blank line or other text. The PSR file name may be
    // empty. CR LF endings still match, and so does a heading with no line break at all.
    const struct {
        const char* what;
        ProgramLog log;
        std::string text;
        bool holds;
    } rows[] = {
        {"Qe conversion log", ProgramLog::MidiToStyle, "Converting MIDI file to dask QE4K style\n\nMIDI File size: 9\n",
         true},
        {"Wq conversion log", ProgramLog::MidiToStyle, "Converting MIDI file to wq-series style of format DASKM\n\n",
         true},
        {"Wq heading with two letters", ProgramLog::MidiToStyle,
         "Converting MIDI file to wq-series style of format DASKMM\n", false},
        {"Qe heading without its last word", ProgramLog::MidiToStyle, "Converting MIDI file to dask QE4K\n", false},
        {"PSR dump log", ProgramLog::PsrToQeStyle, psr + "\n\nSTY File size: 10\n", true},
        {"PSR dump log of a file without name", ProgramLog::PsrToQeStyle,
         "Converting Yamaha style:  to DASK QE4K style\n", true},
        {"PSR dump log written on Windows", ProgramLog::PsrToQeStyle, psr + "\r\n\r\n", true},
        {"PSR heading alone, no line break", ProgramLog::PsrToQeStyle, psr, true},
        {"PSR heading after a blank line", ProgramLog::PsrToQeStyle, "\n" + psr + "\n", false},
        {"PSR heading further on", ProgramLog::PsrToQeStyle, "my notes\n" + psr + "\n", false},
        {"Wq collection log", ProgramLog::WqCvCollection,
         "Collecting CV MIDI files to wq-series collected MIDI file\n\nFile name: x\n", true},
        {"Qe collection log", ProgramLog::QeCvCollection,
         "Collecting CV MIDI files to QE4K collected MIDI file\n\nFile name: x\n", true},
        {"Qe collection log under the Wq log's name", ProgramLog::WqCvCollection,
         "Collecting CV MIDI files to QE4K collected MIDI file\n", false},
        {"user's text", ProgramLog::MidiToStyle, "the user's own text\n", false},
        {"empty file", ProgramLog::QeCvCollection, "", false},
        // Its first 1024 bytes look like the heading, but the line runs on.
        {"a first line longer than any log's", ProgramLog::PsrToQeStyle,
         psrHead + std::string(1024 - psrHead.size() - psrTail.size(), 'x') + psrTail + " and on\n", false},
    };
    // Each row writes its text under the row's own log name and checks the verdict on that path.
    // It then checks again through link.txt, whose name is no log's, so the verdict must come from
    // the content the link reaches.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::filesystem::path file = dir / ProgramLogName(row.log);
        ASSERT_EQ(writeFileAtomically(file, row.text), FileIoError::None);
        EXPECT_EQ(HoldsProgramLog(file, row.log), row.holds);
        // Through a link of the log's name, to a file of another name
        const std::filesystem::path link = dir / "link.txt";
        // create_symlink throws if link.txt already exists. Removing the link and the file at the
        // end of each pass lets the next row create both afresh.
        std::filesystem::create_symlink(file, link);
        EXPECT_EQ(HoldsProgramLog(link, row.log), row.holds);
        std::filesystem::remove(link);
        std::filesystem::remove(file);
    }

    // Nothing of that name, a folder, a link that leads nowhere, a pipe
    // (never waited on for a writer): no log.
    const std::filesystem::path log = dir / "MIDI2STY.TXT";
    EXPECT_FALSE(HoldsProgramLog(log, ProgramLog::MidiToStyle));
    // A folder at the log's path must read as no log, like a missing file.
    std::filesystem::create_directory(log);
    EXPECT_FALSE(HoldsProgramLog(log, ProgramLog::MidiToStyle));
    // Each kind of entry needs the path free first: create_directory would not make a folder over
    // a file, and create_symlink throws on an existing entry.
    std::filesystem::remove(log);
    // A link to a file that was never written: the path exists as a link but reaches nothing.
    std::filesystem::create_symlink(dir / "gone.txt", log);
    EXPECT_FALSE(HoldsProgramLog(log, ProgramLog::MidiToStyle));
    std::filesystem::remove(log);
    // mkfifo returns 0 once the named pipe exists. Without the pipe the last check would test
    // nothing, so a failure here ends the test.
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    EXPECT_FALSE(HoldsProgramLog(log, ProgramLog::MidiToStyle));
}

} // namespace program_log_test
} // namespace zib
