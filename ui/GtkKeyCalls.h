#pragma once

#include "platform/SharedLibrary.h"

#include <cstdint>

namespace zib {

// The few GTK calls about key events that the toolkit does not offer: which
// event GTK is handling now (so which input led to a command or a dialog),
// what a key event holds, and GTK's key snooper, which sees every key event
// of the program before any window does, GTK's own dialogs included
// (deprecated, but kept through GTK 3, the series the toolkit is built on).
// They are looked up in the GTK the toolkit has loaded, whose headers the
// build does without; where one cannot be found, ok() is false and none is
// called.
class GtkKeyCalls {
public:
    using Event = void; // a GdkEvent
    // A snooper: true stops the key event before any window has it
    using Snooper = int (*)(void* grabWidget, Event* keyEvent, void* data);

    // The calls, looked up once
    static const GtkKeyCalls& Get();
    bool ok() const;

    // The event GTK is handling now, null when none; a copy to free
    Event* CurrentEvent() const { return currentEvent_(); }
    void Free(Event* event) const { free_(event); }

    // What an event holds
    bool IsKeyPress(const Event* event) const { return eventType_(event) == kKeyPress; }
    bool IsKeyRelease(const Event* event) const { return eventType_(event) == kKeyRelease; }
    // The hardware code of a key event's key, 0 when it has none
    unsigned Keycode(const Event* event) const;
    // The key's symbol (an X keysym: 0x6f for "o", 0xff0d for Return), 0 when it has none
    unsigned Keyval(const Event* event) const;
    // The X server's time of the event, in milliseconds
    uint32_t Time(const Event* event) const { return time_(event); }

    // The snooper's id, 0 when it could not be installed
    unsigned InstallSnooper(Snooper snooper, void* data) const { return installSnooper_(snooper, data); }
    void RemoveSnooper(unsigned id) const { removeSnooper_(id); }

private:
    GtkKeyCalls();

    static constexpr int kKeyPress = 8;   // GDK_KEY_PRESS
    static constexpr int kKeyRelease = 9; // GDK_KEY_RELEASE

    SharedLibrary gtk_;
    Event* (*currentEvent_)() = nullptr;
    void (*free_)(Event*) = nullptr;
    int (*eventType_)(const Event*) = nullptr;
    int (*keycode_)(const Event*, uint16_t*) = nullptr;
    int (*keyval_)(const Event*, unsigned*) = nullptr;
    uint32_t (*time_)(const Event*) = nullptr;
    unsigned (*installSnooper_)(Snooper, void*) = nullptr;
    void (*removeSnooper_)(unsigned) = nullptr;
};

} // namespace zib
