/*
 * Keeps every title an X window takes, read from a connection of its own. The constructor reads
 * the current title and asks for property-change events. A thread then appends each new
 * _NET_WM_NAME value under the mutex until the destructor stops it.
 */
#include "tests/support/gui/TitleWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <poll.h>

namespace zib::test {

namespace {

// The window's _NET_WM_NAME now ("" when it has none)
std::string titleOf(Display* display, Window window, Atom name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // Up to 1024 32-bit units, which is 4096 bytes of title, are asked for; only 8-bit data is
    // kept, and the buffer Xlib returns is freed in every case.
    if (XGetWindowProperty(display, window, name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return title;
}

} // namespace

TitleWatch::TitleWatch(const std::string& display, const std::string& window)
{
    char* end = nullptr;
    window_ = std::strtoul(window.c_str(), &end, 10);
    // The id must be all decimal digits; anything else leaves ok false and starts no thread.
    if (window.empty() || *end != '\0') return;
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return;
    display_ = connection;
    nameAtom_ = XInternAtom(connection, "_NET_WM_NAME", False);
    // Events are asked for before the first title is read, so a change right after that read still
    // arrives as an event.
    XSelectInput(connection, window_, PropertyChangeMask);
    titles_.push_back(titleOf(connection, window_, nameAtom_));
    // XSync sends the request and waits for the server before the thread takes over the
    // connection.
    XSync(connection, False);
    ok_ = true;
    thread_ = std::thread([this] { Watch(); });
}

TitleWatch::~TitleWatch()
{
    stop_ = true;
    // The thread is joined before the connection closes, since it still uses it.
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

std::vector<std::string> TitleWatch::Titles() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return titles_;
}

void TitleWatch::Watch()
{
    Display* display = static_cast<Display*>(display_);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (!stop_) {
        // Looked at again every few milliseconds, so that the watch ends soon after it is asked to
        if (XPending(display) == 0) {
            poll(&connection, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // Only new values of the name property are taken; deletions and other properties are
        // skipped.
        if (event.type != PropertyNotify || event.xproperty.atom != nameAtom_ ||
            event.xproperty.state != PropertyNewValue)
            continue;
        const std::string title = titleOf(display, window_, nameAtom_);
        std::lock_guard<std::mutex> lock(mutex_);
        titles_.push_back(title);
    }
}

} // namespace zib::test
