// The fixed-choice dialogs and the position arithmetic of the MIDI editors.
#include "mididoc/core/CopyMidiEventsDlgModel.h"
#include "mididoc/core/EditEventCodeDlgModel.h"
#include "mididoc/core/MidiClockDlgModel.h"
#include "mididoc/core/SequenceMeasureContext.h"

#include "tests/mididoc/MidDocTestHelpers.h"

#include <gtest/gtest.h>

using namespace zib;
using namespace zib::test;
using B = EditEventCodeDlgModel::Button;

// Each row gives a status byte, a meta type, a kind and a letter, and the button the dialog starts
// on. The same status can start on different buttons: 0xA0 gives key pressure with kind 1 but the
// note button with kind 2 and 'F', and 0xC0 with kind 2 gives program change for '9' but the note
// button for 'X'. Meta type 3 and status 0xF0 start with no button checked.
TEST(EditEventCodeDlgModel, TheStartingButtonAndTheAnswer)
{
    struct Case {
        uint8_t status, type;
        uint32_t kind, letter;
        std::optional<B> start;
    };
    for (const Case& c : {Case{0x83, 0, 1, 1, B::kNote}, Case{0x93, 0, 1, 1, B::kNote}, Case{0xA0, 0, 1, 1, B::kKeyPressure},
                          Case{0xA0, 0, 2, 'F', B::kNote}, Case{0xB0, 0, 2, 'F', B::kController},
                          Case{0xC0, 0, 2, 'X', B::kNote}, Case{0xC0, 0, 2, '9', B::kProgramChange},
                          Case{0xD0, 0, 1, 0, B::kChannelAftertouch}, Case{0xE0, 0, 1, 0, B::kPitchWheel},
                          Case{0xFF, 1, 1, 0, B::kText}, Case{0xFF, 5, 1, 0, B::kLyric}, Case{0xFF, 6, 1, 0, B::kMarker},
                          Case{0xFF, 3, 1, 0, std::nullopt}, Case{0xF0, 0, 1, 0, std::nullopt}}) {
        // The status is traced in hex, so a failing row is found by its byte.
        SCOPED_TRACE(testing::Message() << std::hex << int(c.status));
        EXPECT_EQ(EditEventCodeDlgModel(c.status, c.type, c.kind, c.letter).InitialButton(), c.start);
    }
    // With kind 2 and letter 'F', the text and key pressure buttons are disabled and the
    // controller button is enabled; the same status with kind 1 leaves marker enabled.
    const EditEventCodeDlgModel qeStyle(0xA3, 0, 2, 'F');
    EXPECT_FALSE(qeStyle.Enabled(B::kText));
    EXPECT_FALSE(qeStyle.Enabled(B::kKeyPressure));
    EXPECT_TRUE(qeStyle.Enabled(B::kController));
    EXPECT_TRUE(EditEventCodeDlgModel(0xA3, 0, 1, 1).Enabled(B::kMarker));
    // OK: the class with the old channel, or the meta type; none checked keeps the old
    const EditEventCodeDlgModel off(0x83, 0, 1, 1);
    // A channel class keeps the old low nibble: 0x83 with the note button gives 0x93, with pitch
    // wheel 0xE3. A meta button gives 0xFF with its type, here 5 for the lyric.
    EXPECT_EQ(off.Ok(B::kNote), (EditEventCodeDlgModel::Result{0x93, 0}));
    EXPECT_EQ(off.Ok(B::kPitchWheel), (EditEventCodeDlgModel::Result{0xE3, 0}));
    EXPECT_EQ(off.Ok(B::kLyric), (EditEventCodeDlgModel::Result{0xFF, 5}));
    EXPECT_EQ(off.Ok(std::nullopt), (EditEventCodeDlgModel::Result{0x83, 0}));
}

// InitialChoice maps a clock value to its list index, 96 to index 2, and a value not in the list
// to nullopt; Ok maps an index back, 0 to 48 and 11 to 480, and no choice to 384.
TEST(MidiClockDlgModel, OkWithoutAChoiceGives384)
{
    EXPECT_EQ(MidiClockDlgModel::InitialChoice(96), std::optional<size_t>(2));
    EXPECT_EQ(MidiClockDlgModel::InitialChoice(100), std::nullopt);
    EXPECT_EQ(MidiClockDlgModel::Ok(std::nullopt), 384);
    EXPECT_EQ(MidiClockDlgModel::Ok(0), 48);
    EXPECT_EQ(MidiClockDlgModel::Ok(11), 480);
}

// Checked reads one flag by its index constant; Ok returns the four flags in argument order.
TEST(CopyMidiEventsDlgModel, TheBoxesShowAndGiveTheFlags)
{
    const CopyEventKinds kinds{true, false, true, false};
    EXPECT_TRUE(CopyMidiEventsDlgModel::Checked(kinds, CopyMidiEventsDlgModel::kTrackEvents));
    EXPECT_FALSE(CopyMidiEventsDlgModel::Checked(kinds, CopyMidiEventsDlgModel::kTempoChanges));
    EXPECT_TRUE(CopyMidiEventsDlgModel::Checked(kinds, CopyMidiEventsDlgModel::kTactChanges));
    EXPECT_EQ(CopyMidiEventsDlgModel::Ok(false, true, false, true), (CopyEventKinds{false, true, false, true}));
}

// In this song a measure has 384 ticks in four beats of 96. Out-of-range parts are carried over:
// "1:5:0" reads as measure 2 at tick 384. A measure or beat of 0 reads as the first. "2:2:10"
// gives 384 + 96 + 10 = 490.
TEST(SequenceMeasureContext, PositionsAreReadAndNormalisedThroughTheMap)
{
    DocFixture f(smallSong(1));
    SequenceMeasureContext context(f.seq());
    struct Case {
        const char* text;
        uint32_t tick;
        const char* shown;
    };
    for (const Case& c : {Case{"12", 11 * 384, " 12:01:000"}, Case{"0:0:0", 0, "  1:01:000"}, Case{"1:1:0", 0, "  1:01:000"},
                          Case{"1:5:0", 384, "  2:01:000"}, Case{"2:2:10", 384 + 96 + 10, "  2:02:010"},
                          Case{"1500:1:0", 1499 * 384, "1500:01:000"}, Case{"1999:4:95", 1999 * 384 - 1, "1999:04:095"}}) {
        SCOPED_TRACE(c.text);
        const PositionRecord p = ParsePositionText(c.text, &context);
        EXPECT_EQ(p.tick, c.tick);
        // The measure is right-aligned in four places, the beat shown in two digits and the tick
        // in three.
        EXPECT_EQ(FormatPositionText(p), c.shown);
    }
    // Past the song's last position, however far, reads as the tick after it:
    // never as an earlier position (a measure past 32 bits is no first bar).
    for (const char* past : {"1999:4:96", "2000:1:0", "4294967295:1:0", "99999999999:1:0", "1:1:99999999999"})
        EXPECT_EQ(ParsePositionText(past, &context).tick, context.LastTick() + 1) << past;
    EXPECT_EQ(context.LastTick(), 1999u * 384 - 1);
}
