#include "platform/StoppedSave.h"

#include "platform/SaveSteps.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <memory>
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
// fails is told from a record cut short
RecordRead readRecordBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, struct stat& st)
{
    const SystemCalls& calls = systemCalls();
    int fd = -1;
    if (const int error = openRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, fd))
        return error == ENOENT ? RecordRead::Gone : RecordRead::Unreadable;
    RecordRead result = RecordRead::Read;
    if (calls.fstat(fd, &st) != 0)
        result = RecordRead::Unreadable;
    else if (!S_ISREG(st.st_mode) || uintmax_t(st.st_size) > kLargestRecord)
        result = RecordRead::Cut;
    bytes.assign(result == RecordRead::Read ? size_t(st.st_size) : 0, 0);
    for (size_t at = 0; result == RecordRead::Read && at < bytes.size();) {
        const ssize_t got = calls.pread(fd, bytes.data() + at, bytes.size() - at, off_t(at));
        if (got < 0 && errno == EINTR) continue;
        // A record is never written again once whole: one that changes under the read is not told
        if (got <= 0) result = RecordRead::Unreadable;
        at += size_t(got > 0 ? got : 0);
    }
    ::close(fd);
    return result;
}

RecordRead readRecord(const std::filesystem::path& path, ReadRecord& read)
{
    std::vector<uint8_t> bytes;
    struct stat st {};
    if (const RecordRead result = readRecordBytes(path, bytes, st); result != RecordRead::Read) return result;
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

// Whether a copy of the save is there as a regular file of the user's own
enum class CopyState { Users, Absent, Unknown };
CopyState copyStateOf(const std::filesystem::path& copy)
{
    struct stat st {};
    if (copy.empty()) return CopyState::Absent;
    if (systemCalls().lstat(copy.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? CopyState::Absent : CopyState::Unknown;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() ? CopyState::Users : CopyState::Absent;
}

bool isUsersCopy(const std::filesystem::path& copy)
{
    return copyStateOf(copy) == CopyState::Users;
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

// Whether the two files hold the same bytes
bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec, ec2;
    if (std::filesystem::file_size(a, ec) != std::filesystem::file_size(b, ec2) || ec || ec2) return false;
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    std::array<char, 65536> x{}, y{};
    while (first && second) {
        first.read(x.data(), x.size());
        second.read(y.data(), y.size());
        const std::streamsize n = first.gcount();
        if (n != second.gcount() || !std::equal(x.begin(), x.begin() + n, y.begin())) return false;
        if (n == 0) break;
    }
    return !first.bad() && !second.bad();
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

// The records of stopped saves of the file `st` describes, in those folders;
// `error`, where given, 0 or the errno of a folder or record that could not
// be told
std::vector<std::filesystem::path> stoppedRecords(const struct stat& st, const std::filesystem::path& target,
                                                  const std::filesystem::path& name, int* error = nullptr)
{
    std::vector<std::filesystem::path> records;
    if (error) *error = 0;
    for (const std::filesystem::path& folder : recordFolders(target, name)) {
        int notTold = 0;
        for (std::filesystem::path& record : stoppedSaveLeftovers(saveRecordStem(st, folder), &notTold))
            records.push_back(std::move(record));
        if (error && notTold && !*error) *error = notTold;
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
// only once every copy it names is gone, so that what stays is still named;
// a copy that could not be told or removed is added to `notRemoved`. Whether
// every copy went (a record that then stays names none that is there).
bool removeRecordAndCopies(const std::filesystem::path& path, const ReadRecord* read,
                           std::vector<std::filesystem::path>& notRemoved)
{
    bool allGone = true;
    if (read)
        for (const std::filesystem::path& copy : copiesNamedBy(read->record)) {
            const CopyState state = copyStateOf(copy);
            if (state == CopyState::Absent) continue;
            if (state == CopyState::Unknown || removeFile(copy) != 0) {
                notRemoved.push_back(copy);
                allGone = false;
            }
        }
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
// records holds the file's lock, and an open then sees them all or none.
// The descriptor, to be closed; -1 where the file cannot be opened.
int lockedForReading(const std::filesystem::path& target)
{
    const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + kSettleWait;
    while (systemCalls().flock(fd, LOCK_SH | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
           std::chrono::steady_clock::now() < deadline) {
        const timespec pause{0, 5'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return fd;
}

// Whether the file holds `version` (a copy that is there)
bool fileHolds(const std::filesystem::path& file, const std::filesystem::path& version)
{
    return !version.empty() && sameBytes(file, version);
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

std::vector<StoppedSave> findStoppedSaves(const std::filesystem::path& path)
{
    std::filesystem::path target;
    struct stat file {};
    bool exists = false;
    if (findSaveTarget(path, target, file, exists) != 0 || !exists || !S_ISREG(file.st_mode)) return {};
    if (stoppedRecords(file, target, path).empty()) return {};
    // Read once no save of the file holds it
    const int locked = lockedForReading(target);
    const FileIdentity identity = locked >= 0 ? fileIdentityOf(locked) : fileIdentityOf(target);
    struct Found {
        std::filesystem::path path;
        SaveRecord record;
    };
    std::vector<Found> found;
    bool mayBeEarlierFile = false;
    std::vector<std::filesystem::path> notRemoved;
    for (const std::filesystem::path& record : stoppedRecords(file, target, path)) {
        ReadRecord read;
        switch (readRecord(record, read)) {
        case RecordRead::Read: break;
        case RecordRead::Cut:
            // Cut short as it was written: its save had made nothing yet
            if (const HeldRecord held(record); held.error == 0) removeFile(record);
            continue;
        case RecordRead::Unreadable: // it may name copies: it stays for a later open or save
        case RecordRead::Gone: continue;
        }
        const FileIdentity& kept = read.record.identity;
        if (read.hasIdentity && !sameInode(kept, identity)) continue; // not this file's
        const bool told = read.hasIdentity && identitiesTellFilesApart(kept, identity);
        if (told && !sameFileIdentity(kept, identity)) {
            // The inode of a file that is gone, given again to this one
            if (const HeldRecord held(record); held.error == 0) removeRecordAndCopies(record, &read, notRemoved);
            continue;
        }
        // Where nothing tells the files apart, the record holds only while
        // the name it names is still the file, and even then it may be of
        // an earlier file of that name.
        if (!told) {
            struct stat named {};
            if (::stat(read.record.file.c_str(), &named) != 0 || named.st_dev != file.st_dev ||
                named.st_ino != file.st_ino)
                continue;
            mayBeEarlierFile = true;
        }
        found.push_back({record, std::move(read.record)});
    }
    if (locked >= 0) ::close(locked);
    if (found.empty()) return {};
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.record.madeAt != b.record.madeAt ? a.record.madeAt < b.record.madeAt : a.path < b.path;
    });

    // One question: the version from before the first save, the one the last was saving
    StoppedSave save;
    save.file = path;
    save.mayBeEarlierFile = mayBeEarlierFile;
    for (const Found& each : found)
        if (save.before.empty() && isSaveCopyName(each.record.before, {SaveLeftover::Backup}) &&
            isUsersCopy(each.record.before))
            save.before = each.record.before;
    for (auto each = found.rbegin(); each != found.rend(); ++each)
        if (save.saving.empty() && isSaveCopyName(each->record.saving, {SaveLeftover::NewVersion}) &&
            isUsersCopy(each->record.saving))
            save.saving = each->record.saving;
    for (const Found& each : found) {
        save.records.push_back(each.path);
        for (const std::filesystem::path& copy : copiesNamedBy(each.record))
            if (copy != save.before && copy != save.saving && isUsersCopy(copy)) save.leftovers.push_back(copy);
    }
    return {save};
}

bool stoppedSaveLeftFileWhole(const StoppedSave& save)
{
    if (save.before.empty() && save.saving.empty()) return true;
    // The version from before the first save, or any version a save was
    // saving, whole: a save that completed leaves its own beside the file
    // until what earlier saves left is gone. (A later save's backup may be a
    // copy of a file an earlier one cut: it tells nothing.)
    if (fileHolds(save.file, save.before) || fileHolds(save.file, save.saving)) return true;
    for (const std::filesystem::path& version : save.leftovers)
        if (isSaveCopyName(version, {SaveLeftover::NewVersion}) && fileHolds(save.file, version)) return true;
    return false;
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

bool mayHaveStoppedSaves(const struct stat& st, const std::filesystem::path& target,
                         const std::filesystem::path& name)
{
    int error = 0;
    return !stoppedRecords(st, target, name, &error).empty() || error != 0;
}

SettleOutcome settleStoppedSaves(const struct stat& st, const std::filesystem::path& target,
                                 const std::filesystem::path& name)
{
    // Every record named by the file's device and inode goes: of this file,
    // or of one that is gone and whose inode it now has.
    SettleOutcome outcome;
    int notTold = 0;
    for (const std::filesystem::path& record : stoppedRecords(st, target, name, &notTold)) {
        // Held while it and what it names go; one that a save which works
        // has taken meanwhile, or that is gone, is not this settle's
        const HeldRecord held(record);
        if (held.error == EWOULDBLOCK || held.error == ENOENT) continue;
        if (held.error) {
            outcome.complete = false;
            continue;
        }
        ReadRecord read;
        switch (readRecord(record, read)) {
        case RecordRead::Gone: break;
        case RecordRead::Unreadable: outcome.complete = false; break;
        case RecordRead::Cut: removeFile(record); break; // it names nothing
        case RecordRead::Read:
            if (!removeRecordAndCopies(record, &read, outcome.notRemoved)) outcome.complete = false;
            break;
        }
    }
    if (notTold) outcome.complete = false;
    return outcome;
}

} // namespace zib
