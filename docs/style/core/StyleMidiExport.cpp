#include "docs/style/core/StyleMidiExport.h"

#include "docs/style/core/CStyItem.h"
#include "docs/style/core/ItemDocSteps.h"
#include "docs/style/core/Qe9zToQe4k.h"
#include "docs/style/core/UlvaRfHandles.h"
#include "midi/CMidiFileParser.h"
#include "midi/CStyleMidiReader.h"
#include "midi/ValueTexts.h"
#include "platform/FileIo.h"
#include "platform/PrivateTempFolder.h"
#include "styles/CQeMidiCollect.h"
#include "styles/CQeStyleInfo.h"
#include "styles/ProgramLog.h"
#include "styles/CWqStyleFile.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace zib {

namespace {

constexpr const char* kWqElementNames[10] = {"V1", "V2", "V3", "V4", "I1", "I2", "E1", "E2", "F1", "F2"};

int cvCountOf(int element)
{
    return element < 4 ? 6 : 2;
}

std::filesystem::path fileIn(const std::filesystem::path& folder, const std::string& name)
{
    return folder / std::filesystem::u8path(name);
}

std::string utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The collected file's checks (CheckMadeFile) as the outcome of its style
StyleMidiOutcome askOverwrite(StyUiPort& port, const std::filesystem::path& file, bool& yesToAll)
{
    switch (CheckMadeFile(port, file, yesToAll)) {
    case StyAnswer::Cancel:
        return StyleMidiOutcome::Cancelled;
    case StyAnswer::No:
        return StyleMidiOutcome::Skipped;
    default:
        return StyleMidiOutcome::Converted;
    }
}

// Writes one file of the run: counted when written, else the run's failure
bool writeRunFile(MidiExportRun& run, const std::filesystem::path& file, std::span<const uint8_t> bytes)
{
    FileIoFailure failure;
    if (writeFileAtomically(file, bytes, failure) != FileIoError::None) {
        run.failed = FailedFile{failure, FileDeed::Writing};
        return false;
    }
    ++run.filesWritten;
    return true;
}

StyleMidiOutcome exportWq(const StyleMidiExport& job, const std::filesystem::path& folder, StyUiPort& port,
                          MidiExportRun& run)
{
    const std::string name = ItemFileName(*job.style);
    // PERC keeps its own channel, whatever playback does with it: the files
    // are read back into a style, where channel 10 is DRUM's.
    const CWqStyleFile style(job.style->data.data(), job.style->data.size(), job.model);
    std::vector<uint8_t> bytes;
    if (job.styToMidiType == 0) {
        const std::filesystem::path file = fileIn(folder, name + "_COLLECT.mid");
        const StyleMidiOutcome asked = askOverwrite(port, file, run.yesToAll);
        if (asked != StyleMidiOutcome::Converted) return asked;
        return style.BuildStyleMidi(bytes) == CWqStyleFile::kOk && writeRunFile(run, file, bytes)
                   ? StyleMidiOutcome::Converted
                   : StyleMidiOutcome::Failed;
    }
    int written = 0;
    for (int e = 0; e < 10; ++e)
        for (int cv = 0; cv < cvCountOf(e); ++cv) {
            if (style.IsChordVarEmpty(uint8_t(e), uint8_t(cv))) continue;
            const std::filesystem::path file =
                fileIn(folder, name + "_" + kWqElementNames[e] + char('1' + cv) + ".mid");
            // A file an open document holds is left alone: the style is not converted whole.
            if (!port.MayWriteFile(file)) return StyleMidiOutcome::Failed;
            if (style.BuildChordVarMidi(uint8_t(e), uint8_t(cv), CWqStyleFile::kAllTracks, bytes) !=
                    CWqStyleFile::kOk ||
                !writeRunFile(run, file, bytes))
                return StyleMidiOutcome::Failed;
            ++written;
        }
    return written ? StyleMidiOutcome::Converted : StyleMidiOutcome::Failed;
}

// The collector's log of the run: a file of its name is asked about before
// the first collection writes it, but the log an earlier collection left is
// replaced without a question; kept by the user, the collections run without
// a log. One the user may not write is kept too, and the user told so, as
// the other commands that write a log tell it.
bool mayWriteCollectLog(StyUiPort& port, const std::filesystem::path& log, MidiExportRun& run)
{
    if (run.log == MidiExportRun::Log::Unasked) {
        run.log = MidiExportRun::Log::Skip;
        if (!port.MayWriteFile(log)) return true;
        if (fileIsReadOnlyForUser(log)) {
            port.Message(StyNotice::Text("%s is read-only. It is kept, and no log is written.", {utf8(log)},
                                         "DumpStyleToMidi", StyNoticeIcon::Exclamation));
            return true;
        }
        if (HoldsProgramLog(log, ProgramLog::QeCvCollection)) {
            run.log = MidiExportRun::Log::Write;
            return true;
        }
        const StyAnswer answer = CheckMadeFile(port, log, run.yesToAll);
        if (answer == StyAnswer::Cancel) return false;
        run.log = answer == StyAnswer::No ? MidiExportRun::Log::Skip : MidiExportRun::Log::Write;
    }
    return true;
}

} // namespace

