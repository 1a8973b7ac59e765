/*
 * Converts a Standard MIDI File image between format 0 and format 1 by running the CMidiFile
 * engine twice over the input and once in write mode. Read first parses only the header to check
 * format and track count. It then parses again, with the callbacks storing every channel, sysex
 * and meta event except end of track as a CMidiNode, and sorts them by absolute time. BuildTracks
 * encodes the sorted events as one merged track, or as a main track plus one track per channel,
 * measuring every buffer before filling it. WriteImage then runs the writer: OnHeader sets the
 * header, and OnTrackStart hands each filled buffer over as a raw track chunk.
 */
#include "midi/CMidiFileParser.h"

#include "midi/DaskMidiId.h"
#include "midi/MidiErrorText.h"
#include "midi/MidiEventKind.h"
#include "midi/MidiVarLen.h"

#include <algorithm>
#include <new>

namespace zib {

namespace {

// Codes of this layer, numbered above those of CMidiFile; ReportError looks here only for codes
// the base does not know.
constexpr MidiErrorText kMidiFileParserErrorTexts[] = {
    {100, "Application defined error code"},  {101, "Midi format determined"},
    {102, "Midi format not supported"},       {103, "Cannot allocate data for event array"},
    {104, "Last midi track not finished"},    {105, "Cannot allocate channel buffer"},
    {106, "Max track number limit exceeded"},
};

// Meta event 0x2F with length 0, which Encode appends to each output track; the input's own
// end-of-track events are never stored.
constexpr uint8_t kEndOfTrack[] = {0xFF, 0x2F, 0x00};
constexpr size_t kTrackBuffers = 17; // the main track, then channels 1-16

} // namespace

CMidiFileParser::CMidiFileParser() = default;

CMidiFileParser::~CMidiFileParser() = default;

int CMidiFileParser::ReportError(char* buffer, size_t size, int code)
{
    // The base formats its own codes first and returns their nonzero length; a code in neither
    // table gives 0.
    if (const int n = CMidiFile::ReportError(buffer, size, code)) return n;
    const char* text = FindMidiErrorText(kMidiFileParserErrorTexts, code);
    return text ? FormatMidiError(buffer, size, "CMidiFile", code, text) : 0;
}

void CMidiFileParser::Reset()
{
    // Frees the stored events and all 17 track buffers; m_writeCursor and m_trackEnded are left
    // for OnHeader and Read to set.
    m_events.clear();
    m_mainBuffer.Free();
    for (auto& b : m_channelBuffers)
        b.Free();
    m_outputTracks = 0;
    m_inputEnd = 0;
}

// ---- Conversions -----------------------------------------------------------

int CMidiFileParser::GetConvertedSize(const uint8_t* image, uint32_t size, uint32_t& outSize, bool makerSysex)
{
    outSize = 0;
    m_makerSysex = makerSysex;
    int rc = Read(image, size);
    // The direction follows the input, because m_format still holds the input format after Read:
    // format 1 is merged into one track, and format 0 is split per channel.
    const bool merge = m_format == 1;
    if (rc == kSuccess) rc = BuildTracks(merge);
    if (rc == kSuccess) outSize = ImageSize();
    // Events and buffers are freed whatever the result.
    Reset();
    return rc;
}

int CMidiFileParser::ConvertFormat(const uint8_t* image, uint32_t size, uint8_t* out, uint32_t capacity,
                                   bool makerSysex)
{
    m_makerSysex = makerSysex;
    int rc = Read(image, size);
    const bool merge = m_format == 1;
    if (rc == kSuccess) rc = BuildTracks(merge);
    if (rc == kSuccess) rc = WriteImage(merge ? ConvertMode::Merged : ConvertMode::PerChannel, out, capacity);
    Reset();
    return rc;
}

int CMidiFileParser::ParseFormat0(const uint8_t* image, uint32_t size, uint32_t& outSize)
{
    outSize = 0;
    m_makerSysex = false;
    int rc = Read(image, size);
    if (rc == kSuccess) rc = BuildTracks(true);
    // Unlike the conversions, a success keeps the events and the merged track buffer in place;
    // only a failure frees them.
    if (rc == kSuccess)
        outSize = ImageSize();
    else
        Reset();
    return rc;
}

int CMidiFileParser::ConvertToFormat0(const uint8_t* image, uint32_t size, uint8_t* out, uint32_t capacity)
{
    return WriteFormat0(ConvertMode::Merged, image, size, out, capacity);
}

int CMidiFileParser::ConvertToFormat0Division384(const uint8_t* image, uint32_t size, uint8_t* out,
                                                 uint32_t capacity)
{
    return WriteFormat0(ConvertMode::OneTrack384, image, size, out, capacity);
}

int CMidiFileParser::WriteFormat0(ConvertMode mode, const uint8_t* image, uint32_t size, uint8_t* out,
                                  uint32_t capacity)
{
    m_makerSysex = false;
    int rc = Read(image, size);
    if (rc == kSuccess) rc = BuildTracks(true);
    if (rc == kSuccess) rc = WriteImage(mode, out, capacity);
    if (rc != kSuccess) Reset();
    return rc;
}

// Reads the header, then every event, and sorts the events by time (equal
// times in the order read).
int CMidiFileParser::Read(const uint8_t* image, uint32_t size)
{
    Reset();
    // A filter index past the end of QeTrackChannelTable is refused before parsing, since
    // OnChannelEvent indexes the table with it.
    if (m_trackFilter != kAllTracks && m_trackFilter >= std::size(QeTrackChannelTable))
        return kApplicationDefined;
    // Clearing the flags leaves kDeltaTimes off, so m_eventTime holds absolute track ticks, which
    // the sort and Encode's deltas rely on.
    m_flags = 0;
    int rc;
    try {
        // First pass: OnHeader returns kFormatDetermined, which stops the parse right after the
        // header; that code counts as success here, and any other failure is returned.
        m_mode = ConvertMode::HeaderOnly;
        rc = ParseMemory(image, size);
        if (rc != kSuccess && rc != kFormatDetermined) return rc;
        m_mode = ConvertMode::Read;
        // OnTrackStart demands that the previous track ended; starting at 1 lets the first track
        // chunk through.
        m_trackEnded = 1;
        rc = ParseMemory(image, size);
    } catch (const std::bad_alloc&) {
        // The callbacks allocate a node per event; running out of memory ends with code 103 and
        // freed state.
        rc = kCannotAllocateEvents;
    }
    if (rc != kSuccess) {
        Reset();
        return rc;
    }
    // Records the read order, which is track by track, before sorting.
    for (size_t i = 0; i < m_events.size(); ++i)
        m_events[i]->index = uint32_t(i);
    // Stable sort: at equal times events keep their read order, so an event of track 0 at tick 480
    // stays before one of track 1 at tick 480.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const auto& a, const auto& b) { return a->time < b->time; });
    return kSuccess;
}

// A maker system-exclusive message for a channel track: data DaskMidiId 0x3F 0x78,
// and the channel (below 16) in data byte 6; -1 for any other event.
int CMidiFileParser::MakerSysExChannel(const CMidiNode& e) const
{
    // e.data starts with the 0xF0 status byte, so the length field begins at offset 1.
    if (!m_makerSysex || e.status != 0xF0 || e.length < 2 || e.data.size() < e.length) return -1;
    uint32_t count = 0;
    const uint32_t length = ReadMidiVarLen(e.data.data() + 1, e.length - 1, count);
    // The declared length must be at least 6 and those six bytes must lie inside the stored data.
    // Example: F0 07, the three identifying bytes, two more bytes, then 05 give count 1, length 7
    // and channel 5, which Encode routes to buffer 6.
    if (count == 0 || length < 6 || 1 + count + 6 > e.length) return -1;
    const uint8_t* d = e.data.data() + 1 + count;
    if (d[0] != DaskMidiId || d[1] != 0x3F || d[2] != 0x78 || d[5] >= 16) return -1;
    return d[5];
}

// Encodes the sorted events as track bytes: one merged track, or the main
// track and one per channel. Measures first, then writes into buffers of
// exactly the measured sizes.
int CMidiFileParser::BuildTracks(bool merge)
{
    try {
        // The first pass only counts bytes per buffer; each buffer is then allocated at its
        // counted size and the second pass fills it.
        std::array<uint32_t, kTrackBuffers> sizes{};
        int rc = Encode(merge, &sizes);
        if (rc) return rc;
        if (!m_mainBuffer.Allocate(sizes[0])) return kCannotAllocateBuffer;
        for (size_t c = 0; c < 16; ++c)
            if (!m_channelBuffers[c].Allocate(sizes[c + 1])) return kCannotAllocateBuffer;
        return Encode(merge, nullptr);
    } catch (const std::bad_alloc&) {
        return kCannotAllocateBuffer;
    }
}

// Encodes the sorted events as track bytes: one merged track, or the main
// track and one per channel, each with its own deltas and running status.
// With `sizes` only the byte counts are added up.
int CMidiFileParser::Encode(bool merge, std::array<uint32_t, 17>* sizes)
{
    // Each output track keeps its own previous time and status; index 0 is the main track and
    // index c+1 is channel c.
    std::array<uint32_t, kTrackBuffers> previousTime{};
    std::array<uint8_t, kTrackBuffers> previousStatus{};
    std::array<CMidiByteBuffer*, kTrackBuffers> buffers{};
    buffers[0] = &m_mainBuffer;
    for (size_t c = 0; c < 16; ++c)
        buffers[c + 1] = &m_channelBuffers[c];
    bool overflow = false;
    // In the measuring pass only the sizes grow; in the writing pass an Append failure is
    // remembered and reported as code 105 after all events.
    auto emit = [&](size_t b, const uint8_t* bytes, uint32_t n) {
        if (sizes)
            (*sizes)[b] += n;
        else if (buffers[b]->Append(bytes, n) < 0)
            overflow = true;
    };
    auto used = [&](size_t b) { return sizes ? (*sizes)[b] != 0 : buffers[b]->GetLength() != 0; };
    // The delta is taken from the previous event of the same output track, so sorted input never
    // goes backwards; a result of 0 from WriteMidiVarLen fails with kBadDeltaTime. Example: events
    // at 100 and 580 give delta 480, encoded as 83 60.
    auto emitDelta = [&](size_t b, uint32_t time, CMidiNode* e) {
        uint8_t tmp[4];
        const int n = WriteMidiVarLen(time - previousTime[b], tmp);
        if (n == 0) return false;
        previousTime[b] = time;
        if (e) {
            std::copy(tmp, tmp + n, e->deltaBytes);
            e->deltaSize = uint8_t(n);
        }
        emit(b, tmp, uint32_t(n));
        return true;
    };

    for (auto& ep : m_events) {
        CMidiNode& e = *ep;
        size_t b = 0;
        // Merged output puts everything in buffer 0. Split output sends channel events to their
        // channel's buffer, maker sysex to the buffer of the channel it names, and every other
        // event to the main track.
        if (!merge) {
            if (isChannelStatus(e.status))
                b = (e.status & 0x0F) + 1u;
            else if (const int channel = MakerSysExChannel(e); channel >= 0)
                b = size_t(channel) + 1;
        }
        if (!emitDelta(b, e.time, &e)) return kBadDeltaTime;
        // Channel events drop a repeated status (not before a first data byte
        // with bit 7 set, which would read as a status); sysex and meta events
        // carry their status, length and data as read.
        if (isChannelStatus(e.status) && (e.status != previousStatus[b] || (e.length && (e.data[0] & 0x80))))
            emit(b, &e.status, 1);
        emit(b, e.data.data(), e.length);
        // Also updated for sysex and meta events, so the next channel event on that track writes
        // its status again.
        previousStatus[b] = e.status;
    }

    // Exactly one end of track per track, right after its last event (delta
    // 0), or for the main track where the input ends when its length is kept;
    // the main track always has one.
    for (size_t b = 0; b < kTrackBuffers; ++b) {
        // Channel tracks without events get no chunk; the main track is written even when empty.
        if (b != 0 && !used(b)) continue;
        // m_inputEnd is the latest end-of-track time of any input track; the max keeps the end
        // from falling before the main track's last event.
        const uint32_t end =
            b == 0 && m_keepInputEnd ? std::max(previousTime[b], m_inputEnd) : previousTime[b];
        if (!emitDelta(b, end, nullptr)) return kBadDeltaTime;
        emit(b, kEndOfTrack, sizeof kEndOfTrack);
    }
    return overflow ? int(kCannotAllocateBuffer) : int(kSuccess);
}

uint32_t CMidiFileParser::ImageSize() const
{
    // 14 bytes for the MThd chunk (id, length, six data bytes), plus an 8-byte id-and-length
    // header per track chunk; channel tracks count only when nonempty, and the total is clamped to
    // 32 bits.
    uint64_t total = 14 + 8 + uint64_t(m_mainBuffer.GetLength());
    for (const auto& b : m_channelBuffers)
        if (b.GetLength()) total += 8 + uint64_t(b.GetLength());
    return uint32_t(std::min<uint64_t>(total, UINT32_MAX));
}

int CMidiFileParser::WriteImage(ConvertMode mode, uint8_t* out, uint32_t capacity)
{
    m_mode = mode;
    // Track count for the header: the main track plus each nonempty channel buffer in PerChannel
    // mode, otherwise just one.
    m_outputTracks = 1;
    if (mode == ConvertMode::PerChannel)
        for (const auto& b : m_channelBuffers)
            if (b.GetLength()) ++m_outputTracks;
    // Clears option bits left over from reading before WriteToMemory sets its write mode.
    m_flags = 0;
    return WriteToMemory(out, capacity);
}

// ---- Callbacks -------------------------------------------------------------

int CMidiFileParser::OnHeader()
{
    if (IsWriting()) {
        // Restarts OnTrackStart's scan of the channel buffers at channel 0 for this write.
        m_writeCursor = -1;
        switch (m_mode) {
        case ConvertMode::PerChannel:
            SetHeader(1, m_outputTracks, m_division);
            break;
        case ConvertMode::OneTrack384:
            SetHeader(0, 1, 384); // the division of the Qe style world; the ticks stay as they are
            break;
        default:
            SetHeader(0, 1, m_division);
            break;
        }
        return kSuccess;
    }
    // Checked in both reading passes; in the HeaderOnly pass the kFormatDetermined result stops
    // the parse, and Read treats that code as success.
    if (m_tracks > kMaxInputTracks) return kMaxTrackLimitExceeded;
    if (m_format > 1) return kFormatNotSupportedConv;
    return m_mode == ConvertMode::HeaderOnly ? int(kFormatDetermined) : int(kSuccess);
}

int CMidiFileParser::OnTrackStart()
{
    if (IsWriting()) {
        if (m_trackIndex == 0) {
            // The first track chunk is always the main buffer, copied as it is.
            RequestRawWrite(m_mainBuffer.GetData(), m_mainBuffer.GetLength());
            return kSuccess;
        }
        // Each later track takes the next nonempty channel buffer after the last one used, in
        // channel order; asking for a track beyond them fails with code 105.
        for (int c = m_writeCursor + 1; c < 16; ++c) {
            const CMidiByteBuffer& b = m_channelBuffers[size_t(c)];
            if (b.GetLength()) {
                m_writeCursor = c;
                RequestRawWrite(b.GetData(), b.GetLength());
                return kSuccess;
            }
        }
        return kCannotAllocateBuffer;
    }
    // Reading: a track chunk may only start after the previous one reached its end-of-track event.
    if (!m_trackEnded) return kLastTrackNotFinished;
    m_trackEnded = 0;
    return kSuccess;
}

int CMidiFileParser::OnChannelEvent()
{
    if (IsWriting()) return kSuccess;
    uint8_t status = m_status;
    const uint8_t channel = status & 0x0F;
    // With a filter set, events on other channels are dropped without an error.
    if (m_trackFilter != kAllTracks && channel != QeTrackChannelTable[m_trackFilter]) return kSuccess;
    const uint8_t kind = status & 0xF0;
    // With the option set, note-on and note-off on channel nibble 10 move to nibble 9; other kinds
    // stay on nibble 10.
    if (m_percussionOnDrums && channel == 10 && (kind == 0x80 || kind == 0x90)) status = uint8_t(kind | 9);
    auto e = std::make_unique<CMidiNode>();
    e->time = m_eventTime;
    e->status = status;
    // 0xC0-0xDF (for example 0xC5 & 0xE0 = 0xC0) carry one data byte; every other channel status
    // carries two.
    e->SetData(m_eventData, (status & 0xE0) == 0xC0 ? 1 : 2);
    m_events.push_back(std::move(e));
    return kSuccess;
}

int CMidiFileParser::StoreRaw()
{
    // The node keeps the event exactly as in the source, status and length included, so Encode
    // copies it without rebuilding its length field.
    const auto raw = GetEventRawBytes();
    auto e = std::make_unique<CMidiNode>();
    e->time = m_eventTime;
    e->status = raw.empty() ? 0xFF : raw[0];
    e->SetData(raw.data(), uint32_t(raw.size()));
    m_events.push_back(std::move(e));
    return kSuccess;
}

int CMidiFileParser::OnSysEx()
{
    // In write mode nothing is stored; the tracks come from the raw buffers.
    return IsWriting() ? int(kSuccess) : StoreRaw();
}
int CMidiFileParser::OnMetaSeqNum()
{
    return IsWriting() ? int(kSuccess) : StoreRaw();
}
int CMidiFileParser::OnMetaTempo()
{
    return StoreRaw();
}
int CMidiFileParser::OnMetaSMPTE()
{
    return StoreRaw();
}
int CMidiFileParser::OnMetaTime()
{
    return StoreRaw();
}
int CMidiFileParser::OnMetaKeySig()
{
    return StoreRaw();
}
int CMidiFileParser::OnMetaPort()
{
    return StoreRaw();
}
int CMidiFileParser::OnMetaChan()
{
    return StoreRaw();
}
int CMidiFileParser::OnMetaText()
{
    return StoreRaw();
}

int CMidiFileParser::OnMetaEndOfTrack()
{
    // Only the time is kept, not the event: Encode writes new end-of-track events and may place
    // the main one at this latest input end.
    m_inputEnd = std::max(m_inputEnd, m_eventTime);
    m_trackEnded = 1;
    // Bytes left in the chunk beyond the end-of-track event make the track invalid.
    if (GetChunkBytes() > GetEventBytes()) return kBadMTrkChunk;
    return kSuccess;
}

} // namespace zib
