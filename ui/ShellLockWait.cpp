#include "ui/ShellLockWait.h"

#include "ui/dialogs/CLockWaitDlg.h"

#include <algorithm>
#include <cerrno>
#include <wx/app.h>
#include <wx/evtloop.h>

namespace zib {

int ShellLockWait::Wait(const std::filesystem::path& file, const std::function<int()>& tryLock,
                        std::chrono::milliseconds limit)
{
    const auto start = std::chrono::steady_clock::now();
    const int quiet = LockWait::Wait(file, tryLock, std::min(limit, kQuietWait));
    if (quiet != EWOULDBLOCK || limit <= kQuietWait) return quiet;
    // Without a running event loop (at exit, say) there is no one to show it to.
    if (!wxTheApp || !wxEventLoopBase::GetActive())
        return LockWait::Wait(file, tryLock, limit - std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         std::chrono::steady_clock::now() - start));
    CLockWaitDlg dialog(wxTheApp->GetTopWindow(), file, tryLock, start + limit);
    return dialog.Wait();
}

} // namespace zib
