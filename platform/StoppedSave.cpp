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
// and that of the name it was reached by
std::vector<std::filesystem::path> recordFolders(const std::filesystem::path& target,
                                                 const std::filesystem::path& name)
{
    std::vector<std::filesystem::path> folders;
    const auto add = [&folders](const std::filesystem::path& folder) {
        if (folder.empty()) return;
        for (const std::filesystem::path& known : folders) {
            std::error_code ec;
            if (known == folder || std::filesystem::equivalent(known, folder, ec)) return;
        }
        folders.push_back(folder);
    };
    add(savesStateFolderPath());
    add(savesDataFolderPath());
    add(folderOfFile(target));
    add(folderOfFile(name));
    return folders;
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

// The records of stopped saves of the file `st` describes, in those folders;
// a folder or record that could not be told is noted in `doubt`
std::vector<std::filesystem::path> stoppedRecords(const struct stat& st, const std::filesystem::path& target,
                                                  const std::filesystem::path& name, Doubt& doubt)
{
    std::vector<std::filesystem::path> records;
    const std::vector<std::filesystem::path> stems = recordStems(st, target, name);
    const std::vector<StoppedLeftovers> found = stoppedSaveLeftovers(stems);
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
// a copy that could not be removed is added to `notRemoved`; where one could
// not be told, the record (which stays) to `notTold`. Whether every copy went
// (a record that then stays names none that is there).
bool removeRecordAndCopies(const std::filesystem::path& path, const ReadRecord& read,
                           std::vector<std::filesystem::path>& notRemoved,
                           std::vector<std::filesystem::path>& notTold)
{
    bool allGone = true;
    bool told = true;
    for (const std::filesystem::path& copy : copiesNamedBy(read.record)) {
        const CopyState state = copyStateOf(copy);
        if (state == CopyState::Absent) continue;
        if (state == CopyState::Unknown) {
            told = false;
        } else if (removeFile(copy) != 0) {
            notRemoved.push_back(copy);
        } else {
            continue;
        }
        allGone = false;
    }
    if (!told) notTold.push_back(path);
    if (allGone) removeFile(path);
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
// whole is enough; else any that could not read both files leaves it untold.
StoppedSaveJudgement judgeFile(const StoppedSave& save, Doubt& doubt)
{
    if (save.before.empty() && save.saving.empty()) return StoppedSaveJudgement::Whole;
    std::vector<std::filesystem::path> versions{save.before, save.saving};
    for (const std::filesystem::path& version : save.leftovers)
        if (isSaveCopyName(version, {SaveLeftover::NewVersion})) versions.push_back(version);
    bool untold = false;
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
    search.folders = recordFolders(target, path);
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
    struct Found {
        std::filesystem::path path;
        SaveRecord record;
    };
    std::vector<Found> found;
    bool mayBeEarlierFile = false;
    std::vector<std::filesystem::path> notRemoved;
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
        const FileIdentity& kept = read.record.identity;
        if (read.hasIdentity && !sameInode(kept, identity)) continue; // not this file's
        const bool told = read.hasIdentity && identitiesTellFilesApart(kept, identity);
        if (told && !sameFileIdentity(kept, identity)) {
            // The inode of a file that is gone, given again to this one
            if (const HeldRecord held(record); held.error == 0)
                removeRecordAndCopies(record, read, notRemoved, notRemoved);
            continue;
        }
        // Where nothing tells the files apart, the record holds only while
        // the name it names is still the file, and even then it may be of
        // an earlier file of that name.
        if (!told) {
            struct stat named {};
            int done = 0;
            while ((done = systemCalls().lstat(read.record.file.c_str(), &named)) != 0 && errno == EINTR) {
            }
            if (done != 0 && errno != ENOENT && errno != ENOTDIR) doubt.note(errno, read.record.file);
            if (done != 0 || named.st_dev != file.st_dev || named.st_ino != file.st_ino) continue;
            mayBeEarlierFile = true;
        }
        found.push_back({record, std::move(read.record)});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.record.madeAt != b.record.madeAt ? a.record.madeAt < b.record.madeAt : a.path < b.path;
    });

    // One question: the version from before the first save, the one the last
    // was saving; a version that could not be told is noted, never taken as gone
    StoppedSave save;
    save.file = path;
    save.mayBeEarlierFile = mayBeEarlierFile;
    const auto users = [&doubt](const std::filesystem::path& copy) {
        int error = 0;
        const CopyState state = copyStateOf(copy, &error);
        doubt.note(error, copy);
        return state == CopyState::Users;
    };
    for (const Found& each : found)
        if (save.before.empty() && isSaveCopyName(each.record.before, {SaveLeftover::Backup}) &&
            users(each.record.before))
            save.before = each.record.before;
    for (auto each = found.rbegin(); each != found.rend(); ++each)
        if (save.saving.empty() && isSaveCopyName(each->record.saving, {SaveLeftover::NewVersion}) &&
            users(each->record.saving))
            save.saving = each->record.saving;
    for (const Found& each : found) {
        save.records.push_back(each.path);
        for (const std::filesystem::path& copy : copiesNamedBy(each.record))
            if (copy != save.before && copy != save.saving && users(copy)) save.leftovers.push_back(copy);
    }
    if (!found.empty()) {
        save.judgement = judgeFile(save, doubt);
        save.notTold = doubt.error;
        save.notToldAbout = doubt.about;
        search.saves.push_back(std::move(save));
    }
    search.notTold = doubt.error;
    search.notToldAbout = doubt.about;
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
        asked.push_back(std::move(save));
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

void releaseStoppedSavesOf(const StoppedSaveSearch& search, const std::filesystem::path& name)
{
    KeptFiles& kept = keptFiles();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (search.inode != 0) kept.inodes.erase({search.device, search.inode});
    kept.names.erase(normalName(name));
}

bool keepsStoppedSavesOf(const struct stat& st, const std::filesystem::path& target,
                         const std::filesystem::path& name)
{
    KeptFiles& kept = keptFiles();
    const std::lock_guard<std::mutex> hold(kept.lock);
    return kept.inodes.count({uint64_t(st.st_dev), uint64_t(st.st_ino)}) != 0 ||
           kept.names.count(normalName(name)) != 0 || kept.names.count(normalName(target)) != 0;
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
    std::vector<std::filesystem::path> copies = save.leftovers;
    copies.push_back(save.before);
    copies.push_back(save.saving);
    for (const std::filesystem::path& copy : copies)
        if (const int error = copy.empty() ? 0 : removeFile(copy)) return error;
    // The records last, so that what could not go stays named
    for (const std::filesystem::path& record : save.records)
        if (const int error = removeFile(record)) return error;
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
    const std::vector<std::filesystem::path> stems = recordStems(st, target, name);
    const std::vector<StoppedLeftovers> found = stoppedSaveLeftovers(stems);
    for (size_t each = 0; each < stems.size(); ++each) {
        // A folder that could not be listed, or a record in it that could
        // not be opened or locked: what it holds stays, and is said
        if (found[each].error) outcome.complete = false;
        if (found[each].notListed) outcome.notLookedIn.push_back(stems[each].parent_path());
        outcome.notRead.insert(outcome.notRead.end(), found[each].notTold.begin(), found[each].notTold.end());
        for (const std::filesystem::path& record : found[each].stopped) {
            // Held while it and what it names go; one that a save which works
            // has taken meanwhile, or that is gone, is not this settle's
            const HeldRecord held(record);
            if (held.error == EWOULDBLOCK || held.error == ENOENT) continue;
            if (held.error) {
                outcome.complete = false;
                outcome.notRead.push_back(record);
                continue;
            }
            ReadRecord read;
            int readError = 0;
            switch (readRecord(record, read, readError)) {
            case RecordRead::Gone:
                break;
            case RecordRead::Unreadable:
                outcome.complete = false;
                outcome.notRead.push_back(record);
                break;
            case RecordRead::Cut:
                removeFile(record);
                break; // it names nothing
            case RecordRead::Read:
                if (!removeRecordAndCopies(record, read, outcome.notRemoved, outcome.notRead))
                    outcome.complete = false;
                break;
            }
        }
    }
    return outcome;
}

} // namespace zib
