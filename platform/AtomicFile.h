#pragma once

#include "platform/FileIo.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace zib {

// A file written in pieces and put in place all at once: the pieces go to a
// temporary file beside the target, and Commit flushes it to the disk and
// renames it over the target. A file dropped before its Commit, or whose
// writing failed, is removed and the target is left as it was: a reader
// never sees a half-written file.
//
// The target is the file the path names once its symbolic links are
// followed: the links stay and the file they point to gets the new bytes (a
// link to nothing gets its target made). An existing file keeps its mode,
// and its owner and group where the system allows; a new one gets the mode
// the user's umask gives. A file with more than one hard link is written in
// place, so that every name shows the new bytes (see Commit).
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writing: OpenFailed when the temporary file cannot be made (or a file
    // written in place cannot be opened for writing), WriteFailed when a piece
    // does not go in (later pieces are then refused too)
    FileIoError Open();
    FileIoError Write(const void* bytes, size_t n);
    FileIoError Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Puts the file in place, or removes the temporary file and gives the
    // first failure
    FileIoError Commit();
    // What the last failure was: the file, the system's errno, a kept backup
    const FileIoFailure& Failure() const { return m_failure; }

private:
    void Discard();
    void CloseOriginal();
    FileIoError CopyIntoOriginal();
    FileIoError Fail(FileIoError error, int systemError);

    std::filesystem::path m_path;
    std::filesystem::path m_target; // m_path with its symbolic links followed
    std::filesystem::path m_temp;
    std::FILE* m_file = nullptr;
    int m_original = -1; // the target open for writing, when it is written in place
    FileIoError m_error = FileIoError::None;
    FileIoFailure m_failure;
};

} // namespace zib
