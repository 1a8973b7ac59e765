#pragma once

#include "mididoc/core/EditResult.h"

#include <cstdint>

namespace zib {

class CMidiParserEx;
class CUndoManager;
class MidiDocReports;

// The shift of the document and of the event list: every event whose edit
// state is `mark` moves by `distance` ticks; a move to earlier times is
// limited so that none goes before tick 0, and a move that would put one past
// the last tick a song may hold is refused with its message (LimitShift,
// LateTimeMessage): nothing moves. The array is sorted again (events of equal
// time keep their order) and each move is recorded as a modify from its old
// to its new position in one group, walking from the last event for a move to
// later times and from the first for a move to earlier ones. The marks are
// cleared and the array renumbered. Done when events moved, Nothing when none
// did, Failed when the move was refused.
EditResult ShiftMarkedEvents(CMidiParserEx& sequence, CUndoManager& undo, MidiDocReports& reports, uint16_t mark,
                             int64_t distance);

} // namespace zib
