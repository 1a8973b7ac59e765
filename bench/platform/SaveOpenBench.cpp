// A save and an open of a song in a folder of many files: both look in the
// song's folder and the saves folders for what stopped saves left, so their
// cost grows with the folder. Measured in CPU time: a save's flushes wait
// for the disk, which says nothing of the code.

#include "platform/FileIo.h"
#include "platform/StoppedSave.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A folder of `files` small files and a song among them, with saves folders
// of its own; removed when done
class SongFolder {
public:
    explicit SongFolder(int files)
    {
        char pattern[] = "/tmp/zib-bench-XXXXXX";
        m_root = ::mkdtemp(pattern);
        std::filesystem::create_directories(m_root / "songs");
        ::setenv("XDG_STATE_HOME", (m_root / "state").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        const std::string bytes(512, 'x');
        for (int n = 0; n < files; ++n)
            zib::writeFileAtomically(m_root / "songs" / ("take " + std::to_string(n) + ".mid"), bytes);
        m_song = m_root / "songs" / "song.mid";
        zib::writeFileAtomically(m_song, std::string(20000, 's'));
    }
    ~SongFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    const std::filesystem::path& song() const { return m_song; }

private:
    std::filesystem::path m_root, m_song;
};

// What an open does before it reads the song: it looks for stopped saves
void BM_OpenLooksForStoppedSaves(benchmark::State& state)
{
    const SongFolder folder(int(state.range(0)));
    for (auto _ : state) {
        const std::vector<zib::StoppedSave> found = zib::findStoppedSaves(folder.song());
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(BM_OpenLooksForStoppedSaves)->Arg(10)->Arg(2000);

// A save of the song, renamed into place, and the open after it
void BM_SaveThenOpen(benchmark::State& state)
{
    const SongFolder folder(int(state.range(0)));
    const std::string bytes(20000, 'n');
    for (auto _ : state) {
        zib::FileIoFailure failure;
        benchmark::DoNotOptimize(zib::writeFileAtomically(folder.song(), bytes, failure));
        benchmark::DoNotOptimize(zib::findStoppedSaves(folder.song()).size());
    }
}
BENCHMARK(BM_SaveThenOpen)->Arg(10)->Arg(2000);

} // namespace
