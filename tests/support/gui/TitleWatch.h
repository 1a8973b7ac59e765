#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zib::test {

// Every title an X window takes while it is watched, as the X server holds
// them (_NET_WM_NAME): a title the window shows for a moment only, while
// its program is busy, is among them too. Watched from a connection and a
// thread of its own, from construction to destruction.
class TitleWatch {
public:
    // `display` as ":N"; `window` an X window id (as xdotool writes it)
    TitleWatch(const std::string& display, const std::string& window);
    ~TitleWatch();
    TitleWatch(const TitleWatch&) = delete;
    TitleWatch& operator=(const TitleWatch&) = delete;

    // Whether the window is watched
    bool ok() const { return ok_; }
    // The title it had when the watch began, then each one it took
    std::vector<std::string> Titles() const;

private:
    void Watch();

    void* display_ = nullptr; // the connection (an Xlib Display)
    unsigned long window_ = 0;
    unsigned long nameAtom_ = 0;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> titles_;
    std::thread thread_;
};

} // namespace zib::test
