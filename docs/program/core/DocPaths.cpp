/*
 * Path helpers on '/'-separated strings: the folder of a path, an upper-cased tail, joining,
 * reading a bounded prefix of a file, and finding a file beside another with a given extension in
 * any letter case. FindSiblingIgnoringCase builds on FolderOf and JoinPath and compares names with
 * EqualIgnoringCase.
 */
#include "docs/program/core/DocPaths.h"

#include "ui/core/AsciiCase.h"

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zib {

namespace fs = std::filesystem;

std::string FolderOf(std::string_view path)
{
    // The trailing slash is dropped: "d/A.ARR" gives "d", while "A.ARR" has no folder and gives
    // "".
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string UpperTail(std::string_view text, size_t n)
{
    // A text shorter than n is taken whole, so UpperTail("a.prg", 4) is ".PRG" and UpperTail("ab",
    // 4) is "AB".
    return UpperAscii(text.substr(text.size() >= n ? text.size() - n : 0));
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    // An empty folder leaves the name relative to the current directory; a slash is added only
    // when the folder does not already end with one.
    if (folder.empty()) return std::string(name);
    std::string joined(folder);
    if (joined.back() != '/') joined += '/';
    joined += name;
    return joined;
}

FileIoError ReadFilePrefix(const std::string& path, size_t limit, std::vector<uint8_t>& out)
{
    out.clear();
    std::FILE* f = nullptr;
    uintmax_t size = 0;
    if (const FileIoError error = openFileForReading(path, f, size); error != FileIoError::None) return error;
    // A file longer than limit is cut to limit bytes, not refused; an empty file gives an empty
    // buffer and no fread call.
    out.resize(size_t(std::min<uintmax_t>(size, limit)));
    const size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
    std::fclose(f);
    // A short read clears the buffer, so the caller never gets part of a prefix.
    if (got != out.size()) {
        out.clear();
        return FileIoError::ReadFailed;
    }
    return FileIoError::None;
}

std::optional<std::string> FindSiblingIgnoringCase(std::string_view path, std::string_view ext)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, so a name without an extension gives
    // nullopt. Example: "d/Song.ARR" with "sty" gives stem "Song" and wanted "Song.sty".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
    const std::string folder = FolderOf(path);
    const std::string stem(path.substr(slash == std::string_view::npos ? 0 : slash + 1,
                                       dot - (slash == std::string_view::npos ? 0 : slash + 1)));
    const std::string wanted = stem + "." + std::string(ext);
    // The exact name first, then any name that differs only in case.
    const std::string exact = JoinPath(folder, wanted);
    std::error_code ec;
    if (fs::is_regular_file(exact, ec)) return exact;
    // An error opening or stepping the directory ends the loop and gives nullopt; the standard
    // fixes no listing order, so among several case variants the first one listed wins.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (EqualIgnoringCase(name, wanted) && it->is_regular_file(ec)) return JoinPath(folder, name);
    }
    return std::nullopt;
}

} // namespace zib
