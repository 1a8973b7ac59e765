/*
 * Translates the text after " - " in an error text of the form "<Class> error: <code> - <text>"
 * and keeps the prefix: "Reader error: 3 - Bad data" keeps "Reader error: 3 - ". Texts of another
 * form, or ones the table lacks, come back unchanged.
 */
#include "ui/core/ConverterErrorText.h"

#include "ui/texts/UiText.h"

namespace zib {

std::string LocalizedErrorText(std::string_view errorText, int language)
{
    static constexpr std::string_view kError = " error: ";
    static constexpr std::string_view kDash = " - ";
    const size_t error = errorText.find(kError);
    const size_t dash =
        error == std::string_view::npos ? error : errorText.find(kDash, error + kError.size());
    if (dash == std::string_view::npos) return std::string(errorText);
    const std::string_view text = errorText.substr(dash + kDash.size());
    if (!HasUiText(text)) return std::string(errorText);
    return std::string(errorText.substr(0, dash + kDash.size())) + UiText(text, language);
}

} // namespace zib
