#include "styles/ProgramLog.h"

#include "platform/FileIo.h"

#include <array>
#include <cstdio>

namespace zib {

namespace {

// A first line: `begins`, then `middle` bytes of the writer's (any number
// when kAnyMiddle), then `ends`.
struct FirstLineForm {
    ProgramLog log;
    std::string_view begins;
    size_t middle;
    std::string_view ends;
};

constexpr size_t kAnyMiddle = size_t(-1);

// The first lines the writers print (CConversionLog::StartQe and StartWq,
// CPsrStyConverter and the two CV MIDI collectors).
constexpr std::array<FirstLineForm, 5> kFirstLines{{
    {ProgramLog::MidiToStyle, "Converting MIDI file to dask QE4K style", 0, ""},
    {ProgramLog::MidiToStyle, "Converting MIDI file to wq-series style of format DASK", 1, ""}, // the model letter
    {ProgramLog::PsrToQeStyle, "Converting Yamaha style: ", kAnyMiddle, " to DASK QE4K style"}, // the file name
    {ProgramLog::WqCvCollection, "Collecting CV MIDI files to wq-series collected MIDI file", 0, ""},
    {ProgramLog::QeCvCollection, "Collecting CV MIDI files to QE4K collected MIDI file", 0, ""},
}};

// Longer than any first line of a log (a file name is at most 255 bytes)
constexpr size_t kFirstLineLimit = 1024;

bool matches(const FirstLineForm& form, std::string_view line)
{
    if (line.size() < form.begins.size() + form.ends.size()) return false;
    if (!line.starts_with(form.begins) || !line.ends_with(form.ends)) return false;
    return form.middle == kAnyMiddle || line.size() == form.begins.size() + form.middle + form.ends.size();
}

} // namespace

std::string_view ProgramLogName(ProgramLog log)
{
    switch (log) {
    case ProgramLog::MidiToStyle:
        return "MIDI2STY.TXT";
    case ProgramLog::PsrToQeStyle:
        return "YamahaStyToQeStyDump.txt";
    case ProgramLog::WqCvCollection:
        return "CollectCVMidi.txt";
    case ProgramLog::QeCvCollection:
        return "CollectQeCVMidi.txt";
    }
    return {};
}

bool IsProgramLogFirstLine(ProgramLog log, std::string_view line)
{
    for (const FirstLineForm& form : kFirstLines)
        if (form.log == log && matches(form, line)) return true;
    return false;
}

bool HoldsProgramLog(const std::filesystem::path& file, ProgramLog log)
{
    std::FILE* f = nullptr;
    uintmax_t size = 0;
    if (openFileForReading(file, f, size) != FileIoError::None) return false;
    std::array<char, kFirstLineLimit> head{};
    const size_t read = std::fread(head.data(), 1, head.size(), f);
    std::fclose(f);
    std::string_view text(head.data(), read);
    const size_t end = text.find('\n');
    // A first line that does not end within the limit is no log's.
    if (end == std::string_view::npos && read == head.size()) return false;
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return IsProgramLogFirstLine(log, line);
}

} // namespace zib
