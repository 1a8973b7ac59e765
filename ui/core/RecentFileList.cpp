/*
 * Keeps the most recently used file paths, newest first and without duplicates. Load and Save map
 * them to numbered profile keys File1, File2 and so on. MenuLabel turns one entry into a numbered
 * menu text.
 */
#include "ui/core/RecentFileList.h"

#include "platform/Profile.h"

#include <algorithm>

namespace zib {

void RecentFileList::Load(const Profile& profile)
{
    files_.clear();
    for (size_t i = 0; i < kMaxFiles; ++i) {
        auto path = profile.getString(kSection, "File" + std::to_string(i + 1));
        // Missing, empty and repeated entries are skipped, so the kept paths close up: File1 and
        // File3 alone become the first two entries.
        if (path && !path->empty() && std::find(files_.begin(), files_.end(), *path) == files_.end())
            files_.push_back(*path);
    }
}

void RecentFileList::Save(Profile& profile) const
{
    for (size_t i = 0; i < kMaxFiles; ++i) {
        const std::string name = "File" + std::to_string(i + 1);
        const std::string path = i < files_.size() ? files_[i] : std::string();
        // A place the profile does not hold is empty already.
        if (path.empty() && !profile.getString(kSection, name)) continue;
        profile.setString(kSection, name, path);
    }
}

void RecentFileList::Add(std::string_view path)
{
    if (path.empty()) return;
    auto it = std::find(files_.begin(), files_.end(), path);
    // An existing copy is removed first, so re-adding a path moves it to the front instead of
    // duplicating it.
    if (it != files_.end()) files_.erase(it);
    files_.insert(files_.begin(), std::string(path));
    if (files_.size() > kMaxFiles) files_.resize(kMaxFiles);
}

void RecentFileList::Remove(size_t index)
{
    // An index past the end is ignored.
    if (index < files_.size()) files_.erase(files_.begin() + long(index));
}

std::string RecentFileList::MenuLabel(size_t index, std::string_view path)
{
    size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // For index 0 and "/songs/a&b.mid" the label is "&1 a&&b.mid". The "&1" gives the entry's
    // accelerator digit.
    std::string label = "&" + std::to_string(index + 1) + " ";
    for (char c : name) {
        if (c == '&') label += '&'; // a literal ampersand in a menu label
        label += c;
    }
    return label;
}

} // namespace zib
