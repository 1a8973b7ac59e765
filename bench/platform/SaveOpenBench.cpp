// An open and a save of a song as the program makes them, beside a plain
// read and a plain write of the same bytes, so that what the program adds to
// them is seen: the open looks in the song's folder and the saves folders
// for what stopped saves left before it reads the song; a save of a song of
// two hard links writes it in place, with whole copies of its old and new
// bytes on the disk until it is done. Both grow with the folder: a small
// one and one of 2,000 files. Measured in CPU time: the flushes wait for
// the disk, which says nothing of the code.

#include "platform/FileIo.h"
#include "platform/StoppedSave.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The size of the song: a long song of the keyboards
constexpr size_t kSongSize = size_t(1) << 20;

// A folder of `files` small files and a song of two hard links among them,
// with saves folders of its own; removed when done
class SongFolder {
public:
    explicit SongFolder(int files)
    {
        char pattern[] = "/tmp/zib-bench-XXXXXX";
        m_root = ::mkdtemp(pattern);
        std::filesystem::create_directories(m_root / "songs");
        ::setenv("XDG_STATE_HOME", (m_root / "state").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        // The other files written plainly: the setup waits for no flush
        const std::string bytes(512, 'x');
        for (int n = 0; n < files; ++n) {
            const std::string take = (m_root / "songs" / ("take " + std::to_string(n) + ".mid")).string();
            const int fd = ::open(take.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
            ::close(fd);
        }
        m_song = m_root / "songs" / "song.mid";
        zib::writeFileAtomically(m_song, std::string(kSongSize, 's'));
        std::filesystem::create_hard_link(m_song, m_root / "songs" / "song (copy).mid");
    }
    ~SongFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    const std::filesystem::path& song() const { return m_song; }
    std::filesystem::path other() const { return m_root / "songs" / "plain.mid"; }

private:
    std::filesystem::path m_root, m_song;
};

// What the program's open does before it reads the song: it settles what
// stopped saves left, of which there is nothing
void BM_OpenLooksForStoppedSaves(benchmark::State& state)
{
    const SongFolder folder(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zib::settleStoppedSavesAtOpen(folder.song()).saves.size());
}
BENCHMARK(BM_OpenLooksForStoppedSaves)->Arg(10)->Arg(2000);

// The program's open of a song: what stopped saves left is settled, then
// the song is read
void BM_OpenAsTheProgramDoes(benchmark::State& state)
{
    const SongFolder folder(int(state.range(0)));
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zib::settleStoppedSavesAtOpen(folder.song()).saves.size());
        benchmark::DoNotOptimize(zib::readWholeFile(folder.song(), bytes));
    }
}
BENCHMARK(BM_OpenAsTheProgramDoes)->Arg(10)->Arg(2000);

// The same bytes read plainly: open, read, close
void BM_PlainRead(benchmark::State& state)
{
    const SongFolder folder(int(state.range(0)));
    std::vector<char> bytes(kSongSize);
    for (auto _ : state) {
        const int fd = ::open(folder.song().c_str(), O_RDONLY | O_CLOEXEC);
        size_t at = 0;
        for (ssize_t got = 1; got > 0 && at < bytes.size(); at += size_t(got > 0 ? got : 0))
            got = ::read(fd, bytes.data() + at, bytes.size() - at);
        ::close(fd);
        benchmark::DoNotOptimize(at);
    }
}
BENCHMARK(BM_PlainRead)->Arg(10)->Arg(2000);

// The program's save of the song, which has two hard links: in place
void BM_SaveAsTheProgramDoes(benchmark::State& state)
{
    const SongFolder folder(int(state.range(0)));
    const std::string bytes(kSongSize, 'n');
    for (auto _ : state) {
        zib::FileIoFailure failure;
        benchmark::DoNotOptimize(zib::writeFileAtomically(folder.song(), bytes, failure));
    }
}
BENCHMARK(BM_SaveAsTheProgramDoes)->Arg(10)->Arg(2000);

// The same bytes written plainly: a new file written, flushed and renamed
// over another
void BM_PlainWriteFlushRename(benchmark::State& state)
{
    const SongFolder folder(int(state.range(0)));
    const std::string bytes(kSongSize, 'n');
    const std::string temporary = folder.other().string() + ".new";
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        size_t at = 0;
        for (ssize_t done = 1; done > 0 && at < bytes.size(); at += size_t(done > 0 ? done : 0))
            done = ::write(fd, bytes.data() + at, bytes.size() - at);
        benchmark::DoNotOptimize(::fsync(fd));
        ::close(fd);
        benchmark::DoNotOptimize(::rename(temporary.c_str(), folder.other().c_str()));
    }
}
BENCHMARK(BM_PlainWriteFlushRename)->Arg(10)->Arg(2000);

} // namespace
