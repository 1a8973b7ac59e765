/*
 * Reads and writes Standard MIDI Files through overridable Before and On hooks. Parsing takes a
 * memory image or a whole file loaded into memory. It checks the MThd header, then walks every
 * chunk, decodes MTrk events into a shared event buffer (m_status, m_eventData, m_eventTempo,
 * m_eventTime) and calls the hooks for each event. The first nonzero code stops the walk and is
 * returned. Writing runs the other way: OnHeader may set the header through SetHeader, then for
 * each track OnChannelEvent fills the same buffer one event at a time, and WriteEvent encodes it
 * into a ByteWriter until an end-of-track meta. From OnTrackStart, a hook can instead request that
 * a track body be moved as raw bytes.
 */
#include "midi/CMidiFile.h"

#include "midi/MidiErrorText.h"
#include "midi/MidiVarLen.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zib {

namespace {

// Each code's text is used by ReportError. A code not listed here makes ReportError write nothing
// and return 0.
constexpr MidiErrorText kMidiFileErrorTexts[] = {
    {0, "Success"},
    {1, "Not expected chunk ID"},
    {2, "Bad read/write flag"},
    {3, "Bad MThd chunk"},
    {4, "Bad MTrk chunk"},
    {5, "Bad I/O flag"},
    {6, "Bad read/write number of bytes"},
    {7, "File open failed"},
    {8, "Reading past end of file"},
    {9, "Seek past end of file"},
    {10, "Seek pre begining of file"},
    {11, "Bad number for read/write operation"},
    {12, "Seek operation failed"},
    {13, "Missing MThd chunk"},
    {14, "Unexpected chunk header"},
    {15, "Invalid event data"},
    {16, "Invalid event code"},
    {17, "Bad meta event len"},
    {18, "MIDI Format not supported"},
    {19, "Invalid number of tracks"},
    {20, "Invalid tact denominator"},
    {21, "MIDI data corrupted"},
    {22, "Bad ftell() operation"},
    {23, "Bad event delta time"},
    {24, "Event data too long"},
};

// Largest file image handled (the size fields are 32 bits wide).
constexpr uint32_t kMaxImageSize = std::numeric_limits<uint32_t>::max();

// Data length of the fixed-length meta types; 0 for the others.
uint32_t fixedMetaLength(uint8_t type)
{
    // These are the data lengths the MIDI file standard fixes for sequence number, channel prefix,
    // port, tempo, SMPTE offset, time signature and key signature. DecodeMeta refuses any other
    // length for these types with kBadMetaEventLen.
    switch (type) {
    case 0x00:
        return 2;
    case 0x20:
        return 1;
    case 0x21:
        return 1;
    case 0x51:
        return 3;
    case 0x54:
        return 5;
    case 0x58:
        return 4;
    case 0x59:
        return 2;
    default:
        return 0;
    }
}

bool isTextMeta(uint8_t type)
{
    // Events of these types go to OnMetaText with their data still in the source. The hook can
    // read that data before SkipToEventEnd moves past it.
    return (type >= 0x01 && type <= 0x09) || type == 0x7F;
}

// Power of two of a note-value denominator (2 ... 128), or -1.
int denominatorPower(uint8_t noteValue)
{
    // For example, 8 gives 3 and 6 gives -1. A value of 1 (power 0) is also -1, so the writer
    // refuses it.
    for (int p = 1; p <= 7; ++p)
        if (noteValue == (1 << p)) return p;
    return -1;
}

} // namespace

CMidiFile::CMidiFile() = default;

CMidiFile::~CMidiFile() = default;

int CMidiFile::ReportError(char* buffer, size_t size, int code)
{
    const char* text = FindMidiErrorText(kMidiFileErrorTexts, code);
    return text ? FormatMidiError(buffer, size, "CMidiFile", code, text) : 0;
}

// Only stores the three header fields. WriteAll calls OnHeader before it checks and writes them,
// so a subclass can call this from OnHeader.
void CMidiFile::SetHeader(uint16_t format, uint16_t tracks, uint16_t division)
{
    m_format = format;
    m_tracks = tracks;
    m_division = division;
}

// ---- Reading ---------------------------------------------------------------

int CMidiFile::ParseMemory(const uint8_t* image, uint32_t size)
{
    // Clearing kWriteMode lets a parse follow a write on the same object. A null image is treated
    // as an empty source, and its parse ends with kReadPastEnd.
    m_mode = IoMode::Memory;
    m_image = image;
    m_imageSize = image ? size : 0;
    m_flags &= uint16_t(~kWriteMode);
    return Parse();
}

