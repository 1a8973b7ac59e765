/*
 * Drives FitBarRows through a table of cases. Each case gives a width of room and the docked bars
 * as row, place and width. It lists the row and place each bar should end up at, in the order the
 * bars were given. Together the cases cover rows that fit, exact fits, wrapping, unsorted input,
 * bars wider than the room and no bars at all.
 */
#include "app/core/BarRows.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zib {

// gtest finds this overload by argument-dependent lookup in zib, so a failing comparison prints
// each BarSpot as its row and place instead of raw bytes.
void PrintTo(const BarSpot& spot, std::ostream* out)
{
    *out << "row " << spot.row << " place " << spot.position;
}

namespace {

TEST(BarRows, BarsThatDoNotFitTheirRowWrapBelowItInTheirOrder)
{
    struct Case {
        const char* name;
        int room;
        std::vector<DockedBar> bars;
        std::vector<BarSpot> spots;
    };
    // Worked case at 800: row 0 takes 250 + 110 = 360, and adding 520 would make 880, so that bar
    // opens row 1. Given row 1 then starts at row 2 with 90 + 330 = 420, and 500 more would make
    // 920, so its last bar goes to row 3. At 300 a 500-wide bar gets a row to itself, and the 100
    // after it cannot join it.
    const Case cases[] = {
        {"rows that fit stay as given, numbered from 0",
         1000,
         {{0, 0, 300}, {0, 1, 300}, {3, 0, 400}, {3, 7, 400}},
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"a row that fits exactly stays whole", 600, {{0, 0, 300}, {0, 1, 300}}, {{0, 0}, {0, 1}}},
        // The MIDI window's two rows on an 800-pixel window: each wraps, the
        // second row moves down below the first one's rest
        {"both rows of a narrow window wrap",
         800,
         {{0, 0, 250}, {0, 1, 110}, {0, 2, 520}, {1, 0, 90}, {1, 1, 330}, {1, 2, 500}},
         {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}, {3, 0}}},
        {"given out of order: placed by row and place",
         500,
         {{1, 2, 300}, {0, 0, 200}, {1, 0, 300}, {0, 1, 200}},
         {{2, 0}, {0, 0}, {1, 0}, {0, 1}}},
        {"the bars after a wrapped one follow it",
         700,
         {{0, 0, 400}, {0, 1, 400}, {0, 2, 100}, {0, 3, 200}},
         {{0, 0}, {1, 0}, {1, 1}, {1, 2}}},
        {"a bar wider than the room stands alone",
         300,
         {{0, 0, 100}, {0, 1, 500}, {0, 2, 100}},
         {{0, 0}, {1, 0}, {2, 0}}},
        {"a first bar wider than the room keeps its row", 300, {{2, 0, 500}}, {{0, 0}}},
        {"no bars", 300, {}, {}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case's name to every failure reported in this iteration, so a
        // broken case can be told apart from the others.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitBarRows(c.bars, c.room), c.spots);
    }
}

} // namespace
} // namespace zib
