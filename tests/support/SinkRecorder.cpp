/*
 * Records the sink's monitor through a parec child whose output arrives over a pipe, while a pacat
 * child keeps the sink fed with silence. A reader thread turns the pipe's bytes into samples and
 * notes, for each read, the arrival time and the running sample count. Every query takes mutex_
 * and dates samples from those blocks through BlockStarts, or works in plain frame indices. Stop
 * must end parec before the reader can be joined, and it can be called before the destructor.
 */
#include "tests/support/SinkRecorder.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zib::test {

namespace {

constexpr int64_t kRate = PulseAudioServer::kRate;

// A pid of 0 means the client never started. Setting it back to 0 makes a second call do nothing,
// as when Stop runs before the destructor.
void endChild(pid_t& pid)
{
    if (pid == 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = 0;
}

} // namespace

SinkRecorder::SinkRecorder(const PulseAudioServer& server)
{
    const std::string format = "--format=s16le", rate = "--rate=" + std::to_string(kRate),
                      mono = "--channels=1";
    // Started first, so the sink is already producing samples when parec attaches to its monitor.
    silence_ = server.StartClient({"pacat", "--playback", "--raw", format, rate, mono,
                                   "--device=" + std::string(PulseAudioServer::kSink), "/dev/zero"});
    int fds[2];
    // If the pipe cannot be made, silence still plays but nothing records: pipe_ stays -1, there
    // is no reader, and every query sees no samples.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    parec_ = server.StartClient({"parec", "--raw", format, rate, mono, "--latency-msec=10",
                                 "--device=" + std::string(PulseAudioServer::kSink) + ".monitor"},
                                fds[1]);
    // The parent must drop its write end; otherwise read() would never see end of file once parec
    // exits, and Stop would hang on the join.
    close(fds[1]);
    if (parec_ == 0) {
        close(fds[0]);
        return;
    }
    pipe_ = fds[0];
    reader_ = std::thread([this] { Read(); });
}

SinkRecorder::~SinkRecorder()
{
    Stop();
    endChild(silence_);
}

void SinkRecorder::Stop()
{
    // SIGTERM and waitpid end parec, which closes the last write end. read() then returns 0 and
    // Read returns. Closing pipe_ only after the join keeps the reader from reading a closed
    // descriptor.
    endChild(parec_); // the reader sees the end of the pipe
    if (reader_.joinable()) reader_.join();
    if (pipe_ >= 0) close(pipe_);
    pipe_ = -1;
}

int64_t SinkRecorder::NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SinkRecorder::Read()
{
    std::vector<char> buffer(4096);
    // Reads need not end on an even byte. For example, 4095 bytes with no carry give 2047 samples;
    // the last byte moves to buffer[0], and the next read fills from buffer[1].
    size_t carry = 0; // a byte of a sample split between two reads
    for (;;) {
        const ssize_t n = read(pipe_, buffer.data() + carry, buffer.size() - carry);
        if (n <= 0) return;
        const int64_t now = NowUs();
        const size_t bytes = carry + size_t(n);
        const size_t whole = bytes / 2;
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < whole; ++i)
            samples_.push_back(
                int16_t(uint16_t(uint8_t(buffer[2 * i])) | uint16_t(uint8_t(buffer[2 * i + 1])) << 8));
        if (whole > 0) blocks_.push_back({now, samples_.size()});
        carry = bytes % 2;
        if (carry) buffer[0] = buffer[bytes - 1];
    }
}

// When the recording began, as each block dates it: the least of arrival
// less the length recorded up to its end, over that block and every later
// one. A block read late gives a later date only, and so does every block
// after a gap in the sound, so neither moves the samples before it.
std::vector<int64_t> SinkRecorder::BlockStarts() const
{
    std::vector<int64_t> starts(blocks_.size());
    int64_t start = INT64_MAX;
    for (size_t j = blocks_.size(); j-- > 0;) {
        // At 48000 Hz, a block ending at frame 4800 that arrived at 1,100,000 µs dates frame 0 at
        // 1,000,000. A later block ending at 9600 that arrived at 1,150,000 dates it at 950,000,
        // so both blocks take 950,000.
        start = std::min(start, blocks_[j].arrivalUs - int64_t(blocks_[j].end) * 1'000'000 / kRate);
        starts[j] = start;
    }
    return starts;
}