int CMidiFile::ParseFile(const std::filesystem::path& path)
{
    m_mode = IoMode::File;
    m_fileName = path;
    m_flags &= uint16_t(~kWriteMode);
    return Parse();
}

int CMidiFile::Parse()
{
    if (m_flags & kWriteMode) return kBadReadWriteFlag;
    // A track index of -1 together with a chunk id of 0 is what lets ReadChunkHeader recognise the
    // first chunk.
    m_trackIndex = -1;
    m_rawRequest = false;
    m_runningStatus = 0;
    m_trackTime = 0;
    m_chunkId = 0;
    ClearEventBuffer();

    int rc = OpenSource();
    if (rc == kSuccess) rc = RunChunks();

    // The named file's image lives only while it is parsed.
    if (m_mode == IoMode::File) m_fileImage = FileBytes{};
    // The cursor pointed into the freed file image, so it is reset straight away. Until the next
    // parse, GetEventRawBytes then returns an empty span.
    m_in = ByteCursor();
    m_chunkEnd = m_eventStart = m_eventEnd = 0;
    return rc;
}

int CMidiFile::OpenSource()
{
    switch (m_mode) {
    case IoMode::File:
        // The whole file is read at once, up to kMaxImageSize bytes. An open failure becomes
        // kFileOpenFailed, and every other read error becomes kBadByteCount.
        switch (readWholeFile(m_fileName, m_fileImage, kMaxImageSize)) {
        case FileIoError::None:
            break;
        case FileIoError::OpenFailed:
            return kFileOpenFailed;
        default:
            return kBadByteCount;
        }
        m_in = ByteCursor(m_fileImage.data.get(), m_fileImage.size);
        return kSuccess;
    case IoMode::Memory:
        m_in = ByteCursor(m_image, m_imageSize);
        return kSuccess;
    default:
        return kBadIoFlag;
    }
}

// Chunk loop: "MThd" first, then track chunks and any other chunks until the
// source is used up.
int CMidiFile::RunChunks()
{
    uint32_t length = 0;
    // Whatever does not begin with "MThd" is no MIDI file; a header that
    // begins so but is cut short or of another length is a damaged one.
    if (ByteCursor ahead = m_in; ahead.has(4) && ahead.u32be() != kChunkMThd) return kMissingMThd;
    // The check above peeks on a copy of the cursor, so the real position stays at the chunk
    // start. A source shorter than 4 bytes passes that check and then fails in ReadChunkHeader
    // with kReadPastEnd.
    int rc = ReadChunkHeader(length);
    if (rc) return rc;
    // An MThd chunk of any length other than 6, for example 7, gives kBadMThdChunk, even when the
    // rest of the file is well formed.
    if (length != 6) return kBadMThdChunk;
    uint16_t format = 0, tracks = 0, division = 0;
    if ((rc = ReadU16(format)) || (rc = ReadU16(tracks)) || (rc = ReadU16(division))) return rc;
    m_format = format;
    m_tracks = tracks;
    m_division = division;
    // The hooks see the header fields already stored. The seek afterwards skips any header bytes
    // the hooks left unread.
    if ((rc = BeforeHeader())) return rc;
    if ((rc = OnHeader())) return rc;
    m_in.seek(m_chunkEnd);

    while (m_in.remaining() > 0) {
        if ((rc = ReadChunkHeader(length))) return rc;
        // A second MThd anywhere after the first ends the parse with kUnexpectedChunkHeader.
        if (m_chunkId == kChunkMThd) return kUnexpectedChunkHeader;
        if (m_chunkId == kChunkMTrk) {
            ++m_trackIndex;
            m_trackTime = 0;
            m_runningStatus = 0;
            if ((rc = BeforeTrack())) return rc;
            if ((rc = OnTrackStart())) return rc;
            // A raw read requested by OnTrackStart copies the whole chunk body into the caller's
            // buffer and does not decode it. The request's size must equal the chunk length:
            // asking for 100 bytes from a 120-byte chunk returns kBadMTrkChunk.
            if (m_rawRequest) {
                m_rawRequest = false;
                if (m_rawSize != length || (m_rawTarget == nullptr && length != 0)) return kBadMTrkChunk;
                if ((rc = ReadBytes(m_rawTarget, length))) return rc;
            } else if ((rc = DecodeTrack())) {
                return rc;
            }
        } else if ((rc = OnUnknownChunk())) {
            return rc;
        }
        // Skips unknown chunks, and any bytes a hook or the decoder left in the chunk.
        m_in.seek(m_chunkEnd);
    }
    return kSuccess;
}

