/*
 * Makes MIDI data of a chord variation for playing or editing and reports failures through the
 * given sink, which may be empty. The Qe path converts the editor's exported image to format 0 and
 * writes it to a file; the Wq path dumps the variation to a temporary file, reads it back and
 * deletes it. Each failure returns an empty or zero result after at most one notice.
 */
#include "docs/style/core/StyTreeMidiFiles.h"

#include "docs/style/core/QeStyleEditor.h"
#include "docs/style/core/StyleMidiExport.h"
#include "midi/CMidiFileParser.h"
#include "platform/FileIo.h"
#include "platform/RunTempFolder.h"
#include "styles/CWqStyleFile.h"

#include <cerrno>
#include <cstdio>

namespace zib {

namespace {

constexpr int kCannotCreateSmfBuffer = 75;
constexpr size_t kErrorTextSize = 80;

} // namespace

int CreateMidiFromQeCvOrTrack(QeStyleEditor& editor, int element, int cv, int track,
                              const std::filesystem::path& file, bool percussionOnDrumChannel,
                              const StyNoticeSink& notify)
{
    const std::vector<uint8_t> image = editor.ExportSmf(element, cv);
    // An empty export returns 0 without a notice.
    if (image.empty()) return 0;
    CMidiFileParser parser;
    // Any track outside 0-7 selects every track.
    parser.SetTrackFilter(uint8_t(track < 0 || track > 7 ? CMidiFileParser::kAllTracks : track));
    parser.SetPercussionOnDrumChannel(percussionOnDrumChannel);
    uint32_t size = 0;
    // The parse only measures: it gives the format-0 size, the buffer is sized to it and the
    // second call fills it.
    int rc = parser.ParseFormat0(image.data(), uint32_t(image.size()), size);
    std::vector<uint8_t> format0;
    if (rc == 0) {
        format0.resize(size);
        rc = parser.ConvertToFormat0(image.data(), uint32_t(image.size()), format0.data(), size);
    }
    if (rc != 0) {
        char text[kErrorTextSize] = {};
        // Parse and convert errors share this path; the parser's text is cut to the 80-byte
        // buffer.
        parser.ReportError(text, sizeof text, rc);
        if (notify)
            notify(StyNotice::Text("ERROR! %s", {text}, "CreateMidiFromQeCvOrTrack", StyNoticeIcon::Exclamation));
        return 0;
    }
    FileIoFailure failure;
    const FileIoError written = writeFileAtomically(file, format0, failure);
    if (written != FileIoError::None) {
        if (notify)
            notify(StyNotice::Text("Cannot open file - %d", {std::to_string(int(written))}, "CreateMidiFromQeCvOrTr",
                                   StyNoticeIcon::Stop)
                       .About({failure, FileDeed::Writing}));
        return 0;
    }
    return 1;
}

StyNotice TemporaryFileFailed(const std::filesystem::path& file, int systemError, std::string caption)
{
    FileIoFailure failure;
    failure.error = FileIoError::OpenFailed;
    failure.systemError = systemError;
    failure.file = file;
    return StyNotice::Text("The program's temporary file could not be written", {}, std::move(caption),
                           StyNoticeIcon::Stop)
        .About({failure, FileDeed::Writing});
}

std::vector<uint8_t> WqCvImage(const CWqStyleFile& style, int element, int cv, const RunTempFolder& folder,
                               const StyNoticeSink& notify)
{
    const std::filesystem::path file = folder.NewFile("TmpRary", ".mid");
    if (file.empty()) {
        // errno is read at once, before the sink or any other call can change it; the notice names
        // the folder because no file exists.
        const int error = errno;
        if (notify)
            notify(TemporaryFileFailed(folder.place(), error,
                                       "OnOldStyTrackMidiEdit"));
        return {};
    }
    // PERC on its own channel, whatever Play CV left the style's flag at: the
    // edited track goes back into the style by its channel.
    const CWqStyleFile edited(style.GetImage(), style.GetImageSize(), style.GetModel());
    FileIoFailure written;
    const int dumped =
        edited.DumpChordVarToMidi(uint8_t(element), uint8_t(cv), CWqStyleFile::kAllTracks, file, &written);
    // A failed dump removes any partial file; only a write failure is reported, and other failures
    // return empty without a notice.
    if (dumped != 0) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        if (dumped == CWqStyleFile::kWriteFailed && notify)
            notify(TemporaryFileFailed(file, written.systemError, "OnOldStyTrackMidiEdit"));
        return {};
    }
    std::vector<uint8_t> image;
    const FileIoError read = readWholeFile(file, image);
    std::error_code ec;
    // The temporary file is removed whether or not it was read; the error_code form keeps a failed
    // delete from throwing.
    std::filesystem::remove(file, ec);
    if (read != FileIoError::None || image.empty()) {
        if (notify)
            notify(StyNotice::Numbered(kCannotCreateSmfBuffer, "OnOldStyTrackMidiEdit", StyNoticeIcon::Stop));
        return {};
    }
    return image;
}

} // namespace zib
