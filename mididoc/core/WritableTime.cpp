#include "mididoc/core/WritableTime.h"

#include "devices/core/CMeasureTable.h"
#include "midi/CMidiParserEx.h"
#include "midi/MidiVarLen.h"
#include "mididoc/core/PositionDlgModels.h"

#include <algorithm>

namespace zib {

namespace {

constexpr uint32_t kLastGap = kMidiVarLenLimit - 1;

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

// The first tick past the measures a song may hold (the map caps a start
// past 32 bits at the largest tick)
uint32_t pastSongMeasures(const CMidiFileEx& map)
{
    return map.GetMeasureStartTick(CMeasureTable::kSongMeasures);
}

} // namespace

uint32_t LastWritableTick(const CMidiFileEx& map)
{
    const uint32_t past = pastSongMeasures(map);
    return past > 0 ? std::min(kLastGap, past - 1) : kLastGap;
}

uint32_t LastWritableTickAt(const CMidiFileEx& map, uint16_t division)
{
    if (division == map.GetDivision()) return LastWritableTick(map);
    // The measures' lengths at that division, as a change of division lays them out
    uint64_t past = 0;
    for (uint32_t m = 0; m < CMeasureTable::kSongMeasures && past <= kLastGap; ++m) {
        const uint32_t denominator = map.GetDenominatorAtMeasure(m);
        if (denominator) past += uint64_t(map.GetNumeratorAtMeasure(m)) * division * 4 / denominator;
    }
    return past > 0 ? uint32_t(std::min<uint64_t>(kLastGap, past - 1)) : kLastGap;
}

bool WithinSongMeasures(const CMidiParserEx& sequence)
{
    return sequence.GetEventCount() == 0 || sequence.GetEvents().back()->time < pastSongMeasures(sequence);
}

std::optional<int64_t> LimitShift(const CMidiFileEx& map, int64_t distance, uint32_t earliest, uint32_t latest)
{
    if (distance > 0 && int64_t(latest) + distance > int64_t(LastWritableTick(map))) return std::nullopt;
    return std::max<int64_t>(distance, -int64_t(earliest));
}

DocMessage LateTimeMessage(const CMidiFileEx& map, std::string_view caption)
{
    DocMessage m;
    m.uiText = "Events cannot lie past %s, the last position of a song that the program can save and open again.";
    std::string at = FormatPositionText(positionOf(map, LastWritableTick(map)));
    at.erase(0, at.find_first_not_of(' '));
    m.extra = at;
    m.caption = std::string(caption);
    return m;
}

} // namespace zib