template <class Visit> void SinkRecorder::ForEachSample(Visit visit) const
{
    const std::vector<int64_t> starts = BlockStarts();
    size_t i = 0;
    for (size_t j = 0; j < blocks_.size(); ++j)
        for (; i < blocks_[j].end; ++i)
            if (!visit(starts[j] + int64_t(i) * 1'000'000 / kRate, samples_[i])) return;
}

bool SinkRecorder::WaitUntilHeard(int64_t us, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (LastUs() < us) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool SinkRecorder::WaitUntilRecording() const
{
    // Succeeds once a block arrives after this call, proving parec delivers now rather than only
    // before the call.
    return WaitUntilHeard(NowUs(), kHangCeiling);
}

int64_t SinkRecorder::FirstUs() const
{
    std::lock_guard lock(mutex_);
    // BlockStarts()[0] is the earliest start over all blocks, so this is when frame 0 was heard.
    return blocks_.empty() ? 0 : BlockStarts()[0];
}

int64_t SinkRecorder::LastUs() const
{
    std::lock_guard lock(mutex_);
    return blocks_.empty() ? 0 : blocks_.back().arrivalUs;
}

int SinkRecorder::PeakBetween(int64_t fromUs, int64_t toUs) const
{
    std::lock_guard lock(mutex_);
    int peak = 0;
    ForEachSample([&](int64_t us, int16_t sample) {
        if (us >= fromUs && us < toUs) peak = std::max(peak, std::abs(int(sample)));
        // Samples come in time order, so the walk stops at the first sample at or past toUs.
        return us < toUs;
    });
    return peak;
}

int64_t SinkRecorder::FirstAtLeast(int level, int64_t fromUs) const
{
    std::lock_guard lock(mutex_);
    int64_t found = -1;
    ForEachSample([&](int64_t us, int16_t sample) {
        if (us >= fromUs && std::abs(int(sample)) >= level) found = us;
        return found < 0;
    });
    return found;
}

size_t SinkRecorder::Frames() const
{
    std::lock_guard lock(mutex_);
    return samples_.size();
}

int64_t SinkRecorder::FirstFrameAtLeast(int level) const
{
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < samples_.size(); ++i)
        if (std::abs(int(samples_[i])) >= level) return int64_t(i);
    return -1;
}

int64_t SinkRecorder::LastFrameAtLeast(int level) const
{
    std::lock_guard lock(mutex_);
    for (size_t i = samples_.size(); i-- > 0;)
        if (std::abs(int(samples_[i])) >= level) return int64_t(i);
    return -1;
}

int SinkRecorder::PeakInFrames(size_t from, size_t to) const
{
    std::lock_guard lock(mutex_);
    int peak = 0;
    for (size_t i = from; i < std::min(to, samples_.size()); ++i)
        peak = std::max(peak, std::abs(int(samples_[i])));
    return peak;
}

int64_t SinkRecorder::FrameHeardUs(size_t frame) const
{
    std::lock_guard lock(mutex_);
    // Finds the first block whose end exceeds `frame`, which is the block holding it: with ends
    // 100 and 200, frame 100 falls in the second block, and frame 200 is not in yet.
    const auto block = std::upper_bound(blocks_.begin(), blocks_.end(), frame,
                                        [](size_t f, const Block& b) { return f < b.end; });
    if (block == blocks_.end()) return 0;
    return BlockStarts()[size_t(block - blocks_.begin())] + int64_t(frame) * 1'000'000 / kRate;
}

size_t SinkRecorder::FramesHeardBy(int64_t us) const
{
    // startedUs_ is taken when the object is built, before either client starts, so the count is
    // an upper bound: 0.5 s later gives 24000 frames.
    return us <= startedUs_ ? 0 : size_t((us - startedUs_) * kRate / 1'000'000);
}

std::vector<SinkRecorder::FrameRun> SinkRecorder::QuietRunsLongerThan(int level, size_t longest, size_t from,
                                                                      size_t to) const
{
    std::lock_guard lock(mutex_);
    std::vector<FrameRun> runs;
    to = std::min(to, samples_.size());
    for (size_t i = from; i < to;) {
        size_t end = i;
        while (end < to && std::abs(int(samples_[end])) < level)
            ++end;
        if (end - i > longest) runs.push_back({i, end - i});
        // When sample i is itself loud, end equals i, and stepping to i + 1 keeps the loop moving.
        i = std::max(end, i + 1);
    }
    return runs;
}

} // namespace zib::test
