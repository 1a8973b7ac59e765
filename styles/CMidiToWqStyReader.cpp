/*
 * Reads a MIDI image in two passes for the Wq style converter and importer. BeginRun resets the
 * counts and the pass-1 findings. RunCollectPass parses with m_pass at kPassCollect: the callbacks
 * log each event, check the time signatures, follow the highest and closed measures and the start
 * tempo, and pass channel events to the subclass's CollectChannelEvent. RunConvertPass parses
 * again and sends each channel event to the builder chosen by BuilderFor. Note-ons wait in
 * per-track pending lists until a note-off of the same key pairs them. EndRun writes the log's end
 * lines.
 */
#include "styles/CMidiToWqStyReader.h"

#include <algorithm>

#include "styles/CWqStyleData.h"
#include "styles/StyleSeriesTraits.h"

namespace zib {

// The base reader gets only the four codes it reports itself; m_codes keeps the whole table for
// the denominator and channel failures found in this layer.
CMidiToWqStyReader::CMidiToWqStyReader(const Codes& codes)
    : CMidiToStyleReader(RunCodes{codes.formatNotSupported, codes.divisionNotSupported, codes.fatalParsingErrors,
                                  codes.fatalConversionErrors}),
      m_codes(codes)
{
}

CMidiToWqStyReader::~CMidiToWqStyReader() = default;

// Run

void CMidiToWqStyReader::BeginRun(std::ostream* log, int ignoreFlags)
{
    OpenLog(log);
    // Every run starts from zero counts and default findings, so a second run on the same object
    // inherits no headers, measures or tempo from the first.
    m_errors = m_warnings = 0;
    m_pass = kPassCollect;
    m_headers.fill(WqTrackHeader{});
    m_highestMeasure = 0;
    m_highestClosedMeasure = -1;
    // 120 stays the style's tempo when no tempo event lies at the start of the first chunk.
    m_tempo = 120;
    m_imageSize = 0;
    m_ignoreFlags = ignoreFlags;
    for (auto& pending : m_pending)
        pending.clear();
}

int CMidiToWqStyReader::RunCollectPass(const uint8_t* image, uint32_t size)
{
    m_pass = kPassCollect;
    // A null image is recorded with size 0.
    m_imageSize = image ? size : 0;
    return ParseMemory(image, size);
}

int CMidiToWqStyReader::RunConvertPass(const uint8_t* image, uint32_t size)
{
    m_pass = kPassConvert;
    // Pending lists are emptied so pass 2 pairs only its own note-ons.
    for (auto& pending : m_pending)
        pending.clear();
    // Each track's bank starts from the bank LSB that pass 1 stored in its header, so a program
    // change before any controller 32 of pass 2 still gets that bank.
    for (int t = 0; t < kTracks; ++t)
        m_currentBank[size_t(t)] = m_headers[size_t(t)].bankLsb;
    int rc = ParseMemory(image, size);
    // Notes still sounding at the end of the file are closed here, after the parse, whatever code
    // it returned.
    FlushPendingNotes();
    return rc;
}

void CMidiToWqStyReader::Absorb(const CWqPatternBuilder& builder)
{
    if (!builder.LogText().empty()) m_log.Printf("%s", builder.LogText().c_str());
    m_errors += builder.Errors();
    m_warnings += builder.Warnings();
}

void CMidiToWqStyReader::EndRun(int result)
{
    // An error is added only when StopsOnUncountedError holds for the result, so codes that stop
    // on errors already counted are not counted twice.
    if (StopsOnUncountedError(result)) ++m_errors;
    CloseLog(ErrorCount(), WarningCount());
}

int CMidiToWqStyReader::CollectText(const StyleEventPosition&, uint8_t, std::span<const uint8_t>)
{
    // The base layer has no use for text events; the converter overrides this to run the style
    // commands.
    return kSuccess;
}

// Measures

int CMidiToWqStyReader::TimeSigCodeAt(int measure) const
{
    // The code comes from the numerator and denominator in force at the measure; a negative code
    // is one a Wq style cannot hold.
    return CWqPatternBuilder::TimeSigCode(GetNumeratorAtMeasure(uint32_t(measure)),
                                          GetDenominatorAtMeasure(uint32_t(measure)));
}

bool CMidiToWqStyReader::LastBarIsSparse(uint32_t latestTick, int lastMeasure) const
{
    // Only the file's highest measure can be sparse, and only when no event closed it on its bar
    // line.
    if (lastMeasure != m_highestMeasure || m_highestClosedMeasure >= lastMeasure) return false;
    // The window is a tenth of the division, e.g. 48 ticks at 480 PPQN: a latest tick at most 48
    // ticks past the bar's start makes the bar sparse. 64-bit math keeps the sum from wrapping.
    return uint64_t(latestTick) <= uint64_t(GetMeasureStartTick(uint32_t(lastMeasure))) + GetDivision() / 10;
}

// Reading callbacks

int CMidiToWqStyReader::OnTrackStart()
{
    // Pass 1 logs a banner per chunk; pass 2 closes notes left open by the chunk before.
    if (m_pass == kPassCollect)
        m_log.TrackBanner(GetTrackIndex());
    else
        FlushPendingNotes(); // notes pair inside their track chunk
    return kSuccess;
}

int CMidiToWqStyReader::BeforeEvent()
{
    int rc = CMidiFileEx::BeforeEvent();
    if (rc == kSuccess && m_pass == kPassCollect) {
        // An end of track or a note-off on a bar line ends the bar before it.
        int measure = int(m_curMeasure);
        const uint8_t kind = m_status & 0xF0;
        // Status 0xFF, a note-off or a note-on with velocity 0 can close the bar before it.
        const bool closes = m_status == 0xFF || kind == 0x80 || (kind == 0x90 && m_eventData[1] == 0);
        // Example: such an event at measure 4, beat 0, tick 0 closes measure 3, so
        // m_highestClosedMeasure becomes at least 3, and the event counts for measure 3 in
        // m_highestMeasure, not 4.
        if (closes && measure > 0 && GetLastBeat() == 0 && GetLastTick() == 0) {
            --measure;
            m_highestClosedMeasure = std::max(m_highestClosedMeasure, measure);
        }
        m_highestMeasure = std::max(m_highestMeasure, measure);
    }
    return rc;
}

// Only the first track chunk's time signatures make the measures; each must
// be one a Wq style can hold.
int CMidiToWqStyReader::BeforeTimeSignature()
{
    // Time signatures of later chunks return at once, without the check and without the base
    // handling.
    if (GetTrackIndex() != 0) return kSuccess;
    int numerator = m_eventData[1];
    int power = m_eventData[2];
    // Powers 2, 3 and 4 give 4, 8 and 16; any other power, e.g. 1 for half notes, gives 0 and the
    // denominator message.
    int denominator = power >= 2 && power <= 4 ? 1 << power : 0;
    if (denominator == 0 || CWqPatternBuilder::TimeSigCode(numerator, denominator) < 0) {
        // Only pass 1 writes the message, placed at the event's tick; pass 2 returns the same code
        // silently.
        if (m_pass == kPassCollect) {
            ConvertTick(GetTrackTime());
            if (denominator == 0)
                m_log.At(Position(), "Error: Tact Denominator is not supported by DASK wq-series styles\n");
            else
                m_log.At(Position(),
                         "Error: Time signature %d/%d is not supported by DASK wq-series styles\n", numerator,
                         denominator);
        }
        return m_codes.denominatorNotSupported;
    }
    return CMidiFileEx::BeforeTimeSignature();
}

int CMidiToWqStyReader::ApplyTimeSignature(uint32_t t)
{
    int rc = CMidiFileEx::ApplyTimeSignature(t);
    // A signature off its place is logged once, in pass 1, with its own bytes; the base's code is
    // returned in both passes.
    if (rc == kTimeSigWrongPlace && m_pass == kPassCollect) {
        ConvertTick(t);
        m_log.TimeSigWrongPlace(Position(), m_eventData[1], 1ul << m_eventData[2], m_eventData[3],
                                m_eventData[4]);
    }
    return rc;
}

// The style's tempo: whole beats per minute, rounded, of a tempo event at
// the start of the first track chunk.
int CMidiToWqStyReader::OnMetaTempo()
{
    const int rc = CMidiToStyleReader::OnMetaTempo();
    if (m_pass == kPassCollect && GetTrackIndex() == 0 && Position().IsFileStart())
        m_tempo = int((60000000u + m_eventTempo / 2) / m_eventTempo);
    return rc;
}

int CMidiToWqStyReader::OnMetaText()
{
    // Text events matter only in pass 1.
    if (m_pass != kPassCollect) return kSuccess;
    std::vector<uint8_t> text(GetEventBytes());
    int rc = ReadBytes(text.data(), uint32_t(text.size()));
    if (rc) return rc;
    // The meta type in m_status goes with the bytes, so the subclass can tell the kinds of text
    // apart.
    return CollectText(Position(), m_status, text);
}

int CMidiToWqStyReader::OnMetaEndOfTrack()
{
    if (m_pass == kPassCollect) m_log.EndOfTrack(Position());
    return kSuccess;
}

int CMidiToWqStyReader::OnChannelEvent()
{
    // Channel events of the first chunk are skipped unless m_channelEventsInFirstChunk is set.
    if (GetTrackIndex() == 0 && !m_channelEventsInFirstChunk) return kSuccess;
    StyleEventPosition pos = Position();
    // Channels are counted from 1 here; TrackOfChannel gives a negative track for a channel with
    // no Wq track.
    int channel = (m_status & 0x0F) + 1;
    int track = WqStyleSeries().TrackOfChannel(channel);
    if (m_pass == kPassCollect) {
        if (m_log.IsOpen()) LogChannelEvent(pos);
        // In pass 1 an unmapped channel stops the run; in pass 2 its events are simply dropped.
        if (track < 0) {
            m_log.At(pos, "Error: Cannot convert MIDI channel: %d to arr track.\n", channel);
            return m_codes.channelNotMapped;
        }
        return CollectChannelEvent(track, pos);
    }
    if (track >= 0) ConvertChannelEvent(track, pos);
    return kSuccess;
}

void CMidiToWqStyReader::LogChannelEvent(const StyleEventPosition& pos)
{
    unsigned channel = (m_status & 0x0F) + 1u;
    uint8_t d1 = m_eventData[0], d2 = m_eventData[1];
    switch (m_status & 0xF0) {
    case 0x90:
        // Only sounding note-ons are logged; note-offs and zero-velocity note-ons get no line.
        if (d2 > 0) m_log.NoteOn(pos, CWqStyleData::GetNoteName(d1), d2, int(channel));
        break;
    case 0xA0:
        m_log.KeyPress(pos, channel, d1, d2);
        break;
    case 0xB0:
        m_log.Controller(pos, channel, d1, d2);
        break;
    case 0xC0:
        m_log.Program(pos, channel, d1);
        break;
    case 0xD0:
        m_log.ChanPress(pos, channel, d1);
        break;
    case 0xE0:
        m_log.PitchWheel(pos, channel, d1, d2);
        break;
    default:
        break;
    }
}

// Pass 2: each event goes to the builder of its CV; notes are paired on
// their track, oldest note-on of the key first.
void CMidiToWqStyReader::ConvertChannelEvent(int track, const StyleEventPosition& pos)
{
    uint8_t kind = m_status & 0xF0, d1 = m_eventData[0], d2 = m_eventData[1];
    int channel = (m_status & 0x0F) + 1;
    // The bank LSB is taken before dispatch and becomes the high byte of later program words: bank
    // 2 with program 5 gives 0x0205. The controller itself still reaches AddController below.
    if (kind == 0xB0 && d1 == 32) m_currentBank[size_t(track)] = d2; // the bank of later program changes
    // Note-offs never go through BuilderFor here; they close the builder that got their note-on.
    if (kind == 0x80 || (kind == 0x90 && d2 == 0)) {
        ResolveNoteOff(track, pos, d1, d2);
        return;
    }
    CWqPatternBuilder* builder = BuilderFor(track, pos.measure);
    // An event for which BuilderFor gives no builder is dropped.
    if (!builder) return;
    switch (kind) {
    case 0x90:
        if (builder->Log().IsOpen()) builder->Log().NoteOn(pos, CWqStyleData::GetNoteName(d1), d2, channel);
        // The handle and builder are stored with the key so the note-off reaches the builder that
        // started the note, even when the note-off lies in a later CV's measure.
        m_pending[size_t(track)].push_back(PendingNote{d1, builder->NoteOn(pos, d1, d2), builder});
        break;
    case 0xA0:
        builder->AddKeyPressure(pos, d1, d2);
        break;
    case 0xB0:
        builder->AddController(pos, d1, d2);
        break;
    case 0xC0:
        builder->AddProgram(pos, d1, uint16_t(m_currentBank[size_t(track)] << 8 | d1));
        break;
    case 0xD0:
        builder->AddChannelPressure(pos, d1);
        break;
    case 0xE0:
        builder->AddPitchWheel(pos, d1, d2);
        break;
    default:
        break;
    }
}

void CMidiToWqStyReader::ResolveNoteOff(int track, const StyleEventPosition& pos, uint8_t key,
                                        uint8_t velocity)
{
    auto& pending = m_pending[size_t(track)];
    // The search from the front finds the oldest pending note of the key: two note-ons of key 60
    // and one note-off close the first.
    auto it =
        std::find_if(pending.begin(), pending.end(), [&](const PendingNote& n) { return n.key == key; });
    if (it != pending.end()) {
        it->builder->NoteOff(it->handle, &pos, velocity);
        pending.erase(it);
        return;
    }
    // A note-off on the CV's first tick ends a note of the bar before.
    CWqPatternBuilder* builder = BuilderFor(track, pos.measure);
    // An unpaired note-off later than the builder's start tick is passed on as a note-off without
    // note-on; one with no builder or on the start tick is dropped.
    if (builder && pos.absTick > builder->StartTick()) builder->NoteOffWithoutNoteOn(pos, key, velocity);
}

void CMidiToWqStyReader::FlushPendingNotes()
{
    for (auto& pending : m_pending) {
        for (const PendingNote& n : pending)
            n.builder->NoteOff(n.handle, nullptr, 0);
        pending.clear();
    }
}

} // namespace zib
