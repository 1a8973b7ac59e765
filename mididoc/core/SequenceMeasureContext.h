#pragma once

#include "mididoc/core/PositionDlgModels.h"

namespace zib {

class CMidiFileEx;

// The position fields' measure:beat:tick arithmetic over a sequence's
// time-signature map (ticks per beat = division x 4 / denominator; past the
// map the last signature continues). The last tick a position names is the last a song may hold
// (LastWritableTick): a later position reads as the tick after it, which a
// field refuses or takes back to the last one, and every command that makes
// a time refuses with its message.
class SequenceMeasureContext : public MeasureContext {
public:
    explicit SequenceMeasureContext(CMidiFileEx& sequence) : m_sequence(sequence) {}

    uint32_t ToTick(uint32_t bar, uint32_t beat, uint32_t tickInBeat) const override;
    PositionRecord FromTick(uint32_t tick) const override;
    uint32_t LastTick() const override;

private:
    CMidiFileEx& m_sequence;
};

} // namespace zib
