#pragma once

#include <vector>

namespace zib {

// A bar docked along an edge of the main window: the row and the place in
// the row it was given (a larger place lies further right), and its width
// with its gripper and border.
struct DockedBar {
    int row = 0;
    int position = 0;
    int width = 0;
};

// Where a bar goes: its row, counted from the edge, and its place in the row,
// both from 0.
struct BarSpot {
    int row = 0;
    int position = 0;
    bool operator==(const BarSpot&) const = default;
};

// The spots of `bars` (in the order given) when no row may be wider than
// `room`: the rows keep their order and each row the order of its bars; a
// bar that would reach past the room starts a new row below its row, the
// bars after it follow it there, and the rows below move down. A bar wider
// than the room stands alone on its row.
std::vector<BarSpot> FitBarRows(const std::vector<DockedBar>& bars, int room);

} // namespace zib
