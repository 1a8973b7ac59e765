#include "docs/style/core/StyNotice.h"

#include "ui/core/FileMessages.h"
#include "ui/core/FormatText.h"
#include "ui/texts/UiText.h"
#include "ui/texts/ZibMessageTable.h"

namespace zib {

std::string StyNotice::Localized(int language) const
{
    // No text of the documents takes more than three values.
    auto arg = [this](size_t i) { return i < args.size() ? std::string_view(args[i]) : std::string_view(); };
    const std::string shown =
        message >= 0 ? ZibMessage(message, language) : FormatText(UiText(text, language), {arg(0), arg(1), arg(2), arg(3)});
    return failedFile ? WithFailedFile(shown, *failedFile, language) : shown;
}

} // namespace zib
