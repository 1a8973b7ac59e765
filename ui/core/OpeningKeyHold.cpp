/*
 * Tracks the key that opened a dialog so that its repeats and release are swallowed. Opened
 * records the key, and Drops is called for each incoming key event. Drops also records every
 * release time, which Opened uses to skip keys already up.
 */
#include "ui/core/OpeningKeyHold.h"

#include <algorithm>

namespace zib {

void OpeningKeyHold::Opened(unsigned keycode, uint32_t time)
{
    // Keycode 0 and codes beyond the 256-entry tables are never held.
    if (keycode == 0 || keycode >= released_.size()) return;
    // The X server's time wraps around after 49 days: compared as a difference.
    const bool releasedSince = released_[keycode] && int32_t(releaseTime_[keycode] - time) >= 0;
    if (!releasedSince && std::find(held_.begin(), held_.end(), keycode) == held_.end())
        held_.push_back(keycode);
}

bool OpeningKeyHold::Drops(bool press, unsigned keycode, uint32_t time)
{
    // A press only reports the hold and is dropped. The release is dropped too and ends the hold.
    if (keycode >= released_.size()) return false;
    if (!press) {
        released_[keycode] = true;
        releaseTime_[keycode] = time;
    }
    const auto held = std::find(held_.begin(), held_.end(), keycode);
    if (held == held_.end()) return false;
    if (!press) held_.erase(held);
    return true;
}

} // namespace zib
