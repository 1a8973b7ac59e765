#include "platform/StoppedSave.h"

#include "platform/SaveSteps.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>

namespace zib {

namespace {

// A record: its tag and then its fields, each ended by a zero byte (no name
// holds one). The first records had three names: the file, the copy from
// before the save, the copy being saved. Now the file's identity (device,
// inode, whether it has a birth time, its seconds and nanoseconds) and when
// the save began follow, then the files the save fills first.
constexpr std::string_view kRecordTag = "zibsave2";
constexpr std::string_view kFirstRecordTag = "zibsave1";
// A record is a few names long; anything larger is not one of ours
constexpr uintmax_t kLargestRecord = 6 * 4096 + 256;
// How long an open waits for a save of the file to end before it reads
// what earlier saves left: a save settles them under the file's lock
constexpr std::chrono::milliseconds kSettleWait{3000};

// What a record says, and whether its identity is known (records of the
// first kind have none, and hold only while the name they name is the file)
struct ReadRecord {
    SaveRecord record;
    bool hasIdentity = false;
};

std::vector<std::string> splitFields(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> fields(1);
    for (const uint8_t byte : bytes) {
        if (byte == 0)
            fields.emplace_back();
        else
            fields.back() += char(byte);
    }
    // Every field ends with a zero byte: the last is what follows it
    if (!fields.back().empty()) return {};
    fields.pop_back();
    return fields;
}

bool parseNumber(const std::string& text, int64_t& value)
{
    if (text.empty() || text.size() > 20) return false;
    size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) return false;
    int64_t n = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9' || n > (INT64_MAX - 9) / 10) return false;
        n = n * 10 + (text[at] - '0');
    }
    value = text[0] == '-' ? -n : n;
    return true;
}

// The identity as "<device> <inode> <has birth> <seconds> <nanoseconds>",
// then " <has generation> <generation>" (records made before the generation
// was kept end after the birth time)
bool parseIdentity(const std::string& text, FileIdentity& identity)
{
    std::vector<int64_t> numbers;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        int64_t number = 0;
        if (!parseNumber(text.substr(start, end - start), number)) return false;
        numbers.push_back(number);
        start = end + 1;
    }
    if (numbers.size() != 5 && numbers.size() != 7) return false;
    identity.device = uint64_t(numbers[0]);
    identity.inode = uint64_t(numbers[1]);
    identity.hasBirth = numbers[2] != 0;
    identity.birthSeconds = numbers[3];
    identity.birthNanoseconds = uint32_t(numbers[4]);
    if (numbers.size() == 7) {
        identity.hasGeneration = numbers[5] != 0;
        identity.generation = uint32_t(numbers[6]);
    }
    return true;
}

// What reading a record gave: what it says; a record cut short as it was
// written, which holds nothing; one that could not be read, which may name
// copies and stays; one that is gone (another settled it)
enum class RecordRead { Read, Cut, Unreadable, Gone };

// The record's bytes, read through the writer's calls, so that a read that
// fails is told from a record cut short; `error`, for one that could not be
// read, the errno of the call that failed
RecordRead readRecordBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, struct stat& st,
                           int& error)
{
    const SystemCalls& calls = systemCalls();
    int fd = -1;
    if ((error = openRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, fd)) != 0)
        return error == ENOENT ? RecordRead::Gone : RecordRead::Unreadable;
    RecordRead result = RecordRead::Read;
    int done = 0;
    while ((done = calls.fstat(fd, &st)) != 0 && errno == EINTR) {
    }
    if (done != 0) {
        error = errno;
        result = RecordRead::Unreadable;
    } else if (!S_ISREG(st.st_mode) || uintmax_t(st.st_size) > kLargestRecord) {
        result = RecordRead::Cut;
    }
    bytes.assign(result == RecordRead::Read ? size_t(st.st_size) : 0, 0);
    for (size_t at = 0; result == RecordRead::Read && at < bytes.size();) {
        const ssize_t got = calls.pread(fd, bytes.data() + at, bytes.size() - at, off_t(at));
        if (got < 0 && errno == EINTR) continue;
        // A record is never written again once whole: one that changes under the read is not told
        if (got <= 0) {
            error = got < 0 ? errno : EIO;
            result = RecordRead::Unreadable;
        }
        at += size_t(got > 0 ? got : 0);
    }
    ::close(fd);
    return result;
}

