/*
 * Puts fault-injecting versions of the writer's system calls in place for as long as a
 * SystemCallFaults lives. Each replacement first works out a role for the file the call is about,
 * from its path or from the name the system keeps for its descriptor. It then asks Decide, which
 * counts the call and returns the errno of the first matching fault, or 0 to let the system's own
 * call run. The object is reached through one global pointer, set before the table is swapped in
 * and cleared after the old table is back.
 */
#include "tests/support/SystemCallFaults.h"

#include "platform/SaveLeftovers.h"
#include "tests/support/SystemCallSeam.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>
#include <unistd.h>

namespace zib::test {

namespace {

// The living SystemCallFaults, which the lambdas of kFaultyCalls reach only through here; it is
// set from just before the swap in the constructor until just after the swap back in the
// destructor.
SystemCallFaults* g_faults = nullptr;

// Tags are tested in this order against the whole string given, so "a/.zibtmp-1" gives Temporary
// and a string with none of them gives Other.
CallRole roleOfName(const std::string& name)
{
    for (const char* tag : {".zibtmp-", ".zibnew-"})
        if (name.find(tag) != std::string::npos) return CallRole::Temporary;
    for (const char* tag : {".zibcpy-", ".zibold-"})
        if (name.find(tag) != std::string::npos) return CallRole::Backup;
    if (name.find(".zibsave-") != std::string::npos) return CallRole::Record;
    return CallRole::Other;
}

const SystemCalls& realCalls()
{
    return realSystemCalls();
}

// errno is set even when it is 0, so a failed call leaves exactly the fault's errno and a passed
// call lets the real one set its own.
bool callFails(SystemCall call, CallRole role)
{
    const int error = g_faults->Decide(call, role);
    errno = error;
    return error != 0;
}

// The calls put in place of the system's
const SystemCalls kFaultyCalls = {
    [](const char* path, int flags, mode_t mode) {
        // The lambdas fill SystemCalls' members by position, so their order is the order of its
        // members. An open with O_DIRECTORY counts as a Folder call whatever its path.
        const CallRole role = (flags & O_DIRECTORY) ? CallRole::Folder : g_faults->RoleOfPath(path);
        return callFails(SystemCall::Open, role) ? -1 : realCalls().open(path, flags, mode);
    },
    [](int fd, void* buffer, size_t n, off_t at) {
        return callFails(SystemCall::Pread, g_faults->RoleOfFd(fd)) ? ssize_t(-1)
                                                                    : realCalls().pread(fd, buffer, n, at);
    },
    [](int fd, const void* bytes, size_t n, off_t at) {
        return callFails(SystemCall::Pwrite, g_faults->RoleOfFd(fd)) ? ssize_t(-1)
                                                                     : realCalls().pwrite(fd, bytes, n, at);
    },
    [](int fd) { return callFails(SystemCall::Fsync, g_faults->RoleOfFd(fd)) ? -1 : realCalls().fsync(fd); },
    [](int fd, off_t size) {
        return callFails(SystemCall::Ftruncate, g_faults->RoleOfFd(fd)) ? -1
                                                                        : realCalls().ftruncate(fd, size);
    },
    [](const char* path, struct stat* st) {
        return callFails(SystemCall::Lstat, g_faults->RoleOfPath(path)) ? -1 : realCalls().lstat(path, st);
    },
    [](int fd, struct stat* st) {
        return callFails(SystemCall::Fstat, g_faults->RoleOfFd(fd)) ? -1 : realCalls().fstat(fd, st);
    },
    [](const char* path, char* buffer, size_t size) {
        return callFails(SystemCall::Readlink, g_faults->RoleOfPath(path))
                   ? ssize_t(-1)
                   : realCalls().readlink(path, buffer, size);
    },
    [](const char* from, const char* to) {
        // Both renames take their role from the source path, not the destination.
        return callFails(SystemCall::Rename, g_faults->RoleOfPath(from)) ? -1 : realCalls().rename(from, to);
    },
    [](const char* from, const char* to) {
        return callFails(SystemCall::RenameNoReplace, g_faults->RoleOfPath(from))
                   ? -1
                   : realCalls().renameNoReplace(from, to);
    },
    [](const char* path) {
        return callFails(SystemCall::Unlink, g_faults->RoleOfPath(path)) ? -1 : realCalls().unlink(path);
    },
    [](int fd, int operation) {
        return callFails(SystemCall::Flock, g_faults->RoleOfFd(fd)) ? -1 : realCalls().flock(fd, operation);
    },
    [](int fd, int command, struct flock* lock) {
        return callFails(SystemCall::RangeLock, g_faults->RoleOfFd(fd)) ? -1
                                                                        : realCalls().rangeLock(fd, command, lock);
    },
    [](int fd, uid_t owner, gid_t group) {
        return callFails(SystemCall::Fchown, g_faults->RoleOfFd(fd)) ? -1
                                                                     : realCalls().fchown(fd, owner, group);
    },
    [](int fd, mode_t mode) {
        return callFails(SystemCall::Fchmod, g_faults->RoleOfFd(fd)) ? -1 : realCalls().fchmod(fd, mode);
    },
    [](const char* folder, FolderEntryVisitor each, void* context) {
        // Listing a folder is always a Folder call, whatever the folder.
        if (callFails(SystemCall::ListFolder, CallRole::Folder)) return -1;
        return realCalls().listFolder(folder, each, context);
    },
    [](int folderFd, const char* path, int flags, unsigned mask, struct statx* st) {
        // With AT_EMPTY_PATH and an empty path, statx is about the descriptor itself, so the role
        // comes from it.
        const CallRole role =
            (flags & AT_EMPTY_PATH) && !*path ? g_faults->RoleOfFd(folderFd) : g_faults->RoleOfPath(path);
        return callFails(SystemCall::Statx, role) ? -1 : realCalls().statx(folderFd, path, flags, mask, st);
    },
    [](int fd, int* generation) {
        return callFails(SystemCall::FileGeneration, g_faults->RoleOfFd(fd))
                   ? -1
                   : realCalls().fileGeneration(fd, generation);
    },
};

// A role of a save's file as one of an earlier save's
CallRole earlierRole(CallRole role)
{
    switch (role) {
    case CallRole::Record: return CallRole::EarlierRecord;
    case CallRole::Backup: return CallRole::EarlierBackup;
    case CallRole::Temporary: return CallRole::EarlierTemporary;
    default: return role;
    }
}

// The value of `Enum` whose name in `names` (in the enum's order) is `name`
template <typename Enum, size_t N>
bool valueNamed(const char* const (&names)[N], const std::string& name, Enum& value)
{
    // A names array of another length than the enum fails to compile, and a name's index is its
    // enumerator's value.
    static_assert(N == size_t(Enum::Count));
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) {
            value = Enum(i);
            return true;
        }
    return false;
}

} // namespace

