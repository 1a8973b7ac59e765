/*
 * Builds, in the chosen language, the message File > Open gives for a Yamaha PSR style instead of
 * opening it, choosing the text by how the style check read the file and putting the path into it.
 */
#include "app/core/PsrStyleOpenText.h"

#include "ui/core/ConverterErrorText.h"
#include "ui/core/FormatText.h"
#include "ui/texts/UiText.h"

namespace zib {

std::string PsrStyleOpenText(const PsrStyleCheck& check, std::string_view path, int language)
{
    // Each English text is passed with `language` to UiText before FormatText fills in the path.
    const auto text = [language](std::string_view english) { return UiText(english, language); };
    switch (check.reading) {
    case PsrStyleReading::Sff1Style:
        return FormatText(
            text("%s is a Yamaha style: Zib does not open it but converts it to a Qe-series style "
                 "file with File > Convert Yamaha style to DASK QE styles."),
            {path});
    case PsrStyleReading::Sff2Style:
        return FormatText(
            text("%s is a Yamaha SFF2 style: Zib does not open it, and File > Convert Yamaha style "
                 "to DASK QE styles converts SFF1 styles only."),
            {path});
    case PsrStyleReading::CasmUnreadable:
        return FormatText(
            text("%s is a Yamaha style whose CASM block Zib cannot read: Zib does not open it, and "
                 "File > Convert Yamaha style to DASK QE styles cannot convert it."),
            {path});
    case PsrStyleReading::Refused:
        // The only case with a second placeholder: the check's own error text, localized, follows
        // the path.
        return FormatText(
            text("%s is a Yamaha style file: Zib does not open it, and File > Convert Yamaha style "
                 "to DASK QE styles refuses it: %s"),
            {path, LocalizedErrorText(check.errorText, language)});
    case PsrStyleReading::NotPsrStyle:
    default:
        return {};
    }
}

} // namespace zib