RecordRead readRecord(const std::filesystem::path& path, ReadRecord& read, int& error)
{
    std::vector<uint8_t> bytes;
    struct stat st {};
    if (const RecordRead result = readRecordBytes(path, bytes, st, error); result != RecordRead::Read)
        return result;
    const std::vector<std::string> fields = splitFields(bytes);
    if (fields.size() == 4 && fields[0] == kFirstRecordTag && !fields[1].empty()) {
        read = ReadRecord{};
        read.record.file = fields[1];
        read.record.before = fields[2];
        read.record.saving = fields[3];
        read.record.madeAt = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
        return RecordRead::Read;
    }
    if (fields.size() < 6 || fields[0] != kRecordTag || fields[1].empty()) return RecordRead::Cut;
    read = ReadRecord{};
    read.hasIdentity = true;
    read.record.file = fields[1];
    read.record.before = fields[2];
    read.record.saving = fields[3];
    if (!parseIdentity(fields[4], read.record.identity) || !parseNumber(fields[5], read.record.madeAt))
        return RecordRead::Cut;
    for (size_t i = 6; i < fields.size(); ++i)
        if (!fields[i].empty()) read.record.unfinished.emplace_back(fields[i]);
    return RecordRead::Read;
}

// Whether `name` is one of the copies a save makes: only those are ever
// offered or removed, whatever a record names
bool isSaveCopyName(const std::filesystem::path& name, std::initializer_list<SaveLeftover> kinds)
{
    static constexpr std::pair<SaveLeftover, std::string_view> kTags[] = {
        {SaveLeftover::Temporary, ".zibtmp-"},
        {SaveLeftover::Copying, ".zibcpy-"},
        {SaveLeftover::Backup, ".zibold-"},
        {SaveLeftover::NewVersion, ".zibnew-"},
    };
    const std::string file = name.filename().string();
    for (const SaveLeftover kind : kinds)
        for (const auto& [tagged, tag] : kTags)
            if (tagged == kind && file.find(tag) != std::string::npos) return true;
    return false;
}

// Whether a copy of the save is there as a regular file of the user's own;
// `error`, where that cannot be told, the errno of the stat that failed
enum class CopyState { Users, Absent, Unknown };
CopyState copyStateOf(const std::filesystem::path& copy, int* error = nullptr)
{
    struct stat st {};
    if (copy.empty()) return CopyState::Absent;
    int done = 0;
    while ((done = systemCalls().lstat(copy.c_str(), &st)) != 0 && errno == EINTR) {
    }
    if (done != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return CopyState::Absent;
        if (error) *error = errno;
        return CopyState::Unknown;
    }
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() ? CopyState::Users : CopyState::Absent;
}

// Removes `path`, again where a signal stopped it; 0, or the errno where it stays
int removeFile(const std::filesystem::path& path)
{
    while (systemCalls().unlink(path.c_str()) != 0) {
        if (errno == ENOENT) return 0;
        if (errno != EINTR) return errno;
    }
    return 0;
}

// The first step that failed while an open looked for and judged what
// stopped saves left: its errno and what it was about
struct Doubt {
    int error = 0;
    std::filesystem::path about;
    void note(int failed, const std::filesystem::path& what)
    {
        if (error || !failed) return;
        error = failed;
        about = what;
    }
};

// A file open for reading through the writer's calls, closed when done
struct OpenForReading {
    int fd = -1;
    struct stat st {};
    int error = 0;
    explicit OpenForReading(const std::filesystem::path& path)
    {
        if ((error = openRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0, fd)) != 0) return;
        int done = 0;
        while ((done = systemCalls().fstat(fd, &st)) != 0 && errno == EINTR) {
        }
        if (done != 0) error = errno;
    }
    ~OpenForReading()
    {
        if (fd >= 0) ::close(fd);
    }
    OpenForReading(const OpenForReading&) = delete;
    OpenForReading& operator=(const OpenForReading&) = delete;
};

// Reads `n` bytes at `at`, again where a signal stopped it; 0, or the errno
// (EIO for a file that ends before: it changed under the read)
int readAllAt(int fd, char* into, size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t got = systemCalls().pread(fd, into, n, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return EIO;
        into += got;
        n -= size_t(got);
        at += got;
    }
    return 0;
}

