#pragma once

#include "mididoc/core/MidiDocReports.h"

#include <cstdint>
#include <string_view>

namespace zib {

class CMidiFileEx;

// The one limit of every time a command sets in a sequence: the last tick
// at which the file writer can write an event. The writer writes the gap
// between two events of a track in at most four bytes (below 2^28 ticks),
// and it places every event in the map the reader builds, which holds at
// most CMidiFileEx::kMaxMeasures measures. An event at or before this tick
// meets both, wherever the others of its track lie; a command that would put
// one later is refused (or limited, as a shift is), so that a song can
// always be saved.
uint32_t LastWritableTick(const CMidiFileEx& map);

// A shift by `distance` of events lying from `earliest` to `latest`, limited
// so that none goes before tick 0 or past the last writable tick (no later
// at all when one lies past it already)
int64_t LimitShift(const CMidiFileEx& map, int64_t distance, uint32_t earliest, uint32_t latest);

// The message of a command refused for it, naming the last writable position
// of the map (measure:beat:tick)
DocMessage LateTimeMessage(const CMidiFileEx& map, std::string_view caption);

} // namespace zib
