/*
 * Drives a FluidSynth synthesizer as a single MIDI output port. OpenOutput calls EnsureSynth,
 * which builds the settings, the synthesizer and the sound font once and keeps them in m_synth. On
 * the steady clock it then calls OpenAudio, which tries the drivers until one opens. Every
 * SynthSink holds a share of the same Synth and passes each message through Synth::Apply under the
 * Synth's own mutex. On a virtual clock no driver is opened; each Send first calls RenderUntil for
 * the message's due time, so `rendered` grows in step with the clock. Where both locks are taken,
 * m_mutex is taken before Synth::mutex.
 */
#include "devices/core/SynthBackend.h"

#include "devices/core/MidiClock.h"
#include "devices/core/MidiDeviceList.h"
#include "platform/ProgramLog.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <charconv>
#include <fluidsynth.h>
#include <fstream>
#include <jack/jack.h>
#include <sched.h>

namespace zib {

// The synthesizer with its settings and, on the steady clock, its audio
// driver; on a virtual clock the sound rendered so far.
class SynthBackend::Synth {
public:
    Synth() = default;
    // The driver pulls sound from the synth, and the synth was made from the settings, so they are
    // deleted in that order.
    ~Synth()
    {
        if (driver) delete_fluid_audio_driver(driver);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    // Renders up to `us` (virtual clock only); the caller holds `mutex`
    void RenderUntil(int64_t us)
    {
        // Never renders with a driver (steady clock) or for a time at or before startUs. Example:
        // 10 ms after startUs the target is 10000 * 48000 / 1000000 = 480 frames.
        if (driver || us <= startUs) return;
        const int64_t target = (us - startUs) * kSampleRate / 1'000'000;
        while (int64_t(rendered.size()) < target) {
            // Renders in blocks of at most 4096 frames, reusing `left` and `right` as scratch
            // buffers, until `rendered` holds `target` samples; a target it already holds renders
            // nothing.
            const int n = int(std::min<int64_t>(target - int64_t(rendered.size()), 4096));
            left.resize(size_t(n));
            right.resize(size_t(n));
            fluid_synth_write_float(synth, n, left.data(), 0, 1, right.data(), 0, 1);
            // Mono: each frame is the average of the left and right samples.
            for (int i = 0; i < n; ++i) rendered.push_back(0.5f * (left[size_t(i)] + right[size_t(i)]));
        }
    }

    // One MIDI message; the caller holds `mutex`
    void Apply(std::span<const uint8_t> bytes)
    {
        if (bytes.empty()) return;
        const int status = bytes[0];
        // The low nibble is the channel and both data bytes are cut to 7 bits; a missing data byte
        // counts as 0.
        const int channel = status & 0x0F;
        const int d1 = bytes.size() > 1 ? bytes[1] & 0x7F : 0;
        const int d2 = bytes.size() > 2 ? bytes[2] & 0x7F : 0;
        switch (status & 0xF0) {
        case 0x80: fluid_synth_noteoff(synth, channel, d1); break;
        case 0x90:
            // A note-on with velocity 0 is a note-off, as in running MIDI.
            if (d2 == 0)
                fluid_synth_noteoff(synth, channel, d1);
            else
                fluid_synth_noteon(synth, channel, d1, d2);
            break;
        case 0xA0: fluid_synth_key_pressure(synth, channel, d1, d2); break;
        case 0xB0: fluid_synth_cc(synth, channel, d1, d2); break;
        case 0xC0: fluid_synth_program_change(synth, channel, d1); break;
        case 0xD0: fluid_synth_channel_pressure(synth, channel, d1); break;
        // Joins the two 7-bit halves into 14 bits, low byte first: d1 = 0 and d2 = 0x40 give 8192,
        // the centre.
        case 0xE0: fluid_synth_pitch_bend(synth, channel, d1 | (d2 << 7)); break;
        default:
            if (status == 0xF0 && bytes.size() >= 2) {
                // FluidSynth takes the message without its 0xF0 ... 0xF7 frame.
                size_t n = bytes.size() - 1;
                // The trailing 0xF7 is dropped only when present, so an unterminated message
                // passes its last byte on.
                if (bytes.back() == 0xF7) --n;
                fluid_synth_sysex(synth, reinterpret_cast<const char*>(bytes.data() + 1), int(n), nullptr, nullptr,
                                  nullptr, 0);
            } else if (status == 0xFF) {
                // A bare 0xFF status resets the synthesizer; any other status is ignored.
                fluid_synth_system_reset(synth);
            }
            break;
        }
    }

    std::mutex mutex;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    int64_t startUs = 0;
    // The mono samples rendered since startUs, one per frame at kSampleRate; only RenderUntil
    // appends to it.
    std::vector<float> rendered;
    std::vector<float> left, right;
};

namespace {

// The synthesizer's own messages stay off the console: a machine without
// an audio device is normal here and reported through the open result.
void quietLog(int, const char*, void*) {}

void silenceFluidLog()
{
    // The static initializer runs once per process, even when several threads open the synthesizer
    // at the same time.
    static const bool done = [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, quietLog, nullptr);
        return true;
    }();
    (void)done;
}

// ALSA's library prints why a device cannot open; the open result says it.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void quietJack(const char*) {}

// Whether a JACK server runs, asked without starting one. libjack prints
// why it cannot connect; here that is an ordinary answer, so it stays quiet.
bool jackServerRuns()
{
    // The current handlers are saved and put back afterwards, so only this probe is silenced.
    void (*const error)(const char*) = jack_error_callback;
    void (*const info)(const char*) = jack_info_callback;
    jack_set_error_function(quietJack);
    jack_set_info_function(quietJack);
    jack_status_t status{};
    // JackNoStartServer keeps the probe from starting a server; a connection only shows that a
    // server is running, and it is closed at once.
    jack_client_t* client = jack_client_open("Zib probe", JackNoStartServer, &status);
    if (client) jack_client_close(client);
    jack_set_error_function(error);
    jack_set_info_function(info);
    return client != nullptr;
}

// The audio drivers this FluidSynth was built with
std::vector<std::string> availableAudioDrivers(fluid_settings_t* settings)
{
    std::vector<std::string> names;
    fluid_settings_foreach_option(settings, "audio.driver", &names,
                                  [](void* data, const char*, const char* option) {
                                      // The callback is called once per driver option and appends
                                      // its name.
                                      static_cast<std::vector<std::string>*>(data)->emplace_back(option);
                                  });
    return names;
}

// The threads of this process: their ids and names
std::vector<std::pair<pid_t, std::string>> processThreads()
{
    std::vector<std::pair<pid_t, std::string>> threads;
    std::error_code ec;
    // Uses the error_code overload, so a /proc that cannot be read gives an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        const std::string id = entry.path().filename().string();
        pid_t tid = 0;
        // Skips task entries whose name is not a number.
        if (std::from_chars(id.data(), id.data() + id.size(), tid).ec != std::errc()) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        // getline drops the newline that ends the comm file.
        std::getline(comm, name);
        threads.emplace_back(tid, std::move(name));
    }
    return threads;
}

// Gives the threads named `name` that are not among `before` the real-time
// priority `priority`. Refused without the right, which leaves them as they
// were and changes nothing else.
void raiseNewThreads(const std::vector<std::pair<pid_t, std::string>>& before, std::string_view name,
                     int priority)
{
    for (const auto& thread : processThreads()) {
        // A thread is new only when its id-and-name pair is missing from `before`, so threads that
        // already had this name keep their priority.
        if (thread.second != name || std::find(before.begin(), before.end(), thread) != before.end()) continue;
        sched_param param{};
        param.sched_priority = priority;
        // SCHED_RESET_ON_FORK keeps processes forked from these threads from inheriting the
        // real-time policy.
        sched_setscheduler(thread.first, SCHED_FIFO | SCHED_RESET_ON_FORK, &param);
    }
}

class SynthSink : public MidiOutSink {
public:
    SynthSink(std::shared_ptr<SynthBackend::Synth> synth, bool virtualClock)
        : m_synth(std::move(synth)), m_virtual(virtualClock)
    {
    }

