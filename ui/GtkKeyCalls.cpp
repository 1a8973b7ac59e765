/*
 * Looks up GTK 3 key-event functions by name, once, in the GTK library the process has already
 * loaded, and keeps them in one shared function-local static. Callers must check ok() before any
 * call, because an entry that cannot be found stays null.
 */
#include "ui/GtkKeyCalls.h"

namespace zib {

namespace {

template <class Function> void lookUp(const SharedLibrary& library, Function& call, const char* name)
{
    call = reinterpret_cast<Function>(library.symbol(name));
}

} // namespace

const GtkKeyCalls& GtkKeyCalls::Get()
{
    static const GtkKeyCalls calls;
    return calls;
}

GtkKeyCalls::GtkKeyCalls()
{
    // Loaded already by the toolkit: this takes a reference, kept to the end.
    if (!gtk_.open("libgtk-3.so.0", true)) return;
    lookUp(gtk_, currentEvent_, "gtk_get_current_event");
    lookUp(gtk_, free_, "gdk_event_free");
    lookUp(gtk_, eventType_, "gdk_event_get_event_type");
    lookUp(gtk_, keycode_, "gdk_event_get_keycode");
    lookUp(gtk_, keyval_, "gdk_event_get_keyval");
    lookUp(gtk_, time_, "gdk_event_get_time");
    lookUp(gtk_, installSnooper_, "gtk_key_snooper_install");
    lookUp(gtk_, removeSnooper_, "gtk_key_snooper_remove");
}

bool GtkKeyCalls::ok() const
{
    return currentEvent_ && free_ && eventType_ && keycode_ && keyval_ && time_ && installSnooper_ &&
           removeSnooper_;
}

unsigned GtkKeyCalls::Keycode(const Event* event) const
{
    uint16_t code = 0;
    // When GDK reports that the event has no keycode, 0 is returned for "none".
    return keycode_(event, &code) ? code : 0;
}

unsigned GtkKeyCalls::Keyval(const Event* event) const
{
    unsigned keyval = 0;
    return keyval_(event, &keyval) ? keyval : 0;
}

} // namespace zib
