/*
 * Collects a set of CV MIDI files that share a name prefix, one per terminator of the series, into
 * one format 1 file: a conductor track and one track per present channel. Collect checks the
 * picked name, then a measuring pass parses each existing file for the output's tempo, signature,
 * division and track sizes. A copying pass parses them again in element and CV order, appending
 * each file behind the last, and a writing pass hands the tracks to WriteToFile. pass_ tells the
 * shared parser callbacks which pass runs, cumulative_ holds the output tick where the current CV
 * starts, and each track's pending holds the delta not yet written.
 */
#include "styles/CCvMidiCollector.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>

#include "midi/MidiVarLen.h"
#include "midi/ValueTexts.h"
#include "platform/Cp1252.h"
#include "styles/ConversionLogSink.h"
#include "styles/StyleConvertError.h"
#include "styles/StyleSeriesTraits.h"

namespace zib {

namespace {

// Texts of the codes this collector adds. FormatCollectError looks here after CMidiFileEx's own
// texts and before the subclass's.
constexpr MidiErrorText kCvMidiCollectorErrorTexts[] = {
    {106, "Midi format not supported in this function"},
    {107, "Cannot allocate track buffers"},
    {108, "Tempo track longer then channel tracks"},
    {109, "Chord variation MIDI file name not correct"},
    {110, "Unexpected MIDI channel found"},
    {111, "Base files have different Time Division (PPQN)"},
};

// Room reserved beyond the measured bytes of a track for markers and heads.
constexpr uint64_t kTrackSlack = 1762;
// The collected file's positions stay within what a 4-byte delta can reach.
constexpr uint64_t kMaxOutputTick = kMidiVarLenLimit - 1;
// "V11.mid": a three-letter terminator, a dot and a three-letter extension.
constexpr size_t kTerminatorTail = 7;

constexpr uint8_t kForced44[] = {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08};

// Folds only the ASCII letters A to Z, so any other byte, a non-ASCII letter among them, must
// match exactly.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// Power of two of a note-value denominator: 2 -> 1 ... 128 -> 7; 20 for any other.
uint8_t denominatorPower(uint8_t noteValue)
{
    for (uint8_t p = 1; p <= 7; ++p)
        if (noteValue == (1u << p)) return p;
    return 20;
}

// "C maj", "A min" ... of a key-signature event; the raw values otherwise.
std::string keySignatureText(int8_t sharps, uint8_t minor)
{
    // A minor flag above 1, or a sharps count KeySignatureTonic gives no name for, falls back to
    // the raw values, e.g. sharps -2 with minor 3 gives "sf=-2 mi=3".
    const char* tonic = minor <= 1 ? KeySignatureTonic(sharps, minor == 1) : nullptr;
    if (!tonic) return "sf=" + std::to_string(sharps) + " mi=" + std::to_string(minor);
    return std::string(tonic) + (minor ? " min" : " maj");
}

} // namespace

// ResetCollection sets the division again, and the measuring pass may replace it with the division
// of the first file that has a signature.
CCvMidiCollector::CCvMidiCollector(const CvCollectSeries& series) : series_(series)
{
    outDivision_ = series_.defaultDivision;
}

CCvMidiCollector::~CCvMidiCollector() = default;

void CCvMidiCollector::SetLog(std::ostream* log)
{
    // The sink is owned here. A null stream drops it, and log_ is pointed at the new sink or at
    // none.
    sink_ = log ? std::make_unique<COStreamLogSink>(*log) : nullptr;
    log_.SetSink(sink_.get());
}

// Gives the memory back between runs: assigning a fresh ByteWriter and swapping with an empty
// vector drop the capacity, which the clear() in ResetCollection keeps.
void CCvMidiCollector::FreeChannelBuffers()
{
    ClearTimeSigMap();
    for (OutTrack& t : channels_)
        t.bytes = ByteWriter();
    conductor_.bytes = ByteWriter();
    for (auto& q : queued_)
        std::vector<QueuedEvent>().swap(q);
    for (auto& b : queuedBytes_)
        b = ByteWriter();
}

// Frees the tracks first, so a result holds only the code and names. A refused output gets the
// write failure but no error text; any other nonzero code gets both.
CvCollectResult CCvMidiCollector::FinishCollection(int code)
{
    FreeChannelBuffers();
    CvCollectResult result;
    result.code = code;
    result.outputPath = outputPath_;
    result.refused = code == kOutputRefused;
    if (code != 0) result.failure = GetWriteFailure();
    if (code != 0 && !result.refused) result.errorText = ReportedErrorText(*this, code);
    return result;
}

// Looks a code up in order: CMidiFileEx's own report, then this collector's table, then the
// subclass's `own`. Returns 0 when none of them has a text for it.
int CCvMidiCollector::FormatCollectError(char* buffer, size_t size, int code, const char* className,
                                         std::span<const MidiErrorText> own)
{
    if (const int n = CMidiFileEx::ReportError(buffer, size, code)) return n;
    const char* text = FindMidiErrorText(kCvMidiCollectorErrorTexts, code);
    if (!text) text = FindMidiErrorText(own, code);
    return text ? FormatMidiError(buffer, size, className, code, text) : 0;
}

// ---- Default hooks -----------------------------------------------------------

void CCvMidiCollector::AdjustNames(std::string&, std::string&) {}
// Both counts default to every element the series marks; a subclass can measure or copy fewer.
int CCvMidiCollector::MeasuredElementCount() const
{
    return int(series_.elementMarkers.size());
}
int CCvMidiCollector::CopiedElementCount() const
{
    return int(series_.elementMarkers.size());
}
void CCvMidiCollector::AfterCvMarkers(int, int, bool) {}
void CCvMidiCollector::AfterLastElement() {}
bool CCvMidiCollector::CopiesTimeSignature() const
{
    return true;
}
int CCvMidiCollector::OnFileHeader()
{
    return kSuccess;
}
int CCvMidiCollector::OnTrackChunk()
{
    return kSuccess;
}

// ---- The run -----------------------------------------------------------------

int CCvMidiCollector::Collect(const std::filesystem::path& pickedFile)
{
    // The heading first, whatever follows: a later run knows its own log by it.
    log_.Printf("%s\n\n", series_.logHeading);
    // The output path is known only once CheckTerminator has run, so outputCheck_ runs after it
    // and before any file is read; a refusal skips every pass.
    int rc = CheckTerminator(pickedFile);
    if (rc == kSuccess && outputCheck_ && !outputCheck_(outputPath_)) rc = kOutputRefused;
    if (rc == kSuccess) {
        ResetCollection();
        // An allocation failure anywhere in the passes, not only in AllocateTracks, ends the run
        // as kCannotAllocateTrackBuffers.
        try {
            rc = MeasuringPass();
            if (rc == kSuccess) rc = AllocateTracks();
            if (rc == kSuccess) rc = CopyingPass();
            if (rc == kSuccess) rc = WriteCollectedFile();
        } catch (const std::bad_alloc&) {
            rc = kCannotAllocateTrackBuffers;
        }
    }
    // Reset whatever the run stopped on, so the callbacks do nothing until the next Collect and
    // the track memory is returned even after a failure.
    pass_ = Pass::Idle;
    m_flags = 0;
    FreeChannelBuffers();
    // The log of a collection that stopped ends with the error it stopped on.
    if (rc != kSuccess) {
        char text[128];
        if (ReportError(text, sizeof text, rc) > 0) log_.Printf("\n%s\n", text);
    }
    return rc;
}

// Step 1 and 2: the picked file must end in "<terminator>.<ext>"; the set's
// prefix is what stands before, the style name its last path component.
int CCvMidiCollector::CheckTerminator(const std::filesystem::path& pickedFile)
{
    // Example: "/s/MyStyleV11.mid" gives the tail "V11.mid", the terminator "V11", the prefix
    // "/s/MyStyle" and the style name "MyStyle".
    const std::string path = pickedFile.string();
    auto refuse = [&] {
        log_.Printf("Error: File name %s does not contain correct CV name terminator\n", path.c_str());
        return int(kBadCvFileName);
    };
    // The tail is a fixed seven characters, so a terminator matches only when it, the dot and the
    // extension fill exactly seven. A shorter path is refused at once.
    if (path.size() < kTerminatorTail) return refuse();
    const std::string_view tail = std::string_view(path).substr(path.size() - kTerminatorTail);
    const size_t dot = tail.rfind('.');
    if (dot == std::string_view::npos) return refuse();
    const std::string_view terminator = tail.substr(0, dot);
    if (std::none_of(series_.terminators.begin(), series_.terminators.end(),
                     [&](const char* t) { return equalsNoCase(t, terminator); }))
        return refuse();

    // prefix_ keeps the prefix as given; AdjustNames may change only the output base and the style
    // name.
    const std::string prefix = path.substr(0, path.size() - kTerminatorTail);
    prefix_ = prefix;
    // Only '/' separates folders here; a prefix without one is its own name.
    const size_t separator = prefix.rfind('/');
    std::string name = separator == std::string::npos ? prefix : prefix.substr(separator + 1);
    std::string outputBase = prefix;
    AdjustNames(outputBase, name);
    // An empty name, left so after AdjustNames, becomes NEWSTYLE before the conversion to
    // Windows-1252.
    if (name.empty()) name = "NEWSTYLE";
    styleName_ = utf8ToCp1252(name);
    outputPath_ = std::filesystem::path(outputBase + series_.outputSuffix);
    // A chosen output folder keeps the file name made from outputBase and the suffix but replaces
    // its folder.
    if (!outputFolder_.empty()) outputPath_ = outputFolder_ / outputPath_.filename();
    // A member that is not found leaves its slot empty; nothing here fails the run because of
    // that.
    FindCvFiles(prefix);
    return kSuccess;
}

// The members of the set: "<prefix><terminator>.mid" for every slot. Names
// are matched without regard to case (sets are made on file systems that
// ignore it); an exact match wins.
void CCvMidiCollector::FindCvFiles(const std::string& prefix)
{
    // Slots from an earlier run are cleared first, so a member that has since gone is not reused.
    for (auto& f : cvFiles_)
        f.clear();
    const size_t separator = prefix.rfind('/');
    // The folder keeps its trailing '/', and a bare prefix lists the working folder.
    const std::filesystem::path folder = separator == std::string::npos
                                             ? std::filesystem::path(".")
                                             : std::filesystem::path(prefix.substr(0, separator + 1));
    const std::string base = separator == std::string::npos ? prefix : prefix.substr(separator + 1);

    std::vector<std::string> names;
    std::error_code ec;
    // A listing error ends the scan quietly. The names read before it still count, and a slot with
    // no match stays empty.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
    }
    // Sorted, so among names that differ only in case the first in byte order wins the case-blind
    // match.
    std::sort(names.begin(), names.end());

