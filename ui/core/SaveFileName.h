#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zib {

// The name a file chosen for writing is written under: the name as typed,
// with the extension of the file type chosen in the dialog's filter.

// The extensions (".MID", ".mid") of type `index` of a file dialog's wildcard
// "Name|*.MID;*.mid|Name|*.STY;*.sty"; empty when that type takes any name
// ("*", "*.*") or the wildcard has no such type.
std::vector<std::string> WildcardTypeExtensions(std::string_view wildcard, int index);

// `chosen` when its file name ends in one of `extensions` (case ignored);
// otherwise `chosen` with one of them added: `preferred` ("mid" or ".mid")
// when it is among them, else the first. So "Song 1.2" and "c" get it, as
// "x.sty" does under a MIDI type: a name that does not end so would not open
// as a file of that type. Without extensions, `chosen` as it is.
std::filesystem::path WithTypeExtension(const std::filesystem::path& chosen, std::span<const std::string> extensions,
                                        std::string_view preferred = {});

} // namespace zib
