/*
 * Finds how long the machine held back the process around a silent run, and judges whether that
 * excuses the run. ReachOf widens the run into its window, WithheldIn measures the longest joined
 * stall inside that window, and Excuses compares the two numbers.
 */
#include "tests/support/GapExcuse.h"

#include <algorithm>
#include <map>

namespace zib::test {

GapExcuse::Window GapExcuse::ReachOf(int64_t fromUs, int64_t lengthUs)
{
    // A run of 50,000 heard from 100,000 reaches from 70,000 to 160,000.
    return {fromUs - kAheadUs, fromUs + lengthUs + kBackUs};
}

GapExcuse::Withheld GapExcuse::WithheldIn(const std::vector<Stall>& stalls, Window window)
{
    // Each processor's stalls in order, those less than kJoinUs apart (or
    // overlapping) joined into one
    std::map<int, std::vector<Stall>> byCpu;
    for (const Stall& s : stalls)
        if (s.wokeUs > s.dueUs) byCpu[s.cpu].push_back(s);
    Withheld most{0, -1};
    for (auto& [cpu, list] : byCpu) {
        std::sort(list.begin(), list.end(), [](const Stall& a, const Stall& b) { return a.dueUs < b.dueUs; });
        std::vector<Stall> joined;
        for (const Stall& s : list) {
            // Stalls are sorted by due time, so one due less than kJoinUs after the last joined
            // stall ends extends it. For example, 0–20,000 and 30,000–50,000 are 10,000 apart, so
            // they become 0–50,000.
            if (!joined.empty() && s.dueUs - joined.back().wokeUs < kJoinUs)
                joined.back().wokeUs = std::max(joined.back().wokeUs, s.wokeUs);
            else
                joined.push_back(s);
        }
        for (const Stall& s : joined) {
            // The part is zero or negative for a stall outside the window, and such a stall never
            // beats the starting 0.
            const int64_t part = std::min(s.wokeUs, window.toUs) - std::max(s.dueUs, window.fromUs);
            if (part > most.us) most = {part, cpu};
        }
    }
    return most;
}

bool GapExcuse::Excuses(int64_t withheldUs, Window window, int64_t lengthUs)
{
    return withheldUs >= lengthUs && withheldUs <= window.Us();
}

} // namespace zib::test
