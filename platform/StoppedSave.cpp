#include "platform/StoppedSave.h"

#include "platform/SaveLeftovers.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace zib {

namespace {

// The record: this tag and three names, each ended by a zero byte (no name
// holds one): the file, the copy from before the save, the copy being saved
constexpr std::string_view kRecordTag = "zibsave1";
// A record is a few names long; anything larger is not one of ours
constexpr uintmax_t kLargestRecord = 3 * 4096 + 64;

bool readRecord(const std::filesystem::path& record, StoppedSave& save)
{
    std::vector<uint8_t> bytes;
    if (readWholeFile(record, bytes, kLargestRecord) != FileIoError::None) return false;
    std::array<std::string, 4> fields;
    size_t field = 0, at = 0;
    for (const uint8_t byte : bytes) {
        if (field == fields.size()) return false;
        if (byte == 0)
            ++field;
        else
            fields[field] += char(byte);
        ++at;
    }
    if (field != fields.size() || fields[0] != kRecordTag || fields[1].empty()) return false;
    save.record = record;
    save.file = fields[1];
    save.before = fields[2];
    save.saving = fields[3];
    return true;
}

// A version of the save that is still there, a regular file of the user's own
bool isUsersVersion(const std::filesystem::path& version)
{
    struct stat st {};
    return !version.empty() && ::lstat(version.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

bool sameIdentity(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

} // namespace

std::string saveRecordBytes(const std::filesystem::path& file, const std::filesystem::path& before,
                            const std::filesystem::path& saving)
{
    std::string bytes(kRecordTag);
    for (const std::filesystem::path* name : {&file, &before, &saving}) {
        bytes += '\0';
        bytes += name->string();
    }
    return bytes + '\0';
}

std::vector<StoppedSave> findStoppedSaves(const std::filesystem::path& path)
{
    std::vector<StoppedSave> found;
    std::filesystem::path target;
    struct stat file {};
    bool exists = false;
    if (findSaveTarget(path, target, file, exists) != 0 || !exists || !S_ISREG(file.st_mode)) return found;
    if (savesStateFolderPath().empty()) return found;
    for (const std::filesystem::path& record : stoppedSaveLeftovers(saveRecordStem(file))) {
        StoppedSave save;
        if (!readRecord(record, save)) {
            // Cut short as it was written: its save had kept nothing yet
            ::unlink(record.c_str());
            continue;
        }
        // The record is of this very file only while the name the save went
        // through still names it: an inode is given again once its file is gone.
        struct stat named {};
        if (::stat(save.file.c_str(), &named) != 0 || !sameIdentity(named, file)) continue;
        if (!isUsersVersion(save.before)) save.before.clear();
        if (!isUsersVersion(save.saving)) save.saving.clear();
        found.push_back(std::move(save));
    }
    return found;
}

bool stoppedSaveLeftFileWhole(const StoppedSave& save)
{
    if (save.before.empty() && save.saving.empty()) return true;
    return (!save.before.empty() && sameBytes(save.file, save.before)) ||
           (!save.saving.empty() && sameBytes(save.file, save.saving));
}

int removeStoppedSave(const StoppedSave& save)
{
    // What the save had begun and never finished goes too, whatever name the file was opened through
    removeInterruptedSaveTemporaries(save.file);
    for (const std::filesystem::path* version : {&save.before, &save.saving})
        if (!version->empty() && ::unlink(version->c_str()) != 0 && errno != ENOENT) return errno;
    return ::unlink(save.record.c_str()) != 0 && errno != ENOENT ? errno : 0;
}

FileIoError putBackStoppedSave(const StoppedSave& save, const std::filesystem::path& version,
                               FileIoFailure& failure)
{
    std::vector<uint8_t> bytes;
    failure = FileIoFailure{};
    if (const FileIoError error = readWholeFile(version, bytes); error != FileIoError::None) {
        failure.error = error;
        failure.systemError = errno;
        failure.file = version;
        return error;
    }
    if (writeFileAtomically(save.file, bytes, failure) != FileIoError::None) return failure.error;
    removeStoppedSave(save);
    return FileIoError::None;
}

} // namespace zib
