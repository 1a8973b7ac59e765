#pragma once

#include <map>

namespace zib {

// Counts every key press and release the program gets, by the key's symbol
// (an X keysym: 0x6f for "o", 0xff0d for Return), as GTK has them before any
// window or the program's own key handling does: an auto-repeated press
// counts too, also where the program then drops it. A test holding a key
// down waits on these counts for the repeats to have come.
class KeyWatch {
public:
    KeyWatch();
    ~KeyWatch();
    KeyWatch(const KeyWatch&) = delete;
    KeyWatch& operator=(const KeyWatch&) = delete;

    // Whether the key events are watched (GTK's calls were found)
    bool ok() const { return snooper_ != 0; }
    int Presses(unsigned keyval) const;
    int Releases(unsigned keyval) const;

private:
    static int Count(void* grabWidget, void* keyEvent, void* self);

    unsigned snooper_ = 0;
    std::map<unsigned, int> presses_, releases_;
};

} // namespace zib