    bool Send(std::span<const uint8_t> bytes, int64_t dueUs) override
    {
        std::lock_guard lock(m_synth->mutex);
        // Rendering up to dueUs before applying the message makes its effect start at the frame of
        // its due time in `rendered`.
        if (m_virtual) m_synth->RenderUntil(dueUs);
        m_synth->Apply(bytes);
        return true;
    }
    MidiResult Check(OutCall) override { return MidiResult::NoError; }

private:
    std::shared_ptr<SynthBackend::Synth> m_synth;
    bool m_virtual;
};

MidiPortName synthPort()
{
    // OpenOutput and OutputFailure compare a name against this pair to recognise the synthesizer's
    // port.
    return {"", MidiDeviceList::kSynthName};
}

} // namespace

SynthBackend::SynthBackend(std::shared_ptr<MidiClock> clock, std::filesystem::path soundFont)
    : m_clock(std::move(clock)), m_soundFont(std::move(soundFont))
{
}

SynthBackend::~SynthBackend() = default;

std::vector<MidiPortName> SynthBackend::OutputPorts()
{
    return {synthPort()};
}

std::vector<MidiPortName> SynthBackend::InputPorts()
{
    return {};
}

std::vector<std::string> SynthBackend::AudioDriversToTry(const std::vector<std::string>& available,
                                                         bool jackServerRuns)
{
    // The order comes from kAudioDrivers, not from `available`. Example: with available {alsa,
    // jack, pulseaudio} and no JACK server running, the result is {pulseaudio, alsa}.
    std::vector<std::string> drivers;
    for (const AudioDriver& driver : kAudioDrivers) {
        const std::string_view name = driver.name;
        if (std::find(available.begin(), available.end(), name) == available.end()) continue;
        if (name == "jack" && !jackServerRuns) continue;
        drivers.emplace_back(name);
    }
    return drivers;
}

