#pragma once

#include "mididoc/core/MidiDocReports.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zib {

class CMidiFileEx;
class CMidiParserEx;

// The one limit of every time a command sets in a sequence: the last tick a
// song may hold, so that a song the program saves, it opens again. Two
// limits meet there, and the earlier one counts:
// - the window's: a song's events lie in its first
//   CMeasureTable::kSongMeasures measures, as the song's division and time
//   signatures lay them out (a later one is over the bar grid's limit, and
//   the song does not open);
// - the file writer's: it writes the gap between two events of a track in at
//   most four bytes (below 2^28 ticks).
// An event at or before this tick meets both, wherever the others of its
// track lie; a command that would put one later is refused, so that a song
// can always be saved and opened again.
uint32_t LastWritableTick(const CMidiFileEx& map);
// The same limit were the song's times at `division` ticks per quarter note
// (each measure keeping its signature)
uint32_t LastWritableTickAt(const CMidiFileEx& map, uint16_t division);

// Whether the sequence's last event lies within the measures a song may hold
// under its time-signature map (a change of the map may carry it past them)
bool WithinSongMeasures(const CMidiParserEx& sequence);

// A shift by `distance` of events lying from `earliest` to `latest`: a move
// to earlier times is limited so that none goes before tick 0; nothing when
// one would go past the last writable tick (a move to later times of events
// of which one lies past it already)
std::optional<int64_t> LimitShift(const CMidiFileEx& map, int64_t distance, uint32_t earliest, uint32_t latest);

// The message of a command refused for it, naming the last writable position
// of the map (measure:beat:tick)
DocMessage LateTimeMessage(const CMidiFileEx& map, std::string_view caption);

} // namespace zib
