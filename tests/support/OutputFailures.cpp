/*
 * Runs a command in a child process under one of the output failures. A full disk is faked by
 * swapping the child's pwrite for one that refuses the folder's files, a read-only folder is
 * entered as the ordinary user, and a missing folder is simply never made. The folder and the room
 * flag are file globals set inside the child only, so the parent's system calls stay untouched.
 * Messages come back as one text split by a separator.
 */
#include "tests/support/OutputFailures.h"

#include "platform/SystemCalls.h"
#include "tests/support/SystemCallSeam.h"
#include "tests/support/OrdinaryUser.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zib::test {

namespace fs = std::filesystem;

namespace {

// The full file system: the folder of the run's outputs, as the system names it
std::string g_fullFolder;
// Whether the first file written there has room, and which file that is
bool g_roomForOneFile = false;
std::string g_firstFile;

// A write into a file of that folder fails for want of room (but into the
// first file written there, where that one has room); every other goes on
ssize_t writeUnlessFull(int fd, const void* bytes, size_t n, off_t at)
{
    std::string name(4096, '\0');
    // The descriptor's path comes from /proc/self/fd as the system resolves it, which is why the
    // folder is compared in canonical form. A failed readlink leaves an empty name, which matches
    // no folder.
    const ssize_t got = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name.data(), name.size());
    name.resize(size_t(got > 0 ? got : 0));
    if (name.rfind(g_fullFolder + "/", 0) == 0) {
        // With room for one file, the first file of the folder that is written claims it. Later
        // writes to that file go on, and writes to any other file fail.
        if (g_roomForOneFile && g_firstFile.empty()) g_firstFile = name;
        if (!g_roomForOneFile || name != g_firstFile) {
            errno = ENOSPC;
            return -1;
        }
    }
    return realSystemCalls().pwrite(fd, bytes, n, at);
}

} // namespace

const OutputFailure kOutputFailures[3] = {
    {"full file system", OutputFailure::Kind::FullFileSystem, "No space left on the disk"},
    {"folder without write permission", OutputFailure::Kind::FolderNotWritable, "Permission denied"},
    {"missing folder", OutputFailure::Kind::FolderMissing, "The folder does not exist"},
};
const OutputFailure kFullAfterTheFirstFile = {"file system full after the first file",
                                              OutputFailure::Kind::FullAfterTheFirstFile,
                                              "No space left on the disk"};

std::string RunUnderOutputFailure(const OutputFailure& failure, const fs::path& dir,
                                  const std::function<std::string(const fs::path& folder)>& command)
{
    const fs::path folder = dir / "out";
    switch (failure.kind) {
    case OutputFailure::Kind::FullFileSystem:
    case OutputFailure::Kind::FullAfterTheFirstFile:
        fs::create_directories(folder);
        return RunInChild(false, [&] {
            // These globals are set after the fork, so the parent keeps its own values.
            g_fullFolder = fs::canonical(folder).string();
            g_roomForOneFile = failure.kind == OutputFailure::Kind::FullAfterTheFirstFile;
            static SystemCalls full = realSystemCalls();
            full.pwrite = writeUnlessFull;
            swapSystemCalls(&full);
            return command(folder);
        });
    case OutputFailure::Kind::FolderNotWritable: {
        fs::create_directories(folder);
        // The whole of dir goes to the ordinary user so that user can reach the folder. Mode 555
        // then leaves the folder readable and enterable, but not writable.
        GiveToOrdinaryUser(dir);
        ::chmod(folder.c_str(), 0555);
        const std::string result = AsOrdinaryUser([&] { return command(folder); });
        ::chmod(folder.c_str(), 0755);
        return result;
    }
    case OutputFailure::Kind::FolderMissing:
        return RunInChild(false, [&] { return command(folder); });
    }
    return {};
}

std::string FilesIn(const fs::path& folder)
{
    std::error_code ec;
    // A missing folder, or one whose status cannot be read, lists as empty.
    if (!fs::is_directory(folder, ec)) return {};
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        names.push_back(entry.path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names)
        out += name + "\n";
    return out;
}

namespace {
constexpr char kSeparator = '\x1e';
} // namespace

std::string JoinMessages(const std::vector<std::string>& messages)
{
    std::string out;
    for (const std::string& message : messages)
        out += message + kSeparator;
    return out;
}

std::vector<std::string> SplitMessages(const std::string& joined)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at = joined.find(kSeparator); at != std::string::npos; at = joined.find(kSeparator, from)) {
        out.push_back(joined.substr(from, at - from));
        from = at + 1;
    }
    // For example, "a", separator, "child failed: status 512" splits into "a" and the failure
    // text.
    if (from < joined.size()) out.push_back(joined.substr(from)); // a child's own failure text
    return out;
}

int MessagesNaming(const std::vector<std::string>& messages, const fs::path& file, const std::string& reason)
{
    const std::string named = "\nFile: " + file.string() + "\n";
    const std::string why = "\nReason: " + reason;
    return int(std::count_if(messages.begin(), messages.end(), [&](const std::string& text) {
        // The appended newline lets the File line match when it is the message's last line. The
        // Reason text only has to start at a line, so a longer reason after it also counts.
        return (text + "\n").find(named) != std::string::npos && text.find(why) != std::string::npos;
    }));
}

} // namespace zib::test