// A chunk's ID and length. A chunk header cut short by the end of the
// source, or a length that runs past it, is reported by what the chunk was
// to be: the file header, a track, or bytes that are no chunk at all (the
// first chunk's own failures before its ID is known stay past-the-end reads).
int CMidiFile::ReadChunkHeader(uint32_t& length)
{
    // Before the chunk length is known, the chunk end is set to the end of the source. The
    // ReadBytes checks for the ID and length therefore stop only at the end of the source.
    m_chunkEnd = m_in.size();
    m_eventStart = m_eventEnd = m_in.pos();
    const bool first = m_trackIndex < 0 && m_chunkId == 0;
    uint32_t id = 0;
    int rc = ReadU32(id);
    // A cut-off ID is reported as kNotExpectedChunkId for every chunk after the first. For the
    // first chunk it stays kReadPastEnd.
    if (rc) return first ? rc : int(kNotExpectedChunkId);
    m_chunkId = id;
    // For example, a track chunk that claims 500 bytes when 200 remain gives kBadMTrkChunk. A
    // later MThd that is cut short gives kUnexpectedChunkHeader.
    if (ReadU32(length) != kSuccess || length > m_in.remaining()) {
        switch (id) {
        case kChunkMThd:
            return first ? kBadMThdChunk : kUnexpectedChunkHeader;
        case kChunkMTrk:
            return kBadMTrkChunk;
        default:
            return kNotExpectedChunkId;
        }
    }
    m_chunkEnd = m_in.pos() + length;
    m_eventStart = m_eventEnd = m_in.pos();
    return kSuccess;
}

int CMidiFile::DecodeTrack()
{
    // Decoding continues until the chunk end. An end-of-track meta does not stop the loop, so any
    // events after it are still decoded and passed to the hooks.
    while (m_in.pos() < m_chunkEnd) {
        const int rc = DecodeEvent();
        if (rc) return rc;
    }
    return kSuccess;
}

// One event: delta, status (or running status), data; then its callback.
int CMidiFile::DecodeEvent()
{
    m_eventStart = m_eventEnd = m_in.pos();
    uint32_t delta = 0;
    int rc = ReadVarLen(delta);
    if (rc) return rc;
    // With kDeltaTimes the buffer holds the delta. Otherwise it holds the absolute track time,
    // which ReadVarLen has already advanced by the delta.
    m_eventTime = (m_flags & kDeltaTimes) ? delta : m_trackTime;
    std::memset(m_eventData, 0, sizeof m_eventData);
    m_eventTempo = 0;
    m_eventStart = m_eventEnd = m_in.pos();
    // A delta that is the last thing in the chunk, with no status byte after it, is reported as a
    // damaged track.
    if (m_in.pos() >= m_chunkEnd) return kBadMTrkChunk;

    const uint8_t first = m_in.peek();
    if (first == 0xF0 || first == 0xF7) {
        m_in.skip(1);
        // kInSysEx is set by F0 and stays set until the next channel event clears it. An F7 event
        // leaves the flag as it is.
        if (first == 0xF0) m_flags |= kInSysEx;
        uint32_t length = 0;
        if ((rc = ReadLength(length))) return rc;
        // The data must fit in the rest of the chunk. m_eventEnd marks where the data ends, so
        // OnSysEx can read it and SkipToEventEnd passes over whatever the hook leaves.
        if (length > m_chunkEnd - m_in.pos()) return kBadMTrkChunk;
        m_eventEnd = m_in.pos() + length;
        m_status = first;
        if ((rc = BeforeEvent()) || (rc = OnSysEx())) return rc;
        return SkipToEventEnd();
    }
    if (first == 0xFF) {
        m_in.skip(1);
        return DecodeMeta();
    }
    // The remaining system codes (F1 to FE, apart from F7) cannot start an event in a file.
    if (first > 0xF0) return kInvalidEventCode;

    // Channel event; a data byte in status position repeats the running status.
    m_flags &= uint16_t(~kInSysEx);
    // For example, after 90 3C 64, the bytes 3E 64 form a second note-on with status 90. A data
    // byte in status position with no channel status earlier in the track is refused.
    if (first < 0x80) {
        if (m_runningStatus == 0) return kInvalidEventCode;
        m_status = m_runningStatus;
    } else {
        m_status = first;
        m_in.skip(1);
    }
    // Data bytes are taken as they are, even with bit 7 set: files in the wild
    // carry such values (a controller value 0xEE) and stay readable; whoever
    // looks a data byte up in a table bounds it.
    if ((rc = ReadByte(m_eventData[0]))) return rc;
    // C0 to DF (program change and channel pressure) carry one data byte. The second slot is set
    // to FF, a value no other channel event gets there from these reads.
    if ((m_status & 0xE0) == 0xC0) {
        m_eventData[1] = 0xFF;
    } else {
        if ((rc = ReadByte(m_eventData[1]))) return rc;
    }
    m_eventEnd = m_in.pos();
    if ((rc = BeforeEvent()) || (rc = OnChannelEvent())) return rc;
    // Running status is set only once the hooks succeed. SysEx and meta events never change it, so
    // a channel event after a meta can still use the status from before the meta.
    m_runningStatus = m_status;
    return SkipToEventEnd();
}

