/*
 * Converts between measure:beat:tick positions and absolute ticks using the sequence's
 * time-signature map, with every position capped at one past the last writable tick.
 */
#include "mididoc/core/SequenceMeasureContext.h"

#include "midi/CMidiFileEx.h"
#include "mididoc/core/WritableTime.h"

#include <algorithm>

namespace zib {

uint32_t SequenceMeasureContext::ToTick(uint32_t bar, uint32_t beat, uint32_t tickInBeat) const
{
    const uint32_t denominator = m_sequence.GetDenominatorAtMeasure(bar);
    // Beat length is division times four over the denominator: with division 480 and denominator
    // 8, a beat is 240 ticks. A zero denominator gives 0, so the beat count is ignored.
    const uint64_t perBeat = denominator ? uint64_t(m_sequence.GetDivision()) * 4 / denominator : 0;
    const uint64_t tick = uint64_t(m_sequence.GetMeasureStartTick(bar)) + beat * perBeat + tickInBeat;
    // The sum is done in 64 bits and capped at one past the last tick, so an out-of-range position
    // never wraps around.
    return uint32_t(std::min<uint64_t>(tick, uint64_t(LastTick()) + 1));
}

uint32_t SequenceMeasureContext::LastTick() const
{
    return LastWritableTick(m_sequence);
}

PositionRecord SequenceMeasureContext::FromTick(uint32_t tick) const
{
    PositionRecord p;
    p.tick = tick;
    // A failed conversion returns a default record, which drops the tick as well.
    if (m_sequence.TickToMbt(tick, p.bar, p.beat, p.tickInBeat) != 0) p = PositionRecord{};
    return p;
}

} // namespace zib
