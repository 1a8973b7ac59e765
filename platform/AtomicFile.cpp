#include "platform/AtomicFile.h"

#include "platform/LockWait.h"
#include "platform/SaveLeftovers.h"
#include "platform/StoppedSave.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zib {

namespace {

// Makes the file `name` new (never one that is there), open for reading and
// writing, and locks it for as long as it lives, so that the next save can
// tell it from one of a save that was stopped. A save that judges leftovers
// of the file may have taken the lock in the moment before this one did:
// it is waited for, and where that save removed the file meanwhile, ESTALE
// says so (the file is made again). Where the file made cannot be told to
// be the one the name holds (a stat failed), it is removed, and the stat's
// errno given.
int createLockedLeftover(const std::filesystem::path& name, mode_t mode, int& fd)
{
    const SystemCalls& calls = systemCalls();
    if (const int error = openRetrying(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode, fd)) {
        fd = -1;
        return error;
    }
    int locked = 0;
    while ((locked = calls.flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) return 0; // a file system without locks keeps it as it is
    struct stat mine {}, named {};
    int error = 0;
    int done = 0;
    while ((done = calls.fstat(fd, &mine)) != 0 && errno == EINTR) {
    }
    if (done != 0) error = errno;
    while (!error && (done = calls.lstat(name.c_str(), &named)) != 0 && errno == EINTR) {
    }
    if (!error && done != 0) error = errno == ENOENT ? ESTALE : errno;
    if (!error && (mine.st_dev != named.st_dev || mine.st_ino != named.st_ino)) error = ESTALE;
    if (!error) return 0;
    // Removed by another save meanwhile (ESTALE), or not told: the name
    // holds this process's id, so no other save makes a file of it
    if (error != ESTALE)
        while (calls.unlink(name.c_str()) != 0 && errno == EINTR) {
        }
    ::close(fd);
    fd = -1;
    return error;
}

// A new file of the save's own named `stem` and the process id (a number
// after it where that name is taken: a file that is there is never
// touched), open for reading and writing and locked as createLockedLeftover's
int createLeftover(const std::filesystem::path& stem, mode_t mode, std::filesystem::path& made, int& fd)
{
    const std::string base = stem.string() + std::to_string(::getpid());
    int error = EEXIST;
    for (int n = 0; n < 1000 && (error == EEXIST || error == ESTALE); ++n) {
        made = n == 0 ? base : base + "-" + std::to_string(n);
        error = createLockedLeftover(made, mode, fd);
    }
    if (error) made.clear();
    return error;
}

// The file `name`, made new and locked as createLockedLeftover's (again
// where a save that judged it removed it)
int createNamedLeftover(const std::filesystem::path& name, mode_t mode, int& fd)
{
    int error = ESTALE;
    for (int tries = 0; tries < 100 && error == ESTALE; ++tries)
        error = createLockedLeftover(name, mode, fd);
    return error;
}

// A name for a file a save in place makes: `stem` and the process id (a
// number after it where that name is taken), which nothing has
int freeLeftoverName(const std::filesystem::path& stem, std::filesystem::path& name)
{
    const std::string base = stem.string() + std::to_string(::getpid());
    for (int n = 0; n < 1000; ++n) {
        name = n == 0 ? base : base + "-" + std::to_string(n);
        struct stat st {};
        if (systemCalls().lstat(name.c_str(), &st) != 0) {
            if (errno == ENOENT) return 0;
            return errno;
        }
    }
    name.clear();
    return EEXIST;
}

// Whether the user may make files in `folder`
bool folderTakesFiles(const std::filesystem::path& folder)
{
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

AtomicFile::AtomicFile(std::filesystem::path path, std::chrono::milliseconds lockWait)
    : m_path(std::move(path)), m_lockWait(lockWait)
{
}

AtomicFile::~AtomicFile()
{
    Discard();
}

FileIoError AtomicFile::Open()
{
    Discard();
    m_error = FileIoError::None;
    m_failure = FileIoFailure{};
    m_inPlace = false;
    m_keepStoppedSaves = false;
    m_tempSize = 0;
    m_old = {};
    struct stat old {};
    bool exists = false;
    if (const int error = findSaveTarget(m_path, m_target, old, exists))
        return Fail(FileIoError::OpenFailed, error);
    if (exists && S_ISDIR(old.st_mode)) return Fail(FileIoError::OpenFailed, EISDIR);
    const bool regular = exists && S_ISREG(old.st_mode);
    if (exists && !regular) {
        // A pipe, device or socket: a rename would put a file in its place
        Fail(FileIoError::OpenFailed, 0);
        m_failure.notRegularFile = true;
        return m_error;
    }
    if (regular) {
        // Opened now, so that a file the user may not write is refused before
        // any work is done; written through this when it is written in place
        if (const int error =
                openRetrying(m_target, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, m_original))
            return Fail(FileIoError::OpenFailed, error);
        if (systemCalls().fstat(m_original, &old) != 0) {
            const int error = errno;
            CloseOriginal();
            return Fail(FileIoError::OpenFailed, error);
        }
    }
    // What stopped saves of the file left, each folder listed once: their
    // temporary files go; a file they left versions of is written in place
    // too, so that its save settles them under the file's lock and, whatever
    // stops that, the file keeps the inode their records are found by. So is
    // one whose stopped saves an open could not tell: its save keeps them.
    std::vector<std::filesystem::path> stems = interruptedSaveTemporaryStems(m_target);
    const size_t temporaries = stems.size();
    if (regular) {
        const std::vector<std::filesystem::path> records = stoppedSaveRecordStems(old, m_target, m_path);
        stems.insert(stems.end(), records.begin(), records.end());
    }
    const std::vector<StoppedLeftovers> found = stoppedSaveLeftovers(stems);
    for (size_t each = 0; each < found.size(); ++each) {
        if (each < temporaries)
            removeStoppedLeftovers(found[each].stopped);
        else if (!found[each].stopped.empty() || found[each].error)
            m_inPlace = true;
    }
    if (regular) {
        m_keepStoppedSaves = keepsStoppedSavesOf(old, m_target, m_path);
        m_inPlace = m_inPlace || old.st_nlink > 1 || m_keepStoppedSaves;
    }
    m_old = old;
    m_existed = regular;
    if (MakeTemporary(old, regular) != FileIoError::None || !m_inPlace) return m_error;
    return PrepareInPlace();
}

// The temporary file beside the target, and with it the road: renamed where
// it can take the target's owner, group and mode, else in place.
FileIoError AtomicFile::MakeTemporary(const struct stat& old, bool regular)
{
    const SystemCalls& calls = systemCalls();
    m_tempPlace = SaveLeftoverPlace::Beside;
    if (m_inPlace) return FileIoError::None; // its files are made once its record names them
    // Made no looser than the file it replaces; a new file gets the umask's mode.
    const int error = createLeftover(saveLeftoverStem(m_target, SaveLeftover::Temporary, SaveLeftoverPlace::Beside),
                                     regular ? 0600 : 0666, m_temp, m_tempFd);
    if (!error && regular)
        m_inPlace = calls.fchown(m_tempFd, old.st_uid, old.st_gid) != 0 ||
                    calls.fchmod(m_tempFd, old.st_mode & 07777) != 0;
    // A folder the user may not write: the file itself is written
    if (error && regular && (error == EACCES || error == EPERM)) m_inPlace = true;
    if (error && !m_inPlace) {
        CloseOriginal();
        return Fail(FileIoError::OpenFailed, error);
    }
    if (!m_inPlace) CloseOriginal();
    return FileIoError::None;
}

// A save in place says what it will keep, in its record, before it makes
// anything: the copies lie beside the file where its folder takes the
// user's files, else in the saves folder.
FileIoError AtomicFile::PrepareInPlace()
{
    const bool haveTemporary = m_tempFd >= 0; // made beside before the road was known
    SaveLeftoverPlace place = haveTemporary || folderTakesFiles(folderOfFile(m_target))
                                  ? SaveLeftoverPlace::Beside
                                  : SaveLeftoverPlace::StateFolder;
    for (;;) {
        KeepFailure failed = PlanKeptVersions(place);
        if (!failed.error) failed.error = MakeKeptFiles(!haveTemporary);
        if (!failed.error) return FileIoError::None;
        DropKeptVersions(m_kept);
        if (!haveTemporary) {
            if (m_tempFd >= 0) {
                systemCalls().unlink(m_temp.c_str());
                ::close(m_tempFd);
            }
            m_tempFd = -1;
            m_temp.clear();
        }
        // A folder that refuses the user's files after all: the saves folder
        const int error = failed.error;
        if (place == SaveLeftoverPlace::Beside && !haveTemporary && failed.savesFolder.empty() &&
            (error == EACCES || error == EPERM)) {
            place = SaveLeftoverPlace::StateFolder;
            continue;
        }
        // Copies that the saves folder cannot take are that folder's failure
        if (place == SaveLeftoverPlace::StateFolder && failed.savesFolder.empty())
            failed.savesFolder = savesStateFolderPath();
        Discard();
        Fail(FileIoError::OpenFailed, error);
        m_failure.savesFolder = failed.savesFolder;
        m_failure.savesFolderFault = failed.fault;
        return m_error;
    }
}

FileIoError AtomicFile::Write(const void* bytes, size_t n)
{
    if (m_tempFd < 0 && m_error == FileIoError::None) Fail(FileIoError::OpenFailed, 0);
    if (m_error != FileIoError::None) return m_error;
    const char* from = static_cast<const char*>(bytes);
    // Small pieces gather in memory; a large one goes straight to the file
    if (m_pending.size() + n <= kCopyChunk) {
        m_pending.insert(m_pending.end(), from, from + n);
        return FileIoError::None;
    }
    if (const int error = FlushPending()) return FailKeeping(FileIoError::WriteFailed, error, m_temp);
    if (n < kCopyChunk) {
        m_pending.assign(from, from + n);
        return FileIoError::None;
    }
    if (const int error = writeAllAt(m_tempFd, from, n, m_tempSize))
        return FailKeeping(FileIoError::WriteFailed, error, m_temp);
    m_tempSize += off_t(n);
    return FileIoError::None;
}

int AtomicFile::FlushPending()
{
    if (m_pending.empty()) return 0;
    const int error = writeAllAt(m_tempFd, m_pending.data(), m_pending.size(), m_tempSize);
    m_tempSize += off_t(m_pending.size());
    m_pending.clear();
    return error;
}

FileIoError AtomicFile::Commit()
{
    if (m_tempFd < 0 && m_error == FileIoError::None) Fail(FileIoError::OpenFailed, 0);
    if (m_error != FileIoError::None) {
        Discard();
        return m_error;
    }
    int error = FlushPending();
    if (!error && systemCalls().fsync(m_tempFd) != 0) error = errno;
    if (error) {
        const std::filesystem::path temp = m_temp;
        Discard();
        return FailKeeping(FileIoError::WriteFailed, error, temp);
    }
    if (!m_inPlace && m_existed) {
        // A save in place of the file that began meanwhile (through another
        // name of it) and was stopped left versions that the file's inode
        // finds: a rename would leave them where no name leads, so this save
        // too writes in place, and settles them.
        if (const FileIoError error = InPlaceWhereStoppedSavesBegan(); error != FileIoError::None)
            return error;
    }
    return m_inPlace ? CopyIntoOriginal() : Rename();
}

FileIoError AtomicFile::InPlaceWhereStoppedSavesBegan()
{
    if (!mayHaveStoppedSaves(m_old, m_target, m_path)) return FileIoError::None;
    // Only while the name still holds the file the save found
    int original = -1;
    if (openRetrying(m_target, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, original) != 0)
        return FileIoError::None;
    struct stat now {};
    int done = 0;
    while ((done = systemCalls().fstat(original, &now)) != 0 && errno == EINTR) {
    }
    if (done != 0 || now.st_dev != m_old.st_dev || now.st_ino != m_old.st_ino) {
        ::close(original);
        return FileIoError::None;
    }
    m_original = original;
    m_inPlace = true;
    return PrepareInPlace();
}

FileIoError AtomicFile::Rename()
{
    if (systemCalls().rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        Discard();
        return Fail(FileIoError::RenameFailed, error);
    }
    m_temp.clear(); // it is the target now
    Discard();
    if (const int error = syncFolderOf(m_target)) {
        m_failure.notConfirmedOnDisk = true;
        m_failure.systemError = error;
        m_failure.file = m_path;
    }
    return FileIoError::None;
}

// The finished temporary file copied into the file itself, under a lock on
// the file. Before the copy, both versions are made whole on the disk under
// the names a stopped save's way back offers: the file's old bytes in a
// backup (filled under a name that is never offered, and named a backup
// only once it is whole), the new ones in the temporary file. The record
// that ties them to the file was made as the save opened, so that whatever
// stops the save, the file's every name leads to what it left. Once the
// copy is done, still under the lock, what earlier saves of the file left
// goes, and then the save's own copies.
FileIoError AtomicFile::CopyIntoOriginal()
{
    if (const int error = lockFileForWriting(m_original, m_lockWait, m_path)) {
        Discard();
        return Fail(FileIoError::OpenFailed, error);
    }
    std::filesystem::path failedCopy;
    int error = KeepBackup(m_kept, failedCopy);
    if (!error) {
        error = KeepNewVersion(m_kept);
        if (error) failedCopy = m_temp;
    }
    if (error) {
        Discard();
        return FailKeeping(FileIoError::WriteFailed, error, failedCopy);
    }
    bool changed = false;
    const int copyError = copyFileBytes(m_tempFd, m_original, m_tempSize, nullptr, &changed);
    // A copy that failed before it wrote anything left the old bytes as they were
    if (copyError && changed && copyFileBytes(m_kept.backupFd, m_original, m_kept.backupSize) != 0) {
        // The file may be cut short: the backup, the new version and the
        // record stay, for the user to choose at the next open.
        const std::filesystem::path backup = m_kept.backup;
        KeepOwnRecord();
        m_kept.backup.clear();
        m_temp.clear();
        Discard();
        Fail(FileIoError::WriteFailed, copyError);
        m_failure.keptBackup = backup;
        return m_error;
    }
    if (copyError) {
        // The old bytes are back, as the backup holds them: the version
        // being saved goes first, so that the record never names only a
        // version the file does not hold.
        if (!RemoveOwnCopy(m_temp, false) || !RemoveOwnCopy(m_kept.backup, false)) KeepOwnRecord();
        m_kept.backup.clear();
        m_temp.clear();
        Discard();
        return Fail(FileIoError::WriteFailed, copyError);
    }
    // The file holds the new bytes, as the save's own new version does. What
    // earlier saves left goes first, while that version is there: whatever
    // stops the settle, or a record of theirs or a copy it names that cannot
    // be read, locked or removed, the next open finds the file holding a
    // version that a record names, and asks nothing. The backup goes before
    // the new version, which stays (and is named) while either stays, and
    // the record only once both are gone.
    // A file whose stopped saves an open could not tell keeps them: an open
    // that can judge them will.
    const bool settled = m_keepStoppedSaves || Settle();
    const bool backupGone = RemoveOwnCopy(m_kept.backup, true);
    if (!backupGone || !settled)
        m_failure.leftOvers.push_back({m_temp, false, LeftOverReason::KeptWithOthers});
    if (backupGone && settled && RemoveOwnCopy(m_temp, true))
        RemoveOwnRecord();
    else
        KeepOwnRecord();
    m_kept.backup.clear();
    m_temp.clear();
    Discard();
    if (!m_failure.leftOvers.empty()) m_failure.file = m_path;
    return FileIoError::None;
}

// Removes a copy of the save's own (a whole version, or its record); whether
// it went. One that stays is named in the failure where `tell`, for `why`.
bool AtomicFile::RemoveOwnCopy(const std::filesystem::path& copy, bool tell, LeftOverReason why)
{
    const SystemCalls& calls = systemCalls();
    while (calls.unlink(copy.c_str()) != 0) {
        if (errno == ENOENT) return true;
        if (errno == EINTR) continue;
        if (tell) m_failure.leftOvers.push_back({copy, false, why});
        return false;
    }
    return true;
}

// The save's record, once its copies are gone; one that stays names
// nothing, and is named in the failure
void AtomicFile::RemoveOwnRecord()
{
    if (!m_kept.record.empty()) RemoveOwnCopy(m_kept.record, true, LeftOverReason::RecordNotRemoved);
    KeepOwnRecord();
}

// The save's record stays, naming what of its copies stays, for the next
// open or save of the file to settle; its lock goes with the save.
void AtomicFile::KeepOwnRecord()
{
    if (m_kept.recordFd >= 0) ::close(m_kept.recordFd);
    m_kept.recordFd = -1;
    m_kept.record.clear();
}

// The names a save in place gives its files in `place`, each free now and
// taken only by what it names, and the record that lists them
AtomicFile::KeepFailure AtomicFile::PlanKeptVersions(SaveLeftoverPlace place)
{
    KeepFailure failed;
    if (place == SaveLeftoverPlace::StateFolder) {
        std::filesystem::path folder;
        if ((failed.error = savesStateFolder(folder, &failed.fault)) != 0) {
            failed.savesFolder = savesStateFolderPath();
            return failed;
        }
    }
    if (m_tempFd < 0) {
        m_tempPlace = place;
        failed.error = freeLeftoverName(saveLeftoverStem(m_target, SaveLeftover::Temporary, place), m_temp);
    }
    const std::pair<SaveLeftover, std::filesystem::path*> names[] = {
        {SaveLeftover::Copying, &m_kept.copying},
        {SaveLeftover::Backup, &m_kept.backup},
        {SaveLeftover::NewVersion, &m_kept.newVersion},
    };
    for (const auto& [kind, name] : names)
        if (!failed.error)
            failed.error =
                freeLeftoverName(saveLeftoverStem(m_target, kind, kind == SaveLeftover::NewVersion ? m_tempPlace : place),
                                 *name);
    if (failed.error) return failed;
    return KeepRecord(place);
}

// The record, found by the file itself from any of its names: in the saves
// folder, else (the copies lying beside the file) beside it
AtomicFile::KeepFailure AtomicFile::KeepRecord(SaveLeftoverPlace place)
{
    SaveRecord record;
    record.file = m_target;
    record.before = m_kept.backup;
    record.saving = m_kept.newVersion;
    record.unfinished = {m_temp, m_kept.copying};
    // The file's device and inode, which an open finds the record by, are
    // those the save read as it opened the file; its birth time and
    // generation where they can be read (without them the record holds while
    // its name is the file)
    record.identity = fileIdentityOf(m_original);
    if (record.identity.inode == 0) {
        record.identity.device = uint64_t(m_old.st_dev);
        record.identity.inode = uint64_t(m_old.st_ino);
    }
    record.madeAt = saveRecordTimeNow();
    const std::string bytes = saveRecordBytes(record);
    const auto write = [&](const std::filesystem::path& folder) {
        int error = createLeftover(saveRecordStem(m_old, folder), 0600, m_kept.record, m_kept.recordFd);
        if (!error) error = writeAllAt(m_kept.recordFd, bytes.data(), bytes.size(), 0);
        if (!error && systemCalls().fsync(m_kept.recordFd) != 0) error = errno;
        if (!error) error = syncFolderOf(m_kept.record);
        if (error && m_kept.recordFd >= 0) {
            systemCalls().unlink(m_kept.record.c_str());
            ::close(m_kept.recordFd);
            m_kept.recordFd = -1;
            m_kept.record.clear();
        }
        return error;
    };
    KeepFailure failed;
    std::filesystem::path folder;
    failed.error = savesStateFolder(folder, &failed.fault);
    if (!failed.error) failed.error = write(folder);
    if (!failed.error) return {};
    failed.savesFolder = savesStateFolderPath();
    // Another folder of the user's own, which every name finds as well
    std::filesystem::path other;
    if (savesDataFolder(other) == 0 && write(other) == 0) return {};
    // Beside the file only where a name of it in another folder would not
    // miss it: else the save refuses, naming the saves folder and its reason
    if (place == SaveLeftoverPlace::StateFolder || HasNamesInOtherFolders()) return failed;
    if (const int error = write(folderOfFile(m_target))) return {error, {}, SavesFolderFault::None};
    return {};
}

// Whether the file has names in folders other than its own: its links
// outnumber its names there (a folder that cannot be read says yes)
bool AtomicFile::HasNamesInOtherFolders() const
{
    if (m_old.st_nlink <= 1) return false;
    const std::filesystem::path folder = folderOfFile(m_target);
    const std::string name = m_target.filename().string();
    // The inodes the listing gives, where they are those of the files (some
    // file systems give others); else each name's own
    bool listedInodes = false;
    nlink_t here = 0;
    if (forEachFolderEntry(folder.c_str(), [&](const char* entry, ino_t inode) {
            if (name == entry) listedInodes = inode == m_old.st_ino;
            if (inode == m_old.st_ino) ++here;
        }) != 0)
        return true;
    if (listedInodes) return here < m_old.st_nlink;
    here = 0;
    if (forEachFolderEntry(folder.c_str(), [&](const char* entry, ino_t) {
            struct stat st {};
            if (systemCalls().lstat((folder / entry).c_str(), &st) == 0 && st.st_dev == m_old.st_dev &&
                st.st_ino == m_old.st_ino)
                ++here;
        }) != 0)
        return true;
    return here < m_old.st_nlink;
}

// The temporary file (where it is not made yet) and the backup being
// copied, under the names the record gives them
int AtomicFile::MakeKeptFiles(bool makeTemporary)
{
    if (makeTemporary)
        if (const int error = createNamedLeftover(m_temp, 0600, m_tempFd)) {
            m_temp.clear();
            return error;
        }
    if (const int error = createNamedLeftover(m_kept.copying, 0600, m_kept.backupFd)) {
        // Never made: nothing goes under these names
        m_kept.copying.clear();
        m_kept.backup.clear();
        return error;
    }
    return 0;
}

// The file's old bytes, whole and on the disk, named a backup; a failure of
// the backup's own names it in `failedCopy`. A read that comes short
// (another program cut the file) fails: a backup is never padded.
int AtomicFile::KeepBackup(KeptVersions& kept, std::filesystem::path& failedCopy)
{
    struct stat now {};
    if (systemCalls().fstat(m_original, &now) != 0) return errno;
    kept.backupSize = now.st_size;
    bool backupFailed = false;
    int error = copyFileBytes(m_original, kept.backupFd, kept.backupSize, &backupFailed);
    if (!error && systemCalls().renameNoReplace(kept.copying.c_str(), kept.backup.c_str()) != 0) {
        error = errno;
        backupFailed = true;
    }
    if (error) {
        if (backupFailed) failedCopy = kept.copying;
        return error;
    }
    kept.copying.clear();
    error = syncFolderOf(kept.backup);
    if (error) failedCopy = kept.backup;
    return error;
}

// The new bytes, whole and on the disk since Commit flushed them, named the
// version being saved
int AtomicFile::KeepNewVersion(KeptVersions& kept)
{
    if (systemCalls().renameNoReplace(m_temp.c_str(), kept.newVersion.c_str()) != 0) return errno;
    m_temp = kept.newVersion;
    return syncFolderOf(m_temp);
}

// A save in place that goes no further removes what it made for it
void AtomicFile::DropKeptVersions(KeptVersions& kept)
{
    // The record last, so that it names what a failed removal leaves
    for (const std::filesystem::path* made : {&kept.copying, &kept.backup, &kept.record})
        if (!made->empty() && (made != &kept.backup || kept.copying.empty()))
            while (systemCalls().unlink(made->c_str()) != 0 && errno == EINTR) {
            }
    for (int fd : {kept.backupFd, kept.recordFd})
        if (fd >= 0) ::close(fd);
    kept = KeptVersions{};
}

// A save that completed settles what stopped and failed saves of the file
// left: the file holds what this one saved, so nothing of theirs is asked
// about again.
bool AtomicFile::Settle()
{
    const SettleOutcome outcome = settleStoppedSaves(m_old, m_target, m_path);
    const std::pair<const std::vector<std::filesystem::path>*, LeftOverReason> left[] = {
        {&outcome.notRemoved, LeftOverReason::CouldNotRemove},
        {&outcome.notLookedAt, LeftOverReason::NotLookedAt},
        {&outcome.notSettled, LeftOverReason::NotSettled},
        {&outcome.notRead, LeftOverReason::RecordStays},
        {&outcome.recordsNotRemoved, LeftOverReason::RecordNotRemoved},
        {&outcome.notLookedIn, LeftOverReason::FolderNotLookedIn},
    };
    for (const auto& [files, why] : left)
        for (const std::filesystem::path& file : *files)
            m_failure.leftOvers.push_back({file, true, why});
    return outcome.complete;
}

FileIoError AtomicFile::Fail(FileIoError error, int systemError)
{
    m_error = error;
    m_failure.error = error;
    m_failure.systemError = systemError;
    m_failure.file = m_path;
    return error;
}

FileIoError AtomicFile::FailKeeping(FileIoError error, int systemError, const std::filesystem::path& copy)
{
    Fail(error, systemError);
    const std::filesystem::path saves = savesStateFolderPath();
    if (!copy.empty() && !saves.empty() && copy.parent_path() == saves) {
        m_failure.savesFolder = saves;
        m_failure.savesFolderFault = SavesFolderFault::None;
    }
    return m_error;
}

void AtomicFile::CloseOriginal()
{
    if (m_original >= 0) ::close(m_original);
    m_original = -1;
}

void AtomicFile::Discard()
{
    DropKeptVersions(m_kept);
    CloseOriginal();
    if (!m_temp.empty()) systemCalls().unlink(m_temp.c_str());
    m_temp.clear();
    if (m_tempFd >= 0) ::close(m_tempFd);
    m_tempFd = -1;
    m_pending.clear();
}

} // namespace zib
