/*
 * Prepares file-dialog filters, whose '|'-separated fields alternate between a name and its
 * patterns. The patterns get both ASCII cases, then LocalizedFilter passes each name through the
 * UI text table. FilterFields only splits a filter into its fields.
 */
#include "ui/core/FileFilters.h"

#include "ui/core/AsciiCase.h"
#include "ui/texts/UiText.h"

#include <vector>

namespace zib {

namespace {

// Splits on ';' and adds each pattern in upper case, then lower case, skipping any already
// present, so "*.PCG;*.prg" becomes "*.PCG;*.pcg;*.PRG;*.prg".
std::string caseVariants(std::string_view patterns)
{
    std::vector<std::string> out;
    auto add = [&out](std::string p) {
        for (const auto& o : out)
            if (o == p) return;
        out.push_back(std::move(p));
    };
    while (true) {
        size_t semi = patterns.find(';');
        const std::string_view p = patterns.substr(0, semi);
        add(UpperAscii(p));
        add(LowerAscii(p));
        if (semi == std::string_view::npos) break;
        patterns = patterns.substr(semi + 1);
    }
    std::string joined;
    for (const auto& p : out)
        joined += (joined.empty() ? "" : ";") + p;
    return joined;
}

} // namespace

std::string CaseInsensitiveFilter(std::string_view filter)
{
    // Stripping every trailing '|' keeps the final "||" from adding empty fields.
    while (filter.size() >= 1 && filter.back() == '|')
        filter.remove_suffix(1);
    std::string out;
    size_t field = 0;
    while (true) {
        size_t bar = filter.find('|');
        std::string_view part = filter.substr(0, bar);
        if (field > 0) out += '|';
        // Field 0 is a name, field 1 its patterns, and so on, so only the odd fields get case
        // variants.
        out += field % 2 == 1 ? caseVariants(part) : std::string(part);
        ++field;
        if (bar == std::string_view::npos) break;
        filter = filter.substr(bar + 1);
    }
    return out;
}

std::string LocalizedFilter(std::string_view filter, int language)
{
    // TranslatedFilter translates the even fields, which CaseInsensitiveFilter left as they were.
    return TranslatedFilter(CaseInsensitiveFilter(filter),
                            [language](std::string_view name) { return UiText(name, language); });
}

std::vector<std::string_view> FilterFields(std::string_view filter)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t bar = filter.find('|');
        fields.push_back(filter.substr(0, bar));
        if (bar == std::string_view::npos) return fields;
        filter.remove_prefix(bar + 1);
    }
}

} // namespace zib
