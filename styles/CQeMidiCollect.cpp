/*
 * Gathers a series of chord-variation MIDI files into one collected MIDI file for the QE style
 * series, as the hooks a CCvMidiCollector built on kQeSeries calls. ResetSeries sets each CV
 * slot's key and chord and each element's default channel set-up. The measuring pass keeps the
 * first expression, bank and program of each channel per element. The copying pass binds every
 * channel to one track chunk and queues notes, pitch wheel, most controllers and VexSound
 * messages. With style info, the conductor also receives text markers for release modes, tension,
 * key and chord, chord tables, ranges and NTT, then the style item as one system-exclusive block.
 */
#include "styles/CQeMidiCollect.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "midi/CMidiFileParser.h"
#include "midi/ValueTexts.h"
#include "styles/CQeStyleInfo.h"
#include "styles/PackQe7Bit.h"
#include "styles/StringPrintf.h"
#include "styles/StyleSeriesTraits.h"

namespace zib {

namespace {

// Texts for the collector's own codes 112 and 113; ReportError hands them to FormatCollectError.
constexpr MidiErrorText kQeMidiCollectErrorTexts[] = {
    {112, "Found more then 8 channel tracks"},
    {113, "Found event in channel that is already processed"},
};

// Indexed by element number; the last two, FILL3 and INT3, are the elements a short style lacks,
// and MeasureChannelEvent quotes these texts in its log lines.
constexpr const char* kElementMarkers[] = {
    "Element: VAR1",  "Element: VAR2",  "Element: VAR3", "Element: VAR4", "Element: INT1",  "Element: INT2",
    "Element: FILL1", "Element: FILL2", "Element: END1", "Element: END2", "Element: FILL3", "Element: INT3"};
// Forty names in element order: six for each VAR element and two for every other element.
constexpr const char* kTerminators[] = {"V11", "V12", "V13", "V14", "V15", "V16", "V21", "V22", "V23", "V24",
                                        "V25", "V26", "V31", "V32", "V33", "V34", "V35", "V36", "V41", "V42",
                                        "V43", "V44", "V45", "V46", "I11", "I12", "I21", "I22", "F11", "F12",
                                        "F21", "F22", "E11", "E12", "E21", "E22", "F31", "F32", "I31", "I32"};

// The constructor hands this description to CCvMidiCollector; the literal values are read by the
// base collector.
const CvCollectSeries kQeSeries{kElementMarkers,  kTerminators, 384,
                                0xFF00, // channels 9-16: the eight style tracks
                                "_QECOLLECT.MID", "__",
                                "Collecting CV MIDI files to QE4K collected MIDI file"};

constexpr int kElements = 12;
constexpr int kShortStyleElements = 10; // without FILL3 and INT3
constexpr int kTracks = 8;
// Upper bounds for a key letter and a chord letter in ResetSeries; a letter's value must stay
// below them.
constexpr int kKeys = 12;
constexpr int kChords = 22;
// Width of the name field in the system-exclusive block; a longer name is cut, and a shorter one
// is padded with the block's zero bytes.
constexpr size_t kItemNameSize = 18;
// sizeof minus one drops the terminating NUL, so ten bytes are copied.
constexpr const char kStsSignature[] = "DASKQESTS "; // 10 characters
// Appended to the log line of every event the copying pass leaves out.
constexpr const char* kIgnored = " --- IGNORED";

// Style track t plays on this MIDI channel (0-based).
int trackChannel(int t)
{
    // t must be a style track index from 0 to 7.
    return CMidiFileParser::QeTrackChannelTable[t];
}

size_t cvIndex(int element, int cv)
{
    // Six slots per element, whatever the element's CV count: element 2, CV 3 gives slot 15.
    return size_t(element * 6 + cv);
}

} // namespace

QeCollectStyleInfo::QeCollectStyleInfo()
{
    // Every range starts as the full keyboard span.
    for (auto& r : rangeLow)
        r.fill(CQeStyleInfo::kLowestNote);
    for (auto& r : rangeHigh)
        r.fill(CQeStyleInfo::kHighestNote);
}

QeCollectStyleInfo QeCollectStyleInfo::FromStyleInfo(const CQeStyleInfo& info)
{
    QeCollectStyleInfo out;
    out.tensionBits = info.GetStyleByte();
    out.trackModes = info.GetStyleWord2();
    // Either of the two bits counts: a word of 0x0400 gives twelve elements, while 0x0300 gives
    // ten.
    out.twelveElements = (info.GetStyleWord() & 0x0C00) != 0;
    for (int e = 0; e < kElements; ++e) {
        out.ntt[size_t(e)] = info.GetTrackByte(e);
        for (int i = 0; i < kChords; ++i)
            out.chordAssign[size_t(e)][size_t(i)] = info.GetSeTrackByte(e, i);
        for (int t = 0; t < kTracks; ++t) {
            out.rangeLow[size_t(e)][size_t(t)] = info.GetSeTrackByteA(e, t);
            out.rangeHigh[size_t(e)][size_t(t)] = info.GetSeTrackByteB(e, t);
            // Bits 8-15 of the dword are not used.
            const uint32_t program = info.GetSeTrackDword(e, t);
            out.setup[size_t(e)][size_t(t)] =
                TrackSetup{uint8_t(program >> 24), uint8_t(program >> 16), uint8_t(program)};
        }
        // Only the element's own CVs are copied; slots beyond CvCountOf keep their defaults.
        for (int cv = 0; cv < StyleSeriesTraits::CvCountOf(e); ++cv) {
            out.cvKey[cvIndex(e, cv)] = info.GetCvKey(e, cv);
            out.cvChord[cvIndex(e, cv)] = info.GetCvChord(e, cv);
            for (int t = 0; t < kTracks; ++t) {
                out.trackKey[cvIndex(e, cv)][size_t(t)] = info.GetCvTrackByteB(e, cv, t);
                out.trackChord[cvIndex(e, cv)][size_t(t)] = info.GetCvTrackByteA(e, cv, t);
            }
        }
    }
    return out;
}

CQeMidiCollect::CQeMidiCollect() : CCvMidiCollector(kQeSeries)
{
    // -1 marks a channel that no track chunk has claimed yet.
    channelTrack_.fill(-1);
}

CQeMidiCollect::~CQeMidiCollect()
{
    Cleanup();
}

int CQeMidiCollect::ReportError(char* buffer, size_t size, int code)
{
    return FormatCollectError(buffer, size, code, "CQeMidiCollect", kQeMidiCollectErrorTexts);
}

int CQeMidiCollect::CollectCvMidiFiles(const std::filesystem::path& path, bool withStyleInfo,
                                       const QeStyleItem* styleItem)
{
    withStyleInfo_ = withStyleInfo;
    styleItem_ = styleItem;
    const int rc = Collect(path);
    // Cleared so the collector keeps no pointer to the caller's item after the call.
    styleItem_ = nullptr;
    return rc;
}

void CQeMidiCollect::ResetSeries()
{
    const std::string defaults = QeCvCollectSettings{}.qeKeyChord;
    const std::string& letters = settings_.qeKeyChord;
    // Each slot reads a letter pair from the settings text, key first: "DB" gives key 3 and chord
    // 1. A letter that is missing or reaches the limit (a key of 'Z' gives 25, which is not below
    // 12) takes the letter at the same place in the default text.
    for (size_t slot = 0; slot < keyChord_.size(); ++slot) {
        // Determination mode 1 ignores the letters and gives every slot key 0 and chord 0.
        if (settings_.qeKeyChordDetermination == 1) {
            keyChord_[slot] = {0, 0};
            continue;
        }
        auto entry = [&](size_t i, int limit) {
            const int value = i < letters.size() ? letters[i] - 'A' : -1;
            return uint8_t(value >= 0 && value < limit ? value : defaults[i] - 'A');
        };
        keyChord_[slot] = {entry(2 * slot, kKeys), entry(2 * slot + 1, kChords)};
    }

    // Four uncaptured values per channel; the second is 120 on 0-based channels 9 and 10 and 121
    // on every other channel.
    for (auto& channels : setup_)
        for (int c = 0; c < 16; ++c)
            channels[size_t(c)] = {Setup{100, false}, Setup{uint8_t(c == 9 || c == 10 ? 120 : 121), false},
                                   Setup{0, false}, Setup{0, false}};
    // A value of 0x80 or more is not a MIDI data byte: bank MSB then keeps its default, while bank
    // LSB and program fall to 0. Expression is never taken from the info.
    if (withStyleInfo_) {
        auto dataByte = [](uint8_t value, uint8_t fallback) { return value < 0x80 ? value : fallback; };
        for (int e = 0; e < kElements; ++e)
            for (int t = 0; t < kTracks; ++t) {
                const QeCollectStyleInfo::TrackSetup& from = styleInfo_.setup[size_t(e)][size_t(t)];
                auto& to = setup_[size_t(e)][size_t(trackChannel(t))];
                to[kBankMsb].value = dataByte(from.bankMsb, to[kBankMsb].value);
                to[kBankLsb].value = dataByte(from.bankLsb, 0);
                to[kProgram].value = dataByte(from.program, 0);
            }
    }
    // A new series starts with no channel bound to a track.
    channelTrack_.fill(-1);
}

// The style and pad exports name their CV files "<name>_tmp_<...>"; the
// collected file and the style keep the name.
void CQeMidiCollect::AdjustNames(std::string& outputBase, std::string& styleName)
{
    if (!withStyleInfo_) return;
    // The last "_tmp_": the one the export put after the name (a folder or a
    // name may hold another).
    if (const size_t at = outputBase.rfind("_tmp_"); at != std::string::npos) outputBase.resize(at);
    // "Song_tmp_3" becomes "Song".
    if (const size_t at = styleName.rfind("_tmp_"); at != std::string::npos) styleName.resize(at);
}

int CQeMidiCollect::MeasuredElementCount() const
{
    // Without style info, all twelve elements are measured.
    return withStyleInfo_ && !styleInfo_.twelveElements ? kShortStyleElements : kElements;
}

int CQeMidiCollect::CopiedElementCount() const
{
    if (withStyleInfo_) return styleInfo_.twelveElements ? kElements : kShortStyleElements;
    // Without style info, a series has twelve elements only when FILL3 (element 10) or INT3
    // (element 11) has at least one CV file.
    return ElementHasFiles(10) || ElementHasFiles(11) ? kElements : kShortStyleElements;
}

bool CQeMidiCollect::ElementHasFiles(int element) const
{
    for (int cv = 0; cv < StyleSeriesTraits::CvCountOf(element); ++cv)
        if (CvFileExists(element, cv)) return true;
    return false;
}

std::string CQeMidiCollect::CvMarkerText(int element, int cv, bool conductor) const
{
    // With style info, the conductor takes the info's key and chord for this CV; in every other
    // case the key and chord come from the settings slot the CV maps to.
    if (conductor && withStyleInfo_)
        return CQeStyleInfo::GetKeyChordName(styleInfo_.cvKey[cvIndex(element, cv)],
                                             styleInfo_.cvChord[cvIndex(element, cv)]);
    const auto& entry = keyChord_[size_t(StyleSeriesTraits::CvSlotOf(element, cv))];
    return CQeStyleInfo::GetKeyChordName(entry[0], entry[1]);
}

// Release flags and tension switches of the style, as text commands.
void CQeMidiCollect::WriteConductorHeads()
{
    if (!withStyleInfo_) return;
    for (int t = 0; t < kTracks; ++t) {
        // Two bits per track, track 0 in the lowest: 0 is S, 1 is T, and 2 or 3 is P. For example,
        // 0x0009 gives T for track 0 and P for track 1.
        const int mode = styleInfo_.trackModes >> (2 * t) & 3;
        WriteMarker(conductor_, StringPrintf("Rflag: %d, %c", trackChannel(t) + 1,
                                             mode == 0   ? 'S'
                                             : mode == 1 ? 'T'
                                                         : 'P'));
    }
    // Only tracks 3-7 carry a tension bit; a clear bit writes TensionOFF. For example, bits 0x08
    // leave track 3 on and switch tracks 4-7 off.
    for (int t = 3; t < kTracks; ++t)
        if (!(styleInfo_.tensionBits >> t & 1))
            WriteMarker(conductor_, StringPrintf("TensionOFF: %d", trackChannel(t) + 1));
}

void CQeMidiCollect::WriteChannelHeads(int channel)
{
    // The file's channel heads always carry element 0's set-up; the later elements are written by
    // AfterCvMarkers.
    WriteElementSetup(0, channel);
}

// Expression, bank MSB, bank LSB, program.
void CQeMidiCollect::WriteElementSetup(int element, int channel)
{
    const auto& s = setup_[size_t(element)][size_t(channel)];
    const uint8_t control = uint8_t(0xB0 | channel);
    const uint8_t expression[] = {control, 11, s[kExpression].value};
    const uint8_t msb[] = {control, 0, s[kBankMsb].value};
    const uint8_t lsb[] = {control, 32, s[kBankLsb].value};
    const uint8_t program[] = {uint8_t(0xC0 | channel), s[kProgram].value};
    OutTrack& track = channels_[size_t(channel)];
    // Bank select MSB and LSB are written before the program change, so the program is chosen from
    // the selected bank.
    WriteAtPending(track, expression);
    WriteAtPending(track, msb);
    WriteAtPending(track, lsb);
    WriteAtPending(track, program);
}

void CQeMidiCollect::ConductorMarker(int element, int cv, const std::string& text)
{
    const std::string elementName = GetQeElementName(element);
    const std::string cvName = GetQeChordVariationName(cv);
    log_.Printf("Tempo Track - %s %s - Inserted MARKER: %s\n", elementName.c_str(), cvName.c_str(),
                text.c_str());
    WriteMarker(conductor_, text);
}

void CQeMidiCollect::AfterCvMarkers(int element, int cv, bool found)
{
    // Each element's set-up is written at its first CV for every present channel, even when that
    // CV has no file.
    if (cv == 0)
        for (int c = 0; c < 16; ++c)
            if (IsPresent(c)) WriteElementSetup(element, c);
    if (!withStyleInfo_) return;

    // Key and chord of the BASS and ACC tracks of a CV that has a file.
    if (found)
        for (int t = 2; t < kTracks; ++t)
            ConductorMarker(element, cv,
                            StringPrintf("KeyChord: %d, %s", trackChannel(t) + 1,
                                         CQeStyleInfo::GetKeyChordName(
                                             styleInfo_.trackKey[cvIndex(element, cv)][size_t(t)],
                                             styleInfo_.trackChord[cvIndex(element, cv)][size_t(t)])
                                             .c_str()));

    // The element's chord table, keyboard ranges and NTT with its first CV,
    // when that CV has a file.
    if (cv != 0 || !found) return;
    const auto chords = QeStyleSeries().chordNames;
    const int lastCv = StyleSeriesTraits::CvCountOf(element) - 1;
    for (int i = 0; i < kChords; ++i) {
        const int assigned = styleInfo_.chordAssign[size_t(element)][size_t(i)];
        ConductorMarker(
            element, cv,
            StringPrintf("Table: %s, %c", chords[size_t(i)], char('1' + (assigned > lastCv ? 0 : assigned))));
    }
    for (int t = 0; t < kTracks; ++t) {
        const CQeStyleInfo::KeyboardRange range =
            CQeStyleInfo::ValidKeyboardRange(styleInfo_.rangeLow[size_t(element)][size_t(t)],
                                             styleInfo_.rangeHigh[size_t(element)][size_t(t)]);
        ConductorMarker(element, cv,
                        StringPrintf("Range: %d, %s, %s", trackChannel(t) + 1,
                                     FormatNoteName(range.low, -1).c_str(),
                                     FormatNoteName(range.high, -1).c_str()));
    }
    const int ntt = styleInfo_.ntt[size_t(element)];
    // An NTT above kMaxNtt is written as 1; otherwise, the NTT plus one is written.
    ConductorMarker(element, cv, StringPrintf("NTT: %d", (ntt > CQeStyleInfo::kMaxNtt ? 0 : ntt) + 1));
}

// The style item as one system-exclusive block ("DASKQESTS ", 18-byte name,
// data, in 7-bit groups) right after the conductor's last event, then the
// closing marker at the end of the last CV.
void CQeMidiCollect::AfterLastElement()
{
    if (withStyleInfo_ && styleItem_ && !styleItem_->data.empty()) {
        constexpr size_t kSignatureSize = sizeof kStsSignature - 1;
        const std::vector<uint8_t>& data = styleItem_->data;
        // The vector is zero-filled, which pads a short name.
        std::vector<uint8_t> block(kSignatureSize + kItemNameSize + data.size(), 0);
        std::memcpy(block.data(), kStsSignature, kSignatureSize);
        std::memcpy(block.data() + kSignatureSize, styleItem_->name.data(),
                    std::min(styleItem_->name.size(), kItemNameSize));
        std::memcpy(block.data() + kSignatureSize + kItemNameSize, data.data(), data.size());
        const std::vector<uint8_t> packed = PackQe7BitBlock(block);
        ByteWriter& out = conductor_.bytes;
        // The block is written with delta time 0, so it lands at the conductor's current time.
        out.u8(0x00);
        out.u8(0xF0);
        // The length counts the packed bytes plus the closing F7, as a system-exclusive event's
        // length does: 100 packed bytes give 101.
        out.varLen(uint32_t(std::min<size_t>(packed.size() + 1, UINT32_MAX)));
        out.bytes(packed);
        out.u8(0xF7);
    }
    WriteMarker(conductor_, "End of MIDI file");
}

// An element's signature goes into the conductor with its first CV only.
bool CQeMidiCollect::CopiesTimeSignature() const
{
    // cv_ is the CV now being copied; later CVs of the element don't add their time signatures to
    // the conductor.
    return cv_ == 0;
}

void CQeMidiCollect::LogForcedFromFirstCv(uint8_t numerator, uint8_t denominator, const std::string& file)
{
    log_.Printf("FOrcing tact to tact %d/%d of first CV in current SE. MIDI File: %s\n", numerator,
                denominator, file.c_str());
}

int CQeMidiCollect::OnFileHeader()
{
    // Each file binds its channels afresh.
    channelTrack_.fill(-1);
    return kSuccess;
}

int CQeMidiCollect::OnTrackChunk()
{
    // Track indices up to 8 pass; the first chunk past that stops the collection.
    if (GetTrackIndex() > kTracks) {
        log_.Printf("Error: Found more then 8 channel tracks!!!\n");
        return kTooManyChannelTracks;
    }
    return kSuccess;
}

// Each channel plays in one track chunk of a file.
int CQeMidiCollect::BindChannel(int channel)
{
    const int track = GetTrackIndex();
    // Chunks at index 0 or below bind no channel.
    if (track <= 0) return kSuccess;
    int& owner = channelTrack_[size_t(channel)];
    // The first chunk to use a channel owns it for the rest of the file. If channel index 3 first
    // plays in chunk 2, a later event in chunk 4 fails and is logged as channel 4.
    if (owner < 0) owner = track;
    if (owner == track) return kSuccess;
    log_.Printf(
        "Error: Last event found in MIDI channel (%d) that is already processed in MIDI track %d!!!\n",
        channel + 1, owner);
    return kChannelAlreadyProcessed;
}

// The first expression, bank and program of each channel in an element
// become that element's set-up values.
int CQeMidiCollect::MeasureChannelEvent()
{
    const int channel = m_status & 0x0F;
    const uint8_t kind = m_status & 0xF0;
    // Program changes and channel pressure, which have one data byte, are counted as 3 bytes;
    // every other kind is counted as 4.
    CountChannelEvent(channel, kind == 0xC0 || kind == 0xD0 ? 3 : 4);

    // Only the first value per element, channel and kind is kept and logged; later ones leave it
    // unchanged.
    auto capture = [&](SetupIndex i, uint8_t value) {
        Setup& s = setup_[size_t(element_)][size_t(channel)][i];
        if (s.captured) return false;
        s.value = value;
        s.captured = true;
        return true;
    };
    const std::string saved = std::string(" --- Saved as default for ") + kElementMarkers[element_];
    const uint8_t d1 = m_eventData[0], d2 = m_eventData[1];
    if (kind == 0xB0) {
        switch (d1) {
        case 11:
            if (capture(kExpression, d2)) LogChannelEvent(saved, "Ctrl-Expr");
            break;
        case 0:
            if (capture(kBankMsb, d2)) LogChannelEvent(saved, "Ctrl-HBank");
            break;
        case 32:
            if (capture(kBankLsb, d2)) LogChannelEvent(saved, "Ctrl-LBank");
            break;
        default:
            break;
        }
    } else if (kind == 0xC0 && capture(kProgram, d1)) {
        // The program's line has the layout of a controller's.
        log_.At(EventPosition(), "Program     | chan=%2u   | contr #%-3u | value=%u%s\n",
                unsigned(channel + 1), d1, d1, saved.c_str());
    }
    return kSuccess;
}

// Notes, pitch wheel and controllers go into the patterns; what the element
// heads carry (expression, pan, bank), programs and pressures do not.
int CQeMidiCollect::CopyChannelEvent()
{
    const int channel = m_status & 0x0F;
    // Binding is checked before the kind, so even an event that is left out can stop the run when
    // it sits in the wrong chunk.
    if (const int rc = BindChannel(channel)) return rc;
    const uint8_t kind = m_status & 0xF0;
    const uint8_t d1 = m_eventData[0], d2 = m_eventData[1];
    switch (kind) {
    case 0x80:
    case 0x90:
    case 0xE0:
        LogChannelEvent();
        break;
    case 0xB0:
        switch (d1) {
        case 11:
            LogChannelEvent(kIgnored, "Ctrl-Expr");
            return kSuccess;
        case 10:
            LogChannelEvent(kIgnored, "Ctrl-Panpot");
            return kSuccess;
        case 0:
            LogChannelEvent(kIgnored, "Ctrl-HBank");
            return kSuccess;
        case 32:
            LogChannelEvent(kIgnored, "Ctrl-LBank");
            return kSuccess;
        default:
            LogChannelEvent();
            break;
        }
        break;
    default: // key and channel pressure, program
        LogChannelEvent(kIgnored);
        return kSuccess;
    }
    // Only notes, pitch wheel and controllers reach this point, and each has two data bytes.
    const uint8_t bytes[] = {m_status, d1, d2};
    QueueChannelEvent(channel, bytes);
    return kSuccess;
}

// VexSound messages (data 42 3F 78 ..., the channel in the sixth byte) of
// the channel track chunks go to their channel; other system-exclusive
// messages are dropped.
int CQeMidiCollect::OnSysEx()
{
    // System-exclusive messages of the first track chunk, and of any other pass, are left alone.
    if ((pass_ != Pass::Measuring && pass_ != Pass::Copying) || InFirstTrack()) return kSuccess;
    const uint32_t length = GetEventBytes();
    // Fewer than six bytes cannot hold the channel byte; a message longer than the buffer is not
    // read.
    if (length < 6 || length > kMaxCopiedMetaLength) return kSuccess;
    uint8_t data[kMaxCopiedMetaLength];
    if (const int rc = ReadBytes(data, length)) return rc;
    if (data[0] != 0x42 || data[1] != 0x3F || data[2] != 0x78) return kSuccess;

    const int channel = data[5];
    const StyleEventPosition pos = EventPosition();
    if (channel >= 16) {
        // The warning is only logged in the copying pass, so it is not logged twice.
        if (pass_ == Pass::Copying)
            log_.At(pos, "Warning: Unexpected channel in Qe9z VexSound event: %d\n", channel);
        return kSuccess;
    }
    if (pass_ == Pass::Measuring) {
        // The measuring pass only counts the bytes; the copy itself is queued in the copying pass.
        CountChannelEvent(channel, length + 4);
        return kSuccess;
    }
    if (const int rc = BindChannel(channel)) return rc;
    log_.At(pos, "Sysex      | chan=%2u   | Len= %5d\n", unsigned(channel + 1), int(length));
    // The event is rebuilt as the status byte, the length as a variable-length number, then the
    // data.
    ByteWriter event;
    event.u8(m_status);
    event.varLen(length);
    event.bytes(data, length);
    QueueChannelEvent(channel, event.bytes());
    return kSuccess;
}

CvCollectResult CollectQeCvMidi(const std::filesystem::path& pickedFile, const QeCvCollectSettings& settings,
                                std::ostream* log, const QeCollectStyleInfo* styleInfo,
                                const QeStyleItem* styleItem, const CollectOutputCheck& mayWrite,
                                const std::filesystem::path& outputFolder)
{
    CQeMidiCollect collector;
    collector.SetLog(log);
    collector.SetOutputCheck(mayWrite);
    collector.SetOutputFolder(outputFolder);
    collector.SetSettings(settings);
    // The info is copied into the collector; its presence alone switches on the style-info output.
    if (styleInfo) collector.StyleInfo() = *styleInfo;
    const int code = collector.CollectCvMidiFiles(pickedFile, styleInfo != nullptr, styleItem);
    return collector.FinishCollection(code);
}

} // namespace zib