// The synthesizer with its sound font is made once; on the steady clock its
// audio driver is opened at each open until one opens.
MidiResult SynthBackend::EnsureSynth()
{
    if (!m_synth) {
        silenceFluidLog();
        auto s = std::make_shared<Synth>();
        s->settings = new_fluid_settings();
        // An early return leaves m_synth empty, so the next open builds everything again.
        if (!s->settings) return MidiResult::NoMemory;
        fluid_settings_setnum(s->settings, "synth.sample-rate", kSampleRate);
        fluid_settings_setint(s->settings, "synth.midi-channels", 16);
        // Under JACK the synthesizer's outputs go to the speakers at once.
        fluid_settings_setint(s->settings, "audio.jack.autoconnect", 1);
        s->synth = new_fluid_synth(s->settings);
        if (!s->synth) return MidiResult::NoMemory;
        std::vector<std::filesystem::path> fonts;
        if (!m_soundFont.empty()) fonts.push_back(m_soundFont);
        // The given sound font is tried first, then the two system files; only the first that is a
        // regular file and loads is used.
        fonts.emplace_back("/usr/share/sounds/sf2/default-GM.sf2");
        fonts.emplace_back("/usr/share/sounds/sf2/TimGM6mb.sf2");
        bool loaded = false;
        for (const auto& path : fonts) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec) &&
                fluid_synth_sfload(s->synth, path.c_str(), 1) != FLUID_FAILED) {
                loaded = true;
                break;
            }
        }
        // With no sound font the synthesizer is dropped and the open fails as if there were no
        // device.
        if (!loaded) return MidiResult::BadDeviceId;
        // The virtual clock's render timeline starts when the synthesizer is made, so sample 0 of
        // `rendered` is this moment.
        if (m_clock->IsVirtual()) s->startUs = m_clock->NowUs();
        m_synth = std::move(s);
    }
    // Only the steady clock needs a driver, and it is opened once; a failed attempt leaves
    // `driver` null, so the next open tries again.
    if (m_clock->IsVirtual() || m_synth->driver) return MidiResult::NoError;
    return OpenAudio(*m_synth);
}