    // Slots past the end of either the terminators or cvFiles_ are skipped, so the longer list is
    // cut to the shorter.
    for (size_t slot = 0; slot < series_.terminators.size() && slot < cvFiles_.size(); ++slot) {
        const std::string wanted = base + series_.terminators[slot] + ".mid";
        // An exact match comes first; only then a case-blind one, e.g. "mystylev11.MID" for
        // "MyStyleV11.mid".
        auto found = std::find(names.begin(), names.end(), wanted);
        if (found == names.end())
            found = std::find_if(names.begin(), names.end(),
                                 [&](const std::string& n) { return equalsNoCase(n, wanted); });
        if (found != names.end()) cvFiles_[slot] = folder / *found;
    }
}

// Step 3
void CCvMidiCollector::ResetCollection()
{
    cumulative_ = 0;
    // 500000 microseconds per quarter note is the MIDI default tempo (120 BPM). It is kept when no
    // file has a tempo in its first bar.
    tempo_ = 500000;
    tempoFound_ = false;
    element_ = cv_ = 0;
    outDivision_ = series_.defaultDivision;
    // Signature and division start at 4/4 and the series default; the measuring pass replaces them
    // with the first signature that any file has.
    fileDivision_ = series_.defaultDivision;
    outNumerator_ = 4;
    outDenominator_ = 4;
    outClocks_ = 36;
    out32nds_ = 8;
    timeSigFound_ = false;
    for (OutTrack& t : channels_)
        t = OutTrack{};
    conductor_ = OutTrack{};
    for (auto& q : queued_)
        q.clear();
    for (auto& b : queuedBytes_)
        b.clear();
    // -1 so that the writing pass's first channel search starts at channel 0.
    writeCursor_ = -1;
    ResetSeries();
}

