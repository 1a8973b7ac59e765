#include "mididoc/core/PositionEditBModel.h"
#include "mididoc/core/PositionEditAModel.h"
#include "mididoc/core/SequenceMeasureContext.h"
#include "mididoc/core/SpinEditModel.h"
#include "tests/mididoc/MidDocTestHelpers.h"
#include "tests/support/UniformMeasureContext.h"

#include <gtest/gtest.h>

#include <string>

using namespace zib;
using zib::test::DocFixture;
using zib::test::smallSong;
using zib::test::UniformMeasureContext;

namespace {
const UniformMeasureContext fourFour; // 480 ticks per bar
constexpr uint32_t kBar = 480;
} // namespace

TEST(PositionEditB, TakesEveryPositionOfTheSongAsTypedOrSet)
{
    // A song at 120 ticks per quarter in 4/4: its last position is 1999:04:119
    DocFixture f(smallSong(1, 4, 120));
    const SequenceMeasureContext measures(f.seq());
    const uint32_t last = 1999 * kBar - 1;
    ASSERT_EQ(measures.LastTick(), last);
    struct Case {
        const char* text;
        uint32_t tick;
        const char* shown; // on OK
    };
    for (const Case& c : {Case{"999", 998 * kBar, "999:01:000"}, Case{"1000", 999 * kBar, "1000:01:000"},
                          Case{"1500:1:0", 1499 * kBar, "1500:01:000"}, Case{"1999:4:119", last, "1999:04:119"},
                          Case{"1999:04:119", last, "1999:04:119"}, Case{" 1000:2:5 ", 999 * kBar + 125, "1000:02:005"},
                          // past the last position: the tick after it, which the commands refuse
                          Case{"1999:4:120", last + 1, "2000:01:000"}, Case{"2000", last + 1, "2000:01:000"},
                          Case{"99999999999:1:0", last + 1, "2000:01:000"}}) {
        SCOPED_TRACE(c.text);
        PositionEditBModel field(0, &measures);
        EXPECT_FALSE(field.TextChanged(c.text)) << "the text stays as it came";
        EXPECT_EQ(field.Tick(), c.tick);
        const PositionRecord p = field.GetPosition(c.text);
        EXPECT_EQ(p.tick, c.tick);
        EXPECT_EQ(FormatPositionText(p), c.shown);
    }
    // Typed a character at a time, no prefix of a later measure is cut.
    PositionEditBModel typed(0, &measures);
    std::string text;
    for (char c : std::string("1999:4:119")) {
        text += c;
        EXPECT_FALSE(typed.TextChanged(text)) << text;
    }
    EXPECT_EQ(typed.Tick(), last);
}

TEST(PositionEditB, SpinsToTheSongsLastTickAndNoFurther)
{
    DocFixture f(smallSong(1, 4, 120));
    const SequenceMeasureContext measures(f.seq());
    PositionEditBModel field(0, &measures);
    const auto across = field.Spin(+1, "999:4:119");
    EXPECT_FALSE(across.bell);
    EXPECT_EQ(across.text, "1000:01:000");
    const auto atEnd = field.Spin(+1, "1999:4:119");
    EXPECT_TRUE(atEnd.bell);
    EXPECT_EQ(atEnd.text, "1999:04:119");
    EXPECT_EQ(field.Tick(), measures.LastTick());
    const auto down = field.Spin(-1, "1:1:0");
    EXPECT_FALSE(down.bell);
    EXPECT_EQ(down.text, "  1:01:000");
    // A text that names no position has no tick to step from: it stays, with
    // the bell (a pasted "1 2:1:0" is not stepped from the first tick)
    field.FocusLost("3:1:0");
    for (const char* none : {"1 2:1:0", "1:2:3:4", "1::0", "", "12:1:0\n5:1:0"}) {
        SCOPED_TRACE(none);
        const auto refused = field.Spin(+1, none);
        EXPECT_TRUE(refused.bell);
        EXPECT_EQ(refused.text, none);
        field.FocusLost(none);
        EXPECT_EQ(field.Tick(), 2 * kBar);
    }
}