MidiResult SynthBackend::OpenAudio(Synth& s)
{
    const std::vector<std::string> drivers =
        AudioDriversToTry(availableAudioDrivers(s.settings), jackServerRuns());
    std::string tried;
    for (const std::string& driver : drivers) {
        // ALSA's error printing is silenced just before ALSA is tried.
        if (driver == "alsa") snd_lib_error_set_handler(quietAlsa);
        // Every name in `drivers` comes from kAudioDrivers, so this search always finds an entry.
        const auto known = std::find_if(kAudioDrivers.begin(), kAudioDrivers.end(),
                                        [&](const AudioDriver& d) { return d.name == driver; });
        fluid_settings_setstr(s.settings, "audio.driver", driver.c_str());
        fluid_settings_setint(s.settings, "audio.period-size", known->periodSize);
        fluid_settings_setint(s.settings, "audio.periods", known->periods);
        // The thread list taken before the driver opens lets raiseNewThreads pick out only the
        // client thread that this driver starts.
        const auto before = processThreads();
        if ((s.driver = new_fluid_audio_driver(s.settings, s.synth))) {
            int priority = 0;
            // The client thread gets the priority FluidSynth set for its own audio thread, and
            // only when that setting can be read.
            if (!known->clientThread.empty() &&
                fluid_settings_getint(s.settings, "audio.realtime-prio", &priority) == FLUID_OK)
                raiseNewThreads(before, known->clientThread, priority);
            return MidiResult::NoError;
        }
        // Collects the names that failed, comma-separated, for the log line.
        tried += (tried.empty() ? "" : ", ") + driver;
    }
    // Sets the user-facing reason that OutputFailure reports until the next open.
    m_failure = kNoAudioOutput;
    WriteProgramLog(std::string(kNoAudioOutput) + " (tried: " + (tried.empty() ? "no audio driver" : tried) +
                    ")");
    return MidiResult::BadDeviceId; // no sound server or hardware: no such device
}

MidiResult SynthBackend::OpenOutput(const MidiPortName& name, std::unique_ptr<MidiOutSink>& sink)
{
    if (!(name == synthPort())) return MidiResult::BadDeviceId;
    std::lock_guard lock(m_mutex);
    // Each open clears the old reason first, so a driver that now opens leaves no stale failure
    // behind.
    m_failure.clear();
    const MidiResult r = EnsureSynth();
    if (!Succeeded(r)) return r;
    // Each sink shares the single synthesizer, and the clock type is fixed into it when it is
    // opened.
    sink = std::make_unique<SynthSink>(m_synth, m_clock->IsVirtual());
    return MidiResult::NoError;
}

std::string SynthBackend::OutputFailure(const MidiPortName& name) const
{
    std::lock_guard lock(m_mutex);
    return name == synthPort() ? m_failure : std::string();
}

MidiResult SynthBackend::OpenInput(const MidiPortName&, MidiInReceiver, std::unique_ptr<MidiInSource>&)
{
    return MidiResult::BadDeviceId;
}

std::vector<float> SynthBackend::Rendered() const
{
    std::lock_guard lock(m_mutex);
    if (!m_synth) return {};
    // Takes the backend lock and then the synthesizer lock, the same order that OpenOutput and
    // RenderUntil use, and returns a copy of the samples.
    std::lock_guard synthLock(m_synth->mutex);
    return m_synth->rendered;
}

int64_t SynthBackend::RenderStartUs() const
{
    std::lock_guard lock(m_mutex);
    // Returns 0 until a synthesizer has been made.
    return m_synth ? m_synth->startUs : 0;
}

void SynthBackend::RenderUntil(int64_t us)
{
    std::lock_guard lock(m_mutex);
    if (!m_synth) return;
    std::lock_guard synthLock(m_synth->mutex);
    m_synth->RenderUntil(us);
}

} // namespace zib
