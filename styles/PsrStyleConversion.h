#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "styles/PsrStylePlan.h"

namespace zib {

// Settings of the PSR-style conversion: the PsrStyToQeSty letters (an
// invalid text reads as the default) and the most bytes the style body may
// take (the conversion command's buffer).
struct PsrConvertSettings {
    std::string psrStyToQeSty = std::string(kDefaultPsrStyToQeSty);
    uint32_t outputCapacity = 300000;
};

// What the conversion command needs: 0 or the error code with its text
// ("CMidiFile error: %d - %s", at most 79 characters), the Qe style resource
// to wrap in the one-resource container, and the style name (the file's
// track name, at most 16 bytes, zero-padded).
struct PsrConversionResult {
    int code = 0;
    std::string errorText;
    std::vector<uint8_t> styleResource;
    std::array<uint8_t, 16> styleName{};
};

// Converts one Yamaha PSR style file image. `fileName` (the chosen file
// without its folder) goes into the dump log, which is written to `dumpLog`
// when one is given.
PsrConversionResult ConvertPsrStyle(std::span<const uint8_t> image, std::string_view fileName,
                                    const PsrConvertSettings& settings, std::ostream* dumpLog);

// Whether an image is a Yamaha PSR style, as the conversion reads one: a
// Standard MIDI File ("MThd" first) whose chunks, each whole within the
// image, include a "CASM" block after the MIDI part.
bool IsPsrStyleImage(std::span<const uint8_t> image);

// What the conversion makes of a file as it reads it, before it plans the
// style from the section settings.
enum class PsrStyleReading {
    NotPsrStyle,    // no Yamaha PSR style (IsPsrStyleImage)
    Sff1Style,      // an SFF1 style whose MIDI part and CASM block it reads
    Sff2Style,      // an SFF2 style, which it refuses: it reads SFF1 styles only
    CasmUnreadable, // a style whose CASM block it cannot read, which it refuses
    Refused,        // a style it refuses otherwise (no SFF1 marker, a MIDI part it cannot read ...)
};
struct PsrStyleCheck {
    PsrStyleReading reading = PsrStyleReading::NotPsrStyle;
    int code = 0;          // the code the conversion stops with; 0 for an SFF1 style and no style
    std::string errorText; // its text ("CMidiFile error: %d - %s", at most 79 characters)
};
PsrStyleCheck CheckPsrStyle(std::span<const uint8_t> image);

} // namespace zib