// Whether the two files hold the same bytes: only a comparison that read
// both to their ends (or found them apart) tells; any call that failed is
// noted in `doubt`, and the answer is CannotTell
enum class Sameness { Same, Differ, CannotTell };
Sameness compareFiles(const std::filesystem::path& file, const std::filesystem::path& version, Doubt& doubt)
{
    const OpenForReading first(file);
    if (first.error) {
        doubt.note(first.error, file);
        return Sameness::CannotTell;
    }
    const OpenForReading second(version);
    if (second.error) {
        doubt.note(second.error, version);
        return Sameness::CannotTell;
    }
    if (!S_ISREG(second.st.st_mode) || first.st.st_size != second.st.st_size) return Sameness::Differ;
    std::vector<char> x(kSaveCopyPiece), y(kSaveCopyPiece);
    for (off_t at = 0; at < first.st.st_size;) {
        const size_t n = size_t(std::min<off_t>(first.st.st_size - at, off_t(x.size())));
        if (const int error = readAllAt(first.fd, x.data(), n, at)) {
            doubt.note(error, file);
            return Sameness::CannotTell;
        }
        if (const int error = readAllAt(second.fd, y.data(), n, at)) {
            doubt.note(error, version);
            return Sameness::CannotTell;
        }
        if (!std::equal(x.begin(), x.begin() + std::ptrdiff_t(n), y.begin())) return Sameness::Differ;
        at += off_t(n);
    }
    return Sameness::Same;
}

// The folders a record of the file may lie in: the saves folder and the
// folder a record goes to when that cannot be used, the folder of the file
// and that of the name it was reached by, each name once. Two names of one
// folder (a link to it, a name with "..") are told apart only where it
// matters (recordsOnce, distinctFolders): an open of a file that no save
// left anything of makes no call for them.
std::vector<std::filesystem::path> recordFolders(const std::filesystem::path& target,
                                                 const std::filesystem::path& name)
{
    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path& folder :
         {savesStateFolderPath(), savesDataFolderPath(), folderOfFile(target), folderOfFile(name)})
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    return folders;
}

// The device and inode of each folder, looked at once where first asked
// for: two names with the same are one folder; one that cannot be looked at
// is taken as a folder of its own
class FolderIdentities {
public:
    explicit FolderIdentities(const std::vector<std::filesystem::path>& folders) : m_folders(folders) {}
    bool same(size_t a, size_t b)
    {
        const Identity& x = of(a);
        const Identity& y = of(b);
        return x.known && y.known && x.device == y.device && x.inode == y.inode;
    }

private:
    struct Identity {
        bool looked = false, known = false;
        dev_t device = 0;
        ino_t inode = 0;
    };
    const Identity& of(size_t each)
    {
        if (m_identities.size() < m_folders.size()) m_identities.resize(m_folders.size());
        Identity& identity = m_identities[each];
        if (!identity.looked) {
            identity.looked = true;
            struct stat st {};
            identity.known = ::stat(m_folders[each].c_str(), &st) == 0;
            identity.device = st.st_dev;
            identity.inode = st.st_ino;
        }
        return identity;
    }
    const std::vector<std::filesystem::path>& m_folders;
    std::vector<Identity> m_identities;
};

// The folders, each once: a later name of a folder named before is dropped
std::vector<std::filesystem::path> distinctFolders(const std::vector<std::filesystem::path>& folders)
{
    FolderIdentities identities(folders);
    std::vector<std::filesystem::path> distinct;
    for (size_t each = 0; each < folders.size(); ++each) {
        bool seen = false;
        for (size_t before = 0; before < each && !seen; ++before)
            seen = identities.same(before, each);
        if (!seen) distinct.push_back(folders[each]);
    }
    return distinct;
}

// The stems of the records of the file `st` describes, one in each of those folders
std::vector<std::filesystem::path> recordStems(const struct stat& st, const std::filesystem::path& target,
                                               const std::filesystem::path& name)
{
    std::vector<std::filesystem::path> stems;
    for (const std::filesystem::path& folder : recordFolders(target, name))
        stems.push_back(saveRecordStem(st, folder));
    return stems;
}

