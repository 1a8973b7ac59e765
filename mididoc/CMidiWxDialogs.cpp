/*
 * Implements the MIDI document's dialogs and message boxes with modal wxWidgets dialogs over the
 * shell frame. Each dialog method copies the caller's values into the dialog's own types,
 * converting texts between UTF-8 and CP1252 where a dialog keeps CP1252. It shows the dialog
 * modally and, through whenOk, reads the values back only when the user confirms with OK; a cancel
 * yields an empty optional. Dialogs with position fields get a SequenceMeasureContext built over
 * the sequence map, so bar:beat:tick texts can be converted. Messages are composed from a
 * DocMessage by textOf and captionOf and shown through ZibTextBox.
 */
#include "mididoc/CMidiWxDialogs.h"

#include "devices/InstrumentsSubsystem.h"
#include "devices/core/CInstrumentStore.h"
#include "devices/dialogs/CRecordInputDlg.h"
#include "midi/CMidiParserEx.h"
#include "mididoc/TrackPropertiesSources.h"
#include "mididoc/core/EditEventCodeDlgModel.h"
#include "mididoc/core/MidiDocMessages.h"
#include "mididoc/core/MidiFileDialogs.h"
#include "mididoc/core/SequenceMeasureContext.h"
#include "mididoc/dialogs/CCopyMidiEventsDlg.h"
#include "mididoc/dialogs/CEditEventCodeDlg.h"
#include "mididoc/dialogs/CMarkerDlg.h"
#include "mididoc/dialogs/CMidiClockDlg.h"
#include "mididoc/dialogs/CMidiRecordSettingsDlg.h"
#include "mididoc/dialogs/CPasteEventsDlg.h"
#include "mididoc/dialogs/CPositionDialogs.h"
#include "mididoc/dialogs/CShiftEventsDlg.h"
#include "mididoc/dialogs/CTempoDlg.h"
#include "mididoc/dialogs/CTrackPropertiesDlg.h"
#include "platform/Cp1252.h"
#include "platform/WxText.h"
#include "ui/FileToWrite.h"
#include "ui/ShellServices.h"
#include "ui/ZibMessageBox.h"
#include "ui/core/FileFilters.h"
#include "ui/core/FileMessages.h"
#include "ui/dialogs/CFileDialogs.h"
#include "ui/texts/ZibMessageTable.h"

#include <wx/filename.h>
#include <wx/utils.h>

