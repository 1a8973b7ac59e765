#include "devices/core/SynthBackend.h"
#include "devices/core/MidiClock.h"
#include "devices/core/MidiDeviceList.h"
#include "devices/core/MidiHeader.h"
#include "devices/core/MidiSession.h"
#include "devices/core/OutStream.h"
#include "devices/core/OutStreamClient.h"
#include "tests/support/CiRun.h"
#include "tests/support/GapExcuse.h"
#include "tests/support/NoAudioEnvironment.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/RealTime.h"
#include "tests/support/SinkRecorder.h"
#include "tests/support/StallMaker.h"
#include "tests/support/StallWatch.h"
#include "tests/support/StreamEvents.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>

namespace zib {
namespace {

constexpr int kSilence = test::SinkRecorder::kSilence;
constexpr int kSound = test::SinkRecorder::kSound;
constexpr int64_t kSinkBlockUs = test::SinkRecorder::kBlockUs;

struct Quiet : OutStreamClient {
    void OnStreamDone(OutStream&, MidiHeader&) override { ++done; }
    void OnStreamPosition(OutStream&, MidiHeader&, uint32_t) override {}
    int done = 0;
};

// Times (in samples) where the sound's energy jumps: a 0.25 ms frame whose
// level is four times the loudest of the 10 ms before it, and loud enough.
std::vector<size_t> onsets(const std::vector<float>& sound)
{
    constexpr size_t kFrame = SynthBackend::kSampleRate / 4000;
    std::vector<float> level;
    for (size_t i = 0; i + kFrame <= sound.size(); i += kFrame) {
        float sum = 0;
        for (size_t j = i; j < i + kFrame; ++j) sum += sound[j] * sound[j];
        level.push_back(std::sqrt(sum / kFrame));
    }
    std::vector<size_t> found;
    for (size_t k = 40; k < level.size(); ++k) {
        float before = 0;
        for (size_t j = k - 40; j < k; ++j) before = std::max(before, level[j]);
        if (level[k] > 0.002f && level[k] > 4 * before + 1e-4f) {
            found.push_back(k * kFrame);
            k += 40; // one onset per note
        }
    }
    return found;
}

// Whether the General MIDI sound font is installed; a CI run needs it.
bool haveSoundFont()
{
    const bool there = std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2") ||
                       std::filesystem::exists("/usr/share/sounds/sf2/TimGM6mb.sf2");
    if (!there) test::reportMissingInCi("a General MIDI sound font (package timgm6mb-soundfont)");
    return there;
}

TEST(SynthBackendTest, OnTheVirtualClockNotesStartWithin3msOfTheirDueTimes)
{
    if (!haveSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed (timgm6mb-soundfont)";
    auto clock = std::make_shared<VirtualMidiClock>();
    auto synth = std::make_shared<SynthBackend>(clock);
    MidiDeviceList devices(clock);
    devices.AddBackend(synth);
    devices.Refresh();
    ASSERT_EQ(*devices.OutDeviceName(0), MidiDeviceList::kSynthName);

    clock->AdvanceTo(100'000);
    MidiSession session(devices);
    Quiet client;
    std::unique_ptr<OutStream> s;
    ASSERT_EQ(session.OpenOutStream(0, client, s), MidiResult::NoError);
    s->SetTimeDiv(96);
    s->SetTempo(500000);

    // Hi wood block on the drum channel every 48 ticks (250 ms), then the
    // tempo doubles at tick 192 and the blocks come every 125 ms.
    constexpr uint32_t kBlock = 0x7F4C99, kBlockOff = 0x004C99;
    test::StreamBufferBuilder b;
    std::vector<int64_t> dueUs;
    for (int i = 0; i < 4; ++i) {
        b.Event(i == 0 ? 0 : 36, kBlock).Event(12, kBlockOff);
        dueUs.push_back(200'000 + 250'000 * i);
    }
    b.Event(0 + 36, mevt::kTempo | 250000); // at tick 192
    for (int i = 0; i < 3; ++i) {
        b.Event(i == 0 ? 0 : 36, kBlock).Event(12, kBlockOff);
        dueUs.push_back(1'200'000 + 125'000 * i);
    }
    MidiHeader& h = b.Header(0);
    ASSERT_EQ(s->Prepare(h), MidiResult::NoError);
    ASSERT_EQ(s->Queue(h), MidiResult::NoError);
    clock->AdvanceTo(200'000);
    s->Restart();
    clock->Advance(2'000'000);
    EXPECT_EQ(client.done, 1);
    synth->RenderUntil(clock->NowUs());

    const std::vector<float> sound = synth->Rendered();
    const int64_t start = synth->RenderStartUs();
    const std::vector<size_t> found = onsets(sound);
    ASSERT_EQ(found.size(), dueUs.size());
    for (size_t i = 0; i < found.size(); ++i) {
        const double atUs = double(start) + double(found[i]) * 1e6 / SynthBackend::kSampleRate;
        EXPECT_NEAR(atUs, double(dueUs[i]), 3000.0) << "note " << i;
    }
}

TEST(SynthBackendTest, IsDeviceZeroAndHasNoInputs)
{
    auto clock = std::make_shared<VirtualMidiClock>();
    SynthBackend synth(clock);
    ASSERT_EQ(synth.OutputPorts().size(), 1u);
    EXPECT_EQ(synth.OutputPorts()[0].Shown(), "Zib built-in synth (General MIDI)");
    EXPECT_TRUE(synth.InputPorts().empty());
    std::unique_ptr<MidiOutSink> sink;
    EXPECT_EQ(synth.OpenOutput({"Other", "Port"}, sink), MidiResult::BadDeviceId);
    std::unique_ptr<MidiInSource> source;
    EXPECT_EQ(synth.OpenInput({"", MidiDeviceList::kSynthName}, nullptr, source), MidiResult::BadDeviceId);
}

// Sound servers first, then the hardware; a driver FluidSynth lacks is left
// out, and JACK waits for a running server.
TEST(SynthBackendTest, TriesTheSoundServersBeforeTheHardware)
{
    struct Case {
        std::vector<std::string> available;
        bool jackRuns;
        std::vector<std::string> tried;
    };
    const std::vector<std::string> debian{"alsa", "file", "jack", "oss", "pulseaudio", "sdl2"};
    const Case cases[] = {
        {{"sdl2", "alsa", "jack", "pulseaudio", "pipewire"},
         true,
         {"pipewire", "pulseaudio", "jack", "alsa"}},
        {debian, true, {"pulseaudio", "jack", "alsa"}},
        {debian, false, {"pulseaudio", "alsa"}},
        {{"file", "oss"}, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SynthBackend::AudioDriversToTry(c.available, c.jackRuns), c.tried)
            << ::testing::PrintToString(c.available);
}

// With no sound server and no sound hardware the synthesizer is no device:
// each open fails with "no such device", names the cause for the screen and
// writes one line to the log, and nothing else reaches the error stream.
TEST(SynthBackendTest, WithoutAudioOutputItIsNoDeviceAndSaysWhy)
{
    if (!haveSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed (timgm6mb-soundfont)";
    test::TempDir dir;
    test::ScopedEnvironment noAudio(test::NoAudioEnvironment(dir.path()));
    SynthBackend synth(std::make_shared<SteadyMidiClock>());
    const MidiPortName port = synth.OutputPorts()[0];
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<MidiOutSink> sink;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(synth.OpenOutput(port, sink), MidiResult::BadDeviceId);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(sink, nullptr);
        EXPECT_EQ(synth.OutputFailure(port), "No audio output found for the built-in synthesizer");
        EXPECT_EQ(synth.OutputFailure({"Other", "Port"}), "");
        EXPECT_EQ(log.rfind("zib: No audio output found for the built-in synthesizer (tried: ", 0), 0u)
            << log;
        EXPECT_NE(log.find("alsa)\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("jack"), std::string::npos) << "no JACK server runs: " << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

// Drawbar organ: a note that sounds as long as it is held
constexpr uint8_t kOrgan[] = {0xC0, 16}, kOrganOn[] = {0x90, 60, 100}, kOrganOff[] = {0x80, 60, 0};

// A sound server that starts after a failed open is found at the next one,
// and what the synthesizer plays reaches it: silence until the note, sound
// after it, judged in the recording (how soon is a benchmark's figure).
TEST(SynthBackendTest, ASoundServerStartedLaterIsFoundAtTheNextOpenAndSounds)
{
    if (!haveSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed (timgm6mb-soundfont)";
    test::TempDir dir;
    auto clock = std::make_shared<SteadyMidiClock>();
    SynthBackend synth(clock);
    const MidiPortName port = synth.OutputPorts()[0];
    std::unique_ptr<MidiOutSink> sink;
    {
        test::ScopedEnvironment noAudio(test::NoAudioEnvironment(dir.path()));
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(synth.OpenOutput(port, sink), MidiResult::BadDeviceId);
        ::testing::internal::GetCapturedStderr();
    }
    test::PulseAudioServer server;
    if (!server.UpOrMissingInCi()) GTEST_SKIP() << server.Problem();
    test::SinkRecorder recorder(server);
    ASSERT_TRUE(recorder.WaitUntilRecording()) << "parec records";
    test::ScopedEnvironment toServer(server.ClientEnvironment());
    ASSERT_EQ(synth.OpenOutput(port, sink), MidiResult::NoError);
    EXPECT_EQ(synth.OutputFailure(port), "");

    sink->Send(kOrgan, clock->NowUs());
    // The ceilings of the waits only bound a hang.
    ASSERT_TRUE(
        recorder.WaitUntilHeard(test::SinkRecorder::NowUs() + 300'000, test::kHangCeiling));
    const int64_t before = test::SinkRecorder::NowUs();
    sink->Send(kOrganOn, clock->NowUs());
    test::awaitState([&] { return recorder.FirstAtLeast(kSound, before - kSinkBlockUs) >= 0; });
    sink->Send(kOrganOff, clock->NowUs());
    EXPECT_GE(recorder.FirstAtLeast(kSound, before - kSinkBlockUs), 0) << "the note was heard";
    EXPECT_LT(recorder.PeakBetween(recorder.FirstUs(), before - kSinkBlockUs), kSilence)
        << "silent before the note";
}

// A thread of this process: its name and how it is scheduled
struct ThreadInfo {
    pid_t tid;
    std::string name;
    int policy;
    int priority;
};

std::vector<ThreadInfo> processThreads()
{
    std::vector<ThreadInfo> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ThreadInfo t{pid_t(std::stoi(entry.path().filename().string())), "", 0, 0};
        std::getline(std::ifstream(entry.path() / "comm"), t.name);
        sched_param param{};
        t.policy = sched_getscheduler(t.tid) & ~SCHED_RESET_ON_FORK;
        if (sched_getparam(t.tid, &param) == 0) t.priority = param.sched_priority;
        threads.push_back(t);
    }
    return threads;
}

// The sound server client's own thread, which the synthesizer's audio thread
// waits on, runs at the audio thread's real-time priority where the system
// grants one, so other programs cannot keep it from handing on the sound;
// elsewhere it runs as it was started, and the open succeeds all the same.
TEST(SynthBackendTest, TheSoundServerClientThreadRunsAtTheAudioThreadsPriority)
{
    if (!haveSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed (timgm6mb-soundfont)";
    test::PulseAudioServer server;
    if (!server.UpOrMissingInCi()) GTEST_SKIP() << server.Problem();
    test::ScopedEnvironment toServer(server.ClientEnvironment());
    SynthBackend synth(std::make_shared<SteadyMidiClock>());
    const std::vector<ThreadInfo> before = processThreads();
    std::unique_ptr<MidiOutSink> sink;
    ASSERT_EQ(synth.OpenOutput(synth.OutputPorts()[0], sink), MidiResult::NoError);

    ASSERT_EQ(SynthBackend::kAudioDrivers[1].name, "pulseaudio");
    const std::string_view clientName = SynthBackend::kAudioDrivers[1].clientThread;
    // The threads the open started: the client's, and the audio thread,
    // which takes its real-time priority itself once it runs
    std::vector<ThreadInfo> client, audio;
    const bool realTime = test::realTimeAllowed();
    test::awaitState([&] {
        client.clear();
        audio.clear();
        for (const ThreadInfo& t : processThreads())
            if (std::none_of(before.begin(), before.end(), [&](const ThreadInfo& b) { return b.tid == t.tid; }))
                (t.name == clientName ? client : audio).push_back(t);
        return !realTime || std::any_of(audio.begin(), audio.end(),
                                        [](const ThreadInfo& t) { return t.policy == SCHED_FIFO; });
    });
    ASSERT_EQ(client.size(), 1u) << "the open started one " << clientName << " thread";
    if (!realTime) {
        EXPECT_EQ(client[0].policy, SCHED_OTHER);
        return;
    }
    const auto top = std::max_element(audio.begin(), audio.end(),
                                      [](const auto& a, const auto& b) { return a.priority < b.priority; });
    ASSERT_EQ(top->policy, SCHED_FIFO) << "the audio thread runs at a real-time priority";
    EXPECT_EQ(client[0].policy, SCHED_FIFO);
    EXPECT_EQ(client[0].priority, top->priority);
}

// The threads that `open` started in this process
std::vector<pid_t> threadsStartedBy(const std::function<void()>& open)
{
    const std::vector<ThreadInfo> before = processThreads();
    open();
    std::vector<pid_t> started;
    for (const ThreadInfo& t : processThreads())
        if (std::none_of(before.begin(), before.end(), [&](const ThreadInfo& b) { return b.tid == t.tid; }))
            started.push_back(t.tid);
    return started;
}

// A held note sounds without a break: a drawbar organ's note held for 6 s
// has no silence longer than 1 ms, judged in frames of the recording from
// its onset until the note off was sent (every frame in by then was heard
// before it). The recorder plays silence into the sink all along, so the
// sink runs and a gap is the synthesizer's stream running dry.
//
// The stream rides out a stall of 10 ms: where the system grants real-time
// priorities the test withholds a processor from the synthesizer's threads
// that long four times a second (StallMaker), so a buffer too short for a
// busy machine fails on any machine, an idle one too.
//
// The verdict is the program's, not the machine's: a gap is excused, and
// counted, when in the same run the machine withheld the process at least
// as long within the gap's reach (on one processor, from real-time threads
// where the system grants them: StallWatch; judged by GapExcuse); any other
// gap fails. A withheld time longer than the stretch it was asked about is
// no measurement: it fails the test and excuses nothing.
TEST(SynthBackendTest, AHeldNoteSoundsWithoutAGap)
{
    if (!haveSoundFont()) GTEST_SKIP() << "no General MIDI sound font installed (timgm6mb-soundfont)";
    test::PulseAudioServer server;
    if (!server.UpOrMissingInCi()) GTEST_SKIP() << server.Problem();
    test::SinkRecorder recorder(server);
    ASSERT_TRUE(recorder.WaitUntilRecording()) << "parec records";
    test::ScopedEnvironment toServer(server.ClientEnvironment());
    auto clock = std::make_shared<SteadyMidiClock>();
    SynthBackend synth(clock);
    std::unique_ptr<MidiOutSink> sink;
    MidiResult opened = MidiResult::NoError;
    const std::vector<pid_t> synthThreads =
        threadsStartedBy([&] { opened = synth.OpenOutput(synth.OutputPorts()[0], sink); });
    ASSERT_EQ(opened, MidiResult::NoError);

    constexpr size_t kRate = test::PulseAudioServer::kRate;
    constexpr size_t kHeldFrames = 6 * kRate, kLongestQuietFrames = kRate / 1000;
    constexpr int64_t kMadeStallUs = 10'000, kMadeEveryUs = 250'000;
    test::StallWatch watch;
    sink->Send(kOrgan, clock->NowUs());
    sink->Send(kOrganOn, clock->NowUs());
    int64_t onset = -1;
    const bool heard = test::awaitState([&] { return (onset = recorder.FirstFrameAtLeast(kSound)) >= 0; });
    std::optional<test::StallMaker> maker;
    if (heard) maker.emplace(synthThreads, kMadeEveryUs, kMadeStallUs);
    const bool held =
        heard && test::awaitState([&] { return recorder.Frames() >= size_t(onset) + kHeldFrames; });
    const size_t released = recorder.Frames();
    sink->Send(kOrganOff, clock->NowUs());
    ASSERT_TRUE(held) << "the note was heard for 6 s";
    const size_t made = maker->Stalls().size();
    if (watch.RealTime()) {
        EXPECT_TRUE(maker->Works()) << "the synthesizer's threads were withheld";
        EXPECT_GE(made, size_t(6'000'000 / kMadeEveryUs / 2)) << "stalls made in the held note";
    }

    const auto ms = [](double us) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f ms", us / 1000);
        return std::string(text);
    };
    size_t failed = 0, excused = 0, longest = 0;
    std::string first, excuses; // the first few of each
    for (const auto& gap : recorder.QuietRunsLongerThan(kSilence, kLongestQuietFrames, size_t(onset), released)) {
        const int64_t lengthUs = int64_t(gap.length) * 1'000'000 / int64_t(kRate);
        const std::string said =
            ms(double(lengthUs)) + " at " + ms(double(gap.first - size_t(onset)) * 1e6 / kRate) + " into the note";
        const test::GapExcuse::Window reach =
            test::GapExcuse::ReachOf(recorder.FrameHeardUs(gap.first), lengthUs);
        const auto withheld = watch.WithheldBetween(reach.fromUs, reach.toUs);
        EXPECT_LE(withheld.us, reach.Us()) << "the machine withheld the process longer than the "
                                           << ms(double(reach.Us())) << " asked about, for a gap of " << said;
        if (test::GapExcuse::Excuses(withheld.us, reach, lengthUs)) {
            if (excused++ < 5)
                excuses += " " + said + ", " + ms(double(withheld.us)) + " withheld" +
                           (withheld.cpu >= 0 ? " on processor " + std::to_string(withheld.cpu) : "") + ";";
            continue;
        }
        longest = std::max(longest, gap.length);
        if (failed++ < 5) first += " " + said + ";";
    }
    if (excused > 0)
        std::printf("%zu silent runs over 1 ms excused: the machine withheld the process at least as long "
                    "then (%s):%s\n",
                    excused, watch.RealTime() ? "from real-time threads" : "from a thread of normal priority",
                    excuses.c_str());
    EXPECT_EQ(failed, 0u) << failed << " silent runs over 1 ms in the held note while the machine ran the "
                          << "process, the longest " << ms(double(longest) * 1e6 / kRate) << ", with " << made
                          << " stalls of " << ms(double(kMadeStallUs))
                          << " made by the test; the first:" << first;
}

} // namespace
} // namespace zib