// What stoppedSaveLeftovers finds for the record stems, each record once:
// where two names of one folder both gave records, they are the same files,
// and the later name's are dropped (a record held twice would fail its own lock)
std::vector<StoppedLeftovers> recordsOnce(const std::vector<std::filesystem::path>& stems)
{
    std::vector<StoppedLeftovers> found = stoppedSaveLeftovers(stems);
    const auto holdsRecords = [&found](size_t each) {
        return !found[each].stopped.empty() || !found[each].notTold.empty();
    };
    size_t holding = 0;
    for (size_t each = 0; each < found.size(); ++each)
        holding += holdsRecords(each) ? 1 : 0;
    if (holding < 2) return found;
    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path& stem : stems)
        folders.push_back(stem.parent_path());
    FolderIdentities identities(folders);
    for (size_t each = 1; each < stems.size(); ++each)
        for (size_t before = 0; before < each && holdsRecords(each); ++before)
            if (holdsRecords(before) && identities.same(before, each)) found[each] = StoppedLeftovers{};
    return found;
}

// The records of stopped saves of the file `st` describes, in those folders;
// a folder or record that could not be told is noted in `doubt`
std::vector<std::filesystem::path> stoppedRecords(const struct stat& st, const std::filesystem::path& target,
                                                  const std::filesystem::path& name, Doubt& doubt)
{
    std::vector<std::filesystem::path> records;
    const std::vector<std::filesystem::path> stems = recordStems(st, target, name);
    const std::vector<StoppedLeftovers> found = recordsOnce(stems);
    for (size_t each = 0; each < stems.size(); ++each) {
        doubt.note(found[each].error, found[each].notListed || found[each].notTold.empty()
                                          ? stems[each].parent_path()
                                          : found[each].notTold.front());
        records.insert(records.end(), found[each].stopped.begin(), found[each].stopped.end());
    }
    return records;
}

// Every copy a record names, of the kinds a save makes
std::vector<std::filesystem::path> copiesNamedBy(const SaveRecord& record)
{
    std::vector<std::filesystem::path> copies;
    if (isSaveCopyName(record.before, {SaveLeftover::Backup})) copies.push_back(record.before);
    if (isSaveCopyName(record.saving, {SaveLeftover::NewVersion})) copies.push_back(record.saving);
    for (const std::filesystem::path& unfinished : record.unfinished)
        if (isSaveCopyName(unfinished, {SaveLeftover::Temporary, SaveLeftover::Copying}))
            copies.push_back(unfinished);
    return copies;
}

// Removes the copies the record names and then the record. A record goes
// only once every copy it names is gone, so that what stays is still named:
// a copy that could not be removed, or looked at, is added to `outcome`
// (notRemoved, notLookedAt), and so is a record whose copies went but that
// could not go itself (recordsNotRemoved). Whether every copy went (a record
// that then stays names none that is there).
bool removeRecordAndCopies(const std::filesystem::path& path, const ReadRecord& read, SettleOutcome& outcome)
{
    bool allGone = true;
    for (const std::filesystem::path& copy : copiesNamedBy(read.record)) {
        const CopyState state = copyStateOf(copy);
        if (state == CopyState::Absent) continue;
        if (state == CopyState::Unknown)
            outcome.notLookedAt.push_back(copy);
        else if (removeFile(copy) != 0)
            outcome.notRemoved.push_back(copy);
        else
            continue;
        allGone = false;
    }
    if (allGone && removeFile(path) != 0) outcome.recordsNotRemoved.push_back(path);
    return allGone;
}

// A stopped save's record, locked while it is acted on (holdStoppedLeftover)
struct HeldRecord {
    int fd = -1;
    int error = 0; // 0 while held
    explicit HeldRecord(const std::filesystem::path& record) { error = holdStoppedLeftover(record, fd); }
    ~HeldRecord()
    {
        if (fd >= 0) ::close(fd);
    }
    HeldRecord(const HeldRecord&) = delete;
    HeldRecord& operator=(const HeldRecord&) = delete;
};