// Step 4: every existing file once, to capture what the heads need.
int CCvMidiCollector::MeasuringPass()
{
    pass_ = Pass::Measuring;
    for (int e = 0; e < MeasuredElementCount(); ++e)
        for (int cv = 0; cv < StyleSeriesTraits::CvCountOf(e); ++cv) {
            if (!CvFileExists(e, cv)) continue;
            element_ = e;
            cv_ = cv;
            currentFile_ = cvFiles_[size_t(StyleSeriesTraits::CvSlotOf(e, cv))];
            // The division is set to 96 before each header replaces it. m_flags asks for signature
            // denominators as note values, which BeforeTimeSignature and OnMetaTime read.
            m_division = 96;
            m_flags = kDenominatorAsNote;
            const int rc = CMidiFileEx::ParseFile(currentFile_); // resets the map to one 4/4 measure
            // The first file that fails stops the pass with its code.
            if (rc) return rc;
        }
    return kSuccess;
}

bool CCvMidiCollector::IsPresent(int channel) const
{
    // A channel is present when its bit in fixedChannels is set, e.g. 0x0200 keeps channel index 9
    // (logged as channel 10), or when the measuring pass counted bytes for it. An absent channel
    // gets no track, marker or delta.
    return (series_.fixedChannels >> channel & 1) || channels_[size_t(channel)].measured != 0;
}

// Step 5. The tracks grow as needed; the reservation only saves copying.
int CCvMidiCollector::AllocateTracks()
{
    // Any std::exception from the reservation, not only bad_alloc, is turned into the allocation
    // error.
    try {
        for (int c = 0; c < 16; ++c)
            if (IsPresent(c))
                channels_[size_t(c)].bytes.reserve(size_t(channels_[size_t(c)].measured + kTrackSlack));
        conductor_.bytes.reserve(size_t(kTrackSlack));
    } catch (const std::exception&) {
        return kCannotAllocateTrackBuffers;
    }
    return kSuccess;
}

// Step 6
int CCvMidiCollector::CopyingPass()
{
    pass_ = Pass::Copying;
    // From here on the map and each event are placed in output ticks, while fileDivision_ follows
    // each file's header.
    m_division = outDivision_;
    fileDivision_ = outDivision_;
    ResetTimeSigMap();
    // The map restarts as one measure of the output signature at tick 0. An invalid signature
    // makes MeasureTicks or BeatTicks give 0, and the pass stops.
    m_map.assign(1, CTimeSigRecord{0, outNumerator_, outDenominator_});
    m_numerator = outNumerator_;
    m_denominator = outDenominator_;
    m_ticksPerMeasure = MeasureTicks(outNumerator_, outDenominator_);
    m_ticksPerBeat = BeatTicks(outDenominator_);
    if (m_ticksPerMeasure == 0 || m_ticksPerBeat == 0) return kInvalidDenominator;

    for (int e = 0; e < CopiedElementCount(); ++e) {
        element_ = e;
        cv_ = 0;
        // The heads go before element 0's markers, and WriteHeads moves every track's start one
        // bar on.
        if (e == 0) WriteHeads();
        WriteElementMarkers(e);
        for (int cv = 0; cv < StyleSeriesTraits::CvCountOf(e); ++cv) {
            cv_ = cv;
            // A missing file still takes its place: CopyMissingCv writes its markers and one
            // silent bar.
            const int rc = CvFileExists(e, cv) ? CopyFoundCv(e, cv) : CopyMissingCv(e, cv);
            if (rc) return rc;
        }
    }
    AfterLastElement();

    // Every channel track ends right after its last event, the conductor
    // with the last CV: the file lasts as long as its CVs, silent bars of the
    // last one included.
    const uint8_t end[] = {0x00, 0xFF, 0x2F, 0x00};
    // The leading 0 of end is the delta, so any rest a channel still had pending after its last
    // event is dropped.
    for (int c = 0; c < 16; ++c)
        if (IsPresent(c)) channels_[size_t(c)].bytes.bytes(end, sizeof end);
    // end + 1 skips that 0, so WriteAtPending writes the conductor's pending rest as the delta
    // instead and the conductor runs to the end of the last CV.
    WriteAtPending(conductor_, std::span<const uint8_t>(end + 1, 3));
    return kSuccess;
}