int CMidiFile::DecodeMeta()
{
    uint8_t type = 0;
    uint32_t length = 0;
    int rc = ReadByte(type);
    if (rc == kSuccess) rc = ReadLength(length);
    if (rc) return rc;
    if (length > m_chunkEnd - m_in.pos()) return kBadMTrkChunk;
    m_eventEnd = m_in.pos() + length;
    m_status = type;

    if (const uint32_t fixed = fixedMetaLength(type)) {
        if (length != fixed) return kBadMetaEventLen;
        // m_eventData[0] holds the length and the data starts at m_eventData[1], so a tempo's
        // three bytes occupy slots 1 to 3.
        m_eventData[0] = uint8_t(length);
        if ((rc = ReadBytes(m_eventData + 1, length))) return rc;
        int (CMidiFile::*slot)() = nullptr;
        switch (type) {
        case 0x00:
            slot = &CMidiFile::OnMetaSeqNum;
            break;
        case 0x20:
            slot = &CMidiFile::OnMetaChan;
            break;
        case 0x21:
            slot = &CMidiFile::OnMetaPort;
            break;
        case 0x54:
            slot = &CMidiFile::OnMetaSMPTE;
            break;
        case 0x59:
            slot = &CMidiFile::OnMetaKeySig;
            break;
        case 0x51: {
            m_eventTempo =
                (uint32_t(m_eventData[1]) << 16) | (uint32_t(m_eventData[2]) << 8) | m_eventData[3];
            // For example, the bytes 07 A1 20 give 500000 microseconds per quarter note, and
            // 60000000 / 500000 = 120 is stored in m_eventData[5]. A tempo of zero is refused
            // before this division.
            if (m_eventTempo == 0) return kInvalidEventData;
            m_eventData[5] = uint8_t(60000000u / m_eventTempo);
            slot = &CMidiFile::OnMetaTempo;
            break;
        }
        case 0x58: {
            // The file stores the denominator as a power of two. With kDenominatorAsNote the
            // buffer gets the note value instead, so 2 becomes 4. Powers outside 1 to 7 are
            // refused.
            if (m_flags & kDenominatorAsNote) {
                if (m_eventData[2] < 1 || m_eventData[2] > 7) return kInvalidDenominator;
                m_eventData[2] = uint8_t(1u << m_eventData[2]);
            }
            if ((rc = BeforeTimeSignature())) return rc;
            slot = &CMidiFile::OnMetaTime;
            break;
        }
        }
        // The switch sets slot for each of the seven types that fixedMetaLength gives a length, so
        // this call always has a target.
        if ((rc = BeforeEvent()) || (rc = (this->*slot)())) return rc;
        return SkipToEventEnd();
    }
    if (isTextMeta(type)) {
        if ((rc = BeforeEvent()) || (rc = OnMetaText())) return rc;
        return SkipToEventEnd();
    }
    if (type == 0x2F) {
        // End of track reports status FF. The other metas report their type in m_status.
        m_status = 0xFF;
        if ((rc = BeforeEvent()) || (rc = OnMetaEndOfTrack())) return rc;
        return SkipToEventEnd();
    }
    // Other meta types are skipped.
    return SkipToEventEnd();
}

int CMidiFile::SkipToEventEnd()
{
    // The cursor only moves forward here. If a hook read past m_eventEnd, the position stays where
    // the hook left it.
    if (m_in.pos() < m_eventEnd && !m_in.seek(m_eventEnd)) return kSeekFailed;
    return kSuccess;
}