StyleMidiOutcome ExportQeItemToMidi(const QeItemMidiExport& job, const std::filesystem::path& folder,
                                    StyUiPort& port, MidiExportRun& run)
{
    CQeStyleInfo info(job.data);
    auto cvName = [&](const std::string& middle, int e, int cv) {
        return std::filesystem::u8path(job.name + middle + GetQeElementShortName(e) + char('1' + cv) +
                                       ".mid");
    };
    std::vector<std::pair<int, int>> present;
    for (int e = 0; e < job.elements; ++e)
        for (int cv = 0; cv < cvCountOf(e); ++cv)
            if (info.HasChordVar(e, cv)) present.emplace_back(e, cv);

    // A chord variation's file that could not be written stops the run
    const auto failedWrite = [&info, &run] {
        const std::optional<QeCvExportMessage>& message = info.GetLastMessage();
        if (!message || !message->failure) return false;
        run.failed = FailedFile{message->failure, FileDeed::Writing};
        return true;
    };
    if (job.styToMidiType != 0) {
        bool all = !present.empty();
        for (const auto& [e, cv] : present) {
            const std::filesystem::path file = folder / cvName("_", e, cv);
            const bool written =
                port.MayWriteFile(file) && info.CreateMidiFromQeCvOrTrack(e, cv, 255, file, job.makerSysex) == 1;
            if (!written && failedWrite()) return StyleMidiOutcome::Failed;
            if (written) ++run.filesWritten;
            all = written && all;
        }
        return all ? StyleMidiOutcome::Converted : StyleMidiOutcome::Failed;
    }

    const StyleMidiOutcome asked = askOverwrite(port, fileIn(folder, job.name + "_QECOLLECT.MID"), run.yesToAll);
    if (asked != StyleMidiOutcome::Converted) return asked;
    const std::filesystem::path logFile = folder / ProgramLogName(ProgramLog::QeCvCollection);
    if (!mayWriteCollectLog(port, logFile, run)) return StyleMidiOutcome::Cancelled;

    // The chord variations go to a folder of the run's own, so that no file
    // of the user's that has a temporary file's name is replaced or removed.
    const PrivateTempFolder temp(ProgramTempFolder::SystemTempFolder());
    const auto cannotMake = [&run](const std::filesystem::path& file, int systemError) {
        FileIoFailure failure;
        failure.error = FileIoError::OpenFailed;
        failure.systemError = systemError;
        failure.file = file;
        run.failed = FailedFile{failure, FileDeed::Writing};
        return StyleMidiOutcome::Failed;
    };
    if (!temp.ok()) {
        const int error = errno;
        return cannotMake(temp.place(), error);
    }
    bool all = !present.empty();
    for (const auto& [e, cv] : present) {
        // Made first, the user's alone: the chord variation written over it
        // keeps that mode.
        const std::filesystem::path name = cvName("_tmp_", e, cv);
        const std::filesystem::path file = temp.NewFileNamed(name);
        if (file.empty()) {
            const int error = errno;
            return cannotMake(temp.path() / name, error);
        }
        const bool made = info.CreateMidiFromQeCvOrTrack(e, cv, 255, file, job.makerSysex) == 1;
        if (!made && failedWrite()) return StyleMidiOutcome::Failed;
        // A chord variation that could not be made leaves no file for the
        // collector to find.
        std::error_code removed;
        if (!made) std::filesystem::remove(file, removed);
        all = made && all;
    }
    QeCollectStyleInfo styleInfo = QeCollectStyleInfo::FromStyleInfo(info);
    styleInfo.twelveElements = job.elements == 12;
    const bool logged = run.log == MidiExportRun::Log::Write;
    std::ostringstream log;
    const CvCollectResult result =
        CollectQeCvMidi(fileIn(temp.path(), job.name + "_tmp_V11.MID"), job.collect, logged ? &log : nullptr,
                        &styleInfo, job.embedded, {}, folder);
    // A collected file that could not be written stops the run before its log.
    if (result.failure) {
        run.failed = FailedFile{result.failure, FileDeed::Writing};
        return StyleMidiOutcome::Failed;
    }
    if (result.code == 0) ++run.filesWritten;
    // A log that cannot be written stops the run too; the style it collected
    // was converted all the same, and a file of the log's name keeps its bytes.
    FileIoFailure logFailure;
    if (logged && writeFileAtomically(logFile, log.str(), logFailure) != FileIoError::None) {
        run.failed = FailedFile{logFailure, FileDeed::Writing};
        std::error_code ec;
        run.failedLogKept = std::filesystem::exists(std::filesystem::symlink_status(logFile, ec));
    }
    return all && result.code == 0 ? StyleMidiOutcome::Converted : StyleMidiOutcome::Failed;
}

