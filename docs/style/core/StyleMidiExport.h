#pragma once

#include "docs/style/core/StyUiPort.h"
#include "midi/CStyleMidiReader.h"
#include "platform/ProgramTempFolder.h"
#include "styles/CQeMidiCollect.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace zib {

class CStyItem;
class CStyleMidiReader;

// Style To MIDI of one style item into a folder. Wq styles: one collected
// file "<name>_COLLECT.mid" or one file per chord variation "<name>_<element>
// <digit>.mid" (elements V1-V4, I1, I2, E1, E2, F1, F2); Qe styles: one file
// collected from temporary chord-variation files "<name>_QECOLLECT.MID" (its
// log "CollectQeCVMidi.txt" beside it) or one file per chord variation
// (elements V1-V4, I1, I2, F1, F2, E1, E2, F3, I3; twelve for a Qe9z style).
// <name> is the item's name made a valid file name.
struct StyleMidiExport {
    const CStyItem* style = nullptr;
    const CStyItem* sts = nullptr; // Qe: its STS item, embedded when it holds data
    uint32_t model = 0;            // the document's model letter
    int styToMidiType = 0;         // 0 one collected file, else one file per chord variation
    QeCvCollectSettings qeCollect;
};

enum class StyleMidiOutcome { Converted, Failed, Skipped, Cancelled };

// What one Style To MIDI or Pad To MIDI run carries from item to item: the
// answer Yes To All, whether the collector's log of the chosen folder may
// be written (asked about once a run, when the first collection needs it;
// a log the user may not write is kept, and the user told so), how many
// MIDI files it wrote, and the file that could not be written, at which the
// run stops (a full disk or a missing folder fails every later file the
// same way). When that file is the log, whether a file of its name is
// there, as it was.
struct MidiExportRun {
    bool yesToAll = false;
    enum class Log { Unasked, Write, Skip } log = Log::Unasked;
    int filesWritten = 0;
    std::optional<FailedFile> failed;
    std::optional<bool> failedLogKept;
};

// Writes the files of one style. An existing collected file and an existing
// log are asked about through `ask` unless Yes To All was answered; a file an
// open document holds is left alone; a log the user keeps leaves the
// collection without one. A style is converted only when every file it
// needed was written.
StyleMidiOutcome ExportStyleToMidi(const StyleMidiExport& job, const std::filesystem::path& folder,
                                   StyUiPort& ask, MidiExportRun& run);

// One Qe style or pad as MIDI files into `folder`: one file per chord
// variation "<name>_<element><digit>.mid", or one collected file
// "<name>_QECOLLECT.MID" with its log "CollectQeCVMidi.txt". The collected
// file is made from temporary chord-variation files "<name>_tmp_<element>
// <digit>.mid" in a private temporary folder of the run's, removed
// afterwards: no file of the folder's but the collected file and its log is
// touched.
struct QeItemMidiExport {
    std::span<const uint8_t> data; // the item's style resource
    std::string name;              // the item's name made a valid file name
    int elements = 10;             // 12 for a Qe9z item
    int makerSysex = 0;            // CQeStyleInfo::CreateMidiFromQeCvOrTrack's VexSound switch
    int styToMidiType = 0;         // 0 one collected file, else one file per chord variation
    const QeStyleItem* embedded = nullptr; // the item the collected file carries, if any
    QeCvCollectSettings collect;
};
StyleMidiOutcome ExportQeItemToMidi(const QeItemMidiExport& job, const std::filesystem::path& folder,
                                    StyUiPort& ask, MidiExportRun& run);

// The events and tables of one style for the playback console, and the
// console's title (the item name, at most 16 characters).
struct StylePlayback {
    std::unique_ptr<CStyleMidiReader> reader;
    std::string title;
};

// Fills a style MIDI reader from a style item: a Wq style through
// chord-variation MIDI files written to and read back from `tempFolder` (each
// made mode 600 there); a
// Qe style through the library's export (a Qe9z style converted to the Qe4k
// layout on a copy). Nullopt after the Wq path's message (Qe failures are
// silent).
std::optional<StylePlayback> BuildStylePlayback(const CStyItem& style, uint32_t model,
                                                const ProgramTempFolder& tempFolder, bool percussionOnDrumChannel,
                                                StyUiPort& port);

} // namespace zib