// A variable-length number inside the current chunk, not added to the time.
int CMidiFile::ReadLength(uint32_t& value)
{
    // The common case, all four bytes a number may take inside the chunk
    if (!(m_flags & kWriteMode) && m_in.pos() + 4 <= m_chunkEnd && m_in.has(4)) {
        // The fast path reads from memory once four bytes are known to lie inside the chunk. The
        // byte-by-byte path goes through ReadBytes, so a number cut off at the chunk or source end
        // gets that function's error code. Both paths stop after four bytes: 81 80 80 80 05 gives
        // 0x200000 and leaves 05 as the next byte.
        const uint8_t* p = m_in.here();
        value = 0;
        size_t n = 0;
        while (n < 4) {
            value = (value << 7) | (p[n] & 0x7F);
            if (!(p[n++] & 0x80)) break;
        }
        m_in.skip(n);
        return kSuccess;
    }
    value = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b = 0;
        const int rc = ReadByte(b);
        if (rc) return rc;
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) break;
    }
    return kSuccess;
}

int CMidiFile::ReadBytes(uint8_t* buffer, uint32_t n)
{
    // The check order decides the code: a read past the source is kReadPastEnd even inside a
    // chunk, and a read inside the source but past the chunk end is kBadMTrkChunk. A read of zero
    // bytes succeeds even with a null buffer.
    if (m_flags & kWriteMode) return kBadReadWriteFlag;
    if (m_mode != IoMode::File && m_mode != IoMode::Memory) return kBadIoFlag;
    if (n > m_in.remaining()) return kReadPastEnd;
    if (m_in.pos() + n > m_chunkEnd) return kBadMTrkChunk;
    if (n == 0) return kSuccess;
    if (buffer == nullptr) return kBadNumber;
    const auto bytes = m_in.bytes(n);
    std::memcpy(buffer, bytes.data(), n);
    return kSuccess;
}

int CMidiFile::Skip(int64_t n)
{
    if (m_flags & kWriteMode) return kBadReadWriteFlag;
    if (m_mode != IoMode::File && m_mode != IoMode::Memory) return kBadIoFlag;
    if (n < 0) {
        // Only the start of the source limits a backward skip, so it may leave the current chunk
        // and event.
        if (uint64_t(-n) > m_in.pos()) return kSeekBeforeBegin;
        m_in.seek(m_in.pos() - size_t(-n));
        return kSuccess;
    }
    if (uint64_t(n) > m_in.remaining()) return kSeekPastEnd;
    // A forward skip must stay inside both the source and the current chunk, and the source check
    // comes first.
    if (m_in.pos() + size_t(n) > m_chunkEnd) return kBadMTrkChunk;
    m_in.skip(size_t(n));
    return kSuccess;
}