// A shared lock on the file, waited for a little: a save that settles its
// records holds the file's lock, and an open then sees them all or none,
// and compares the file with the versions while no save writes it. Where
// the file system has no locks, or a program keeps the lock longer, the
// open goes on without it.
struct LockedForReading {
    int fd = -1;
    int error = 0; // the open's errno where the file could not be opened
    explicit LockedForReading(const std::filesystem::path& target)
    {
        if ((error = openRetrying(target, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0, fd)) != 0) return;
        const auto deadline = std::chrono::steady_clock::now() + kSettleWait;
        while (systemCalls().flock(fd, LOCK_SH | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
               std::chrono::steady_clock::now() < deadline) {
            const timespec pause{0, 5'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    ~LockedForReading()
    {
        if (fd >= 0) ::close(fd);
    }
    LockedForReading(const LockedForReading&) = delete;
    LockedForReading& operator=(const LockedForReading&) = delete;
};

// Whether the file holds the version from before the first save or one a
// save was saving (a save that completed keeps its own until what earlier
// saves left is gone). A later save's backup may be a copy of a file an
// earlier one cut: it tells nothing. One comparison that finds the file
// whole is enough; else one that could not read both files, or a version
// that could not be looked at (`untold`), leaves it untold.
StoppedSaveJudgement judgeFile(const StoppedSave& save, bool untold, Doubt& doubt)
{
    if (!untold && save.before.empty() && save.saving.empty()) return StoppedSaveJudgement::Whole;
    std::vector<std::filesystem::path> versions{save.before, save.saving};
    for (const std::filesystem::path& version : save.leftovers)
        if (isSaveCopyName(version, {SaveLeftover::NewVersion})) versions.push_back(version);
    for (const std::filesystem::path& version : versions) {
        if (version.empty()) continue;
        switch (compareFiles(save.file, version, doubt)) {
        case Sameness::Same:
            return StoppedSaveJudgement::Whole;
        case Sameness::Differ:
            break;
        case Sameness::CannotTell:
            untold = true;
            break;
        }
    }
    return untold ? StoppedSaveJudgement::CannotTell : StoppedSaveJudgement::NotWhole;
}

// The files whose stopped saves an open of this run could not tell: by
// their device and inode, or, where even those could not be read, by the
// name they were opened through (absolute, normal)
struct KeptFiles {
    std::mutex lock;
    std::set<std::pair<uint64_t, uint64_t>> inodes;
    std::set<std::filesystem::path> names;
};
KeptFiles& keptFiles()
{
    static KeptFiles kept;
    return kept;
}

std::filesystem::path normalName(const std::filesystem::path& name)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
    return (ec ? name : absolute).lexically_normal();
}

} // namespace

int64_t saveRecordTimeNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::string saveRecordBytes(const SaveRecord& record)
{
    std::string bytes(kRecordTag);
    const auto field = [&bytes](const std::string& text) {
        bytes += '\0';
        bytes += text;
    };
    field(record.file.string());
    field(record.before.string());
    field(record.saving.string());
    const FileIdentity& id = record.identity;
    field(std::to_string(id.device) + " " + std::to_string(id.inode) + " " + (id.hasBirth ? "1" : "0") + " " +
          std::to_string(id.birthSeconds) + " " + std::to_string(id.birthNanoseconds) + " " +
          (id.hasGeneration ? "1" : "0") + " " + std::to_string(id.generation));
    field(std::to_string(record.madeAt));
    for (const std::filesystem::path& unfinished : record.unfinished)
        field(unfinished.string());
    return bytes + '\0';
}

StoppedSaveSearch searchStoppedSaves(const std::filesystem::path& path)
{
    StoppedSaveSearch search;
    std::filesystem::path target;
    struct stat file {};
    bool exists = false;
    if (const int error = findSaveTarget(path, target, file, exists)) {
        search.notTold = error;
        search.notToldAbout = path;
        return search;
    }
    if (!exists || !S_ISREG(file.st_mode)) return search;
    search.device = uint64_t(file.st_dev);
    search.inode = uint64_t(file.st_ino);
    // Most files have none: a listing that failed is looked at again below
    Doubt doubt;
    if (stoppedRecords(file, target, path, doubt).empty() && !doubt.error) return search;
    doubt = Doubt{};

    // Read and judged under the file's lock, once no save of the file holds it
    const LockedForReading locked(target);
    doubt.note(locked.error, target);
    int identityError = 0;
    const FileIdentity identity =
        locked.fd >= 0 ? fileIdentityOf(locked.fd, &identityError) : fileIdentityOf(target, &identityError);
    doubt.note(identityError, target);
    // Where neither the record nor the file tells this file from an earlier
    // one that had its inode, why: the file system keeps neither birth
    // times nor generations, or only what could be read is missing
    const EarlierFileDoubt whyNotTold = !identity.hasBirth && !identity.hasGeneration && identityError == 0
                                            ? EarlierFileDoubt::FileSystemCannotTell
                                            : EarlierFileDoubt::IdentityNotKept;
    struct Found {
        std::filesystem::path path;
        SaveRecord record;
    };
    std::vector<Found> found;
    EarlierFileDoubt mayBeEarlierFile = EarlierFileDoubt::None;
    SettleOutcome goneFiles; // what records of files that are gone left
    for (const std::filesystem::path& record : stoppedRecords(file, target, path, doubt)) {
        ReadRecord read;
        int readError = 0;
        switch (readRecord(record, read, readError)) {
        case RecordRead::Read: break;
        case RecordRead::Cut:
            // Cut short as it was written: its save had made nothing yet
            if (const HeldRecord held(record); held.error == 0) removeFile(record);
            continue;
        case RecordRead::Unreadable: // it may name copies: it stays, and the open says it could not tell
            doubt.note(readError, record);
            continue;
        case RecordRead::Gone: continue;
        }
        // Found by the file's device and inode, which its name holds; a
        // record that names another inode is not this file's, and without
        // the file's own nothing is matched (the open says it could not tell)
        const FileIdentity& kept = read.record.identity;
        if (identity.inode == 0 || (read.hasIdentity && kept.inode != 0 && !sameInode(kept, identity)))
            continue;
        const bool told = read.hasIdentity && identitiesTellFilesApart(kept, identity);
        if (told && !sameFileIdentity(kept, identity)) {
            // The inode of a file that is gone, given again to this one
            if (const HeldRecord held(record); held.error == 0)
                removeRecordAndCopies(record, read, goneFiles);
            continue;
        }
        // Where nothing tells the files apart, the record is this inode's,
        // through whichever name the file is opened now, and may be of an
        // earlier file that had it
        if (!told) mayBeEarlierFile = whyNotTold;
        found.push_back({record, std::move(read.record)});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.record.madeAt != b.record.madeAt ? a.record.madeAt < b.record.madeAt : a.path < b.path;
    });

    // One question: the version from before the first save, the one the last
    // was saving. Each copy is looked at once, so that the question rests on
    // one answer for it; one that could not be looked at is neither offered
    // nor taken as gone: it stays with its record, the judgement that needed
    // it is untold, and no version that may stand in its place goes.
    StoppedSave save;
    save.file = path;
    save.mayBeEarlierFile = mayBeEarlierFile;
    std::vector<std::pair<std::filesystem::path, CopyState>> looked;
    const auto stateOf = [&](const std::filesystem::path& copy) {
        for (const auto& [known, state] : looked)
            if (known == copy) return state;
        int error = 0;
        const CopyState state = copyStateOf(copy, &error);
        doubt.note(error, copy);
        looked.emplace_back(copy, state);
        return state;
    };
    bool untold = false;
    for (const Found& each : found) {
        if (!isSaveCopyName(each.record.before, {SaveLeftover::Backup})) continue;
        const CopyState state = stateOf(each.record.before);
        if (state == CopyState::Absent) continue;
        if (state == CopyState::Users) save.before = each.record.before;
        untold = untold || state == CopyState::Unknown;
        break;
    }
    for (auto each = found.rbegin(); each != found.rend(); ++each) {
        if (!isSaveCopyName(each->record.saving, {SaveLeftover::NewVersion})) continue;
        const CopyState state = stateOf(each->record.saving);
        if (state == CopyState::Absent) continue;
        if (state == CopyState::Users) save.saving = each->record.saving;
        untold = untold || state == CopyState::Unknown;
        break;
    }
    for (const Found& each : found) {
        save.records.push_back(each.path);
        for (const std::filesystem::path& copy : copiesNamedBy(each.record)) {
            const CopyState state =
                copy == save.before || copy == save.saving ? CopyState::Absent : stateOf(copy);
            if (state == CopyState::Absent) continue;
            std::vector<std::filesystem::path>& into =
                state == CopyState::Users ? save.leftovers : save.notLookedAt;
            if (std::find(into.begin(), into.end(), copy) == into.end()) into.push_back(copy);
        }
    }
    for (const std::filesystem::path& copy : save.notLookedAt)
        if (isSaveCopyName(copy, {SaveLeftover::NewVersion})) untold = true;
    if (!found.empty()) {
        save.judgement = judgeFile(save, untold, doubt);
        save.notTold = doubt.error;
        save.notToldAbout = doubt.about;
        search.saves.push_back(std::move(save));
    }
    search.notTold = doubt.error;
    search.notToldAbout = doubt.about;
    // Where it could not tell, the open names the folders where such versions lie
    if (search.notTold) search.folders = distinctFolders(recordFolders(target, path));
    return search;
}

std::vector<StoppedSave> findStoppedSaves(const std::filesystem::path& path)
{
    return searchStoppedSaves(path).saves;
}

bool stoppedSaveLeftFileWhole(const StoppedSave& save)
{
    return save.judgement == StoppedSaveJudgement::Whole && save.notTold == 0;
}

StoppedSaveSearch settleStoppedSavesAtOpen(const std::filesystem::path& path)
{
    StoppedSaveSearch search = searchStoppedSaves(path);
    std::vector<StoppedSave> asked;
    for (StoppedSave& save : search.saves) {
        if (!search.notTold && stoppedSaveLeftFileWhole(save)) {
            removeStoppedSave(save);
            continue;
        }
        // A save of which no version could be looked at offers none: the
        // open says that it could not tell, and every version stays
        if (!save.before.empty() || !save.saving.empty()) asked.push_back(std::move(save));
    }
    search.saves = std::move(asked);
    if (search.notTold)
        keepStoppedSavesOf(search, path);
    else
        releaseStoppedSavesOf(search, path);
    return search;
}

void keepStoppedSavesOf(const StoppedSaveSearch& search, const std::filesystem::path& name)
{
    KeptFiles& kept = keptFiles();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (search.inode != 0) kept.inodes.insert({search.device, search.inode});
    kept.names.insert(normalName(name));
}

// Where no file is kept (as almost always), nothing is looked up: a name
// made whole would ask the system for the working folder
void releaseStoppedSavesOf(const StoppedSaveSearch& search, const std::filesystem::path& name)
{
    KeptFiles& kept = keptFiles();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (search.inode != 0) kept.inodes.erase({search.device, search.inode});
    if (!kept.names.empty()) kept.names.erase(normalName(name));
}

bool keepsStoppedSavesOf(const struct stat& st, const std::filesystem::path& target,
                         const std::filesystem::path& name)
{
    KeptFiles& kept = keptFiles();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.inodes.count({uint64_t(st.st_dev), uint64_t(st.st_ino)}) != 0) return true;
    return !kept.names.empty() &&
           (kept.names.count(normalName(name)) != 0 || kept.names.count(normalName(target)) != 0);
}