namespace {

// ---- Playback -----------------------------------------------------------

// The CV's measures on the style's time line: up to 16 time-signature bytes,
// the length (start of the last measure taken + its length) and the count.
void placeWqCv(CStyleMidiReader& reader, CStyleMidiReader::ChordVariation& cv, uint32_t& offset)
{
    cv.startTick = offset;
    // A measure the map holds because the end of the track lands on its
    // first tick is not part of the chord variation.
    uint32_t count = reader.GetTimeSigCount();
    const uint32_t end = reader.GetTrackTime();
    while (count > 1 && end > 0 && reader.GetMeasureStartTick(count - 1) >= end)
        --count;
    const uint32_t measures = std::min<uint32_t>(count, 16);
    uint32_t length = 0;
    for (uint32_t m = 0; m < measures; ++m) {
        const uint8_t numerator = reader.GetNumeratorAtMeasure(m);
        const uint8_t denominator = reader.GetDenominatorAtMeasure(m);
        cv.timeSignatures[m] = uint8_t(std::max(0, MakeQeTimeSignatureByte(numerator, denominator)));
        if (denominator) length = reader.GetMeasureStartTick(m) + numerator * uint32_t(reader.GetDivision()) * 4 / denominator;
    }
    cv.length = length;
    cv.measures = measures;
    offset += length;
    reader.ClearTimeSigMap();
}

bool failWq(StyUiPort& port, CStyleMidiReader& reader, const char* text, const std::filesystem::path& file)
{
    port.Message(StyNotice::Text(text, {utf8(file)}, {}));
    reader.Clear();
    return false;
}

// One Wq chord variation through a temporary MIDI file into the reader.
bool readWqCv(StyUiPort& port, CWqStyleFile& style, CStyleMidiReader& reader, const std::filesystem::path& file,
              int e, int cv, uint32_t& offset, bool percussion)
{
    if (style.DumpChordVarToMidi(uint8_t(e), uint8_t(cv), CWqStyleFile::kAllTracks, file) != CWqStyleFile::kOk)
        return failWq(port, reader, "Error: Cannot create CV MIDI file: %s", file);
    std::vector<uint8_t> image;
    const FileIoError read = readWholeFile(file, image);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (read == FileIoError::OpenFailed) return failWq(port, reader, "Error: Cannot open CV MIDI file: %s", file);
    if (read != FileIoError::None) return failWq(port, reader, "Error: Cannot read CV MIDI file: %s", file);

    // The track ends where the file does: a CV keeps its silent last bars.
    CMidiFileParser parser;
    parser.SetPercussionOnDrumChannel(percussion);
    parser.SetKeepInputEnd(true);
    uint32_t size = 0;
    if (parser.ParseFormat0(image.data(), uint32_t(image.size()), size) != 0 || size == 0)
        return failWq(port, reader, "Error: Cannot convert FMT1 buffer to FMT0 buffer, for CV MIDI file: %s", file);
    std::vector<uint8_t> format0(size);
    if (parser.ConvertToFormat0(image.data(), uint32_t(image.size()), format0.data(), size) != 0)
        return failWq(port, reader, "Error: Cannot convert CV MIDI file to FMT0 buffer: %s", file);
    parser.Reset();

    CStyleMidiReader::ChordVariation& slot = reader.elements[size_t(e)].variations[size_t(cv)];
    slot.firstEvent = uint32_t(reader.GetEventCount());
    if (reader.ReadImage(format0.data(), uint32_t(format0.size())) != 0)
        return failWq(port, reader, "Error: Cannot parse FMT0 buffer: %s", file);
    if (reader.ResolveNoteDurations(size_t(e), size_t(cv)) != 0)
        return failWq(port, reader, "Error: Cannot resolve note duration for: %s", file);
    placeWqCv(reader, slot, offset);
    return true;
}

bool fillWq(const CStyItem& item, uint32_t model, const ProgramTempFolder& temp, bool percussion, StyUiPort& port,
            CStyleMidiReader& reader)
{
    CWqStyleFile style(item.data.data(), item.data.size(), model);
    style.SetPercOnDrumChannel(percussion);
    reader.modelCode = model;
    for (uint8_t f = 0; f < 6; ++f)
        reader.headerFlags[f] = style.GetHeaderFlag(f) ? 1 : 0;
    const std::string name = ItemFileName(item);
    uint32_t offset = 0;
    for (int e = 0; e < 10; ++e) {
        CStyleMidiReader::Element& element = reader.elements[size_t(e)];
        if (style.IsStyleElementEmpty(uint8_t(e))) {
            element.present = 0;
            continue;
        }
        for (uint8_t i = 0; i < 20; ++i)
            element.chordVariations[i] = style.GetElementList(uint8_t(e), i);
        bool first = true;
        for (int cv = 0; cv < cvCountOf(e); ++cv) {
            // A chord variation the element's chord table lists but that has
            // no data gives no file to play.
            if (!style.IsInElementList(uint8_t(e), uint8_t(cv)) || style.IsChordVarEmpty(uint8_t(e), uint8_t(cv)))
                continue;
            element.present = 1;
            CStyleMidiReader::ChordVariation& slot = element.variations[size_t(cv)];
            for (uint8_t t = 0; t < 6; ++t) {
                const bool data = style.HasTrackData(uint8_t(e), uint8_t(cv), t);
                if (first) {
                    CStyleMidiReader::TrackProgram& program = element.tracks[t];
                    program.program = data ? style.GetCvTrackInfo(uint8_t(e), t) : 0xFFFFFFFF;
                    program.programNumber = data ? style.GetTrackWord(uint8_t(e), t) : 0xFFFF;
                    program.expression = data ? style.GetTrackParam(uint8_t(e), t) : 255;
                }
                slot.key[t] = data ? style.GetCvKey(uint8_t(e), uint8_t(cv), t) : 0;
                slot.chord[t] = data ? style.GetCvChordType(uint8_t(e), uint8_t(cv), t) : 0;
            }
            first = false;
            // Each in a file of its own, readable by the user alone
            const std::filesystem::path file =
                temp.NewFile(name + "_" + kWqElementNames[e] + char('1' + cv), ".mid");
            if (file.empty()) return failWq(port, reader, "Error: Cannot create CV MIDI file: %s", temp.place());
            if (!readWqCv(port, style, reader, file, e, cv, offset, percussion)) return false;
        }
    }
    return true;
}

bool fillQe(const CStyItem& item, CStyleMidiReader& reader)
{
    // A Qe9z style plays in the Qe4k layout: converted on a copy.
    std::vector<uint8_t> converted;
    if (item.version != 0) {
        converted = ConvertQe9zStyleToQe4k(item.data);
        if (converted.empty()) return false;
    }
    const std::vector<uint8_t>& data = item.version != 0 ? converted : item.data;
    UlrfResInstancePtr resource(_ULRFCreateResInstance(data.data(), uint32_t(data.size())));
    UlsteEditorPtr editor(resource ? _ULStECreateInstance(resource.get()) : nullptr);
    resource.reset();
    if (!editor) return false;
    ULStEEditor* ed = editor.get();
    reader.modelCode = 'F';
    for (int t = 0; t < 8; ++t)
        _ULStEGetTrackTension(ed, t, &reader.trackTension[size_t(t)]);
    uint32_t offset = 0;
    for (int e = 0; e < 10; ++e) {
        CStyleMidiReader::Element& element = reader.elements[size_t(e)];
        _ULStEGetNTT(ed, e, &element.ntt);
        if (_ULStEQueryStyleElem(ed, e) != 2) {
            element.present = 0;
            continue;
        }
        for (int i = 0; i < 22; ++i)
            _ULStEGetChordAssign(ed, e, i, &element.chordAssign[size_t(i)]);
        bool first = true;
        for (int cv = 0; cv < cvCountOf(e); ++cv) {
            if (_ULStEQueryChordVar(ed, e, cv) != 2) continue;
            element.present = 1;
            CStyleMidiReader::ChordVariation& slot = element.variations[size_t(cv)];
            for (int t = 0; t < 8; ++t) {
                const bool pattern = _ULStEQueryPattern(ed, e, cv, t) == 2;
                uint8_t key = 0, chord = 0;
                if (pattern) {
                    _ULStEGetTrackKey(ed, e, cv, t, &key);
                    _ULStEGetTrackChord(ed, e, cv, t, &chord);
                }
                if (first) {
                    CStyleMidiReader::TrackProgram& program = element.tracks[size_t(t)];
                    program.program = 0xFFFFFFFF;
                    program.expression = 255;
                    if (pattern) {
                        _ULStEGetTrackProgram(ed, e, t, &program.program);
                        _ULStEGetTrackExpression(ed, e, t, &program.expression);
                    }
                }
                slot.key[size_t(t)] = key;
                slot.chord[size_t(t)] = chord;
            }
            first = false;
            _ULStEGetSignature(ed, e, &element.timeSignature);
            const int size = _ULStEExportSmfPrepare(ed, e, cv);
            if (size <= 0) return false;
            std::vector<uint8_t> image(static_cast<size_t>(size));
            if (!_ULStEExportSmfFill(ed, image.data(), uint32_t(image.size()))) return false;
            slot.firstEvent = uint32_t(reader.GetEventCount());
            if (reader.ReadImage(image.data(), uint32_t(image.size())) != 0) return false;
            if (reader.ResolveNoteDurations(size_t(e), size_t(cv)) != 0) return false;
            // Whole measures on the style's time line.
            slot.startTick = offset;
            const uint32_t perMeasure = reader.GetTicksPerMeasure();
            const uint32_t time = reader.GetTrackTime();
            slot.length = time == 0 || perMeasure == 0 ? 0 : (time + perMeasure - 1) / perMeasure * perMeasure;
            slot.measures = perMeasure ? slot.length / perMeasure : 0;
            offset += slot.length;
        }
    }
    return true;
}

} // namespace