TEST(PositionEditB, RefusesATextOfOtherCharactersWholeAndNormalisesOnOk)
{
    PositionEditBModel field(0, &fourFour);
    EXPECT_FALSE(field.TextChanged("12:3"));
    // Neither cut at the foreign character nor taken: the text before it comes back.
    for (const char* foreign : {"12:3x4", "-12:3", "1500.1.0"}) {
        const auto refused = field.TextChanged(foreign);
        ASSERT_TRUE(refused) << foreign;
        EXPECT_EQ(refused->text, "12:3") << foreign;
        EXPECT_TRUE(refused->bell) << foreign;
        EXPECT_EQ(field.Tick(), 11 * kBar + 2 * 120) << foreign;
    }
    // A pasted line break stays in the text, which names no position then:
    // the tick stays, and OK refuses it. A letter on another line is refused
    // as one on the first.
    for (const char* lines : {"7:1:0\n5:1:0", "7:1:0\r\n", "7\r:1:0"}) {
        EXPECT_FALSE(field.TextChanged(lines)) << lines;
        EXPECT_EQ(field.Tick(), 11 * kBar + 2 * 120) << lines;
        EXPECT_FALSE(NamesPosition(lines)) << lines;
    }
    const auto notes = field.TextChanged("7:1:0\nnotes");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->text, "7\r:1:0");
    EXPECT_TRUE(notes->bell);
    EXPECT_FALSE(PositionEditBModel::AcceptsChar('x'));
    EXPECT_TRUE(PositionEditBModel::AcceptsChar(':'));

    // 12 is measure 12; 0:0:0 and 1:1:0 both the first tick; 1:5:0 runs into bar 2.
    EXPECT_EQ(field.GetPosition("12").tick, 11 * kBar);
    EXPECT_EQ(field.GetPosition("0:0:0").tick, 0u);
    EXPECT_EQ(field.GetPosition("1:1:0").tick, 0u);
    EXPECT_EQ(FormatPositionText(field.GetPosition("1:5:0")), "  2:01:000");
    PositionEditBModel noMap(500, nullptr);
    EXPECT_EQ(noMap.GetPosition("3:1:0").tick, 0u);
}

TEST(PositionEditA, EscapeRestoresAndEnterCommits)
{
    PositionEditAModel from(PositionEditAModel::Mode::From);
    EXPECT_EQ(from.FocusGained(kBar, fourFour), "  2:01:000");
    from.Cancel();
    const auto cancelled = from.FocusLost("9:1:0", fourFour);
    EXPECT_EQ(cancelled.text, "  2:01:000");
    EXPECT_FALSE(cancelled.tick);
    EXPECT_EQ(cancelled.refusal, PositionRefusal::None);

    from.FocusGained(kBar, fourFour);
    const auto committed = from.FocusLost("1:5:0", fourFour);
    EXPECT_EQ(committed.text, "  2:01:000");
    EXPECT_EQ(committed.tick, kBar);
    EXPECT_FALSE(PositionEditAModel::AcceptsChar('q'));
}