int removeStoppedSave(const StoppedSave& save)
{
    // What the save had begun and never finished goes too, whatever name the file was opened through
    std::filesystem::path target;
    struct stat st {};
    bool exists = false;
    if (findSaveTarget(save.file, target, st, exists) == 0) removeInterruptedSaveTemporaries(target);
    // Each record held while what it names goes: none that a save which
    // works holds, nor what it names, is removed
    std::vector<std::unique_ptr<HeldRecord>> held;
    for (const std::filesystem::path& record : save.records) {
        held.push_back(std::make_unique<HeldRecord>(record));
        if (held.back()->error && held.back()->error != ENOENT) return held.back()->error;
    }
    // The versions offered and what the open found besides; where it could
    // not look at a version, the other whole versions stay too (one of them
    // may be the one it would have offered), and only what was never whole goes
    const bool versionNotLookedAt =
        std::any_of(save.notLookedAt.begin(), save.notLookedAt.end(), [](const std::filesystem::path& copy) {
            return isSaveCopyName(copy, {SaveLeftover::Backup, SaveLeftover::NewVersion});
        });
    std::vector<std::filesystem::path> copies;
    for (const std::filesystem::path& copy : save.leftovers)
        if (!versionNotLookedAt || isSaveCopyName(copy, {SaveLeftover::Temporary, SaveLeftover::Copying}))
            copies.push_back(copy);
    copies.push_back(save.before);
    copies.push_back(save.saving);
    for (const std::filesystem::path& copy : copies)
        if (const int error = copy.empty() ? 0 : removeFile(copy)) return error;
    // The records last, each once nothing it names is there, so that what stays stays named
    for (const std::filesystem::path& record : save.records) {
        ReadRecord read;
        int readError = 0;
        const RecordRead result = readRecord(record, read, readError);
        if (result == RecordRead::Unreadable) continue;
        if (result == RecordRead::Read) {
            const std::vector<std::filesystem::path> named = copiesNamedBy(read.record);
            if (std::any_of(named.begin(), named.end(), [](const std::filesystem::path& copy) {
                    return copyStateOf(copy) != CopyState::Absent;
                }))
                continue;
        }
        if (const int error = removeFile(record)) return error;
    }
    return 0;
}

