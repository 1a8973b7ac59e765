#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zib {

// Which keys reach nothing for now: the key whose press opened a dialog or
// an editor is held from that moment until the key goes up. Its repeats
// and its release are dropped, and the release ends the hold; every other
// key goes on. Keys are hardware codes (0 is none), times the X server's
// milliseconds.
class OpeningKeyHold {
public:
    // A dialog or editor opens while the press of `keycode` at `time` is
    // being handled. A key released since that press (the dialog opened
    // after another the press opened was closed) is not held.
    void Opened(unsigned keycode, uint32_t time);
    // A key event as it comes in: true when it goes no further
    bool Drops(bool press, unsigned keycode, uint32_t time);

private:
    std::vector<unsigned> held_; // the opening keys still down
    // Each key's latest release, to tell a press already released
    std::array<uint32_t, 256> releaseTime_{};
    std::array<bool, 256> released_{};
};

} // namespace zib