// Element 0: tempo, signature and name on the conductor, the set-up events on
// every channel track; the CVs start one bar later.
void CCvMidiCollector::WriteHeads()
{
    // The tempo's three bytes go high byte first: 500000 is written as 07 A1 20.
    const uint8_t tempo[] = {0xFF, 0x51, 0x03, uint8_t(tempo_ >> 16), uint8_t(tempo_ >> 8), uint8_t(tempo_)};
    WriteAtPending(conductor_, tempo);
    // The denominator goes out as its power of two, e.g. 8 as 3.
    const uint8_t signature[] = {0xFF,       0x58,     0x04, outNumerator_, denominatorPower(outDenominator_),
                                 outClocks_, out32nds_};
    WriteAtPending(conductor_, signature);
    WriteMarker(conductor_, "Name: " + styleName_);
    WriteConductorHeads();
    for (int c = 0; c < 16; ++c)
        if (IsPresent(c)) WriteChannelHeads(c);

    // One bar of the output signature is added to every present track and to cumulative_, so the
    // first element's markers and the first CV start a bar after the heads.
    const uint32_t bar = MeasureTicks(outNumerator_, outDenominator_);
    for (int c = 0; c < 16; ++c)
        if (IsPresent(c)) channels_[size_t(c)].pending = bar;
    conductor_.pending = bar;
    cumulative_ = bar;
}

void CCvMidiCollector::WriteElementMarkers(int element)
{
    const std::string text = series_.elementMarkers[size_t(element)];
    for (int c = 0; c < 16; ++c) {
        if (!IsPresent(c)) continue;
        log_.Printf("Channel: %02d, Delta Rest: %8ld - Inserted MARKER: %s%s\n", c + 1,
                    long(channels_[size_t(c)].pending), series_.channelMarkerPrefix, text.c_str());
        WriteChannelMarker(c, text);
    }
    log_.Printf("Tempo Track, Delta Rest: %8ld -  Inserted MARKER: %s\n", long(conductor_.pending),
                text.c_str());
    WriteMarker(conductor_, text);
}

int CCvMidiCollector::CopyFoundCv(int element, int cv)
{
    const std::string channelText = "CV: " + CvMarkerText(element, cv, false);
    for (int c = 0; c < 16; ++c) {
        if (!IsPresent(c)) continue;
        log_.Printf("Channel: %02d - Inserted MARKER: %s%s\n", c + 1, series_.channelMarkerPrefix,
                    channelText.c_str());
        WriteChannelMarker(c, channelText);
    }
    const std::string conductorText = "CV: " + CvMarkerText(element, cv, true);
    log_.Printf("Tempo Track - Inserted MARKER: %s\n", conductorText.c_str());
    WriteMarker(conductor_, conductorText);
    AfterCvMarkers(element, cv, true);

    // The CV's first measure is found in the running map at the tick where the CV starts.
    int rc = LocateTick(cumulative_);
    if (rc) return rc;
    const uint32_t startMeasure = GetLastMeasure();

    currentFile_ = cvFiles_[size_t(StyleSeriesTraits::CvSlotOf(element, cv))];
    m_flags = kDenominatorAsNote;
    fileEndMeasure_ = startMeasure;
    // Calls CMidiFile's ParseFile, not CMidiFileEx's, so the map built so far is kept and this
    // file's bars are appended to it.
    rc = CMidiFile::ParseFile(currentFile_); // the map goes on from the cumulative time
    if (rc) return rc;
    // Channel events were only queued during the parse, since several chunks may feed one channel;
    // here they are written in tick order.
    FlushQueuedEvents();

    // The CV ends with the bar of its last channel event or with the bar in
    // which its file ends, whichever is later (a note-off or an end of track
    // on a bar line counts for the bar it closes): the silent bars a CV file
    // ends with stay. A file without channel events that ends in its first
    // bar gets one bar.
    uint32_t last = startMeasure;
    // last becomes the latest bar of any channel event, and never less than the CV's start.
    for (const OutTrack& t : channels_)
        last = std::max(last, t.lastMeasure);
    // A conductor event that lies after every channel event stops the run.
    if (conductor_.lastMeasure > last) {
        const std::string name = currentFile_.string();
        log_.Printf("Error: File: %s - Found event in tempo track behind all events in channel tracks\n",
                    name.c_str());
        return kTempoTrackTooLong;
    }
    last = std::max(last, fileEndMeasure_);
    // Guards the index: a measure the map never reached cannot give an end tick.
    if (last >= m_map.size()) return kInternalMapperError;
    const CTimeSigRecord& measure = m_map[last];
    // Example: if the last measure starts at tick 1152 and is 384 ticks long, the CV ends at 1536.
    const uint64_t end = uint64_t(measure.startTick) + MeasureTicks(measure.numerator, measure.denominator);
    if (end > kMaxOutputTick) return kBadDeltaTime;
    // Each track's rest up to that end is added to its pending, counted from its last event, or
    // from the CV's start when it had none in this CV. With end 1536 and start 768, a last event
    // at 1400 adds 136 and no event adds 768.
    for (OutTrack& t : channels_)
        t.pending += uint32_t(end - std::max(t.lastTime, cumulative_));
    conductor_.pending += uint32_t(end - std::max(conductor_.lastTime, cumulative_));
    cumulative_ = uint32_t(end);

    // Measures that only an end of track reached carry nothing; the next CV
    // starts its own.
    m_map.resize(last + 1);
    // The current measure is clamped to the shortened map.
    m_curMeasure = std::min(m_curMeasure, last);
    return kSuccess;
}

