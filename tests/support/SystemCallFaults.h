#pragma once

#include "platform/SystemCalls.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zib::test {

// The file writer's system calls, each one a kind
enum class SystemCall {
    Open,
    Pread,
    Pwrite,
    Fsync,
    Ftruncate,
    Lstat,
    Fstat,
    Readlink,
    Rename,
    RenameNoReplace,
    Unlink,
    Flock,
    RangeLock,
    Fchown,
    Fchmod,
    ListFolder,
    Statx,
    FileGeneration,
    Count
};
// Which file a call is about: the file written, a save's temporary file (or
// its new version), its backup (being copied or whole), the record of a save
// in place, a folder, another (a link's name); where the faults tell earlier
// saves apart, the record, backup and temporary file or new version of a save
// that was there before this one; Any for every one
enum class CallRole {
    Target,
    Temporary,
    Backup,
    Record,
    Folder,
    Other,
    EarlierRecord,
    EarlierBackup,
    EarlierTemporary,
    Any,
    Count
};

// The kind and role named as the enumerators are ("Unlink", "Backup"); false for another name
bool systemCallNamed(const std::string& name, SystemCall& call);
bool callRoleNamed(const std::string& name, CallRole& role);

// While it lives, the writer's system calls go through it: the ones its
// faults name fail with their errno, and a watcher sees each call first (to
// stop a save half-way, say). One at a time, on the test's thread.
class SystemCallFaults {
public:
    struct Fault {
        SystemCall call;
        CallRole role;
        int nth;               // the nth call of that kind about that role fails
        int error;             // with this errno
        bool andLater = false; // and every one after it
    };
    // Sees each call, its role and its number among the calls of its kind
    // about its role, before it is made
    using Watcher = std::function<void(SystemCall, CallRole, int nth)>;

    // `target`: the file the save writes, its links followed. With
    // `tellEarlierSaves`, the files of saves that are there as it is made
    // (beside the target and in the saves folders) have the Earlier roles.
    SystemCallFaults(const std::filesystem::path& target, std::vector<Fault> faults, Watcher watcher = {},
                     bool tellEarlierSaves = false);
    ~SystemCallFaults();
    SystemCallFaults(const SystemCallFaults&) = delete;
    SystemCallFaults& operator=(const SystemCallFaults&) = delete;

    // How many calls the faults made fail
    int Failed() const { return m_failed; }
    // Puts `faults` in place of the ones it has, their calls counted from
    // now: a watcher arms them as a chosen call is made
    void Arm(std::vector<Fault> faults);

    // For the calls in place: what a call is about, and the errno it fails
    // with (0: it goes to the system)
    CallRole RoleOfPath(const char* path) const;
    CallRole RoleOfFd(int fd) const;
    int Decide(SystemCall call, CallRole role);

private:
    std::filesystem::path m_target;    // absolute, normal
    std::filesystem::path m_canonical; // with every link followed
    std::vector<Fault> m_faults;
    Watcher m_watcher;
    std::vector<std::filesystem::path> m_earlier; // the files of earlier saves, every link followed
    using Counts = std::array<std::array<int, size_t(CallRole::Count)>, size_t(SystemCall::Count)>;
    Counts m_counts{};
    Counts m_armedAt{}; // the counts as the faults were armed
    int m_failed = 0;
    const SystemCalls* m_before = nullptr;
};

} // namespace zib::test
