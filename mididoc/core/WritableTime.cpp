#include "mididoc/core/WritableTime.h"

#include "midi/CMidiFileEx.h"
#include "midi/MidiVarLen.h"
#include "mididoc/core/PositionDlgModels.h"

#include <algorithm>

namespace zib {

namespace {

// Measure, beat and tick of `tick` read off the map without growing it (the
// map past its last entry goes on with its last signature)
PositionRecord positionOf(const CMidiFileEx& map, uint32_t tick)
{
    uint32_t low = 0, high = CMidiFileEx::kMaxMeasures; // the measure lies in [low, high)
    while (high - low > 1) {
        const uint32_t middle = low + (high - low) / 2;
        if (map.GetMeasureStartTick(middle) <= tick)
            low = middle;
        else
            high = middle;
    }
    PositionRecord p;
    p.tick = tick;
    p.bar = low;
    const uint32_t denominator = map.GetDenominatorAtMeasure(low);
    const uint32_t perBeat = denominator ? uint32_t(map.GetDivision()) * 4 / denominator : 0;
    const uint32_t into = tick - map.GetMeasureStartTick(low);
    p.beat = perBeat ? into / perBeat : 0;
    p.tickInBeat = perBeat ? into % perBeat : into;
    return p;
}

} // namespace

uint32_t LastWritableTick(const CMidiFileEx& map)
{
    const uint32_t lastGap = kMidiVarLenLimit - 1;
    // The first tick past the measures the map may hold (the map caps a start
    // past 32 bits at the largest tick)
    const uint32_t pastMeasures = map.GetMeasureStartTick(CMidiFileEx::kMaxMeasures);
    return pastMeasures > 0 ? std::min(lastGap, pastMeasures - 1) : lastGap;
}

int64_t LimitShift(const CMidiFileEx& map, int64_t distance, uint32_t earliest, uint32_t latest)
{
    const uint32_t last = LastWritableTick(map);
    const int64_t room = latest < last ? int64_t(last - latest) : 0;
    return std::clamp<int64_t>(distance, -int64_t(earliest), room);
}

DocMessage LateTimeMessage(const CMidiFileEx& map, std::string_view caption)
{
    DocMessage m;
    m.uiText = "Events cannot lie past %s, the last position a MIDI file can hold.";
    std::string at = FormatPositionText(positionOf(map, LastWritableTick(map)));
    at.erase(0, at.find_first_not_of(' '));
    m.extra = at;
    m.caption = std::string(caption);
    return m;
}

} // namespace zib