int CMidiFile::ReadU32(uint32_t& value)
{
    uint8_t b[4];
    const int rc = ReadBytes(b, 4);
    // If the read fails, the output is set to 0 and never holds a partial value.
    value = rc ? 0 : (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    return rc;
}

int CMidiFile::ReadU16(uint16_t& value)
{
    uint8_t b[2];
    const int rc = ReadBytes(b, 2);
    value = rc ? 0 : uint16_t((b[0] << 8) | b[1]);
    return rc;
}

int CMidiFile::ReadTempo(uint32_t& value)
{
    uint8_t b[3];
    const int rc = ReadBytes(b, 3);
    value = rc ? 0 : (uint32_t(b[0]) << 16) | (uint32_t(b[1]) << 8) | b[2];
    return rc;
}

// A delta: at most 4 bytes, the fourth ends it whatever its top bit.
int CMidiFile::ReadVarLen(uint32_t& value)
{
    const int rc = ReadLength(value);
    if (rc) return rc;
    // A track time past 2^32 cannot be told from an early one: the file is corrupted.
    if (value > std::numeric_limits<uint32_t>::max() - m_trackTime) return kDataCorrupted;
    m_trackTime += value;
    return kSuccess;
}

uint32_t CMidiFile::GetBytesLeft() const
{
    return uint32_t(m_in.remaining());
}

uint32_t CMidiFile::GetChunkBytes() const
{
    // Both counters return 0 once the cursor is at or past the end they measure. They never go
    // negative.
    return m_in.pos() < m_chunkEnd ? uint32_t(m_chunkEnd - m_in.pos()) : 0;
}

uint32_t CMidiFile::GetEventBytes() const
{
    return m_in.pos() < m_eventEnd ? uint32_t(m_eventEnd - m_in.pos()) : 0;
}

std::span<const uint8_t> CMidiFile::GetEventRawBytes() const
{
    // The span is empty when no source is open, for example after Parse has returned, or when the
    // event bounds do not lie inside the source.
    if (m_in.data() == nullptr || m_eventEnd < m_eventStart || m_eventEnd > m_in.size()) return {};
    return std::span<const uint8_t>(m_in.data() + m_eventStart, m_eventEnd - m_eventStart);
}

void CMidiFile::RequestRawRead(uint8_t* target, uint32_t size)
{
    // Each request keeps only one direction's pointer, and a second request replaces the first.
    // The next track in RunChunks or WriteTrack consumes the request.
    m_rawRequest = true;
    m_rawTarget = target;
    m_rawSource = nullptr;
    m_rawSize = size;
}

void CMidiFile::RequestRawWrite(const uint8_t* source, uint32_t size)
{
    m_rawRequest = true;
    m_rawSource = source;
    m_rawTarget = nullptr;
    m_rawSize = size;
}

// ---- Writing ---------------------------------------------------------------

int CMidiFile::WriteToFile(const std::filesystem::path& path)
{
    m_flags |= kWriteMode;
    m_mode = IoMode::File;
    m_fileName = path;
    // The whole file is built in memory first, up to INT32_MAX bytes, and is written to disk only
    // when WriteAll succeeds. An encoding error therefore never reaches the path.
    ByteWriter out{size_t(std::numeric_limits<int32_t>::max())};
    m_writeFailure = {};
    int rc = WriteAll(out);
    if (rc == kSuccess) {
        switch (writeFileAtomically(path, out.bytes(), m_writeFailure)) {
        case FileIoError::None:
            break;
        case FileIoError::OpenFailed:
            rc = kFileOpenFailed;
            break;
        default:
            rc = kBadByteCount;
            break;
        }
    }
    return rc;
}

int CMidiFile::WriteToMemory(uint8_t* buffer, uint32_t capacity)
{
    m_flags |= kWriteMode;
    m_mode = IoMode::Memory;
    // A null buffer gives a capacity of 0. The buffer is written only after WriteAll succeeds, so
    // a failed write leaves it as it was.
    ByteWriter out(buffer ? capacity : 0);
    const int rc = WriteAll(out);
    if (rc == kSuccess && out.size()) std::memcpy(buffer, out.data(), out.size());
    return rc;
}

void CMidiFile::ClearEventBuffer()
{
    m_eventTime = 0;
    m_status = 0;
    std::memset(m_eventData, 0, sizeof m_eventData);
    m_eventTempo = 0;
    m_eventPayload = {};
}

int CMidiFile::WriteAll(ByteWriter& out)
{
    m_out = &out;
    m_bytesWritten = 0;
    m_trackIndex = -1;
    m_pendingDelta = 0;
    // Clears m_out on every return path, early errors included, so the object never keeps a
    // pointer to this function's writer.
    struct Release {
        CMidiFile* self;
        ~Release() { self->m_out = nullptr; }
    } release{this};

    if (!(m_flags & kWriteMode)) return kBadReadWriteFlag;
    if (m_mode != IoMode::File && m_mode != IoMode::Memory) return kBadIoFlag;
    int rc = OnHeader();
    if (rc) return rc;
    // OnHeader runs before these checks, so it can still set the format and track count. Only
    // formats 0 and 1 with at least one track are written.
    if (m_format > 1) return kFormatNotSupported;
    if (m_tracks == 0) return kInvalidTrackCount;

    out.u32be(kChunkMThd);
    out.u32be(6);
    out.u16be(m_format);
    out.u16be(m_tracks);
    out.u16be(m_division);
    if (out.failed()) return kBadByteCount;

    // The track count comes from the header, and each WriteTrack call must see its hooks end their
    // track.
    for (int t = 0; t < m_tracks; ++t)
        if ((rc = WriteTrack(out))) return rc;
    m_bytesWritten = uint32_t(out.size());
    return kSuccess;
}

int CMidiFile::WriteTrack(ByteWriter& out)
{
    ++m_trackIndex;
    m_trackTime = 0;
    // FF as the running status means no channel status has been written yet, so the track's first
    // channel event always writes its status byte.
    m_runningStatus = 0xFF;
    m_status = 0xFF;
    m_pendingDelta = 0;
    const size_t mark = out.size();
    out.u32be(kChunkMTrk);
    // This is a length placeholder, patched at mark + 4 once the body size is known. For example,
    // a body of 20 bytes gives 00 00 00 14.
    out.u32be(0);
    if (out.failed()) return kBadByteCount;

    ClearEventBuffer();
    int rc = OnTrackStart();
    if (rc) return rc;
    if (m_rawRequest) {
        m_rawRequest = false;
        if (m_rawSource == nullptr && m_rawSize != 0) return kBadNumber;
        if (m_rawSize && !out.bytes(m_rawSource, m_rawSize)) return kBadByteCount;
        ClearEventBuffer();
        // After the raw bytes, OnChannelEvent is called once with a cleared buffer, and no event
        // from that call is written.
        if ((rc = OnChannelEvent())) return rc;
    } else {
        ClearEventBuffer();
        // Every track that is not raw starts with a sequence-number meta. Its two bytes come from
        // m_eventData[1] and [2] after OnMetaSeqNum, and they are 00 00 if the hook sets nothing.
        if ((rc = OnMetaSeqNum())) return rc;
        if ((rc = WriteDelta(out))) return rc;
        const uint8_t seq[] = {0xFF, 0x00, 0x02, m_eventData[1], m_eventData[2]};
        out.bytes(seq, sizeof seq);
        m_runningStatus = 0xFF;
        bool ended = false;
        // The loop ends only when WriteEvent writes an end-of-track meta or a hook or writer step
        // returns an error code.
        while (!ended) {
            if (out.failed()) return kBadByteCount;
            ClearEventBuffer();
            if ((rc = OnChannelEvent())) return rc;
            if ((rc = WriteEvent(out, ended))) return rc;
        }
    }
    if (out.failed()) return kBadByteCount;
    const size_t chunkBytes = out.size() - mark - 8;
    if (chunkBytes > std::numeric_limits<uint32_t>::max()) return kBadByteCount;
    out.patchU32be(mark + 4, uint32_t(chunkBytes));
    m_bytesWritten = uint32_t(out.size());
    return out.failed() ? kBadByteCount : kSuccess;
}

int CMidiFile::WriteDelta(ByteWriter& out)
{
    uint64_t delta;
    if (m_flags & kDeltaTimes) {
        // With kDeltaTimes, m_eventTime is a delta, and it is added to any deltas carried over
        // from events that were not written. Otherwise m_eventTime is an absolute time that must
        // not go back: at track time 480, event time 600 writes a delta of 120, while event time
        // 400 gives kBadDeltaTime.
        delta = uint64_t(m_eventTime) + m_pendingDelta;
        if (delta >= kMidiVarLenLimit || delta > std::numeric_limits<uint32_t>::max() - m_trackTime)
            return kBadDeltaTime;
        m_trackTime += uint32_t(delta);
    } else {
        if (m_eventTime < m_trackTime) return kBadDeltaTime;
        delta = m_eventTime - m_trackTime;
        if (delta >= kMidiVarLenLimit) return kBadDeltaTime;
        m_trackTime = m_eventTime;
    }
    m_pendingDelta = 0;
    out.varLen(uint32_t(delta));
    return out.failed() ? kBadByteCount : kSuccess;
}

// Writes the event in the buffer by its status; `ended` after end of track.
int CMidiFile::WriteEvent(ByteWriter& out, bool& ended)
{
    const uint8_t status = m_status;
    const uint8_t* d = m_eventData;
    if (status < 0x80) return kInvalidEventCode;
    if (status == 0xF4 || status == 0xF5) {
        // Not written at all; a delta of it carries over to the next event
        // (dropping it would move every later event earlier).
        if (m_flags & kDeltaTimes) m_pendingDelta += m_eventTime;
        m_runningStatus = status;
        return kSuccess;
    }

    // Check what cannot be written before any byte goes out.
    const bool sysex = status == 0xF0 || status == 0xF7;
    const bool meta = status == 0xFF;
    const uint8_t type = d[0];
    uint8_t denominator = d[2];
    uint32_t tempo = m_eventTempo;
    // SysEx and variable-length metas take their data from m_eventPayload. Its size must fit a
    // variable-length number below kMidiVarLenLimit.
    if ((sysex || (meta && !fixedMetaLength(type) && type != 0x2F)) &&
        m_eventPayload.size() >= kMidiVarLenLimit)
        return kEventDataTooLong;
    if (meta && type == 0x51) {
        // With kTempoInBpm the buffer holds beats per minute, so 120 becomes 60000000 / 120 =
        // 500000 microseconds. Zero, or a value wider than 24 bits, is refused before any byte
        // goes out.
        if (m_flags & kTempoInBpm) tempo = tempo ? 60000000u / tempo : 0;
        if (tempo == 0 || tempo > 0xFFFFFF) return kInvalidEventData;
    }
    if (meta && type == 0x58 && (m_flags & kDenominatorAsNote)) {
        const int p = denominatorPower(denominator);
        // For example, note value 8 is written as power 3. A value that is not a power of two from
        // 2 to 128 is refused.
        if (p < 0) return kInvalidDenominator;
        denominator = uint8_t(p);
    }

    int rc = WriteDelta(out);
    if (rc) return rc;
    // With running status, two note-ons 90 3C 64 and 90 3E 64 in a row write the second one as
    // just 3E 64.
    if (status < 0xF0) {
        // A first data byte with bit 7 set would read back as a status byte:
        // such an event always carries its status.
        if (status != m_runningStatus || (d[0] & 0x80)) out.u8(status);
        out.u8(d[0]);
        if ((status & 0xE0) != 0xC0) out.u8(d[1]);
    } else if (sysex) {
        out.u8(status);
        out.varLen(uint32_t(m_eventPayload.size()));
        out.bytes(m_eventPayload);
    } else if (status == 0xF1 || status == 0xF3) {
        // System common and realtime codes are written inside an F7 escape: a song select F3 05
        // becomes F7 02 F3 05.
        const uint8_t b[] = {0xF7, 0x02, status, d[0]};
        out.bytes(b, sizeof b);
    } else if (status == 0xF2) {
        const uint8_t b[] = {0xF7, 0x03, status, d[0], d[1]};
        out.bytes(b, sizeof b);
    } else if (!meta) {
        const uint8_t b[] = {0xF7, 0x01, status};
        out.bytes(b, sizeof b);
    } else {
        switch (type) {
        case 0x00: {
            const uint8_t b[] = {0xFF, 0x00, 0x02, d[1], d[2]};
            out.bytes(b, sizeof b);
            break;
        }
        case 0x20:
        case 0x21: {
            const uint8_t b[] = {0xFF, type, 0x01, d[1]};
            out.bytes(b, sizeof b);
            break;
        }
        case 0x2F: {
            const uint8_t b[] = {0xFF, 0x2F, 0x00};
            out.bytes(b, sizeof b);
            ended = true;
            break;
        }
        case 0x51: {
            const uint8_t b[] = {0xFF, 0x51, 0x03, uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo)};
            out.bytes(b, sizeof b);
            break;
        }
        case 0x54: {
            const uint8_t b[] = {0xFF, 0x54, 0x05, d[1], d[2], d[3], d[4], d[5]};
            out.bytes(b, sizeof b);
            break;
        }
        case 0x58: {
            const uint8_t b[] = {0xFF, 0x58, 0x04, d[1], denominator, d[3], d[4]};
            out.bytes(b, sizeof b);
            break;
        }
        case 0x59: {
            const uint8_t b[] = {0xFF, 0x59, 0x02, d[1], d[2]};
            out.bytes(b, sizeof b);
            break;
        }
        default:
            out.u8(0xFF);
            out.u8(type);
            // Metas of types not listed above, the text metas among them, are written with their
            // payload and a variable-length count.
            out.varLen(uint32_t(m_eventPayload.size()));
            out.bytes(m_eventPayload);
            break;
        }
    }
    // Every written event becomes the running status, metas and sysex included, so the next
    // channel event after one of them writes its status byte again.
    m_runningStatus = status;
    return out.failed() ? kBadByteCount : kSuccess;
}

