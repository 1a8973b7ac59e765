#pragma once

#include "tests/support/GapExcuse.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace zib::test {

// Notes when the machine stops running this process: threads that ask to
// wake every millisecond, and keep each wake-up that comes more than a
// millisecond late, with both times on the steady clock
// (SinkRecorder::NowUs), so that it compares with the times of a
// recording's frames.
//
// Where the system grants real-time priorities, one watcher runs on each
// processor the process may use, at the highest of them: a late wake-up
// there is time that processor was withheld from every thread of the
// process, however high its priority (the machine's other work in the
// kernel, or the processor itself not running). Elsewhere one watcher at
// normal priority, like every thread of the process then, notes the time it
// was kept waiting.
class StallWatch {
public:
    using Stall = GapExcuse::Stall;
    using Withheld = GapExcuse::Withheld;

    StallWatch();
    // Stops watching
    ~StallWatch();
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    // Whether the watchers run at a real-time priority
    bool RealTime() const { return realTime_; }
    // The stalls so far, in order for each processor
    std::vector<Stall> Stalls() const;
    // How long the machine withheld the process within [fromUs, toUs]: the
    // longest stall there on one processor (GapExcuse::WithheldIn)
    Withheld WithheldBetween(int64_t fromUs, int64_t toUs) const;
    // Notes a stall, as a watcher does with a wake-up that came late
    void Note(const Stall& stall);

private:
    void Watch(int cpu);

    const bool realTime_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Stall> stalls_;
    std::vector<std::thread> threads_;
};

} // namespace zib::test
