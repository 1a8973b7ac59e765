/*
 * Wraps CPsrStyConverter: ConvertPsrStyle runs a whole conversion into one result. CheckPsrStyle
 * first runs the cheap chunk walk of IsPsrStyleImage, then only reads the style to classify it.
 */
#include "styles/PsrStyleConversion.h"

#include "styles/CPsrStyConverter.h"
#include "styles/ConversionLogSink.h"
#include "styles/PsrConvertError.h"
#include "styles/StyleConvertError.h"

#include <cstring>
#include <memory>

namespace zib {

PsrConversionResult ConvertPsrStyle(std::span<const uint8_t> image, std::string_view fileName,
                                    const PsrConvertSettings& settings, std::ostream* dumpLog)
{
    PsrConversionResult result;
    CPsrStyConverter converter;
    std::unique_ptr<COStreamLogSink> sink;
    // The sink must outlive Convert, so it lives until return; with no stream the converter gets
    // no log.
    if (dumpLog) {
        sink = std::make_unique<COStreamLogSink>(*dumpLog);
        converter.SetLog(sink.get());
    }
    converter.SetSectionMapping(settings.psrStyToQeSty);
    converter.SetFileName(std::string(fileName));
    result.code = converter.Convert(image, settings.outputCapacity);
    if (result.code != 0) {
        result.errorText = ReportedErrorText(converter, result.code, 80);
        return result;
    }
    result.styleResource = converter.GetOutput();
    result.styleName = converter.GetStyleName();
    return result;
}

bool IsPsrStyleImage(std::span<const uint8_t> image)
{
    static constexpr size_t kChunkHead = 8; // four-character id, big-endian size
    const auto idAt = [&image](size_t at, const char* id) { return std::memcmp(image.data() + at, id, 4) == 0; };
    if (image.size() < kChunkHead || !idAt(0, "MThd")) return false;
    // Each step skips the 8-byte head plus the declared size, e.g. MThd of size 6 moves at from 0
    // to 14; the walk ends when fewer than 8 bytes remain.
    for (size_t at = 0; image.size() - at >= kChunkHead;) {
        const uint64_t size = uint64_t(image[at + 4]) << 24 | uint64_t(image[at + 5]) << 16 |
                              uint64_t(image[at + 6]) << 8 | image[at + 7];
        // Checking the size against the bytes left, before adding, rejects a chunk that runs past
        // the end and keeps at from overflowing.
        if (size > image.size() - at - kChunkHead) return false;
        if (at > 0 && idAt(at, "CASM")) return true;
        at += kChunkHead + size_t(size);
    }
    return false;
}

PsrStyleCheck CheckPsrStyle(std::span<const uint8_t> image)
{
    PsrStyleCheck check;
    if (!IsPsrStyleImage(image)) return check;
    CPsrStyConverter converter;
    check.code = converter.ReadStyle(image);
    if (check.code == 0) {
        check.reading = PsrStyleReading::Sff1Style;
        return check;
    }
    check.errorText = ReportedErrorText(converter, check.code, 80);
    // SFF2 is tested first, so such a file is classed as SFF2 whatever code stopped the read.
    check.reading = converter.IsSff2Style()             ? PsrStyleReading::Sff2Style
                    : check.code == kPsrCannotParseCasm ? PsrStyleReading::CasmUnreadable
                                                        : PsrStyleReading::Refused;
    return check;
}

} // namespace zib
