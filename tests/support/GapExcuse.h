#pragma once

#include <cstdint>
#include <vector>

namespace zib::test {

// Whether a silent run in a held note is the machine's doing rather than
// the program's, judged on numbers alone: times in microseconds on the
// steady clock, the stalls that StallWatch noted and the run's place in the
// recording.
//
// A run is excused only inside a stall at least as long: on one processor
// the machine withheld the process at least as long as the run lasted,
// within the run's reach. The reach starts kAheadUs before the run (the
// stream plays what it holds ahead while the process is withheld, and the
// run starts when that is used up) and ends kBackUs after it (the sound is
// back that soon after the process runs again, and the recording dates its
// frames to within that). Late wake-ups less than kJoinUs apart are one
// stall: after a stall the stream plays again only once the process has
// run long enough to fill it, which a shorter run between two stalls may
// not be. Stalls further apart do not add up: the stream rides out each of
// them.
class GapExcuse {
public:
    // From when a watcher's wake-up was due until it came, on processor
    // `cpu` (-1: the one watcher of normal priority, on any processor)
    struct Stall {
        int64_t dueUs;
        int64_t wokeUs;
        int cpu;
    };
    // Time withheld on one processor (-1 when none was)
    struct Withheld {
        int64_t us;
        int cpu;
    };
    // A stretch of time, [fromUs, toUs]
    struct Window {
        int64_t fromUs;
        int64_t toUs;
        int64_t Us() const { return toUs > fromUs ? toUs - fromUs : 0; }
    };

    static constexpr int64_t kAheadUs = 30'000;
    static constexpr int64_t kBackUs = 10'000;
    static constexpr int64_t kJoinUs = 15'000;

    // The reach of a silent run of `lengthUs` whose first frame was heard at `fromUs`
    static Window ReachOf(int64_t fromUs, int64_t lengthUs);
    // The part within `window` of the longest stall there on one processor,
    // stalls less than kJoinUs apart joined; never more than the window
    static Withheld WithheldIn(const std::vector<Stall>& stalls, Window window);
    // Whether `withheldUs` within `window` excuses a run of `lengthUs`: it
    // is at least as long. A time longer than the window is no measurement
    // and excuses nothing.
    static bool Excuses(int64_t withheldUs, Window window, int64_t lengthUs);
};

} // namespace zib::test
