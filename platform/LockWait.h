#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

namespace zib {

// How a save waits for the lock another program holds on its file. This one
// waits without a word; the program puts in place one that tells the user
// what it waits for and lets them stop the save.
class LockWait {
public:
    virtual ~LockWait() = default;

    // Calls `tryLock` (0: the lock is taken, EWOULDBLOCK: another holds it)
    // until it takes the lock, 0, or `limit` has passed, EWOULDBLOCK; a
    // waiter the user stopped gives ECANCELED.
    virtual int Wait(const std::filesystem::path& file, const std::function<int()>& tryLock,
                     std::chrono::milliseconds limit);

    // The waiter saves use now
    static LockWait& Current();
    // Puts `wait` in place (null: the silent one); the caller keeps it alive
    static void Set(LockWait* wait);
};

} // namespace zib
