/*
 * Detects when this process is kept from running: each watcher sleeps 1 ms in a loop and records a
 * Stall whenever it wakes more than 1 ms after it was due. With real-time allowed, there is one
 * watcher per allowed processor, pinned to it at the highest FIFO priority; otherwise a single
 * unpinned watcher with cpu -1.
 */
#include "tests/support/StallWatch.h"

#include "tests/support/RealTime.h"
#include "tests/support/SinkRecorder.h"

#include <ctime>
#include <pthread.h>
#include <sched.h>

namespace zib::test {

StallWatch::StallWatch() : realTime_(realTimeAllowed())
{
    if (!realTime_) {
        // Without real-time, a late wake may mean only that another thread was preferred, so there
        // is one watcher and it is not tied to any processor.
        threads_.emplace_back([this] { Watch(-1); });
        return;
    }
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    sched_getaffinity(0, sizeof cpus, &cpus);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &cpus)) threads_.emplace_back([this, cpu] { Watch(cpu); });
}

StallWatch::~StallWatch()
{
    stop_ = true;
    for (std::thread& t : threads_)
        t.join();
}

std::vector<StallWatch::Stall> StallWatch::Stalls() const
{
    std::lock_guard lock(mutex_);
    return stalls_;
}

StallWatch::Withheld StallWatch::WithheldBetween(int64_t fromUs, int64_t toUs) const
{
    std::lock_guard lock(mutex_);
    return GapExcuse::WithheldIn(stalls_, {fromUs, toUs});
}

void StallWatch::Note(const Stall& stall)
{
    std::lock_guard lock(mutex_);
    stalls_.push_back(stall);
}

void StallWatch::Watch(int cpu)
{
    if (cpu >= 0) {
        cpu_set_t only;
        CPU_ZERO(&only);
        CPU_SET(cpu, &only);
        pthread_setaffinity_np(pthread_self(), sizeof only, &only);
        sched_param param{};
        param.sched_priority = sched_get_priority_max(SCHED_FIFO);
        // Errors are ignored here; a watcher that stays unpinned or at normal priority just
        // reports as the single unpinned one would.
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    }
    constexpr int64_t kPeriodUs = 1000, kLateUs = 1000;
    while (!stop_) {
        const int64_t due = SinkRecorder::NowUs() + kPeriodUs;
        const timespec pause{0, kPeriodUs * 1000};
        nanosleep(&pause, nullptr);
        const int64_t woke = SinkRecorder::NowUs();
        // For example, due at 1000 µs and woken at 2500 µs is 1500 µs late, which is more than
        // 1000 µs, so it is noted. The destructor's join waits for at most about one more period.
        if (woke - due > kLateUs) Note({due, woke, cpu});
    }
}

} // namespace zib::test