StyleMidiOutcome ExportStyleToMidi(const StyleMidiExport& job, const std::filesystem::path& folder, StyUiPort& port,
                                   MidiExportRun& run)
{
    if (!job.style) return StyleMidiOutcome::Failed;
    if (job.model != 'F' && job.model != 'X') return exportWq(job, folder, port, run);
    // A Qe9z style (a non-zero version) has twelve elements and keeps its
    // VexSound messages.
    const bool extended = job.style->version != 0;
    std::optional<QeStyleItem> sts;
    if (job.sts && job.sts->Size() != 0) sts = QeStyleItem{job.sts->NameText(), job.sts->data};
    QeItemMidiExport qe;
    qe.data = job.style->data;
    qe.name = ItemFileName(*job.style);
    qe.elements = extended ? 12 : 10;
    qe.makerSysex = extended ? 1 : 0;
    qe.styToMidiType = job.styToMidiType;
    qe.embedded = sts ? &*sts : nullptr;
    qe.collect = job.qeCollect;
    return ExportQeItemToMidi(qe, folder, port, run);
}

std::optional<StylePlayback> BuildStylePlayback(const CStyItem& style, uint32_t model,
                                                const ProgramTempFolder& tempFolder, bool percussionOnDrumChannel,
                                                StyUiPort& port)
{
    StylePlayback playback;
    playback.reader = std::make_unique<CStyleMidiReader>();
    CStyleMidiReader& reader = *playback.reader;
    reader.ResetElements();
    reader.playPercussionOnDrumChannel = percussionOnDrumChannel;
    const bool qe = model == 'F' || model == 'X';
    const bool filled = qe ? fillQe(style, reader) : fillWq(style, model, tempFolder, percussionOnDrumChannel, port, reader);
    if (!filled) {
        reader.Clear();
        return std::nullopt;
    }
    playback.title = style.NameText().substr(0, 16);
    return playback;
}

} // namespace zib
