#pragma once

#include <cstdint>
#include <vector>

#include <wx/dnd.h>

namespace zib {

// A drag of a block of the private clipboard format that this program runs.
// While it lives it is the program's current drag, which the program's drop
// targets judge as it passes over them: a list shows the refusing cursor
// over a block it cannot take. (The bytes of a drag from another program
// come only with its drop.)
class ZibBlockDrag {
public:
    explicit ZibBlockDrag(std::vector<uint8_t> bytes);
    ~ZibBlockDrag();
    ZibBlockDrag(const ZibBlockDrag&) = delete;
    ZibBlockDrag& operator=(const ZibBlockDrag&) = delete;

    // Drags the block from `source` until it is dropped or given up.
    wxDragResult Run(wxWindow* source, bool allowMove);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // Tells one drag from the next, for a target that judges each once.
    uint64_t Serial() const { return serial_; }
    // The drag running now, or null.
    static const ZibBlockDrag* Current();

private:
    std::vector<uint8_t> bytes_;
    uint64_t serial_;
    const ZibBlockDrag* outer_;
};

} // namespace zib
