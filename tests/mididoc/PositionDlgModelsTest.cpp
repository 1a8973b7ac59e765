#include "mididoc/core/PositionDlgModels.h"

#include <gtest/gtest.h>

#include <utility>

using namespace zib;

TEST(PositionDlgModels, TimeSignatureSelectionAndClamping)
{
    TimeSignatureDlgModel m;
    for (auto [value, entry] : {std::pair{64, 6}, {128, 7}, {4, 2}, {3, -1}}) {
        m.beatValue = uint8_t(value);
        EXPECT_EQ(m.BeatValueEntry(), entry) << value;
    }
    struct Case {
        const char* measure;
        const char* beats;
        uint32_t outMeasure;
        uint8_t outBeats;
        uint32_t startMeasure = 0; // the song's, as the dialog starts
        uint8_t startBeats = 4;
    } cases[] = {
        {"7", "3", 6, 3},
        {"0", "0", 0, 1},
        {"1000", "300", 998, 99},
        {"-4", "abc", 0, 1},
        {"", "12", 0, 12},
        // The song's measure and beats past the ranges, shown as they were
        {"1500", "120", 1499, 120, 1499, 120},
        {" 1500 ", "121", 1499, 99, 1499, 120},
    };
    for (const auto& c : cases) {
        TimeSignatureDlgModel t;
        t.measure = c.startMeasure;
        t.beatsPerMeasure = c.startBeats;
        t.Ok(c.measure, c.beats, 3);
        EXPECT_EQ(t.measure, c.outMeasure) << c.measure;
        EXPECT_EQ(t.beatsPerMeasure, c.outBeats) << c.beats;
        EXPECT_EQ(t.beatValue, 8);
    }
    TimeSignatureDlgModel fixed;
    fixed.measure = 41;
    fixed.measureFixed = true;
    fixed.beatValue = 16;
    EXPECT_EQ(fixed.MeasureText(), "42");
    fixed.Ok("5", "4", -1);
    EXPECT_EQ(fixed.measure, 41u);
    EXPECT_EQ(fixed.beatValue, 16);
}

TEST(PositionDlgModels, InPlaceValueEditor)
{
    PositionValueDlgModel m(60, 0, 127);
    EXPECT_FALSE(m.EditChanged("200")); // not yet initialised: nothing happens
    m.Initialised();
    EXPECT_FALSE(m.EditChanged("100"));
    EXPECT_EQ(m.lastValid(), 100);
    EXPECT_EQ(m.EditChanged("200"), "100"); // above the bound: the last valid value goes back
    EXPECT_FALSE(m.Commit(60));             // unchanged: the owner hears nothing
    EXPECT_TRUE(m.Commit(90));
    EXPECT_EQ(m.value(), 90);
    EXPECT_TRUE(m.Commit(300)); // low 8 bits (44)
    EXPECT_EQ(m.value(), 44);
    PositionValueDlgModel c(60, 10, 20);
    EXPECT_TRUE(c.Commit(5));
    EXPECT_EQ(c.value(), 10);
    c.Cancel();
    EXPECT_EQ(c.value(), 60);
    EXPECT_FALSE(c.Commit(15));

}

TEST(PositionDlgModels, InPlaceValueEditorPlacement)
{
    using Rect = PositionValueDlgModel::Rect;
    struct Case {
        Rect cell;
        int spinWidth, spinHeight;
        Rect dialog, edit, spin;
    };
    const Case cases[] = {
        // A small cell: the dialog's minimum, the spin at its standard size.
        {{100, 50, 30, 18}, 16, 22, {100, 50, 45, 26}, {2, 5, 25, 16}, {30, 2, 16, 22}},
        // A wide, tall cell: the dialog covers it.
        {{0, 0, 90, 30}, 16, 22, {0, 0, 90, 30}, {2, 7, 70, 16}, {75, 4, 16, 22}},
        // A spin that cannot be smaller than 70 x 34: the dialog grows by what
        // it needs more, the edit keeps its width.
        {{100, 50, 30, 18}, 70, 34, {100, 50, 99, 38}, {2, 11, 25, 16}, {30, 2, 70, 34}},
        {{0, 0, 90, 40}, 70, 34, {0, 0, 144, 40}, {2, 12, 70, 16}, {75, 3, 70, 34}},
    };
    for (const Case& c : cases) {
        const auto l = PositionValueDlgModel::Place(c.cell, c.spinWidth, c.spinHeight);
        EXPECT_EQ(l.dialog, c.dialog) << c.cell.width << "x" << c.cell.height << " spin " << c.spinWidth;
        EXPECT_EQ(l.edit, c.edit) << c.cell.width << "x" << c.cell.height << " spin " << c.spinWidth;
        EXPECT_EQ(l.spin, c.spin) << c.cell.width << "x" << c.cell.height << " spin " << c.spinWidth;
    }
}

