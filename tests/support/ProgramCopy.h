#pragma once

#include "tests/support/TempDir.h"

#include <filesystem>
#include <string>

namespace zib::test {

// A program of the build copied, with what it loads, into a folder every
// user may enter, laid out as an installation: bin/ the program, lib/ the
// libraries its build lists beside it (libraries.txt, one a line), and
// share/zib/data/ the source tree's data files. A program started as
// another user runs from here: the checkout may lie in a folder only its
// owner enters (root's home, mode 700 on Debian), where that user could
// neither start the build's program nor load its libraries or data.
//
// Files are linked where the folder lies on the file system of the
// checkout and every user may read them, else copied.
class ProgramCopy {
public:
    explicit ProgramCopy(const std::filesystem::path& program);
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    // Whether every file could be copied; else what could not
    bool ok() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // The copied program, and the folder of its libraries (for LD_LIBRARY_PATH)
    std::filesystem::path program() const;
    std::filesystem::path libraries() const { return dir_ / "lib"; }

private:
    void take(const std::filesystem::path& from, const std::filesystem::path& to, bool runs);

    TempDir dir_;
    std::filesystem::path name_;
    std::string failure_;
};

} // namespace zib::test