// ---- Default callbacks ----------------------------------------------------

int CMidiFile::OnUnknownChunk()
{
    // Each default hook returns kSuccess and touches no state. A parse with no overrides therefore
    // walks and checks the whole file and reports nothing else.
    return kSuccess;
}
int CMidiFile::OnTrackStart()
{
    return kSuccess;
}
int CMidiFile::OnHeader()
{
    return kSuccess;
}
int CMidiFile::OnChannelEvent()
{
    return kSuccess;
}
int CMidiFile::OnSysEx()
{
    return kSuccess;
}
int CMidiFile::OnMetaSeqNum()
{
    return kSuccess;
}
int CMidiFile::OnMetaTempo()
{
    return kSuccess;
}
int CMidiFile::OnMetaSMPTE()
{
    return kSuccess;
}
int CMidiFile::OnMetaTime()
{
    return kSuccess;
}
int CMidiFile::OnMetaKeySig()
{
    return kSuccess;
}
int CMidiFile::OnMetaPort()
{
    return kSuccess;
}
int CMidiFile::OnMetaChan()
{
    return kSuccess;
}
int CMidiFile::OnMetaText()
{
    return kSuccess;
}
int CMidiFile::OnMetaEndOfTrack()
{
    return kSuccess;
}
int CMidiFile::BeforeHeader()
{
    return kSuccess;
}
int CMidiFile::BeforeTrack()
{
    return kSuccess;
}
int CMidiFile::BeforeEvent()
{
    return kSuccess;
}
int CMidiFile::BeforeTimeSignature()
{
    return kSuccess;
}

} // namespace zib