namespace {

// Four beats of 120 ticks per bar.
struct FourFour : MeasureContext {
    uint32_t ToTick(uint32_t bar, uint32_t beat, uint32_t tick) const override
    {
        return bar * 480 + beat * 120 + tick;
    }
    PositionRecord FromTick(uint32_t t) const override { return {t, t / 480, t % 480 / 120, t % 120}; }
};

} // namespace

TEST(PositionDlgModels, APositionIsUpToThreeNumbersWithBlanksOnlyAroundTheWhole)
{
    const FourFour ctx;
    struct Case {
        const char* text;
        const char* shown; // nullptr: the text names no position
    };
    const Case cases[] = {
        // Blanks around the whole, as the fields show a measure below 100
        {" 12:3:0 ", " 12:03:000"},
        {"  7:01:000", "  7:01:000"},
        {"\t7:2:5\t", "  7:02:005"},
        // Fewer parts: the first beat, tick 0
        {"12", " 12:01:000"},
        {"12:3", " 12:03:000"},
        // A blank inside a part, an empty part, a fourth part: no position,
        // never the first tick or the first three parts
        {"1 2:1:0", nullptr},
        {"1:2 :0", nullptr},
        {"1: 2:0", nullptr},
        {"1::0", nullptr},
        {"12:", nullptr},
        {":1:0", nullptr},
        {"1:2:3:4", nullptr},
        {"1:2:3:", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"+1:1:0", nullptr},
        // A line break is no blank around the whole: a pasted text of two
        // lines names no position, never the one of its first line, and
        // neither does a position with its line's break, before or after it
        // (the field shows the break as a glyph)
        {"1\n2:1:0", nullptr},
        {"12:1:0\n5:1:0", nullptr},
        {"12:3\r:5", nullptr},
        {"  2:05:130\nrest", nullptr},
        {"12:1:0\n", nullptr},
        {"12:1:0\r\n", nullptr},
        {"12:1:0\r", nullptr},
        {"\n12:1:0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NamesPosition(c.text), c.shown != nullptr);
        const auto read = ReadPositionText(c.text, &ctx);
        EXPECT_EQ(read.has_value(), c.shown != nullptr);
        if (read && c.shown) {
            EXPECT_EQ(FormatPositionText(*read), c.shown);
        }
    }
}

TEST(PositionDlgModels, PositionTextThroughAContext)
{
    const FourFour ctx;
    auto p = ParsePositionText("  2:05:130", &ctx);
    EXPECT_EQ(p.tick, 480u + 4 * 120 + 130);
    EXPECT_EQ(FormatPositionText(p), "  3:02:010");
    auto bare = ParsePositionText("7", nullptr);
    EXPECT_EQ(bare.bar, 6u);
    EXPECT_EQ(bare.beat, 0u);
    EXPECT_EQ(FormatPositionText(ParsePositionText("", nullptr)), "  1:01:000");
    EXPECT_EQ(ParseDialogInt(" -12 "), -12);
    EXPECT_FALSE(ParseDialogInt("1x"));
    EXPECT_FALSE(ParseDialogInt("99999999999"));
    TransposeValueDlgModel t;
    t.Ok("-30");
    EXPECT_EQ(t.value, -30); // returned as typed; the transposer keeps notes in range
}
