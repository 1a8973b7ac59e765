/*
 * Assembles Yamaha style files byte by byte for tests. The builder gathers the setup meta events,
 * sounds, section markers and notes in one SmfTrack. Build wraps that track in a format 0 file,
 * adding the CASM chunk when Casm was called. The free helpers write the CASM block as nested
 * four-character chunks: each CSEG holds an Sdec, its Ctab records and an optional Cntt.
 */
#include "tests/support/PsrStyleBuilder.h"

#include <algorithm>

namespace zib::test {

namespace {

void appendU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Bytes are written most significant first, so 0x12345678 becomes 12 34 56 78.
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> ctabPayload(const CtabEntry& entry)
{
    // The record starts at 20 bytes or more so that every fixed field fits. It is then
    // zero-padded, or cut, to entry.size; a size below 20 cuts off the later fields.
    std::vector<uint8_t> out(std::max<uint32_t>(entry.size, 20), 0);
    out[0] = entry.source;
    // The name fills eight bytes, padded with spaces.
    const char name[] = "Chan    ";
    for (size_t i = 0; i < 8; ++i) out[1 + i] = uint8_t(name[i]);
    out[9] = entry.dest;
    out[10] = 1;
    out[11] = 0x0F;
    out[12] = 0xFF;
    for (size_t i = 0; i < 5; ++i) out[13 + i] = entry.chordMute[i];
    out[18] = entry.root;
    out[19] = entry.chordType;
    out.resize(entry.size);
    return out;
}

} // namespace

std::array<uint8_t, 5> chordMuteFor(std::initializer_list<int> types)
{
    std::array<uint8_t, 5> bytes{};
    // Type t sets bit t % 8 of byte 4 - t / 8, so the last byte holds types 0-7. For example, type
    // 9 sets bit 1 of byte 3, giving 0x02.
    for (int t : types) bytes[size_t(4 - t / 8)] |= uint8_t(1u << (t % 8));
    return bytes;
}

std::vector<uint8_t> fourCcChunk(const std::string& id, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> out(id.begin(), id.end());
    // An id shorter than four characters is padded with spaces, and a longer one is cut to four.
    out.resize(4, ' ');
    appendU32(out, uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<uint8_t> casmPayload(const std::vector<CsegEntry>& csegs)
{
    std::vector<uint8_t> out;
    for (const CsegEntry& cseg : csegs) {
        // The Sdec payload is the section text's bytes, with no terminator.
        std::vector<uint8_t> body = fourCcChunk("Sdec", std::vector<uint8_t>(cseg.sections.begin(), cseg.sections.end()));
        for (const CtabEntry& ctab : cseg.ctabs) {
            const auto chunk = fourCcChunk("Ctab", ctabPayload(ctab));
            body.insert(body.end(), chunk.begin(), chunk.end());
        }
        if (cseg.withCntt) {
            const auto chunk = fourCcChunk("Cntt", {0x01, 0x00});
            body.insert(body.end(), chunk.begin(), chunk.end());
        }
        const auto chunk = fourCcChunk("CSEG", body);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

std::vector<uint8_t> casmBlock(const std::vector<CsegEntry>& csegs) { return fourCcChunk("CASM", casmPayload(csegs)); }

PsrStyleBuilder::PsrStyleBuilder(uint16_t division, std::string trackName, const std::string& formatMarker,
                                 int beatsPerBar)
    : m_division(division), m_beatsPerBar(beatsPerBar)
{
    // The setup bar's meta events come first at tick 0 (equal ticks keep
    // the order they were added in).
    m_track.TimeSig(0, beatsPerBar, 2).Tempo(0, 500000).TrackName(0, trackName);
    // The format marker and "SInt" go in together, or neither does.
    if (!formatMarker.empty()) m_track.Marker(0, formatMarker).Marker(0, "SInt");
}

PsrStyleBuilder& PsrStyleBuilder::Sound(int channel, int bankMsb, int bankLsb, int program)
{
    m_track.Controller(0, channel, 0, bankMsb).Controller(0, channel, 32, bankLsb).Program(0, channel, program);
    return *this;
}

PsrStyleBuilder& PsrStyleBuilder::Section(uint32_t tick, const std::string& name)
{
    m_track.Marker(tick, name);
    return *this;
}

PsrStyleBuilder& PsrStyleBuilder::Notes(int channel, int key, uint32_t from, uint32_t to, uint32_t step, int velocity)
{
    for (uint32_t t = from; t < to; t += step) {
        m_track.NoteOn(t, channel, key, velocity);
        // Each note ends half a step later by integer division. With step 96, notes last 48 ticks.
        m_track.NoteOff(t + step / 2, channel, key, 0);
    }
    return *this;
}

PsrStyleBuilder& PsrStyleBuilder::Casm(std::vector<CsegEntry> csegs)
{
    m_csegs = std::move(csegs);
    m_casm = true;
    return *this;
}

std::vector<uint8_t> PsrStyleBuilder::Build() const
{
    SmfBuilder smf(0, m_division);
    smf.AddTrack() = m_track;
    // The chunk is added only when Casm was called. An empty list still gives a CASM chunk, one
    // holding no CSEG.
    if (m_casm) smf.AddChunk("CASM", casmPayload(m_csegs));
    return smf.Build();
}

std::vector<uint8_t> markedPsrStyle(const std::string& formatMarker, const std::string& sections)
{
    PsrStyleBuilder b(96, "Marked", formatMarker);
    // At division 96 in 4/4, Bar(1) is tick 384 and Bar(2) is tick 768. The notes therefore fall
    // at 384, 480, 576 and 672, after the setup bar.
    b.Section(b.Bar(1), "Main A").Notes(9, 36, b.Bar(1), b.Bar(2), 96);
    // One CSEG names `sections`, with one Ctab that maps channel 9 to itself and keeps the default
    // chord mute, root, type and size.
    b.Casm({{sections, {{.source = 9, .dest = 9}}}});
    return b.Build();
}

} // namespace zib::test
