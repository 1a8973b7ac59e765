#include "tests/support/GapExcuse.h"
#include "tests/support/StallWatch.h"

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

// What the watcher the held-note test asks reports: the longest stall on
// one processor within the stretch asked about, never more than that
// stretch, so that a stall of a second excuses only a run as long as the
// stretch. The stalls are noted by hand a few seconds after the machine
// started, long before any stall of the watcher's own threads.
TEST(GapExcuseTest, TheWatcherReportsAStallOnlyWithinTheStretchAskedAbout)
{
    test::StallWatch watch;
    watch.Note(stallMs(1000, 2000, 0));
    for (const double fromMs : {3000, 3005, 3010})
        watch.Note(stallMs(fromMs, fromMs + 2, 1));
    struct Case {
        const char* what;
        GapExcuse::Window stretch;
        int64_t withheldUs;
        int cpu;
    };
    const Case cases[] = {
        {"inside a stall of a second", {msUs(1500), msUs(1510)}, msUs(10), 0},
        {"over its start", {msUs(990), msUs(1010)}, msUs(10), 0},
        {"over its end", {msUs(1995), msUs(2100)}, msUs(5), 0},
        {"around it", {msUs(900), msUs(2100)}, msUs(1000), 0},
        {"before every stall", {msUs(100), msUs(900)}, 0, -1},
        {"between two", {msUs(2100), msUs(2900)}, 0, -1},
        {"late wake-ups in a row", {msUs(2990), msUs(3020)}, msUs(12), 1},
        {"no time at all", {msUs(1500), msUs(1500)}, 0, -1},
        {"a stretch that ends before it starts", {msUs(1600), msUs(1500)}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GapExcuse::Withheld withheld = watch.WithheldBetween(c.stretch.fromUs, c.stretch.toUs);
        EXPECT_EQ(withheld.us, c.withheldUs);
        EXPECT_EQ(withheld.cpu, c.cpu);
        EXPECT_LE(withheld.us, c.stretch.Us());
        // A run as long as the stretch is excused only where the stall filled it
        EXPECT_EQ(GapExcuse::Excuses(withheld.us, c.stretch, c.stretch.Us()), c.withheldUs == c.stretch.Us());
    }
}

} // namespace
} // namespace zib
