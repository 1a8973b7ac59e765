#include "ui/core/NumberFieldModel.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

using namespace zib;

namespace {

// What a text shows, as the fields are given it: typed, stepped or pasted
struct Shown {
    const char* text;
    std::optional<int> taken; // by a field of 4..250 (the tempo dialog's)
};

const Shown kShown[] = {
    {"120", 120},
    {" 120 ", 120},
    {"\t99\t", 99},
    {"4", 4},
    {"250", 250},
    {"+7", 7},
    // Past the field's numbers: none it takes
    {"3", std::nullopt},
    {"251", std::nullopt},
    {"-5", std::nullopt},
    {"99999999999", std::nullopt},
    // No number: empty, blanks, a letter, two numbers
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"abc", std::nullopt},
    {"12a", std::nullopt},
    {"1 20", std::nullopt},
    // A pasted line break anywhere is no blank: never the number before or after it
    {"\n120", std::nullopt},
    {"120\n", std::nullopt},
    {"1\n20", std::nullopt},
    {"12\r0", std::nullopt},
    {"101\r\n250", std::nullopt},
};

} // namespace

TEST(NumberFieldModel, TakesTheWholeNumberShownInItsRangeOnly)
{
    const NumberFieldModel tempo(4, 250);
    for (const Shown& s : kShown)
        EXPECT_EQ(tempo.Taken(s.text), s.taken) << '"' << s.text << '"';
}

// A step goes from the number the field shows, by one, held to the spin's
// range; a text that shows no number has none to step from.
TEST(NumberFieldModel, StepsFromTheNumberShown)
{
    const struct {
        int min, max;
        const char* shown;
        int step;
        std::optional<std::string> stepped;
    } cases[] = {
        {4, 250, "120", +1, "121"},
        {4, 250, " 101 ", -1, "100"},
        {4, 250, "250", +1, "250"},
        {4, 250, "4", -1, "4"},
        // A number shown past the range steps into it
        {4, 250, "2", +1, "4"},
        {4, 250, "300", -1, "250"},
        {40, 240, "41", -1, "40"},
        {40, 240, "40", -1, "40"},
        {40, 240, "240", +1, "240"},
        {-12, 12, "-30", +1, "-12"},
        {-128, 127, "-128", -1, "-128"},
        {1, 64, "64", +1, "64"},
        // No number shown: the text stays
        {4, 250, "", +1, std::nullopt},
        {4, 250, "abc", -1, std::nullopt},
        {1, 64, "1\n4", +1, std::nullopt},
        {1, 64, "\n4", +1, std::nullopt},
    };
    for (const auto& c : cases) {
        const NumberFieldModel field(c.min, c.max);
        EXPECT_EQ(field.Step(c.step, c.shown), c.stepped)
            << c.min << ".." << c.max << " \"" << c.shown << "\" " << c.step;
    }
}

// A window may take more than the spin steps through (the transpose amount,
// taken as typed; the metronome's port 0, no port): the steps stay in the
// spin's range, the message names it.
TEST(NumberFieldModel, AWiderRangeTakenKeepsTheStepsAndTheMessage)
{
    NumberFieldModel transpose(-12, 12);
    EXPECT_FALSE(transpose.Taken("-30"));
    transpose.TakeRange(INT32_MIN, INT32_MAX);
    EXPECT_EQ(transpose.Taken("-30"), -30);
    EXPECT_EQ(transpose.Taken(" 50 "), 50);
    EXPECT_FALSE(transpose.Taken("5\n0"));
    EXPECT_EQ(transpose.Step(+1, "50"), "12");
    EXPECT_EQ(transpose.NoNumberText(0), "The field needs a number from -12 to 12.");
}

// A number the window shows and holds past the range (read from a file) is
// taken while the field shows it; once the text showed a number of the
// range, the window holds that one, and the old number is no longer taken.
TEST(NumberFieldModel, ANumberTheWindowHoldsPastTheRangeIsTakenWhileItIsShown)
{
    NumberFieldModel interval(-12, 12);
    interval.Holds(85);
    EXPECT_EQ(interval.Taken("85"), 85);
    EXPECT_EQ(interval.Taken(" 85 "), 85);
    EXPECT_FALSE(interval.Taken("86"));
    EXPECT_FALSE(interval.Taken("8\n5"));
    // Typed past the range again: the window still holds 85
    interval.TextChanged("850");
    EXPECT_EQ(interval.Taken("85"), 85);
    // A number of the range typed on the way: the window holds that one now
    interval.TextChanged("8");
    EXPECT_FALSE(interval.Taken("85"));
    EXPECT_EQ(interval.Taken("8"), 8);
}

TEST(NumberFieldModel, SaysWhatItNeedsInEachLanguage)
{
    const NumberFieldModel track(1, 64);
    EXPECT_EQ(track.NoNumberText(0), "The field needs a number from 1 to 64.");
    EXPECT_EQ(track.NoNumberText(1), "Il campo richiede un numero da 1 a 64.");
    EXPECT_EQ(track.NoNumberText(2), "Das Feld braucht eine Zahl von 1 bis 64.");
}
