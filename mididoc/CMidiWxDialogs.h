/*
 * Declares the wxWidgets side of the MIDI document's dialog and report interfaces. Each dialog
 * method gives an empty optional when the user cancels and the confirmed values otherwise, while
 * the report methods show message boxes and the busy cursor.
 */
#pragma once

#include "mididoc/core/MidiDocDialogs.h"
#include "mididoc/core/MidiDocReports.h"

namespace zib {

// The MIDI dialogs and message boxes of the running program, over the main
// frame: the MIDI document asks through them, and the event lists of the
// style and pad track editors do too.
class CMidiWxDialogs : public MidiDocDialogs, public MidiDocReports {
public:
    // MidiDocDialogs
    std::optional<int> TransposeAmount() override;
    // The map lets the dialog's position fields convert bar:beat:tick; it may be extended while
    // the dialog runs.
    std::optional<uint32_t> ShiftTo(const CMidiParserEx& map, uint32_t from, uint32_t to) override;
    std::optional<PasteDlgValues> PasteEvents(const CMidiParserEx& map,
                                              const PasteDlgValues& values) override;
    std::optional<CopyEventKinds> CopyMidiEvents(const CopyEventKinds& kinds) override;
    std::optional<uint16_t> MidiClock(uint16_t division) override;
    std::optional<TrackPropertiesValues> TrackProperties(const TrackPropertiesValues& values) override;
    std::optional<EventCodeChoice> EditEventCode(const EventCodeDlgValues& values) override;
    std::optional<TempoDlgValues> Tempo(const CMidiParserEx& map, const TempoDlgValues& values) override;
    std::optional<MarkerDlgValues> Marker(const CMidiParserEx& map, const MarkerDlgValues& values) override;
    std::optional<TimeSigDlgValues> TimeSignature(const CMidiParserEx& map,
                                                  const TimeSigDlgValues& values) override;
    std::optional<FromThruTicks> FromThru(const CMidiParserEx& map, const FromThruTicks& ticks) override;
    std::optional<uint32_t> GoTo(const CMidiParserEx& map, uint32_t tick) override;
    // The edited codes come back only on OK, always all 64 of them.
    std::optional<std::array<uint32_t, 64>> RecordInput(const std::array<uint32_t, 64>& codes,
                                                        int selectedRow) override;
    std::optional<uint16_t> RecordSettings(uint16_t echoChannels) override;
    std::optional<std::filesystem::path> DumpTarget(const std::string& defaultName,
                                                    const std::filesystem::path& folder) override;
    // For the Wq series, the chosen model letter comes back together with the path.
    std::optional<MidiToStyleTarget> MidiToStyleFile(StyleSeries series, const std::string& defaultName,
                                                     const std::filesystem::path& folder,
                                                     uint32_t model) override;
    bool MayReplaceMadeFile(const std::filesystem::path& file, std::string_view caption) override;
    bool MayReplaceLog(const std::filesystem::path& file, ProgramLog log, std::string_view caption) override;

    // MidiDocReports
    void Report(const DocMessage& message) override;
    // True only when the user answers Yes.
    bool AskYesNo(const DocMessage& question) override;
    // Calls must come in pairs with EndWait, since busy cursors nest.
    void BeginWait() override;
    void EndWait() override;
};

} // namespace zib
