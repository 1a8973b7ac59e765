/*
 * Builds the suggested style-file name from a document title and runs one MIDI-to-style conversion
 * of a file image. RunMidiToStyle copies the series' own settings from ZibSettings into the
 * matching converter's settings, lets the converter write into an in-memory log, and copies the
 * converter's code, text and failure into one outcome whichever series ran. The log reaches disk
 * only after the conversion, in one write.
 */
#include "mididoc/core/MidiToStyleCommand.h"

#include "ui/core/ZibSettings.h"
#include "platform/FileIo.h"
#include "styles/CMidiToQeStyConverter.h"
#include "styles/CMidiToWqStyConverter.h"

#include <sstream>

namespace zib {

std::string TitleWithoutExtension(std::string_view title)
{
    std::string name(title);
    // Only the last dot counts: "song.mid.bak" gives "song.mid"; a title without a dot stays
    // whole.
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

std::string MidiToStyleDefaultName(std::string_view title, StyleSeries series)
{
    std::string name = TitleWithoutExtension(title);
    const std::string_view collect = series == StyleSeries::Wq ? "_COLLECT" : "_QECOLLECT";
    // Cut from the first occurrence on, after the extension is gone: "DRUMS_COLLECT.MID" gives
    // "DRUMS", then "DRUMS.STY".
    if (const size_t at = name.find(collect); at != std::string::npos) name.erase(at);
    return name + ".STY";
}

MidiToStyleOutcome RunMidiToStyle(std::span<const uint8_t> image, StyleSeries series,
                                  const std::filesystem::path& target, uint32_t model, const ZibSettings& settings,
                                  const std::filesystem::path& logPath)
{
    MidiToStyleOutcome outcome;
    std::ostringstream log;
    if (series == StyleSeries::Wq) {
        // Only the Wq branch copies the ignore flags and passes `model` to its converter; the Qe
        // branch uses neither.
        WqStyleConvertSettings wq;
        wq.keyChordDetermination = settings.KeyChordDetermination;
        wq.keyChord = settings.KeyChord;
        wq.chordDetermination = settings.ChordDetermination;
        wq.chordTable = settings.ChordTable;
        wq.ignoreFlags = settings.Midi2StyIgnoreFlags;
        const MidiToWqStyleResult r = ConvertMidiToWqStyle(image, target, model, wq, &log);
        outcome.code = r.code;
        outcome.errorText = r.errorText;
        outcome.styleFailure = r.failure;
    } else {
        QeStyleConvertSettings qe;
        qe.keyChordDetermination = settings.QeKeyChordDetermination;
        qe.keyChord = settings.QeKeyChord;
        qe.chordDetermination = settings.QeChordDetermination;
        qe.chordTable = settings.QeChordTable;
        const MidiToQeStyleResult r = ConvertMidiToQeStyle(image, target, qe, &log);
        outcome.code = r.code;
        outcome.errorText = r.errorText;
        outcome.styleFailure = r.failure;
    }
    // An empty path skips the write, leaving logWritten false and logFailure as constructed;
    // otherwise writeFileAtomically is given logFailure to fill, and logWritten is true only on
    // FileIoError::None.
    outcome.logWritten =
        !logPath.empty() && writeFileAtomically(logPath, log.str(), outcome.logFailure) == FileIoError::None;
    return outcome;
}

} // namespace zib