std::vector<std::filesystem::path> stoppedSaveRecordStems(const struct stat& st,
                                                          const std::filesystem::path& target,
                                                          const std::filesystem::path& name)
{
    return recordStems(st, target, name);
}

bool mayHaveStoppedSaves(const struct stat& st, const std::filesystem::path& target,
                         const std::filesystem::path& name)
{
    Doubt doubt;
    return !stoppedRecords(st, target, name, doubt).empty() || doubt.error != 0;
}

SettleOutcome settleStoppedSaves(const struct stat& st, const std::filesystem::path& target,
                                 const std::filesystem::path& name)
{
    // Every record named by the file's device and inode goes: of this file,
    // or of one that is gone and whose inode it now has.
    SettleOutcome outcome;
    std::vector<std::filesystem::path> unread;
    const std::vector<std::filesystem::path> stems = recordStems(st, target, name);
    const std::vector<StoppedLeftovers> found = recordsOnce(stems);
    for (size_t each = 0; each < stems.size(); ++each) {
        // A folder that could not be listed, or a record in it that could
        // not be opened or locked: what it holds stays, and is said
        if (found[each].error) outcome.complete = false;
        if (found[each].notListed) outcome.notLookedIn.push_back(stems[each].parent_path());
        unread.insert(unread.end(), found[each].notTold.begin(), found[each].notTold.end());
        for (const std::filesystem::path& record : found[each].stopped) {
            // Held while it and what it names go; one that a save which works
            // has taken meanwhile, or that is gone, is not this settle's
            const HeldRecord held(record);
            if (held.error == EWOULDBLOCK || held.error == ENOENT) continue;
            if (held.error) {
                outcome.complete = false;
                unread.push_back(record);
                continue;
            }
            ReadRecord read;
            int readError = 0;
            switch (readRecord(record, read, readError)) {
            case RecordRead::Gone:
                break;
            case RecordRead::Unreadable:
                outcome.complete = false;
                unread.push_back(record);
                break;
            case RecordRead::Cut: // it names nothing
                if (removeFile(record) != 0) outcome.recordsNotRemoved.push_back(record);
                break;
            case RecordRead::Read:
                if (!removeRecordAndCopies(record, read, outcome)) outcome.complete = false;
                break;
            }
        }
    }
    if (unread.empty()) return outcome;
    // What a record that could not be read names is not known: the versions
    // that earlier saves of the file left beside the file or in the saves
    // folder, and that stay, are named instead, and the records only where
    // none is
    std::vector<std::filesystem::path> copyStems;
    for (const SaveLeftover kind : {SaveLeftover::Backup, SaveLeftover::NewVersion}) {
        copyStems.push_back(saveLeftoverStem(target, kind, SaveLeftoverPlace::Beside));
        if (!savesStateFolderPath().empty())
            copyStems.push_back(saveLeftoverStem(target, kind, SaveLeftoverPlace::StateFolder));
    }
    const auto namedAlready = [&outcome](const std::filesystem::path& copy) {
        for (const std::vector<std::filesystem::path>* named : {&outcome.notRemoved, &outcome.notLookedAt})
            if (std::find(named->begin(), named->end(), copy) != named->end()) return true;
        return false;
    };
    for (const StoppedLeftovers& copies : stoppedSaveLeftovers(copyStems))
        for (const std::filesystem::path& copy : copies.stopped)
            if (!namedAlready(copy)) outcome.notSettled.push_back(copy);
    if (outcome.notSettled.empty()) outcome.notRead = std::move(unread);
    return outcome;
}

} // namespace zib
