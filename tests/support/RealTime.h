#pragma once

#include <pthread.h>
#include <sched.h>
#include <thread>

namespace zib::test {

// Whether this process may run a thread at a real-time priority (as root,
// or with a real-time limit); asked of a thread started for the question.
// (Header only, like AwaitState.h.)
inline bool realTimeAllowed()
{
    bool allowed = false;
    std::thread([&] {
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO);
        allowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    }).join();
    return allowed;
}

} // namespace zib::test