namespace zib {

namespace {

// Exclamation and any icon value not listed here both give wxICON_EXCLAMATION.
long iconStyle(DocMessage::Icon icon)
{
    switch (icon) {
    case DocMessage::Icon::Stop:
        return wxICON_ERROR;
    case DocMessage::Icon::Information:
        return wxICON_INFORMATION;
    case DocMessage::Icon::Question:
        return wxICON_QUESTION;
    case DocMessage::Icon::Exclamation:
    default:
        return wxICON_EXCLAMATION;
    }
}

// An empty caption falls back to the application's name.
wxString captionOf(const DocMessage& m)
{
    return m.caption.empty() ? wxString(ShellServices::kAppName) : wxFromUtf8(m.caption);
}

// When a message id is set, the text comes from the message table in the shell's language and
// extra is ignored. Otherwise it comes from the UI text with m.extra put in for the first "%s";
// for example, "Cannot open %s" with extra "a.mid" gives "Cannot open a.mid". The failed file is
// woven in next, and the closing text goes last, after a blank line.
wxString textOf(const DocMessage& m)
{
    wxString text;
    if (m.message != DocMessage::kNoMessage) {
        text = wxFromUtf8(ZibMessage(m.message, Shell().Language()));
    } else {
        text = UiTextWx(m.uiText);
        // The false argument replaces only the first "%s"; any later ones stay as written.
        text.Replace("%s", wxFromUtf8(m.extra), false);
    }
    if (m.failedFile) text = wxFromUtf8(WithFailedFile(wxToUtf8(text), *m.failedFile, Shell().Language()));
    if (!m.closing.empty()) text += "\n\n" + UiTextWx(m.closing);
    return text;
}

wxWindow* dialogParent()
{
    return ShellFrame();
}

// The map of a sequence for the position fields (it grows as positions are read).
SequenceMeasureContext measuresOf(const CMidiParserEx& map)
{
    // The context takes the map as non-const because it extends it while reading positions, so the
    // caller's map can change through it.
    return SequenceMeasureContext(const_cast<CMidiParserEx&>(map));
}

// What `read` takes off a dialog that ends with OK; nothing when it is cancelled.
template <class Dialog, class Read> auto whenOk(Dialog& dlg, Read read) -> std::optional<decltype(read())>
{
    // Any result other than wxID_OK counts as a cancel. read runs after ShowModal returns but
    // while dlg is still alive, so it may query the dialog.
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return read();
}

} // namespace

std::optional<int> CMidiWxDialogs::TransposeAmount()
{
    TransposeValueDlgModel model;
    CTransposeValueDlg dlg(dialogParent(), model);
    // The dialog is given the model, and the amount is read from the model once OK closes it.
    return whenOk(dlg, [&] { return model.value; });
}

std::optional<uint32_t> CMidiWxDialogs::ShiftTo(const CMidiParserEx& map, uint32_t from, uint32_t to)
{
    // measures is declared before dlg, so it outlives the dialog that holds its address; the same
    // order is kept in every dialog below that takes a context.
    SequenceMeasureContext measures = measuresOf(map);
    CShiftEventsDlg dlg(dialogParent(), from, to, &measures);
    return whenOk(dlg, [&] { return dlg.ToTick(); });
}

std::optional<PasteDlgValues> CMidiWxDialogs::PasteEvents(const CMidiParserEx& map,
                                                          const PasteDlgValues& values)
{
    SequenceMeasureContext measures = measuresOf(map);
    PasteOptions given;
    given.mode = values.mode;
    given.startTick = values.startTick;
    given.startTrack = values.startTrack;
    given.oneTrack = values.oneTrack;
    // The order here is track events, markers, tempo, tact, matching the PasteOptions indices used
    // when reading back.
    given.kinds = {values.trackEvents, values.markers, values.tempo, values.tact};
    CPasteEventsDlg dlg(dialogParent(), given, &measures);
    return whenOk(dlg, [&] {
        const PasteOptions& o = dlg.Options();
        // Starting from a copy of values keeps mode and any other field the dialog does not
        // return.
        PasteDlgValues r = values;
        r.startTick = o.startTick;
        r.startTrack = o.startTrack;
        r.oneTrack = o.oneTrack;
        r.trackEvents = o.kinds[PasteOptions::TrackEvents];
        r.markers = o.kinds[PasteOptions::Markers];
        r.tempo = o.kinds[PasteOptions::TempoChanges];
        r.tact = o.kinds[PasteOptions::TactChanges];
        return r;
    });
}

std::optional<CopyEventKinds> CMidiWxDialogs::CopyMidiEvents(const CopyEventKinds& kinds)
{
    CCopyMidiEventsDlg dlg(dialogParent(), kinds);
    return whenOk(dlg, [&] { return dlg.Kinds(); });
}

std::optional<uint16_t> CMidiWxDialogs::MidiClock(uint16_t division)
{
    CMidiClockDlg dlg(dialogParent(), division);
    return whenOk(dlg, [&] { return dlg.Division(); });
}

std::optional<TrackPropertiesValues> CMidiWxDialogs::TrackProperties(const TrackPropertiesValues& values)
{
    zib::TrackProperties given;
    given.trackNumber = values.track;
    given.column = values.column;
    // The dialog edits the name in CP1252; it is converted back to UTF-8 on read.
    given.name = utf8ToCp1252(values.name);
    given.input = values.input;
    given.channel = values.channel;
    given.port = values.port;
    given.bank = values.bank;
    given.program = values.program;
    given.volume = values.volume;
    given.pan = values.pan;
    given.channelEvents = values.channelEvents;
    // The properties dialog can run this to edit a port's instruments: on OK it saves the
    // relations and returns the refreshed list, on cancel it returns nothing.
    auto runPortInstruments =
        [](int port, int channel) -> std::optional<std::vector<TrackPropertiesSources::Relation>> {
        if (RunPortInstrumentDlg(dialogParent(), port, channel) != wxID_OK) return std::nullopt;
        AppInstruments().SavePortInstrumentRelations();
        return AppPortRelations();
    };
    CTrackPropertiesDlg dlg(dialogParent(), given, AppTrackPropertiesSources(), runPortInstruments);
    return whenOk(dlg, [&] {
        const zib::TrackProperties& t = dlg.Result();
        // track, column and channelEvents come back unchanged from the caller's values.
        TrackPropertiesValues r = values;
        r.name = cp1252ToUtf8(t.name);
        r.input = t.input;
        r.channel = t.channel;
        r.port = t.port;
        r.bank = t.bank;
        r.program = t.program;
        r.volume = t.volume;
        r.pan = t.pan;
        r.changed = t.changed;
        return r;
    });
}

std::optional<EventCodeChoice> CMidiWxDialogs::EditEventCode(const EventCodeDlgValues& values)
{
    CEditEventCodeDlg dlg(dialogParent(), EditEventCodeDlgModel(values.oldStatus, values.metaType,
                                                                values.docKind, values.modelLetter));
    return whenOk(dlg, [&] { return EventCodeChoice{dlg.Result().status, dlg.Result().metaType}; });
}

std::optional<TempoDlgValues> CMidiWxDialogs::Tempo(const CMidiParserEx& map, const TempoDlgValues& values)
{
    SequenceMeasureContext measures = measuresOf(map);
    CTempoDlg dlg(dialogParent(), values.bpm, values.tick, &measures);
    return whenOk(dlg, [&] { return TempoDlgValues{dlg.Tick(), dlg.Tempo()}; });
}

std::optional<MarkerDlgValues> CMidiWxDialogs::Marker(const CMidiParserEx& map, const MarkerDlgValues& values)
{
    SequenceMeasureContext measures = measuresOf(map);
    // The caption is shown but never edited, so it is returned as given.
    CMarkerDlg dlg(dialogParent(), wxFromUtf8(values.caption), utf8ToCp1252(values.text), values.tick,
                   &measures);
    return whenOk(dlg, [&] { return MarkerDlgValues{values.caption, cp1252ToUtf8(dlg.Text()), dlg.Tick()}; });
}

// The map is not used, because the time signature dialog works on a measure number, not on ticks.
std::optional<TimeSigDlgValues> CMidiWxDialogs::TimeSignature(const CMidiParserEx& /*map*/,
                                                              const TimeSigDlgValues& values)
{
    TimeSignatureDlgModel model;
    model.measure = values.measure;
    model.beatsPerMeasure = values.numerator;
    model.beatValue = values.denominator;
    // edit fixes the measure in the dialog and is returned as it came in.
    model.measureFixed = values.edit;
    CTimeSignatureDlg dlg(dialogParent(), model);
    return whenOk(dlg, [&] {
        return TimeSigDlgValues{model.measure, model.beatsPerMeasure, model.beatValue, values.edit};
    });
}

std::optional<FromThruTicks> CMidiWxDialogs::FromThru(const CMidiParserEx& map, const FromThruTicks& ticks)
{
    SequenceMeasureContext measures = measuresOf(map);
    // The dialog is given these records, and the ticks returned are read from them after OK.
    PositionRecord from = measures.FromTick(ticks.from);
    PositionRecord thru = measures.FromTick(ticks.thru);
    CFromThruPosDlg dlg(dialogParent(), from, thru, &measures);
    return whenOk(dlg, [&] { return FromThruTicks{from.tick, thru.tick}; });
}

std::optional<uint32_t> CMidiWxDialogs::GoTo(const CMidiParserEx& map, uint32_t tick)
{
    SequenceMeasureContext measures = measuresOf(map);
    PositionRecord position = measures.FromTick(tick);
    CGoToDlg dlg(dialogParent(), position, &measures);
    return whenOk(dlg, [&] { return position.tick; });
}

std::optional<std::array<uint32_t, 64>> CMidiWxDialogs::RecordInput(const std::array<uint32_t, 64>& codes,
                                                                    int selectedRow)
{
    CRecordInputDlg dlg(dialogParent(), codes, selectedRow);
    return whenOk(dlg, [&] { return dlg.Codes(); });
}

std::optional<uint16_t> CMidiWxDialogs::RecordSettings(uint16_t echoChannels)
{
    // The result is the echo channel mask read from the dialog, in the same uint16_t form as the
    // one passed in.
    CMidiRecordSettingsDlg dlg(dialogParent(), echoChannels);
    return whenOk(dlg, [&] { return dlg.EchoMask(); });
}

std::optional<std::filesystem::path> CMidiWxDialogs::DumpTarget(const std::string& defaultName,
                                                                const std::filesystem::path& folder)
{
    // The default name is taken as UTF-8 here, while MidiToStyleFile takes its default name as
    // CP1252.
    return ChooseFileToWrite({ShellFrame(), UiTextWx(kMidiTextDumpTitle), wxFromUtf8(folder.string()),
                              wxFromUtf8(defaultName),
                              wxFromUtf8(LocalizedFilter(kMidiTextDumpFilter, Shell().Language())), "TXT"});
}

bool CMidiWxDialogs::MayReplaceMadeFile(const std::filesystem::path& file, std::string_view caption)
{
    return zib::MayReplaceMadeFile(file, UiTextWx(caption), ShellFrame());
}

bool CMidiWxDialogs::MayReplaceLog(const std::filesystem::path& file, ProgramLog log, std::string_view caption)
{
    return zib::MayReplaceLog(file, log, UiTextWx(caption), ShellFrame());
}

std::optional<MidiToStyleTarget> CMidiWxDialogs::MidiToStyleFile(StyleSeries series,
                                                                 const std::string& defaultName,
                                                                 const std::filesystem::path& folder,
                                                                 uint32_t model)
{
    // The title depends on the series, and the same request is used for both file choices below.
    const FileToWrite request{
        ShellFrame(),
        wxFromUtf8(ZibMessage(series == StyleSeries::Wq ? kMsgConvertToWqStyle : kMsgConvertToQeStyle,
                              Shell().Language())),
        wxFromUtf8(folder.string()),
        wxFromCp1252(defaultName),
        wxFromUtf8(LocalizedFilter(kMidiToStyleFilter, Shell().Language())),
        "STY"};
    MidiToStyleTarget target;
    std::optional<std::filesystem::path> file;
    // For Wq the dialog is seeded with the caller's model, and its model letter is read back even
    // on cancel, though it is returned only with a chosen file. For other series, target.model
    // keeps whatever MidiToStyleTarget starts it with.
    if (series == StyleSeries::Wq) {
        // The Wq dialog also chooses the keyboard format of the file.
        CFileDlgMidiToSty dlg(request.parent, request.title, request.folder, request.fileName, request.wildcard,
                              wxFD_SAVE);
        dlg.SetModelLetter(model);
        file = ChooseFileToWrite(dlg, request);
        target.model = dlg.ModelLetter();
    } else {
        file = ChooseFileToWrite(request);
    }
    // No file chosen means the whole choice counts as cancelled.
    if (!file) return std::nullopt;
    target.path = *file;
    return target;
}

void CMidiWxDialogs::Report(const DocMessage& m)
{
    // The box has only an OK button; the result is ignored.
    ZibTextBox(textOf(m), captionOf(m), wxOK | iconStyle(m.icon));
}

bool CMidiWxDialogs::AskYesNo(const DocMessage& m)
{
    // Only Yes gives true; closing the box any other way counts as No.
    return ZibTextBox(textOf(m), captionOf(m), wxYES_NO | iconStyle(m.icon)) == wxID_YES;
}

void CMidiWxDialogs::BeginWait()
{
    // wx busy cursor calls nest, so each BeginWait needs a matching EndWait before the normal
    // cursor comes back.
    wxBeginBusyCursor();
}

void CMidiWxDialogs::EndWait()
{
    wxEndBusyCursor();
}

} // namespace zib
