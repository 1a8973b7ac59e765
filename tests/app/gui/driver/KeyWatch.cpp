#include "tests/app/gui/driver/KeyWatch.h"

#include "ui/GtkKeyCalls.h"

namespace zib {

KeyWatch::KeyWatch()
{
    // GTK asks the snooper installed last first: made after the program's
    // own (COpeningKeyFilter), this one sees the keys that one drops.
    if (GtkKeyCalls::Get().ok()) snooper_ = GtkKeyCalls::Get().InstallSnooper(&KeyWatch::Count, this);
}

KeyWatch::~KeyWatch()
{
    if (snooper_ != 0) GtkKeyCalls::Get().RemoveSnooper(snooper_);
}

int KeyWatch::Presses(unsigned keyval) const
{
    const auto found = presses_.find(keyval);
    return found == presses_.end() ? 0 : found->second;
}

int KeyWatch::Releases(unsigned keyval) const
{
    const auto found = releases_.find(keyval);
    return found == releases_.end() ? 0 : found->second;
}

int KeyWatch::Count(void*, void* keyEvent, void* self)
{
    const GtkKeyCalls& gtk = GtkKeyCalls::Get();
    auto* watch = static_cast<KeyWatch*>(self);
    if (gtk.IsKeyPress(keyEvent)) ++watch->presses_[gtk.Keyval(keyEvent)];
    if (gtk.IsKeyRelease(keyEvent)) ++watch->releases_[gtk.Keyval(keyEvent)];
    return 0; // the key goes on
}

} // namespace zib
