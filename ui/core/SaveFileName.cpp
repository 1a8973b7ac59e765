/*
 * Works out the name a saved file gets from the save dialog's chosen file type.
 * WildcardTypeExtensions reads the chosen type's extensions from the filter string.
 * WithTypeExtension then appends one of them to the typed name when the name ends in none.
 */
#include "ui/core/SaveFileName.h"

#include "ui/core/AsciiCase.h"
#include "ui/core/FileFilters.h"

namespace zib {

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && EqualIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

} // namespace

std::vector<std::string> WildcardTypeExtensions(std::string_view wildcard, int index)
{
    const std::vector<std::string_view> fields = FilterFields(wildcard);
    // Each type takes two fields, a name and its patterns, so type 1 reads field 3.
    const size_t field = size_t(index) * 2 + 1;
    if (index < 0 || field >= fields.size()) return {};
    std::string_view patterns = fields[field];
    std::vector<std::string> extensions;
    while (!patterns.empty()) {
        const size_t semi = patterns.find(';');
        std::string_view pattern = patterns.substr(0, semi);
        patterns.remove_prefix(semi == std::string_view::npos ? patterns.size() : semi + 1);
        while (!pattern.empty() && pattern.front() == ' ')
            pattern.remove_prefix(1);
        // One catch-all pattern makes the whole type accept any name, even when it is listed
        // beside specific ones.
        if (pattern == "*" || pattern == "*.*") return {};
        // Only "*.ext" with no further wildcard gives an extension: "*." and "*.m?d" are skipped.
        // The search starts at 1 so that the leading '*' is not counted.
        if (pattern.size() > 2 && pattern.substr(0, 2) == "*." &&
            pattern.find_first_of("*?", 1) == std::string_view::npos)
            extensions.emplace_back(pattern.substr(1));
    }
    return extensions;
}

std::filesystem::path WithTypeExtension(const std::filesystem::path& chosen, std::span<const std::string> extensions,
                                        std::string_view preferred)
{
    if (extensions.empty()) return chosen;
    const std::string name = chosen.filename().string();
    for (const std::string& extension : extensions)
        if (endsWithIgnoringCase(name, extension)) return chosen;
    // The leading dot is dropped so that "mid" and ".mid" both compare with an extension minus its
    // dot.
    if (!preferred.empty() && preferred.front() == '.') preferred.remove_prefix(1);
    std::string added = extensions.front();
    for (const std::string& extension : extensions)
        if (extension.substr(1) == preferred) added = extension;
    std::filesystem::path out = chosen;
    // The extension is appended rather than replacing one, so "Song 1.2" becomes "Song 1.2.mid".
    out += added;
    return out;
}

} // namespace zib
