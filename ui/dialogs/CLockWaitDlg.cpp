/*
 * Polls the file's lock from a timer while the dialog runs modally, so the program keeps handling
 * events during the wait. Wait() starts the timer and shows the dialog; OnTimer ends it once a try
 * stops reporting EWOULDBLOCK or the deadline passes, and its last result becomes Wait's return
 * value.
 */
#include "ui/dialogs/CLockWaitDlg.h"

#include "ui/core/FormatText.h"
#include "ui/texts/UiText.h"
#include "ui/ShellServices.h"
#include "platform/WxText.h"

#include <cerrno>
#include <wx/stattext.h>

namespace zib {

namespace {

// How often the lock is tried while the dialog shows
constexpr int kTryEveryMs = 20;

} // namespace

CLockWaitDlg::CLockWaitDlg(wxWindow* parent, const std::filesystem::path& file, std::function<int()> tryLock,
                           std::chrono::steady_clock::time_point deadline)
    : CZibDialog(parent, "Waiting for a Locked File"), m_tryLock(std::move(tryLock)), m_deadline(deadline),
      m_timer(this)
{
    const std::string text =
        FormatText(UiText("Waiting for another program to release the file it holds locked:\n%s\n\nThe save goes "
                          "on as soon as it is released.",
                          ShellLanguage()),
                   {file.string()});
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticText(this, 1001, wxFromUtf8(text)), 1, wxEXPAND | wxALL, 4);
    content->Add(ButtonRow({{wxID_CANCEL, "Cancel"}}), 0, wxEXPAND | wxTOP, 8);
    Finish(content);
    Bind(wxEVT_TIMER, &CLockWaitDlg::OnTimer, this);
}

int CLockWaitDlg::Wait()
{
    // Cancel closes the dialog without touching m_result, so a user stop returns this value.
    m_result = ECANCELED;
    m_timer.Start(kTryEveryMs);
    ShowModal();
    m_timer.Stop();
    return m_result;
}

void CLockWaitDlg::OnTimer(wxTimerEvent&)
{
    // Ticks outside the modal loop are ignored, since EndModal needs it running.
    if (!IsModal()) return;
    const int error = m_tryLock();
    // Any result other than EWOULDBLOCK is final: 0 ends with wxID_OK, another error with
    // wxID_ABORT. After the deadline, EWOULDBLOCK itself is returned.
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= m_deadline) {
        m_result = error;
        m_timer.Stop();
        EndModal(error == 0 ? wxID_OK : wxID_ABORT);
    }
}

} // namespace zib
