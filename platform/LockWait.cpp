/*
 * Keeps the process-wide waiter, which is the silent one unless Set replaces it; its Wait retries
 * tryLock every 5 ms until it succeeds, hits another error or passes the deadline.
 */
#include "platform/LockWait.h"

#include <cerrno>
#include <ctime>

namespace zib {

namespace {

LockWait g_silent;
LockWait* g_current = &g_silent;

} // namespace

int LockWait::Wait(const std::filesystem::path&, const std::function<int()>& tryLock,
                   std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const int error = tryLock();
        // A zero limit still tries once.
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return error;
        const timespec pause{0, 5'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

LockWait& LockWait::Current()
{
    return *g_current;
}

void LockWait::Set(LockWait* wait)
{
    g_current = wait ? wait : &g_silent;
}

} // namespace zib
