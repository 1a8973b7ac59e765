/*
 * Builds a notice's shown text in order: the main text, its lines, the failed file's part, then
 * the closing lines, each after a line break.
 */
#include "docs/style/core/StyNotice.h"

#include "ui/core/FileMessages.h"
#include "ui/core/FormatText.h"
#include "ui/texts/UiText.h"
#include "ui/texts/ZibMessageTable.h"

namespace zib {

std::string StyNotice::Localized(int language) const
{
    // No text of the documents takes more than three values.
    auto formatted = [language](const std::string& english, const std::vector<std::string>& values) {
        // Missing values become empty views, so a text with fewer values still gets all four
        // arguments.
        auto arg = [&values](size_t i) { return i < values.size() ? std::string_view(values[i]) : std::string_view(); };
        return FormatText(UiText(english, language), {arg(0), arg(1), arg(2), arg(3)});
    };
    std::string shown = message >= 0 ? ZibMessage(message, language) : formatted(text, args);
    for (const Line& line : lines)
        shown += "\n" + formatted(line.text, line.args);
    if (failedFile) shown = WithFailedFile(shown, *failedFile, language);
    for (const Line& line : closing)
        shown += "\n" + formatted(line.text, line.args);
    return shown;
}

} // namespace zib