bool systemCallNamed(const std::string& name, SystemCall& call)
{
    static const char* const kNames[] = {"Open",       "Pread", "Pwrite",        "Fsync",  "Ftruncate",
                                         "Lstat",      "Fstat", "Readlink",      "Rename", "RenameNoReplace",
                                         "Unlink",     "Flock", "RangeLock",     "Fchown", "Fchmod",
                                         "ListFolder", "Statx", "FileGeneration"};
    return valueNamed(kNames, name, call);
}

bool callRoleNamed(const std::string& name, CallRole& role)
{
    static const char* const kNames[] = {"Target",        "Temporary",     "Backup",           "Record", "Folder",
                                         "Other",         "EarlierRecord", "EarlierBackup",    "EarlierTemporary",
                                         "Any"};
    return valueNamed(kNames, name, role);
}

SystemCallFaults::SystemCallFaults(const std::filesystem::path& target, std::vector<Fault> faults,
                                   Watcher watcher, bool tellEarlierSaves)
    : m_target(std::filesystem::absolute(target).lexically_normal()),
      m_canonical(std::filesystem::weakly_canonical(m_target)), m_faults(std::move(faults)),
      m_watcher(std::move(watcher))
{
    // The scan happens once, here, so a save made later keeps the plain roles; a folder that can't
    // be listed is passed over through the error code.
    if (tellEarlierSaves)
        for (const std::filesystem::path& folder :
             {m_canonical.parent_path(), savesStateFolderPath(), savesDataFolderPath()}) {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
                if (roleOfName(entry.path().filename().string()) != CallRole::Other)
                    m_earlier.push_back(std::filesystem::weakly_canonical(entry.path(), ec));
        }
    // The pointer is set before the faulty calls go in, because they dereference it from their
    // first call.
    g_faults = this;
    m_before = swapSystemCalls(&kFaultyCalls);
}

