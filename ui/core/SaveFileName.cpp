#include "ui/core/SaveFileName.h"

#include "ui/core/AsciiCase.h"

namespace zib {

namespace {

// Field `index` of a '|'-separated text, if it has one
bool fieldOf(std::string_view text, size_t index, std::string_view& field)
{
    for (size_t i = 0; i < index; ++i) {
        const size_t bar = text.find('|');
        if (bar == std::string_view::npos) return false;
        text.remove_prefix(bar + 1);
    }
    field = text.substr(0, text.find('|'));
    return true;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && EqualIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

} // namespace

std::vector<std::string> WildcardTypeExtensions(std::string_view wildcard, int index)
{
    std::string_view patterns;
    if (index < 0 || !fieldOf(wildcard, size_t(index) * 2 + 1, patterns)) return {};
    std::vector<std::string> extensions;
    while (!patterns.empty()) {
        const size_t semi = patterns.find(';');
        std::string_view pattern = patterns.substr(0, semi);
        patterns.remove_prefix(semi == std::string_view::npos ? patterns.size() : semi + 1);
        while (!pattern.empty() && pattern.front() == ' ')
            pattern.remove_prefix(1);
        if (pattern == "*" || pattern == "*.*") return {};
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
    if (!preferred.empty() && preferred.front() == '.') preferred.remove_prefix(1);
    std::string added = extensions.front();
    for (const std::string& extension : extensions)
        if (extension.substr(1) == preferred) added = extension;
    std::filesystem::path out = chosen;
    out += added;
    return out;
}

} // namespace zib
