/*
 * Implements the read accessors of a Wq style image: head fields, track records, chord-variation
 * records, chord tables, the pattern and offset tables, and static name tables. Every reader goes
 * through u8At/u16At at the layout offsets of the current model, so a field beyond the image reads
 * as 0. Element, CV and track arguments pass through the assertion helpers below before any offset
 * is formed, and in a release build a bad argument yields 0, false or an empty span. Event runs
 * are cut from the image by consecutive offset-table entries, so the emptiness checks compare
 * neighbouring entries instead of reading events.
 */
#include "styles/CWqStyleData.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>

#include "styles/StyleSeriesTraits.h"

namespace zib {

namespace {

constexpr std::array<const char*, 10> kElementNames = {
    "Variation1", "Variation2", "Variation3", "Variation4", "Intro1",
    "Intro2",     "End1",       "End2",       "Fill1",      "Fill2"};
constexpr std::array<const char*, 6> kTrackNames = {"DRUM", "PERC", "BASS", "ACC1", "ACC2", "ACC3"};
constexpr std::array<const char*, 6> kCvNames = {"CV1", "CV2", "CV3", "CV4", "CV5", "CV6"};

// Drum-kit programs by kit number, per model.
constexpr std::array<uint8_t, 8> kKits9 = {0, 16, 25, 32, 40, 64, 0, 0};
constexpr std::array<uint8_t, 16> kKits6 = {0, 16, 25, 32, 40, 64, 0, 0, 26, 48, 2, 28, 0, 1, 64, 0};
constexpr std::array<uint8_t, 28> kKitsH = {0, 16, 25, 32, 40, 64, 0, 0, 26, 48, 2, 28, 0, 8,
                                            1, 64, 12, 2, 1, 65, 10, 0, 12, 3, 3, 1, 16, 0};
constexpr std::array<uint8_t, 16> kKitsM = {0, 1, 8, 16, 24, 25, 26, 32, 40, 48, 64, 65, 116, 56, 0, 0};
constexpr std::array<uint8_t, 40> kKitsI = {0, 1, 8,  16, 24, 25, 26, 32, 40, 48, 64, 65, 116, 56,
                                            14, 17, 67, 65, 2, 3, 32, 16, 15, 40, 9, 8, 16, 13,
                                            10, 25, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The bank goes into the upper 16 bits and the program is added below it, so soundInfo(2, 25) is
// 0x20019.
uint32_t soundInfo(uint32_t bank, uint32_t program) { return (bank << 16) + program; }

// The kit table of a model's drum-kit kind (2 for '9', '<', 'H'; 4 for 'M',
// 'I'); empty for any other kind.
std::span<const uint8_t> kitTable(uint32_t model, int kind)
{
    // Only these five model/kind pairs have a table; the empty span makes IsDrumKitKind false and
    // GetKitNumber return -1 for every other pair.
    if (kind == 2 && model == '9') return kKits9;
    if (kind == 2 && model == '<') return kKits6;
    if (kind == 2 && model == 'H') return kKitsH;
    if (kind == 4 && model == 'M') return kKitsM;
    if (kind == 4 && model == 'I') return kKitsI;
    return {};
}

uint32_t kitInfo(uint32_t model, uint32_t kind, uint8_t number)
{
    const std::span<const uint8_t> kits = kitTable(model, int(kind));
    // A kit number past the end of the table gives program 0 of the same kind; for example, number
    // 9 on model '9', whose table has 8 entries, gives soundInfo(2, 0).
    return number < kits.size() ? soundInfo(kind, kits[number]) : soundInfo(kind, 0);
}

bool elementOk(uint8_t element)
{
    // The assertion stops a debug build, and the repeated test lets a release build return a
    // neutral value instead of reading at a bad offset.
    assert(wq::isValidElement(element));
    return wq::isValidElement(element);
}
bool cvOk(uint8_t element, uint8_t cv)
{
    assert(wq::isValidCv(element, cv));
    return wq::isValidCv(element, cv);
}
bool trackOk(uint8_t track)
{
    assert(wq::isValidTrack(track));
    return wq::isValidTrack(track);
}

} // namespace

// Head fields

std::string CWqStyleData::GetRawStyleName() const
{
    std::string name;
    // The loop stops at the layout's name width even when no zero byte comes, so a full field
    // yields exactly nameWidth characters.
    for (uint32_t i = 0; i < GetLayout().nameWidth; ++i) {
        uint8_t c = u8At(i);
        if (c == 0) break;
        name.push_back(char(c));
    }
    return name;
}

std::string CWqStyleData::GetStyleName() const { return MakeFileNameSafe(GetRawStyleName()); }

std::string CWqStyleData::MakeFileNameSafe(std::string_view name)
{
    std::string out;
    for (char ch : name) {
        uint8_t c = uint8_t(ch);
        if (c == 0) break;
        // Control bytes and bytes from 127 on start out as bad, and the switch adds the
        // punctuation marks and the blank, so "Pop.Rock 1" becomes "Pop_Rock_1".
        bool bad = c < 32 || c >= 127;
        switch (c) {
        case '\\': case '/': case ':': case '*': case '?': case '"': case '>': case '<':
        case '|': case '.': case '`': case '\'': case ' ':
            bad = true;
            break;
        default:
            break;
        }
        out.push_back(bad ? '_' : ch);
    }
    return out;
}

uint8_t CWqStyleData::GetWrapAround(uint8_t index) const
{
    assert(index < 4);
    // Four wrap-around bytes follow the layout offset; an index of 4 or more reads 0 in a release
    // build.
    return index < 4 ? u8At(GetLayout().wrapAround + index) : 0;
}

bool CWqStyleData::GetHeaderFlag(uint8_t track) const
{
    // Only ACC1-ACC3 (tracks 3-5) have a flag, and the bit number equals the track number, so a
    // tension byte of 0x28 sets the flags of tracks 3 and 5.
    if (track < 3 || track > 5) return false;
    return (GetTensionByte() >> track) & 1;
}

// Track records

uint16_t CWqStyleData::GetTrackWord(uint8_t, uint8_t track) const
{
    // Each track record is four bytes: the little-endian sound word at +0, the volume at +2 and
    // the pan at +3. Records are per style, which is why the element argument is ignored.
    return trackOk(track) ? u16At(GetLayout().trackRecords + 4u * track) : 0;
}

uint8_t CWqStyleData::GetTrackParam(uint8_t, uint8_t track) const
{
    return trackOk(track) ? u8At(GetLayout().trackRecords + 4u * track + 2) : 0;
}

uint8_t CWqStyleData::GetTrackPan(uint8_t track) const
{
    return trackOk(track) ? u8At(GetLayout().trackRecords + 4u * track + 3) : 0;
}

// The sound word as a MIDI bank word and program: kinds 2 and 4 are drum
// kits whose programs come from the model's kit table.
uint32_t CWqStyleData::GetCvTrackInfo(uint8_t element, uint8_t track) const
{
    uint16_t word = GetTrackWord(element, track);
    // The high byte is read as signed, so a kind byte from 0x80 on becomes negative and falls to
    // the default of soundInfo(0, 0); a word of 0x0219 gives kind 2 and number 25.
    int kind = int8_t(word >> 8);
    uint8_t number = uint8_t(word & 0xFF);
    uint32_t m = GetModel();
    switch (kind) {
    case 0:
    case 1:
        return soundInfo(uint32_t(kind), number);
    case 2:
        // For '9', '<' and 'H' the number indexes the kit table. 'M' and 'I' keep the number as
        // the program under bank 2, and 'I' accepts only numbers below 64.
        if (IsDrumKitKind(m, 2)) return kitInfo(m, 2, number);
        if (m == 'M') return soundInfo(2, number);
        if (m == 'I') return soundInfo(2, number < 64 ? number : 0);
        return soundInfo(2, 0);
    case 3:
        // On '9', kind 3 becomes bank 0, program 0; the other models keep the number when it is in
        // their range, else program 0.
        if (m == '9') return soundInfo(0, 0);
        if (m == '<' || m == 'H' || m == 'I') return soundInfo(3, number < 128 ? number : 0);
        if (m == 'M') return soundInfo(3, number < 64 ? number : 0);
        return soundInfo(3, 0);
    case 4:
        if (IsDrumKitKind(m, 4)) return kitInfo(m, 4, number);
        return soundInfo(0, 0);
    default:
        return soundInfo(0, 0);
    }
}

bool CWqStyleData::IsDrumKitKind(uint32_t model, int kind)
{
    return !kitTable(model, kind).empty();
}

int CWqStyleData::GetKitNumber(uint32_t model, int kind, int program)
{
    const std::span<const uint8_t> kits = kitTable(model, kind);
    // The search is linear and returns the first match, so a program that occurs more than once in
    // a table maps to its lowest index.
    const auto kit = std::find(kits.begin(), kits.end(), program);
    return kit == kits.end() ? -1 : int(kit - kits.begin());
}

// Chord variations

uint8_t CWqStyleData::GetCvKeyByte(uint8_t element, uint8_t cv) const
{
    // CV records are two bytes each, the key byte and then the length in bars, found at the CV's
    // flat index from wq::cvIndexOf.
    return cvOk(element, cv) ? u8At(GetLayout().cvRecords + 2u * wq::cvIndexOf(element, cv)) : 0;
}

uint8_t CWqStyleData::GetCvLength(uint8_t element, uint8_t cv) const
{
    return cvOk(element, cv) ? u8At(GetLayout().cvRecords + 2u * wq::cvIndexOf(element, cv) + 1) : 0;
}

uint8_t CWqStyleData::GetCvKey(uint8_t element, uint8_t cv, uint8_t) const
{
    uint8_t key = GetCvKeyByte(element, cv);
    // The key byte holds the key times two plus a minor bit: 19 gives key 9, and because 19 is
    // odd, GetCvChordType gives 9. A byte of 24 or more gives key 0 and chord type 0.
    return key < 24 ? key / 2 : 0;
}

uint8_t CWqStyleData::GetCvChordType(uint8_t element, uint8_t cv, uint8_t) const
{
    uint8_t key = GetCvKeyByte(element, cv);
    if (key >= 24) return 0;
    return (key & 1) ? 9 : 2;
}

bool CWqStyleData::IsChordVarEmpty(uint8_t element, uint8_t cv) const
{
    if (!cvOk(element, cv)) return true;
    if (GetCvLength(element, cv) == 0) return true;
    // Offset entries come in groups of kTrackCount per CV. The CV is empty when its first entry
    // equals the first entry of the next group, so its track runs span zero bytes together. A zero
    // length makes the CV empty even when event data exist.
    int first = wq::cvIndexOf(element, cv) * wq::kTrackCount;
    return GetOffsetEntry(first) == GetOffsetEntry(first + wq::kTrackCount);
}

bool CWqStyleData::IsStyleElementEmpty(uint8_t element) const
{
    if (!elementOk(element)) return true;
    for (int cv = 0; cv < wq::cvCountOf(element); ++cv)
        if (!IsChordVarEmpty(element, uint8_t(cv))) return false;
    return true;
}

bool CWqStyleData::HasTrackData(uint8_t element, uint8_t cv, uint8_t track) const
{
    if (!cvOk(element, cv) || !trackOk(track)) return false;
    int slot = wq::trackSlotOf(element, cv, track);
    // A track has data when its slot's start offset differs from the start offset of the next
    // slot.
    return GetOffsetEntry(slot) != GetOffsetEntry(slot + 1);
}

// Chord tables

uint8_t CWqStyleData::GetElementList(uint8_t element, uint8_t chordIndex) const
{
    assert(chordIndex < wq::kChordTableSize);
    if (!elementOk(element) || chordIndex >= wq::kChordTableSize) return 0;
    // Chord tables hold kChordTableSize bytes per element, one row per element.
    return u8At(GetLayout().chordTables + wq::kChordTableSize * element + chordIndex);
}

bool CWqStyleData::IsInElementList(uint8_t element, uint8_t value) const
{
    if (!elementOk(element)) return false;
    // The loop scans the element's whole table and returns true at the first entry equal to value.
    for (uint8_t i = 0; i < wq::kChordTableSize; ++i)
        if (GetElementList(element, i) == value) return true;
    return false;
}

// Pattern table and offset table

uint8_t CWqStyleData::GetPatternTimeSig(int pattern) const
{
    assert(pattern >= 0 && pattern < wq::kPatternCount);
    return pattern >= 0 && pattern < wq::kPatternCount ? u8At(GetLayout().patternTable + 2u * pattern) : 0;
}

uint8_t CWqStyleData::GetPatternLength(int pattern) const
{
    assert(pattern >= 0 && pattern < wq::kPatternCount);
    return pattern >= 0 && pattern < wq::kPatternCount ? u8At(GetLayout().patternTable + 2u * pattern + 1) : 0;
}

uint16_t CWqStyleData::GetOffsetEntry(int entry) const
{
    assert(entry >= 0 && entry < wq::kOffsetEntryCount);
    return entry >= 0 && entry < wq::kOffsetEntryCount ? u16At(GetLayout().offsetTable + 2u * entry) : 0;
}

std::span<const uint8_t> CWqStyleData::GetEntryRun(int entry) const
{
    // The entry entry + 1 supplies the end, so valid entries stop before kEndEntry.
    if (entry < 0 || entry >= wq::kEndEntry) return {};
    size_t begin = GetOffsetEntry(entry);
    size_t end = GetOffsetEntry(entry + 1);
    // A start past the image, or an end not after the start, gives an empty run. An end past the
    // image is clipped, so the span never leaves the image.
    if (begin >= size_ || end <= begin) return {};
    if (end > size_) end = size_;
    return {image_ + begin, end - begin};
}

std::span<const uint8_t> CWqStyleData::GetPatternRun(int pattern) const
{
    if (pattern < 0 || pattern >= wq::kPatternCount) return {};
    // Pattern runs follow the track slots in the offset table, starting at kPatternEntryBase.
    return GetEntryRun(wq::kPatternEntryBase + pattern);
}

// Name tables

const char* CWqStyleData::GetStyleElementName(int element)
{
    return element >= 0 && element < int(kElementNames.size()) ? kElementNames[size_t(element)] : "???";
}

const char* CWqStyleData::GetTrackName(int track)
{
    return track >= 0 && track < int(kTrackNames.size()) ? kTrackNames[size_t(track)] : "???";
}

const char* CWqStyleData::GetCvName(int cv)
{
    return cv >= 0 && cv < int(kCvNames.size()) ? kCvNames[size_t(cv)] : "???";
}

// The key texts are those of the CV commands; chord type 0 is "no chord",
// 1-20 are the Wq chord names of the Table command.
const char* CWqStyleData::GetKeyName(int keyByte)
{
    auto names = WqCvKeyNames();
    // A key byte outside the name list falls back to "CMajor".
    return keyByte >= 0 && keyByte < int(names.size()) ? names[size_t(keyByte)] : "CMajor";
}

const char* CWqStyleData::GetChordTypeName(int chordType)
{
    auto names = WqStyleSeries().chordNames;
    // chordNames starts at chord type 1, hence the minus one; type 0 is "-" and any type beyond
    // the list is "Major".
    if (chordType == 0) return "-";
    return chordType >= 1 && chordType <= int(names.size()) ? names[size_t(chordType - 1)] : "Major";
}

std::string CWqStyleData::GetNoteName(int note)
{
    if (note < 0 || note > 127) return "???";
    char text[16];
    // This numbering puts note 60 at C4: 60 % 12 = 0 gives "C", and 60 / 12 - 1 = 4.
    std::snprintf(text, sizeof text, "%s%d", StyleKeyNames()[size_t(note % 12)], note / 12 - 1);
    return text;
}

std::string CWqStyleData::GetTickPositionText(uint16_t ticks)
{
    if (ticks == wq::kTie) return "TIE";
    char text[16];
    // A position counts beats from 1 and a length from 0; with 96 ticks per quarter, 100 ticks
    // give "2.04" here and "1.04" in GetTickLengthText.
    std::snprintf(text, sizeof text, "%d.%02d", ticks / wq::kTicksPerQuarter + 1, ticks % wq::kTicksPerQuarter);
    return text;
}

std::string CWqStyleData::GetTickLengthText(uint16_t ticks)
{
    if (ticks == wq::kTie) return "TIE";
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", ticks / wq::kTicksPerQuarter, ticks % wq::kTicksPerQuarter);
    return text;
}

} // namespace zib
