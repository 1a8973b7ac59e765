#pragma once

#include "ui/dialogs/CZibDialog.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <wx/timer.h>

namespace zib {

// Shown while a save waits for the lock another program holds on its file:
// it says what it waits for and lets the user stop the save, and it ends by
// itself once the lock is taken or the wait's time is up. The program keeps
// painting and taking input meanwhile.
class CLockWaitDlg : public CZibDialog {
public:
    // `tryLock` as LockWait::Wait takes it; the wait ends at `deadline`
    CLockWaitDlg(wxWindow* parent, const std::filesystem::path& file, std::function<int()> tryLock,
                 std::chrono::steady_clock::time_point deadline);

    // Shows the dialog until the wait ends: 0 (the lock is taken),
    // EWOULDBLOCK (the time is up) or ECANCELED (the user stopped the save)
    int Wait();

private:
    void OnTimer(wxTimerEvent& event);

    std::function<int()> m_tryLock;
    std::chrono::steady_clock::time_point m_deadline;
    wxTimer m_timer;
    int m_result = ECANCELED;
};

} // namespace zib