int CCvMidiCollector::CopyMissingCv(int element, int cv)
{
    uint8_t numerator = 4, denominator = 4;
    // Only the first CV of an element forces 4/4: the conductor gets kForced44 and the map gets a
    // 4/4 measure at the CV's start.
    if (cv == 0) {
        WriteAtPending(conductor_, kForced44);
        const std::string file = CvFileName(element, cv);
        log_.Printf("Cumulative time: %d. Forcing tact to 4/4 at NonExistent CV MIDI File: %s\n",
                    int(cumulative_), file.c_str());
        m_pendingNumerator = 4;
        m_pendingDenominator = 4;
        int rc = LocateTick(cumulative_);
        if (rc == kSuccess) rc = ApplyTimeSignature(cumulative_);
        if (rc) return rc;
    } else {
        // A later missing CV keeps the signature the map ends with and only logs it.
        numerator = m_map.back().numerator;
        denominator = m_map.back().denominator;
        LogForcedFromFirstCv(numerator, denominator, CvFileName(element, cv));
    }

    const std::string text = "CV: CMajor";
    for (int c = 0; c < 16; ++c) {
        if (!IsPresent(c)) continue;
        log_.Printf("Channel: %02d, Delta Rest: %8ld - Inserted MARKER: %s%s - EMPTY CV!!!\n", c + 1,
                    long(channels_[size_t(c)].pending), series_.channelMarkerPrefix, text.c_str());
        WriteChannelMarker(c, text);
    }
    log_.Printf("Tempo Track - Inserted MARKER: %s - EMPTY CV!!!\n", text.c_str());
    WriteMarker(conductor_, text);
    AfterCvMarkers(element, cv, false);

    // One silent bar of that signature, checked against the output's tick limit before any track
    // moves.
    const uint32_t bar = MeasureTicks(numerator, denominator);
    if (uint64_t(cumulative_) + bar > kMaxOutputTick) return kBadDeltaTime;
    for (int c = 0; c < 16; ++c)
        if (IsPresent(c)) channels_[size_t(c)].pending += bar;
    conductor_.pending += bar;
    cumulative_ += bar;
    return kSuccess;
}

// Step 7: the conductor, then the present channels in channel order.
int CCvMidiCollector::WriteCollectedFile()
{
    // Positions are bounded, so only a length too long for its field can
    // have failed a track.
    for (const OutTrack& t : channels_)
        if (t.bytes.failed()) return kEventDataTooLong;
    // Only once every track has passed this check does the pass switch to Writing, whose OnHeader
    // and OnTrackStart hand the tracks to WriteToFile.
    if (conductor_.bytes.failed()) return kEventDataTooLong;
    pass_ = Pass::Writing;
    writeCursor_ = -1;
    return WriteToFile(outputPath_);
}

std::string CCvMidiCollector::CvFileName(int element, int cv) const
{
    return prefix_ + series_.terminators[size_t(StyleSeriesTraits::CvSlotOf(element, cv))] + ".mid";
}

// ---- Track bytes ---------------------------------------------------------------

void CCvMidiCollector::WriteAtPending(OutTrack& track, std::span<const uint8_t> bytes)
{
    // Every write spends the track's pending delta and zeroes it, so a marker written right after
    // another gets delta 0.
    track.bytes.varLen(track.pending);
    track.pending = 0;
    track.bytes.bytes(bytes);
}

void CCvMidiCollector::WriteMarker(OutTrack& track, const std::string& text)
{
    track.bytes.varLen(track.pending);
    track.pending = 0;
    track.bytes.u8(0xFF);
    track.bytes.u8(0x06);
    // Meta type 0x06 is the MIDI marker; its length goes out as a variable-length number.
    track.bytes.varLen(uint32_t(text.size()));
    track.bytes.text(text);
}

void CCvMidiCollector::WriteChannelMarker(int channel, const std::string& text)
{
    WriteMarker(channels_[size_t(channel)], series_.channelMarkerPrefix + text);
}

void CCvMidiCollector::QueueChannelEvent(int channel, std::span<const uint8_t> bytes)
{
    // A note-off on a bar line ends the bar before it: the last note of a
    // CV that sounds to the CV's end adds no bar of its own.
    uint32_t measure = GetLastMeasure();
    // A status 0x90 with velocity 0 counts as a note-off too, as MIDI allows.
    const uint8_t kind = bytes.empty() ? 0 : bytes[0] & 0xF0;
    const bool noteOff = kind == 0x80 || (kind == 0x90 && bytes.size() > 2 && bytes[2] == 0);
    // Example: a note-off at beat 0, tick 0 of measure 3 is counted in measure 2, the bar it
    // closes.
    if (noteOff && measure > 0 && GetLastBeat() == 0 && GetLastTick() == 0) --measure;
    ByteWriter& store = queuedBytes_[size_t(channel)];
    // The bytes go to a per-channel store and the queue keeps offsets into it, since the store may
    // grow and move.
    queued_[size_t(channel)].push_back(
        QueuedEvent{eventTick_, measure, uint32_t(store.size()), uint32_t(bytes.size())});
    store.bytes(bytes);
}

