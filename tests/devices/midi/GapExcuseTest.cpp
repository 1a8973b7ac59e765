#include "tests/support/GapExcuse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zib {
namespace {

using test::GapExcuse;

constexpr int64_t msUs(double ms)
{
    return int64_t(ms * 1000);
}

GapExcuse::Stall stallMs(double fromMs, double toMs, int cpu = 0)
{
    return {msUs(fromMs), msUs(toMs), cpu};
}

// The judgement of the held-note test on numbers alone: a silent run 5 ms
// long heard from 100 ms on, whose reach is [70 ms, 115 ms].
TEST(GapExcuseTest, ExcusesARunOnlyInsideAStallAtLeastAsLong)
{
    struct Case {
        const char* what;
        std::vector<GapExcuse::Stall> stalls;
        int64_t withheldUs;
        bool excused;
    };
    const Case cases[] = {
        {"no stall", {}, 0, false},
        {"a stall as long as the run, during it", {stallMs(100, 105)}, msUs(5), true},
        {"a stall a microsecond shorter", {{msUs(100), msUs(105) - 1, 0}}, msUs(5) - 1, false},
        {"a stall while the stream played what it held ahead", {stallMs(72, 77, 3)}, msUs(5), true},
        {"on the one watcher of normal priority", {stallMs(72, 77, -1)}, msUs(5), true},
        {"a stall that ended before the reach", {stallMs(55, 69)}, 0, false},
        {"a stall that began after the reach", {stallMs(116, 140)}, 0, false},
        {"a stall counts only its part within the reach", {stallMs(60, 74)}, msUs(4), false},
        {"short stalls on several processors do not add up",
         {stallMs(100, 102, 0), stallMs(102, 104, 1), stallMs(104, 106, 2)},
         msUs(2),
         false},
        {"short stalls far apart on one processor do not add up",
         {stallMs(72, 75), stallMs(90, 93), stallMs(108, 111)},
         msUs(3),
         false},
        {"late wake-ups in a row are one stall",
         {stallMs(98, 100), stallMs(101, 103), stallMs(104, 106)},
         msUs(8),
         true},
        {"a stall noted twice counts once",
         {stallMs(100, 103), stallMs(100, 103), stallMs(101, 102)},
         msUs(3),
         false},
        {"a stall longer than the reach is withheld only within it", {stallMs(0, 1000)}, msUs(45), true},
        {"a stall that ended before it was due is none", {stallMs(110, 100)}, 0, false},
    };
    const GapExcuse::Window reach = GapExcuse::ReachOf(msUs(100), msUs(5));
    ASSERT_EQ(reach.fromUs, msUs(70));
    ASSERT_EQ(reach.toUs, msUs(115));
    for (const Case& c : cases) {
        const GapExcuse::Withheld withheld = GapExcuse::WithheldIn(c.stalls, reach);
        EXPECT_EQ(withheld.us, c.withheldUs) << c.what;
        EXPECT_LE(withheld.us, reach.Us()) << c.what;
        if (c.withheldUs > 0) {
            EXPECT_EQ(withheld.cpu, c.stalls[0].cpu) << c.what;
        }
        EXPECT_EQ(GapExcuse::Excuses(withheld.us, reach, msUs(5)), c.excused) << c.what;
    }
}

// The withheld time never passes the stretch asked about, and a time that
// does excuses nothing, however long the run.
TEST(GapExcuseTest, AWithheldTimeLongerThanTheReachIsNoMeasurement)
{
    const std::vector<GapExcuse::Stall> wholeRun{stallMs(-1e6, 1e6), stallMs(-5e5, 2e6, 1), stallMs(0, 3, 2)};
    for (const GapExcuse::Window window :
         {GapExcuse::Window{0, 0}, GapExcuse::Window{msUs(20), msUs(10)},
          GapExcuse::ReachOf(msUs(100), msUs(5)), GapExcuse::ReachOf(msUs(100), msUs(400))})
        EXPECT_LE(GapExcuse::WithheldIn(wholeRun, window).us, window.Us())
            << "[" << window.fromUs << ", " << window.toUs << "]";

    const GapExcuse::Window reach = GapExcuse::ReachOf(msUs(100), msUs(50));
    ASSERT_EQ(reach.Us(), msUs(90));
    struct Case {
        int64_t withheldUs;
        int64_t lengthUs;
        bool excused;
    };
    const Case cases[] = {
        {msUs(90), msUs(50), true},           // the whole reach
        {msUs(90) + 1, msUs(50), false},      // more than the reach
        {1'099'511'627'000, msUs(50), false}, // absurd
        {1'099'511'627'000, msUs(90) + 1, false},
        {msUs(49), msUs(50), false},
        {-1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GapExcuse::Excuses(c.withheldUs, reach, c.lengthUs), c.excused) << c.withheldUs;
}

} // namespace
} // namespace zib