SystemCallFaults::~SystemCallFaults()
{
    // The old calls go back before the pointer is cleared, the reverse of the constructor's order.
    swapSystemCalls(m_before);
    g_faults = nullptr;
}

void SystemCallFaults::Arm(std::vector<Fault> faults)
{
    m_faults = std::move(faults);
    // Snapshot of every count, so a fault's nth is counted from here: after three Target fsyncs, a
    // fault {Fsync, Target, 1} fails the fourth.
    m_armedAt = m_counts;
}

CallRole SystemCallFaults::RoleOfPath(const char* path) const
{
    const CallRole role = roleOfName(path);
    if (role != CallRole::Other) {
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
        // A tagged file is an Earlier one only if its canonical path was among those found at
        // construction.
        return std::find(m_earlier.begin(), m_earlier.end(), real) != m_earlier.end() ? earlierRole(role) : role;
    }
    // An untagged path is compared by spelling, made absolute and normal with links not followed,
    // against the target as given.
    return std::filesystem::absolute(path).lexically_normal() == m_target ? CallRole::Target
                                                                          : CallRole::Other;
}

// What the file open as `fd` is, from the name the system keeps for it
CallRole SystemCallFaults::RoleOfFd(int fd) const
{
    // The name under /proc/self/fd has links resolved, hence the comparisons with m_canonical and
    // the canonical earlier paths. ::readlink and ::fstat here go straight to the system, so
    // working out a role is neither counted nor faulted.
    std::string name(4096, '\0');
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name.data(), name.size());
    // readlink writes no terminating NUL and returns -1 on failure; the string is cut to the
    // length read, empty on failure.
    name.resize(size_t(n > 0 ? n : 0));
    const CallRole role = roleOfName(name);
    if (role != CallRole::Other)
        return std::find(m_earlier.begin(), m_earlier.end(), std::filesystem::path(name)) != m_earlier.end()
                   ? earlierRole(role)
                   : role;
    if (name == m_canonical.string()) return CallRole::Target;
    struct stat st {};
    // An untagged descriptor that isn't the target is a Folder when the system reports a
    // directory, and Other otherwise, also when fstat fails.
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? CallRole::Folder : CallRole::Other;
}

int SystemCallFaults::Decide(SystemCall call, CallRole role)
{
    auto& counts = m_counts[size_t(call)];
    ++counts[size_t(role)];
    ++counts[size_t(CallRole::Any)];
    // The watcher gets this call's own-role count since construction, not since Arm. If it calls
    // Arm, the new faults are checked against this very call with n at 0, so nth 1 fails the next
    // matching call.
    if (m_watcher) m_watcher(call, role, counts[size_t(role)]);
    // Faults are checked in order and the first match decides; a fault naming Any matches every
    // role.
    for (const Fault& fault : m_faults) {
        if (fault.call != call || (fault.role != role && fault.role != CallRole::Any)) continue;
        // n comes from the fault's own role column, so an Any fault counts every call of that kind
        // since Arm. With nth 2, only the second call fails; with andLater, the second and every
        // later one fail.
        const int n = counts[size_t(fault.role)] - m_armedAt[size_t(call)][size_t(fault.role)];
        if (n == fault.nth || (fault.andLater && n > fault.nth)) {
            ++m_failed;
            return fault.error;
        }
    }
    return 0;
}

} // namespace zib::test
