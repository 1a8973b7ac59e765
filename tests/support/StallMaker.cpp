/*
 * Makes stalls on purpose. The constructor pins the chosen threads to a single processor and
 * starts one thread that, every everyUs, spins on that processor for forUs at a real-time priority
 * one below the maximum, logging each spin. The destructor stops that thread and gives the pinned
 * threads back the mask of the thread that runs it.
 */
#include "tests/support/StallMaker.h"

#include "tests/support/RealTime.h"
#include "tests/support/SinkRecorder.h"

#include <pthread.h>
#include <sched.h>

namespace zib::test {

StallMaker::StallMaker(const std::vector<pid_t>& threads, int64_t everyUs, int64_t forUs) : threads_(threads)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    if (threads.empty() || !realTimeAllowed() || sched_getaffinity(0, sizeof all, &all) != 0) return;
    // The highest-numbered processor in the calling thread's mask.
    int cpu = -1; // the last processor of the process's
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) cpu = c;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    works_ = true;
    for (pid_t tid : threads)
        works_ = sched_setaffinity(tid, sizeof one, &one) == 0 && works_;
    if (works_) thread_ = std::thread([this, cpu, everyUs, forUs] { Run(cpu, everyUs, forUs); });
}

StallMaker::~StallMaker()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof all, &all) != 0) return;
    for (pid_t tid : threads_)
        sched_setaffinity(tid, sizeof all, &all); // a thread that ended is no matter
}

std::vector<StallMaker::Made> StallMaker::Stalls() const
{
    std::lock_guard lock(mutex_);
    return made_;
}

void StallMaker::Run(int cpu, int64_t everyUs, int64_t forUs)
{
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    sched_param param{};
    // One below the maximum, leaving StallWatch's watchers at the maximum above it.
    param.sched_priority = sched_get_priority_max(SCHED_FIFO) - 1;
    if (pthread_setaffinity_np(pthread_self(), sizeof only, &only) != 0 ||
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0) {
        works_ = false;
        return;
    }
    int64_t next = SinkRecorder::NowUs() + everyUs;
    while (!stop_) {
        if (SinkRecorder::NowUs() < next) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const int64_t from = SinkRecorder::NowUs();
        // Busy-waits rather than sleeps, so the processor really is taken from the pinned threads.
        while (SinkRecorder::NowUs() < from + forUs) {
        }
        std::lock_guard lock(mutex_);
        made_.push_back({from, SinkRecorder::NowUs()});
        // The period runs from the start of each stall. The 1 ms polling above can start a stall
        // up to about that much late.
        next = from + everyUs;
    }
}

} // namespace zib::test