// The events of one file, channel by channel in time order: several track
// chunks of a file may play on one channel.
void CCvMidiCollector::FlushQueuedEvents()
{
    for (size_t c = 0; c < 16; ++c) {
        auto& events = queued_[c];
        if (events.empty()) continue;
        // stable_sort keeps events with equal ticks in the order they were queued, chunk by chunk.
        std::stable_sort(events.begin(), events.end(),
                         [](const QueuedEvent& a, const QueuedEvent& b) { return a.tick < b.tick; });
        OutTrack& track = channels_[c];
        const uint8_t* store = queuedBytes_[c].data();
        for (const QueuedEvent& e : events) {
            // The delta counts from the track's last tick in this file, which OnHeader resets to
            // 0, plus any rest still pending. After the markers at a CV's start, an event at tick
            // 96 gets delta 96.
            track.bytes.varLen(track.pending + (e.tick - track.lastTick));
            track.pending = 0;
            track.bytes.bytes(store + e.offset, e.size);
            track.lastTick = e.tick;
            // lastTime is the output tick from which CopyFoundCv measures the track's rest.
            track.lastTime = cumulative_ + e.tick;
            track.lastMeasure = e.measure;
        }
        events.clear();
        queuedBytes_[c].clear();
    }
}

void CCvMidiCollector::CopyMetaToConductor(uint8_t type, std::span<const uint8_t> data)
{
    OutTrack& t = conductor_;
    // A meta event earlier than the conductor's last one, as from a later chunk, gets delta 0
    // rather than a wrapped unsigned difference.
    t.bytes.varLen(t.pending + (eventTick_ - std::min(eventTick_, t.lastTick)));
    t.pending = 0;
    t.bytes.u8(0xFF);
    t.bytes.u8(type);
    t.bytes.varLen(uint32_t(data.size()));
    t.bytes.bytes(data);
    t.lastTick = eventTick_;
    t.lastTime = eventAbs_;
    t.lastMeasure = GetLastMeasure();
}

// ---- Positions -------------------------------------------------------------------

StyleEventPosition CCvMidiCollector::EventPosition() const
{
    return StyleEventPosition{eventAbs_, int(GetLastMeasure()), int(GetLastBeat()), int(GetLastTick())};
}

void CCvMidiCollector::LogChannelEvent(const std::string& note, const char* controllerLabel)
{
    const StyleEventPosition pos = EventPosition();
    // Channels are logged 1 to 16 from the low nibble of the status.
    const unsigned channel = unsigned(m_status & 0x0F) + 1;
    const uint8_t d1 = m_eventData[0], d2 = m_eventData[1];
    const char* tail = note.c_str();
    switch (m_status & 0xF0) {
    case 0x80:
        log_.At(pos, "Note off    | chan=%2u   | key= %-5s   | vol=%u%s\n", channel,
                GetNoteOctaveText(d1, 0).c_str(), d2, tail);
        break;
    case 0x90:
        log_.At(pos, "Note on     | chan=%2u   | key= %-5s   | vol=%u%s\n", channel,
                GetNoteOctaveText(d1, 0).c_str(), d2, tail);
        break;
    case 0xA0:
        log_.At(pos, "Key Press   | chan=%2u   | pitch= %-3u | press=%u%s\n", channel, d1, d2, tail);
        break;
    case 0xB0:
        log_.At(pos, "%-11s | chan=%2u   | contr #%-3u | value=%u%s\n", controllerLabel, channel, d1, d2,
                tail);
        break;
    case 0xC0:
        log_.At(pos, "Program     | chan=%2u   | pgm #=%u%s\n", channel, d1, tail);
        break;
    case 0xD0:
        log_.At(pos, "Poly Press  | chan=%2u   | press= %-3u%s\n", channel, d1, tail);
        break;
    // Every status not matched above, 0xE0 among them, is logged as a pitch wheel.
    default:
        log_.At(pos, "Pitch Wheel | chan=%2u   | LSB=%u MSB=%u%s\n", channel, d1, d2, tail);
        break;
    }
}

bool CCvMidiCollector::InFirstBar() const
{
    if (m_denominator == 0) return false;
    // The first bar's length comes from the file's own signature and division: 4/4 at 96 gives 384
    // and 6/8 at 96 gives 288. A zero denominator means there is no first bar.
    return uint64_t(m_trackTime) < uint64_t(m_numerator) * fileDivision_ * 4 / m_denominator;
}

// Every event is placed before its callback: in the measuring pass within its
// file, in the copying pass rescaled to the output division and moved to the
// CV's start.
int CCvMidiCollector::BeforeEvent()
{
    if (pass_ == Pass::Copying) {
        // Example: from division 480 to 96, tick 960 becomes 192 and is placed at cumulative_ +
        // 192. The division truncates.
        const uint64_t tick = uint64_t(m_trackTime) * outDivision_ / fileDivision_;
        const uint64_t abs = cumulative_ + tick;
        // A position beyond what a four-byte delta can reach stops the run.
        if (abs > kMaxOutputTick) return kBadDeltaTime;
        eventTick_ = uint32_t(tick);
        eventAbs_ = uint32_t(abs);
        return ConvertTick(eventAbs_);
    }
    // The measuring pass keeps the file's own ticks, so both tick fields hold the same value.
    eventTick_ = eventAbs_ = m_trackTime;
    return CMidiFileEx::BeforeEvent();
}

