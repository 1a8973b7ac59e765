#include "app/SubsystemWiring.h"

#include "app/CMainFrame.h"
#include "app/CZibApp.h"
#include "app/dialogs/CMidiToQeStyPropSheet.h"
#include "app/dialogs/CMidiToWqStyPropSheet.h"
#include "app/dialogs/CStyToMidiMethodDlg.h"
#include "ui/ZibSubsystems.h"
#include "devices/CInstrumentNames.h"
#include "devices/CInstrumentTrackNames.h"
#include "devices/InstrumentsSubsystem.h"
#include "devices/core/CInstrumentStore.h"
#include "devices/MidiSetupSubsystem.h"
#include "devices/PlaybackSubsystem.h"
#include "devices/dialogs/CStylePlaybackConsole.h"
#include "docs/program/ProgramDocTemplates.h"
#include "docs/style/StyleDocTemplates.h"
#include "mididoc/MidiDocSubsystem.h"
#include "styles/CMidiCollect.h"
#include "styles/CQeMidiCollect.h"
#include "platform/FileIo.h"
#include "styles/PsrStyleConversion.h"

#include <functional>
#include <optional>
#include <sstream>

namespace zib {

namespace {

CollectResult collectResultOf(const CvCollectResult& r)
{
    return {r.code, r.errorText, r.outputPath.string(), r.refused, r.failure, {}};
}

// A collection and its log. The log is kept in memory and written whole
// once the collection ran, where `mayWriteLog` lets it replace the file of
// its name (asked after `mayWrite` let the collected file be written, or
// after a picked name that names no set); without leave the collection runs
// without it. A collection stopped at its collected file (refused, or it
// could not be written) writes nothing more: its old log stays.
CollectResult collectWithLog(const std::string& logPath, const std::function<bool(const std::string&)>& mayWrite,
                             const std::function<bool()>& mayWriteLog,
                             const std::function<CvCollectResult(std::ostream*, const CollectOutputCheck&)>& collect)
{
    std::ostringstream log;
    std::optional<bool> logAllowed;
    const auto askLog = [&] { logAllowed = !mayWriteLog || mayWriteLog(); };
    const CollectOutputCheck check = [&](const std::filesystem::path& collected) {
        if (mayWrite && !mayWrite(collected.string())) return false;
        askLog();
        return true;
    };
    const CvCollectResult result = collect(&log, check);
    CollectResult out = collectResultOf(result);
    if (!result.refused && !result.failure) {
        if (!logAllowed) askLog();
        if (*logAllowed) (void)writeFileAtomically(logPath, log.str(), out.logFailure);
    }
    return out;
}

// The converters take the settings of the moment they start.
void connectConverters(ZibSubsystems& s)
{
    s.CollectWqCvMidi = [](const std::string& chosenPath, const std::string& logPath,
                           const std::function<bool(const std::string&)>& mayWrite,
                           const std::function<bool()>& mayWriteLog) {
        const ZibSettings& settings = wxGetApp().Settings();
        return collectWithLog(logPath, mayWrite, mayWriteLog, [&](std::ostream* log, const CollectOutputCheck& check) {
            return CollectWqCvMidi(chosenPath, WqCvCollectSettings{settings.KeyChordDetermination, settings.KeyChord},
                                   log, check);
        });
    };
    s.CollectQeCvMidi = [](const std::string& chosenPath, const std::string& logPath,
                           const std::function<bool(const std::string&)>& mayWrite,
                           const std::function<bool()>& mayWriteLog) {
        const ZibSettings& settings = wxGetApp().Settings();
        return collectWithLog(logPath, mayWrite, mayWriteLog, [&](std::ostream* log, const CollectOutputCheck& check) {
            return CollectQeCvMidi(chosenPath,
                                   QeCvCollectSettings{settings.QeKeyChordDetermination, settings.QeKeyChord}, log,
                                   nullptr, nullptr, check);
        });
    };
    s.ConvertPsrStyle = [](const std::vector<uint8_t>& image, const std::string& fileName, bool withDumpLog) {
        PsrConvertSettings settings;
        settings.psrStyToQeSty = wxGetApp().Settings().PsrStyToQeSty;
        settings.outputCapacity = 300000;
        std::ostringstream log;
        PsrConversionResult r = ConvertPsrStyle(image, fileName, settings, withDumpLog ? &log : nullptr);
        return PsrConvertResult{r.code, std::move(r.errorText), std::move(r.styleResource), r.styleName, log.str()};
    };
}

void connectSettingsDialogs(ZibSubsystems& s)
{
    s.WqConversionSheet = [](WqConversionValues& values, const ApplyValues<WqConversionValues>& apply) {
        CMidiToWqStyPropSheet sheet(CMainFrame::Get(), values, apply);
        if (sheet.ShowModal() != wxID_OK) return false;
        values = sheet.Values();
        return true;
    };
    s.QeConversionSheet = [](QeConversionValues& values, const ApplyValues<QeConversionValues>& apply) {
        CMidiToQeStyPropSheet sheet(CMainFrame::Get(), values, apply);
        if (sheet.ShowModal() != wxID_OK) return false;
        values = sheet.Values();
        return true;
    };
    s.StyToMidiMethodDialog = [](int& method) {
        StyToMidiMethodDlgModel model;
        model.method = uint32_t(method);
        CStyToMidiMethodDlg dlg(CMainFrame::Get(), model);
        if (dlg.ShowModal() != wxID_OK) return false;
        method = int(model.method);
        return true;
    };
}

} // namespace

void ConnectSubsystems(ZibSubsystems& subsystems)
{
    // Each subsystem that lands adds its services here: its document
    // template(s) to AddDocTemplates, its dialogs, converters and device
    // services to the matching members.
    connectConverters(subsystems);
    connectSettingsDialogs(subsystems);
    ConnectStyleDocuments(subsystems);
    subsystems.RunStylePlaybackConsole = [](wxWindow* parent, const CStyleMidiReader& style, const std::string& title,
                                            StylePlayer::ProgramNameFunction programName) {
        return RunStylePlaybackConsole(parent, style, title, std::move(programName));
    };
    subsystems.AddDocTemplates.push_back(AddProgramDocTemplates);
    ConnectMidiDocument(subsystems);
    ConnectInstruments(subsystems);
    // The MIDI window names ports, banks, patches, notes and controllers by
    // the instruments related to each port and channel.
    static const CInstrumentNames names(AppInstruments());
    MidiDocumentHooks& midi = MidiWindowHooks();
    midi.Names = &names;
    auto trackNames = std::make_unique<CInstrumentTrackNames>(AppInstruments());
    midi.LoadInstruments = [loader = trackNames.get()] { loader->LoadNow(); };
    SetTrackNameSource(std::move(trackNames));
    ConnectMidiSetup(subsystems);
    ConnectPlayback(subsystems);
}

} // namespace zib
