#pragma once

#include "styles/PsrStyleConversion.h"

#include <string>
#include <string_view>

namespace zib {

// What File > Open (and the command line, a drop) says of a Yamaha PSR style
// instead of opening it, in `language`: what File > Convert Yamaha style to
// DASK QE styles does with that file. An SFF1 style it reads is converted
// there; an SFF2 style and one whose CASM block it cannot read are refused,
// each said so; another refusal gives the conversion's own text. Empty for
// a file that is no Yamaha style, which opens as any other.
std::string PsrStyleOpenText(const PsrStyleCheck& check, std::string_view path, int language);

} // namespace zib