// The measuring pass keeps the file's bars (a misplaced signature is reported
// by the copying pass); the copying pass applies signatures in OnMetaTime.
int CCvMidiCollector::BeforeTimeSignature()
{
    if (pass_ != Pass::Copying) {
        const int rc = CMidiFileEx::BeforeTimeSignature();
        // A signature in the wrong place does not stop the measuring pass; the copying pass
        // reports it.
        return rc == kTimeSigWrongPlace ? int(kSuccess) : rc;
    }
    const uint8_t numerator = m_eventData[1];
    const uint8_t denominator = m_eventData[2]; // a note value (kDenominatorAsNote)
    // The copying pass rejects a zero numerator or a denominator that gives no measure or beat.
    // Otherwise it leaves the signature pending for OnMetaTime to apply.
    if (numerator == 0 || MeasureTicks(numerator, denominator) == 0 || BeatTicks(denominator) == 0)
        return kInvalidDenominator;
    m_pendingNumerator = numerator;
    m_pendingDenominator = denominator;
    return kSuccess;
}

// ---- Callbacks -------------------------------------------------------------------

int CCvMidiCollector::OnHeader()
{
    if (IsWriting()) {
        // The written file has the conductor plus one track per present channel, in the output
        // division.
        uint16_t tracks = 1;
        for (int c = 0; c < 16; ++c)
            if (IsPresent(c)) ++tracks;
        SetHeader(1, tracks, outDivision_);
        writeCursor_ = -1;
        return kSuccess;
    }
    const std::string name = currentFile_.string();
    log_.Printf("\nFile name: %s\n", name.c_str());
    log_.Printf("File size: %ld\n", long(GetBytesLeft()) + 14);
    log_.Printf("Chunk size: %ld\n", 6L);
    log_.Printf("Format: %d, Num of tracks: %d, Division: %d\n\n", m_format, m_tracks, m_division);
    // Only format 1 files can be collected; any other format stops the run.
    if (m_format != 1) {
        log_.Printf("Error: Midi file format (%d) not supported in this function\n", m_format);
        return kFormatNotSupported;
    }
    fileDivision_ = m_division;
    // In the copying pass the parser works in output ticks, and each track's last tick restarts at
    // 0 for the new file's events.
    if (pass_ == Pass::Copying) {
        m_division = outDivision_;
        for (OutTrack& t : channels_)
            t.lastTick = 0;
        conductor_.lastTick = 0;
    }
    return OnFileHeader();
}

int CCvMidiCollector::OnTrackStart()
{
    if (IsWriting()) {
        // Track 0 is the conductor; each later track takes the next present channel after
        // writeCursor_.
        if (m_trackIndex == 0) {
            RequestRawWrite(conductor_.bytes.data(), uint32_t(conductor_.bytes.size()));
            return kSuccess;
        }
        for (int c = writeCursor_ + 1; c < 16; ++c) {
            if (!IsPresent(c)) continue;
            writeCursor_ = c;
            const ByteWriter& b = channels_[size_t(c)].bytes;
            RequestRawWrite(b.data(), uint32_t(b.size()));
            return kSuccess;
        }
        // If more tracks are asked for than there are present channels, the write fails with this
        // code.
        return kCannotAllocateTrackBuffers;
    }
    log_.Printf("\n==================== Track #%d, Size %lu ====================\n\n", m_trackIndex,
                (unsigned long)GetChunkBytes());
    return OnTrackChunk();
}

int CCvMidiCollector::OnChannelEvent()
{
    switch (pass_) {
    case Pass::Measuring:
        return MeasureChannelEvent();
    case Pass::Copying:
        return CopyChannelEvent();
    default:
        return kSuccess;
    }
}

int CCvMidiCollector::OnMetaTempo()
{
    if (pass_ == Pass::Measuring) {
        // The first tempo found in the first bar of any file, in file order, becomes the output
        // tempo; later ones are ignored.
        if (!tempoFound_ && InFirstBar()) {
            tempo_ = m_eventTempo;
            tempoFound_ = true;
        }
        return kSuccess;
    }
    if (pass_ != Pass::Copying) return kSuccess;
    const StyleEventPosition pos = EventPosition();
    // BPM for the log: 500000 microseconds per quarter gives 120.
    const unsigned bpm = unsigned(60000000u / m_eventTempo);
    if (!InFirstBar()) {
        log_.At(pos, "Tempo       | BPM=%-6u| micros/quarter=%lu --- Out of first bar --- IGNORED!!!\n", bpm,
                (unsigned long)m_eventTempo);
        return kSuccess;
    }
    log_.At(pos, "Tempo       | BPM=%-6u| micros/quarter=%lu\n", bpm, (unsigned long)m_eventTempo);
    // A first-bar meta event is logged from every track but copied only from the first.
    if (InFirstTrack()) CopyMetaToConductor(0x51, std::span<const uint8_t>(m_eventData + 1, 3));
    return kSuccess;
}

int CCvMidiCollector::OnMetaKeySig()
{
    if (pass_ != Pass::Copying) return kSuccess;
    const StyleEventPosition pos = EventPosition();
    const std::string key = keySignatureText(int8_t(m_eventData[1]), m_eventData[2]);
    if (!InFirstBar()) {
        log_.At(pos, "Key sig     | %s     | --- Out of first bar --- IGNORED!!!\n", key.c_str());
        return kSuccess;
    }
    log_.At(pos, "Key sig     | %s     |\n", key.c_str());
    if (InFirstTrack()) CopyMetaToConductor(0x59, std::span<const uint8_t>(m_eventData + 1, 2));
    return kSuccess;
}

