// The text dumps and the MIDI-to-style commands of the MIDI document.
#include "mididoc/core/MidiDocModel.h"

#include "ui/core/ZibSettings.h"
#include "mididoc/core/MidiDocMessages.h"
#include "mididoc/core/MidiTextDump.h"
#include "mididoc/core/MidiToStyleCommand.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "styles/ProgramLog.h"

#include <new>
#include <sstream>

namespace zib {

std::string MidiDocModel::DumpText(std::string_view fileName)
{
    return MidiTextDump(m_sequence, m_format, m_fileTrackCount, m_division, fileName);
}

int MidiDocModel::DumpMidiToTextFile(const std::filesystem::path& output, std::string_view fileName)
{
    // One message for a dump that failed, naming the file and the system's
    // reason: the file could not be made, or the dump could not be written
    // whole into it.
    DocMessage m;
    m.message = kMsgCannotUpdateDescription;
    FileIoFailure failure;
    failure.file = output;
    try {
        // Written as it is made: a dump of a million events is never held whole.
        AtomicFile file(output);
        if (file.Open() != FileIoError::None) {
            m.message = kMsgCannotOpenReport;
            m.caption = "DumpMidiToTextFile";
            m.icon = DocMessage::Icon::Stop;
        } else if (MidiTextDump(m_sequence, m_format, m_fileTrackCount, m_division, fileName,
                                [&file](std::string_view piece) { return file.Write(piece) == FileIoError::None; }) &&
                   file.Commit() == FileIoError::None) {
            return 0;
        }
        if (file.Failure()) failure = file.Failure();
    } catch (const std::bad_alloc&) {
    }
    m.failedFile = FailedFile{failure, FileDeed::Writing};
    m_hooks.Reports().Report(m);
    return -1;
}

std::filesystem::path MidiDocModel::DumpFilePath() const
{
    return m_folder / (TitleWithoutExtension(Title()) + ".txt");
}

EditResult MidiDocModel::OnFileTextDump()
{
    if (m_tracks.empty()) return EditResult::Unavailable;
    // The dump's name is made from the song's: a file of that name is the
    // user's to give up (asked), or another document's (refused).
    const std::filesystem::path output = DumpFilePath();
    if (!m_hooks.Dialogs().MayReplaceMadeFile(output, "MIDI File Text Dump")) return EditResult::Cancelled;
    m_hooks.Views().CloseViewer();
    if (DumpMidiToTextFile(output, utf8ToCp1252(m_path.string())) != 0) return EditResult::Failed;
    WaitCursor wait(m_hooks.Reports());
    if (!m_hooks.Views().OpenViewer("Midi file text description: ", output)) {
        Report(kMsgCannotCreateViewer, "");
        return EditResult::Failed;
    }
    return EditResult::Done;
}

EditResult MidiDocModel::OnMidiToText()
{
    if (m_tracks.empty()) return EditResult::Unavailable;
    const auto target = m_hooks.Dialogs().DumpTarget(TitleWithoutExtension(Title()) + ".txt", m_folder);
    if (!target) return EditResult::Cancelled;
    WaitCursor wait(m_hooks.Reports());
    if (DumpMidiToTextFile(*target, utf8ToCp1252(m_path.string())) != 0) return EditResult::Failed;
    return EditResult::Done;
}

EditResult MidiDocModel::OnUtilMidiToSty()
{
    return RunMidiToStyle(false);
}

EditResult MidiDocModel::OnUtilMidiToQeSty()
{
    return RunMidiToStyle(true);
}

EditResult MidiDocModel::RunMidiToStyle(bool qe)
{
    if (m_rawImage.empty()) return EditResult::Unavailable;
    const StyleSeries series = qe ? StyleSeries::Qe : StyleSeries::Wq;
    const auto target = m_hooks.Dialogs().MidiToStyleFile(series, MidiToStyleDefaultName(Title(), series), m_folder,
                                                          qe ? uint32_t('F') : uint32_t(m_settings.DefaultKbdType));
    if (!target) return EditResult::Cancelled;
    uint32_t model = 'F';
    if (!qe) {
        // The chosen model is kept before the conversion runs, also when it fails.
        m_settings.DefaultKbdType = int(target->model);
        m_settings.WriteSetting("DefaultKbdType");
        model = target->model;
    }
    const char* caption = qe ? "OnUtilMidiToQeSty" : "OnUtilMidiToSty";
    MidiToStyleOutcome outcome;
    // A file of the log's name that the user keeps, or another document
    // holds, leaves the conversion without a log; the log of an earlier
    // conversion is replaced without a question.
    const std::string_view logName = ProgramLogName(ProgramLog::MidiToStyle);
    const std::filesystem::path logPath = m_folder / std::string(logName);
    const bool logged = m_hooks.Dialogs().MayReplaceLog(logPath, ProgramLog::MidiToStyle, caption);
    {
        WaitCursor wait(m_hooks.Reports());
        outcome = zib::RunMidiToStyle(m_rawImage, series, target->path, model, m_settings,
                                      logged ? logPath : std::filesystem::path());
    }
    DocMessage m;
    m.caption = caption;
    if (outcome.code == 0) {
        // The style is written and opens; a log that could not be written is said first.
        if (outcome.logFailure) {
            m.uiText = "Cannot open output file %s";
            m.extra = std::string(logName);
            m.failedFile = FailedFile{outcome.logFailure, FileDeed::Writing};
            m_hooks.Reports().Report(m);
        }
        m_hooks.Views().OpenDocument(target->path);
        return EditResult::Done;
    }
    // One message: the converter's error, naming the style file that could
    // not be written, else the log that could not be, with the system's reason
    m.extra = cp1252ToUtf8(outcome.errorText);
    m.uiText = "ERROR! %s";
    if (outcome.styleFailure)
        m.failedFile = FailedFile{outcome.styleFailure, FileDeed::Writing};
    else if (outcome.logFailure)
        m.failedFile = FailedFile{outcome.logFailure, FileDeed::Writing};
    if (!outcome.logWritten) {
        m_hooks.Reports().Report(m);
        return EditResult::Failed;
    }
    m.closing = "Do you want to see TXT report?";
    if (!m_hooks.Reports().AskYesNo(m)) return EditResult::Failed;
    WaitCursor wait(m_hooks.Reports());
    m_hooks.Views().CloseViewer();
    if (!m_hooks.Views().OpenViewer(qe ? "MidiToQeStyle text report: " : "MidiToStyle text report: ", logPath))
        Report(kMsgCannotCreateViewer, "");
    return EditResult::Failed;
}

} // namespace zib
