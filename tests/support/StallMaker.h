#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace zib::test {

// Withholds a processor from chosen threads of this process for set times,
// as a busy machine would: pins the threads to one processor and, every
// `everyUs`, keeps a thread of its own busy there for `forUs` at a
// real-time priority above theirs. That priority is below StallWatch's
// watchers, which so go on waking in time there: a stall made here is the
// test's, never counted as the machine's.
//
// It needs real-time priorities (RealTime.h); where the system grants none
// it makes no stall, and Works() says so.
class StallMaker {
public:
    // A stall made, on the steady clock (SinkRecorder::NowUs)
    struct Made {
        int64_t fromUs;
        int64_t toUs;
    };

    // Starts making stalls, the first `everyUs` from now
    StallMaker(const std::vector<pid_t>& threads, int64_t everyUs, int64_t forUs);
    // Stops, and lets the threads run on every processor again
    ~StallMaker();
    StallMaker(const StallMaker&) = delete;
    StallMaker& operator=(const StallMaker&) = delete;

    // Whether the threads were pinned and the busy thread runs at its priority
    bool Works() const { return works_; }
    // The stalls made so far, in order
    std::vector<Made> Stalls() const;

private:
    void Run(int cpu, int64_t everyUs, int64_t forUs);

    std::vector<pid_t> threads_;
    std::atomic<bool> works_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Made> made_;
    std::thread thread_;
};

} // namespace zib::test
