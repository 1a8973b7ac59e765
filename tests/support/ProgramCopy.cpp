/*
 * Lays out a program as an installation. The constructor passes the program, each library named in
 * libraries.txt beside it, and every regular data file of the source tree through take. take
 * hard-links a file where it can and copies it otherwise. Failures do not stop the constructor;
 * each one is appended to failure_ for ok() and failure() to report.
 */
#include "tests/support/ProgramCopy.h"

#include "tests/support/BuildPaths.h"

#include <fstream>
#include <sys/stat.h>
#include <system_error>

namespace zib::test {

ProgramCopy::ProgramCopy(const std::filesystem::path& program) : name_(program.filename())
{
    namespace fs = std::filesystem;
    // mkdtemp made the folder for its owner only
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    take(program, this->program(), true);
    std::ifstream list(program.parent_path() / "libraries.txt");
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) take(line, libraries() / fs::path(line).filename(), true);
    const fs::path data = SourceDir() / "data";
    std::error_code ec;
    for (fs::recursive_directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            take(it->path(), dir_ / "share" / "zib" / "data" / it->path().lexically_relative(data), false);
    if (ec) failure_ += "cannot list " + data.string() + ": " + ec.message() + "; ";
}

std::filesystem::path ProgramCopy::program() const
{
    return dir_ / "bin" / name_;
}

void ProgramCopy::take(const std::filesystem::path& from, const std::filesystem::path& to, bool runs)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    // A library's name is a link to its versioned file: the file itself is taken, under that name.
    const fs::path file = fs::canonical(from, ec);
    struct stat st {};
    if (ec || ::stat(file.c_str(), &st) != 0) {
        failure_ += "cannot find " + from.string() + "; ";
        return;
    }
    const mode_t othersNeed = runs ? (S_IROTH | S_IXOTH) : S_IROTH;
    // A hard link shares the source's mode, so a link is used only when others may already read
    // the file, and run it for programs. A link across file systems fails, and the file is then
    // copied instead.
    if ((st.st_mode & othersNeed) == othersNeed && (fs::create_hard_link(file, to, ec), !ec)) return;
    ec.clear();
    fs::copy_file(file, to, fs::copy_options::overwrite_existing, ec);
    // A copy gets its own mode, opened to every user.
    if (!ec) ::chmod(to.c_str(), runs ? 0755 : 0644);
    if (ec) failure_ += "cannot copy " + from.string() + ": " + ec.message() + "; ";
}

} // namespace zib::test
