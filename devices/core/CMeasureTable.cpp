/*
 * Copies the sequence's per-measure start ticks, lengths and time signatures into a fixed table of
 * rows, then records the index of each measure's first event. TicksToMbt searches the start ticks
 * to turn a tick into measure, beat and tick.
 */
#include "devices/core/CMeasureTable.h"

#include "midi/CMidiParserEx.h"

#include <algorithm>

namespace zib {

bool CMeasureTable::Build(CMidiParserEx& sequence)
{
    m_built = false;
    // A division of 0 reads as 96.
    m_division = sequence.GetDivision() != 0 ? sequence.GetDivision() : 96;
    const auto& events = sequence.GetEvents();
    // Only the last event is checked, so the events are taken to be in measure order.
    if (!events.empty() && events.back()->measure >= kSongMeasures) return false;
    for (uint32_t m = 0; m < kMaxMeasures; ++m) {
        Row& r = m_rows[m];
        r.firstEvent = 0;
        r.startTick = sequence.GetMeasureStartTick(m);
        r.length = sequence.GetMeasureLength(m);
        r.numerator = sequence.GetNumeratorAtMeasure(m);
        r.denominator = sequence.GetDenominatorAtMeasure(m);
        if (r.denominator == 0) r.denominator = 4;
        if (r.numerator == 0) r.numerator = 4;
        // A missing length comes from the signature: 3/8 at division 96 gives 3 × 96 × 4 / 8 = 144
        // ticks.
        if (r.length == 0) r.length = r.numerator * m_division * 4 / r.denominator;
    }
    uint32_t lastMeasure = UINT32_MAX;
    for (size_t i = 0; i < events.size(); ++i) {
        const uint32_t m = events[i]->measure;
        // Only the first event of each run of a measure is recorded.
        if (m != lastMeasure && m < kMaxMeasures) {
            m_rows[m].firstEvent = uint32_t(i);
            lastMeasure = m;
        }
    }
    m_built = true;
    return true;
}

uint32_t CMeasureTable::TicksPerBeat(uint32_t measure) const
{
    const Row& r = At(measure);
    // The maximum with 1 keeps the division by the beat length in TicksToMbt from dividing by 0.
    return std::max<uint32_t>(1, m_division * 4 / r.denominator);
}

void CMeasureTable::TicksToMbt(uint32_t tick, uint32_t& measure, uint32_t& beat, uint32_t& tickInBeat) const
{
    // The last measure whose start is not after the tick
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), tick,
                                     [](uint32_t t, const Row& r) { return t < r.startTick; });
    // A tick before the first start counts as measure 0.
    uint32_t m = it == m_rows.begin() ? 0 : uint32_t(it - m_rows.begin()) - 1;
    uint32_t rest = tick - std::min(tick, m_rows[m].startTick);
    // Past the last row, measures continue at the last length: with length 384, rest 1000 adds 2
    // measures and leaves 232.
    if (m == kMaxMeasures - 1 && rest >= m_rows[m].length && m_rows[m].length > 0) {
        const uint32_t more = rest / m_rows[m].length;
        m += more;
        rest -= more * m_rows[kMaxMeasures - 1].length;
    }
    const uint32_t tpb = TicksPerBeat(std::min(m, kMaxMeasures - 1));
    measure = m;
    beat = rest / tpb;
    tickInBeat = rest % tpb;
}

} // namespace zib
