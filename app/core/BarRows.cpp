/*
 * Places docked bars in rows no wider than a given room, visiting them by given row then place and
 * numbering the filled rows from 0.
 */
#include "app/core/BarRows.h"

#include <algorithm>
#include <numeric>

namespace zib {

std::vector<BarSpot> FitBarRows(const std::vector<DockedBar>& bars, int room)
{
    std::vector<size_t> order(bars.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&bars](size_t a, size_t b) {
        if (bars[a].row != bars[b].row) return bars[a].row < bars[b].row;
        return bars[a].position < bars[b].position;
    });
    std::vector<BarSpot> spots(bars.size());
    int row = -1;   // the row being filled
    int used = 0;   // the width its bars take
    int placed = 0; // the bars on it
    for (size_t k = 0; k < order.size(); ++k) {
        const DockedBar& bar = bars[order[k]];
        const bool sameGivenRow = k > 0 && bars[order[k - 1]].row == bar.row;
        // A new given row, or an overflow past a row's first bar, opens a row: with room 100 and
        // widths 60 then 50, 110 exceeds 100, so the second bar gets {1,0}.
        if (!sameGivenRow || (placed > 0 && used + bar.width > room)) {
            ++row;
            used = 0;
            placed = 0;
        }
        spots[order[k]] = {row, placed};
        used += bar.width;
        ++placed;
    }
    return spots;
}

} // namespace zib