TEST(PositionEditA, ATextThatNamesNoPositionOrOnePastTheSongsLastIsRefused)
{
    // A song at 120 ticks per quarter in 4/4: its last position is 1999:04:119
    DocFixture f(smallSong(1, 4, 120));
    const SequenceMeasureContext measures(f.seq());
    const uint32_t last = measures.LastTick();
    ASSERT_EQ(last, 1999 * kBar - 1);
    struct Case {
        std::string text;
        std::optional<uint32_t> tick;
        PositionRefusal refusal;
    };
    const Case cases[] = {
        {"1999:4:119", last, PositionRefusal::None},
        {"1999:04:119", last, PositionRefusal::None},
        {" 3:1:0 ", 2 * kBar, PositionRefusal::None},
        {"12", 11 * kBar, PositionRefusal::None},
        {"1999:4:120", std::nullopt, PositionRefusal::PastTheLast},
        {"2000", std::nullopt, PositionRefusal::PastTheLast},
        {"99999999999:1:0", std::nullopt, PositionRefusal::PastTheLast},
        {"", std::nullopt, PositionRefusal::NoPosition},
        {" ", std::nullopt, PositionRefusal::NoPosition},
        {"::", std::nullopt, PositionRefusal::NoPosition},
        {"abc", std::nullopt, PositionRefusal::NoPosition},
        {"3:1:0a", std::nullopt, PositionRefusal::NoPosition},
        // Pasted with a blank inside a part, or with a fourth part: never 1:01:000 or 1:02:003
        {"1 2:1:0", std::nullopt, PositionRefusal::NoPosition},
        {" 3 : 1 : 0 ", std::nullopt, PositionRefusal::NoPosition},
        {"1:2:3:4", std::nullopt, PositionRefusal::NoPosition},
        // Pasted with a line break: the field shows it, and the text names no position
        {"1\n2:1:0", std::nullopt, PositionRefusal::NoPosition},
        {"3:1:0\n", std::nullopt, PositionRefusal::NoPosition},
        // The whole text is read, however long: a break far after the position too
        {"3:1:0" + std::string(40, ' ') + "\n", std::nullopt, PositionRefusal::NoPosition},
        {"3:1:0" + std::string(40, ' ') + "7", std::nullopt, PositionRefusal::NoPosition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PositionEditAModel field(PositionEditAModel::Mode::Current);
        field.FocusGained(5 * kBar, measures);
        const auto commit = field.FocusLost(c.text, measures);
        EXPECT_EQ(commit.tick, c.tick);
        EXPECT_EQ(commit.refusal, c.refusal);
        // A refused text gives the position that stays back
        EXPECT_EQ(commit.text, FormatPositionText(measures.FromTick(c.tick.value_or(5 * kBar))));
        EXPECT_EQ(NamesPosition(c.text), c.refusal != PositionRefusal::NoPosition);
    }
}

TEST(PositionEditA, ASpinClickMovesATickUntilAnEndOfTheSong)
{
    DocFixture f(smallSong(1, 4, 120));
    const SequenceMeasureContext measures(f.seq());
    const uint32_t last = measures.LastTick();
    struct Case {
        int step;
        uint32_t at;               // where the field's position is
        std::optional<const char*> typed;
        std::optional<uint32_t> tick;
        PositionRefusal refusal;
        const char* shown;
    };
    const Case cases[] = {
        {+1, 0, std::nullopt, 1u, PositionRefusal::None, "  1:01:001"},
        {-1, kBar, std::nullopt, kBar - 1, PositionRefusal::None, "  1:04:119"},
        // At an end of the song nothing moves
        {-1, 0, std::nullopt, std::nullopt, PositionRefusal::None, "  1:01:000"},
        {+1, last, std::nullopt, std::nullopt, PositionRefusal::None, "1999:04:119"},
        // While typing: from the typed position, or refused as Enter refuses it
        {+1, 0, "3:1:0", 2 * kBar + 1, PositionRefusal::None, "  3:01:001"},
        {+1, 0, "1999:4:119", std::nullopt, PositionRefusal::None, "1999:04:119"},
        {+1, kBar, "1999:4:120", std::nullopt, PositionRefusal::PastTheLast, "  2:01:000"},
        {-1, kBar, "", std::nullopt, PositionRefusal::NoPosition, "  2:01:000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.value_or("(not typing)"));
        SCOPED_TRACE(c.at);
        PositionEditAModel field(PositionEditAModel::Mode::Current);
        field.FocusGained(c.at, measures);
        const auto step = field.Spin(c.step, c.at, c.typed ? std::optional<std::string_view>(*c.typed) : std::nullopt,
                                     measures);
        EXPECT_EQ(step.tick, c.tick);
        EXPECT_EQ(step.refusal, c.refusal);
        EXPECT_EQ(step.text, c.shown);
    }
}

TEST(SpinEdit, TempoFieldRefusesValuesThatDoNotFitAndKeepsTheOld)
{
    SpinEditModel tempo;
    EXPECT_EQ(tempo.Text(), "120");
    const struct {
        const char* typed;
        const char* shown;
        int value;
        bool set;
    } cases[] = {
        {"90", "90", 90, true},  {"1", "90", 90, false},  {"3", "90", 90, false}, {"4", "4", 4, true},
        {"241", "4", 4, false},  {"240", "240", 240, true}, {"0", "240", 240, false}, {"", "240", 240, false},
    };
    for (const auto& c : cases) {
        const auto commit = tempo.FocusLost(c.typed);
        EXPECT_EQ(commit.text, c.shown) << c.typed;
        EXPECT_EQ(tempo.Value(), c.value) << c.typed;
        EXPECT_EQ(commit.tempo.has_value(), c.set) << c.typed;
    }
    EXPECT_EQ(tempo.Spin(+1, "240"), "240");
    EXPECT_EQ(tempo.Spin(-1, "4"), "4");
    EXPECT_EQ(tempo.Spin(-1, "2"), "4") << "a text that does not fit leaves the old value";
}
