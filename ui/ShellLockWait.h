#pragma once

#include "platform/LockWait.h"

namespace zib {

// The program's way of waiting for a locked file: a short wait goes without
// a word; a longer one shows what it waits for (CLockWaitDlg), so that the
// window keeps painting and the user may stop the save.
class ShellLockWait : public LockWait {
public:
    // How long a wait goes on before the dialog shows
    static constexpr std::chrono::milliseconds kQuietWait{300};

    int Wait(const std::filesystem::path& file, const std::function<int()>& tryLock,
             std::chrono::milliseconds limit) override;
};

} // namespace zib
