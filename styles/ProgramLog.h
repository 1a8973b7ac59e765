#pragma once

#include <filesystem>
#include <string_view>

namespace zib {

// The logs that the conversions and collections write by themselves beside
// the files they read or make, each under a fixed name. Every such log opens
// with a first line of its own, so a later run tells the log an earlier run
// left (replaced without a question) from a user's file of that name (asked
// about).
enum class ProgramLog {
    MidiToStyle,    // "MIDI2STY.TXT": MIDI To wq-series Style, Midi to QE4K Style
    PsrToQeStyle,   // "YamahaStyToQeStyDump.txt": the Yamaha PSR conversion
    WqCvCollection, // "CollectCVMidi.txt": the Wq-series CV MIDI collection
    QeCvCollection, // "CollectQeCVMidi.txt": the Qe-series CV MIDI collection, also of Style and Pad To MIDI
};

// The log's file name
std::string_view ProgramLogName(ProgramLog log);

// Whether `line` (without its line break) is a first line the log's writers open it with
bool IsProgramLogFirstLine(ProgramLog log, std::string_view line);

// Whether `file` (its links followed) holds such a log: a regular file that
// can be read and whose first line is the log's own.
bool HoldsProgramLog(const std::filesystem::path& file, ProgramLog log);

} // namespace zib
