// The supplement of an event clipboard block: its bytes, what a copy notes
// in it, and supplements that are not used (the block then pastes alone).
#include "mididoc/core/EventClipboardSupplement.h"

#include "midi/CMidiParserEx.h"
#include "tests/support/SmfBuilder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zib;
using namespace zib::test;

namespace {

using Supplement = EventClipboardSupplement;

Supplement twoNoteOffs()
{
    Supplement s;
    s.division = 480;
    s.noteOffs = {{0, 0x86, 102}, {3, 0x96, 0}};
    return s;
}

// The same, beside a block of two track headers: the first track has a name
// and a pan, the second nothing
Supplement withFirstValues()
{
    Supplement s = twoNoteOffs();
    s.firstValues = {Supplement::kName | Supplement::kPan, 0};
    return s;
}

} // namespace

TEST(EventClipboardSupplement, BytesFollowTheLayoutAndReadBack)
{
    const auto bytes = withFirstValues().Encode(700, 5);
    // clang-format off
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0,       // kind
        0xBC, 2, 0, 0,    // the block's 700 bytes
        5, 0, 0, 0,       // its records
        0xE0, 1,          // 480 ticks per quarter
        2, 0, 0, 0,       // note-offs
        0, 0, 0, 0, 0x86, 102, // record 0
        3, 0, 0, 0, 0x96, 0,   // record 3
        2, 0, 0, 0,       // track headers
        0x41, 0,          // their first values: name and pan, none
    };
    // clang-format on
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(Supplement::Decode(bytes, 700, 5, 2), withFirstValues());
    // Bytes after the first values are for later kinds of the same layout.
    auto longer = bytes;
    longer.insert(longer.end(), {9, 9, 9});
    EXPECT_EQ(Supplement::Decode(longer, 700, 5, 2), withFirstValues());
    // One written before the first values were told ends after its
    // note-offs: each header then gives all of them.
    const auto older = twoNoteOffs().Encode(700, 5);
    EXPECT_EQ(older, std::vector<uint8_t>(expected.begin(), expected.end() - 6));
    const Supplement read = Supplement::Decode(older, 700, 5, 2);
    EXPECT_EQ(read, twoNoteOffs());
    EXPECT_EQ(read.FirstValuesOfHeader(1), Supplement::kAllFirstValues);
    EXPECT_EQ(withFirstValues().FirstValuesOfHeader(1), 0);
    // A song counted in SMPTE frames has no quarter note to scale by.
    Supplement frames = twoNoteOffs();
    frames.division = 0xE728;
    EXPECT_EQ(Supplement::Decode(frames.Encode(700, 5), 700, 5, 0).division, 0);
}

TEST(EventClipboardSupplement, OneThatDoesNotHoldIsNotUsed)
{
    const auto good = withFirstValues().Encode(700, 5);
    auto with = [&](std::function<void(std::vector<uint8_t>&)> change) {
        auto b = good;
        change(b);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t blockSize = 700;
        size_t records = 5;
        size_t headers = 2;
    };
    const std::vector<Case> cases = {
        {"none", {}},
        {"another kind", with([](auto& b) { b[0] = 2; })},
        {"another block's size", good, 701},
        {"another block's records", good, 700, 6},
        {"short head", std::vector<uint8_t>(good.begin(), good.begin() + 15)},
        {"a note-off cut short", std::vector<uint8_t>(good.begin(), good.begin() + 29)},
        {"more note-offs than bytes", with([](auto& b) { b[14] = 9; })},
        {"out of order", with([](auto& b) { b[18] = 4; })},
        {"twice the same record", with([](auto& b) { b[24] = 0; })},
        {"past the records", with([](auto& b) { b[24] = 5; })},
        {"a note-on with a velocity", with([](auto& b) { b[29] = 1; })},
        {"a controller", with([](auto& b) { b[22] = 0xB6; })},
        {"a velocity above 127", with([](auto& b) { b[23] = 0x80; })},
        {"another block's headers", good, 700, 5, 3},
        {"the header count cut short", std::vector<uint8_t>(good.begin(), good.begin() + 32)},
        {"first values cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"a first value of no kind", with([](auto& b) { b.back() = 0x80; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Supplement::Decode(c.bytes, c.blockSize, c.records, c.headers), Supplement{});
    }
}

TEST(EventClipboardSupplement, ACopyNotesEachNotesOwnNoteOff)
{
    // Two notes of one key overlap (each pairs with its own note-off), a
    // note-off by a note-on of velocity 0, a note without its note-off, and a
    // controller.
    SmfBuilder smf(1, 480);
    smf.AddTrack().Tempo(0, 500000);
    smf.AddTrack()
        .NoteOn(0, 6, 57, 100)
        .NoteOn(10, 6, 57, 90)
        .NoteOff(20, 6, 57, 102)
        .NoteOff(30, 6, 57, 5)
        .NoteOn(40, 6, 60, 80)
        .NoteOn(50, 6, 60, 0)
        .Controller(60, 6, 7, 90)
        .NoteOn(70, 6, 62, 80);
    const auto image = smf.Build();
    CMidiParserEx seq;
    ASSERT_EQ(seq.ParseImage(image.data(), uint32_t(image.size())), 0);
    seq.Renumber(0);
    std::vector<const CMidiEvent*> copied;
    for (const auto& e : seq.GetEvents())
        if (e->track == 1 && (e->status & 0xF0) != 0x80 && !((e->status & 0xF0) == 0x90 && e->data[1] == 0))
            copied.push_back(e.get());
    ASSERT_EQ(copied.size(), 5u);
    const Supplement s = Supplement::Of(seq, copied);
    EXPECT_EQ(s.division, 480);
    const std::vector<Supplement::NoteOff> expected = {{0, 0x86, 102}, {1, 0x86, 5}, {2, 0x96, 0}};
    EXPECT_EQ(s.noteOffs, expected);
}

TEST(EventClipboardSupplement, ATracksFirstValuesAreTheOnesItHas)
{
    // A controller 7 after the first note is no first value: the player sets
    // it as it comes.
    SmfBuilder smf(1, 96);
    smf.AddTrack().Tempo(0, 500000);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(48, 0, 60).Controller(96, 0, 7, 90);
    smf.AddTrack().TrackName(0, "Bass").Port(0, 2).Controller(0, 1, 0, 8).Program(0, 1, 33).Controller(0, 1, 10, 64);
    smf.AddTrack().Controller(0, 2, 32, 1).Controller(0, 2, 7, 100).NoteOn(0, 2, 60, 100).NoteOff(48, 2, 60);
    const auto image = smf.Build();
    CMidiParserEx seq;
    ASSERT_EQ(seq.ParseImage(image.data(), uint32_t(image.size())), 0);
    EXPECT_EQ(Supplement::FirstValuesOf(seq, 1), 0);
    EXPECT_EQ(Supplement::FirstValuesOf(seq, 2),
              Supplement::kName | Supplement::kPort | Supplement::kBankMsb | Supplement::kProgram | Supplement::kPan);
    EXPECT_EQ(Supplement::FirstValuesOf(seq, 3), Supplement::kBankLsb | Supplement::kVolume);
}
