#pragma once

#include <string_view>

namespace zib {

// The texts of the MIDI document's file dialogs in English, the keys of the
// UI text table (the MIDI-to-style dialogs take messages 110 and 111 as
// titles, MidiDocMessages.h).
inline constexpr std::string_view kMidiSaveAsTitle = "Save As";
inline constexpr std::string_view kMidiFileFilter = "MIDI Files (*.MID)|*.MID||";
inline constexpr std::string_view kMidiTextDumpTitle = "MIDI File Text Dump";
inline constexpr std::string_view kMidiTextDumpFilter = "Zib Text Dump (*.TXT)|*.TXT||";
inline constexpr std::string_view kMidiToStyleFilter = "Style Files (*.STY)|*.STY||";

} // namespace zib