int CCvMidiCollector::OnMetaPort()
{
    if (pass_ != Pass::Copying) return kSuccess;
    const StyleEventPosition pos = EventPosition();
    if (!InFirstBar()) {
        log_.At(pos, "Port Number | Port Number = %u --- Out of first bar --- IGNORED!!!\n",
                unsigned(m_eventData[1]));
        return kSuccess;
    }
    log_.At(pos, "Port Number | Port Number = %u\n", unsigned(m_eventData[1]));
    if (InFirstTrack()) CopyMetaToConductor(0x21, std::span<const uint8_t>(m_eventData + 1, 1));
    return kSuccess;
}

int CCvMidiCollector::OnMetaChan()
{
    if (pass_ != Pass::Copying) return kSuccess;
    const StyleEventPosition pos = EventPosition();
    if (!InFirstBar()) {
        log_.At(pos, "Chan Number | Chan Number = %u --- Out of first bar --- IGNORED!!!\n",
                unsigned(m_eventData[1]));
        return kSuccess;
    }
    log_.At(pos, "Chan Number | Chan Number = %u\n", unsigned(m_eventData[1]));
    if (InFirstTrack()) CopyMetaToConductor(0x20, std::span<const uint8_t>(m_eventData + 1, 1));
    return kSuccess;
}

int CCvMidiCollector::OnMetaTime()
{
    const uint8_t numerator = m_eventData[1];
    const uint8_t denominator = m_eventData[2]; // a note value (kDenominatorAsNote)
    const uint8_t clocks = m_eventData[3];
    const uint8_t n32 = m_eventData[4];
    if (pass_ == Pass::Measuring) {
        // The first signature of any measured file sets the output's signature and also its
        // division, taken from that file.
        if (!timeSigFound_) {
            timeSigFound_ = true;
            outNumerator_ = numerator;
            outDenominator_ = denominator;
            outClocks_ = clocks;
            out32nds_ = n32;
            outDivision_ = fileDivision_;
        }
        return kSuccess;
    }
    if (pass_ != Pass::Copying) return kSuccess;
    const StyleEventPosition pos = EventPosition();
    // Every track's signature sets the bars; only the first track's is copied.
    const bool changes = numerator != m_numerator || denominator != m_denominator;
    // A changed signature is set in the map at the event's output tick; a misplaced one is logged
    // and stops the run.
    if (changes) {
        const int rc = ApplyTimeSignature(eventAbs_);
        if (rc == kTimeSigWrongPlace)
            log_.At(pos,
                    "ERROR: Time sig out of right place    | %2d/%-7lu| MIDI-clocks/click=%u | "
                    "32nds/quarter=%u\n",
                    numerator, (unsigned long)denominator, clocks, n32);
        if (rc) return rc;
    }
    // Signatures from other tracks, or every signature when the subclass declines them, are only
    // logged.
    if (!InFirstTrack() || !CopiesTimeSignature()) {
        log_.At(pos, "Time sig    | %2d/%-7lu| MIDI-clocks/click=%u | 32nds/quarter=%u --- IGNORED\n",
                numerator, (unsigned long)denominator, clocks, n32);
        return kSuccess;
    }
    log_.At(pos, "Time sig    | %2d/%-7lu| MIDI-clocks/click=%u | 32nds/quarter=%u\n", numerator,
            (unsigned long)denominator, clocks, n32);
    // Written with the note value turned back into its power of two, e.g. 8 as 3.
    const uint8_t data[] = {numerator, denominatorPower(denominator), clocks, n32};
    CopyMetaToConductor(0x58, data);
    return kSuccess;
}

// The bar in which a CV file ends: an end of track on a bar line closes the
// bar before it.
int CCvMidiCollector::OnMetaEndOfTrack()
{
    if (pass_ != Pass::Copying) return kSuccess;
    uint32_t measure = GetLastMeasure();
    // An end of track on a bar line counts for the bar it closes, and the latest across the file's
    // tracks is kept for CopyFoundCv.
    if (measure > 0 && GetLastBeat() == 0 && GetLastTick() == 0) --measure;
    fileEndMeasure_ = std::max(fileEndMeasure_, measure);
    return kSuccess;
}

int CCvMidiCollector::OnMetaText()
{
    // Text events are copied only from the first track, and only in the copying pass.
    if (pass_ != Pass::Copying || !InFirstTrack()) return kSuccess;
    const uint32_t length = GetEventBytes();
    const StyleEventPosition pos = EventPosition();
    if (!InFirstBar()) {
        log_.At(pos, "Variable length META TEXT event| len=%-6lu| --- Out of first bar --- IGNORED!!!\n",
                (unsigned long)length);
        return kSuccess;
    }
    // A text longer than kMaxCopiedMetaLength is neither read nor copied, and no log line records
    // it.
    if (length > kMaxCopiedMetaLength) return kSuccess;
    uint8_t text[kMaxCopiedMetaLength];
    const int rc = ReadBytes(text, length);
    if (rc) return rc;
    log_.At(pos, "Variable length META TEXT event| len=%-6lu|\n", (unsigned long)length);
    CopyMetaToConductor(m_status, std::span<const uint8_t>(text, length));
    return kSuccess;
}

} // namespace zib
