/*
 * Runs the zib program under test on a private Xvfb display and gathers what it left behind.
 * XvfbDisplay spawns Xvfb with -displayfd and reads the display number it writes to a pipe.
 * ZibSession::start writes the script, builds a filtered environment that points the program at
 * that display, its script, log, shot folder, private XDG folders and fake MIDI, and spawns it
 * with all output sent to one file. finish waits for it under a time limit and collects log,
 * output and wait status into a ZibRun, which expectEndedWell then checks. onSmallFileSystem
 * builds launcher words that run the program on a size-limited tmpfs.
 */
#include "tests/support/gui/ZibSession.h"
#include "tests/support/BuildPaths.h"

#include "tests/support/CiRun.h"
#include "tests/support/NoAudioEnvironment.h"
#include "tests/support/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The test's own environment, passed to Xvfb as it is and filtered for the program in start.
extern char** environ;

namespace zib::test {

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits for a child, killing it after `seconds` (then `killed` is set); its wait status.
int waitFor(pid_t pid, int seconds, bool& killed)
{
    // Polls every 20 ms instead of blocking, so that the deadline can be checked; `killed` is only
    // ever set, never cleared.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (std::chrono::steady_clock::now() > deadline) {
            // The blocking waitpid reaps the killed child, so no zombie is left and the status
            // records SIGKILL.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            killed = true;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The lines of a text
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    // A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b", and an empty text
    // gives none.
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, from, end - from);
        from = end + 1;
    }
    return lines;
}

} // namespace

XvfbDisplay::XvfbDisplay(ScreenSize screen)
{
    int fds[2];
    // Without a pipe nothing is spawned and the display keeps no name.
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child closes the read end and sends its stderr to /dev/null, so Xvfb's messages stay out
    // of the test's output.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(fds[1]);
    // A 1280 by 800 screen gives "1280x800x24", that is, 24-bit depth on screen 0.
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24";
    const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                          size.c_str(), "-nolisten",  "tcp",      nullptr};
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, the pipe's only writer is Xvfb, so read returns 0 once
    // Xvfb exits or closes it.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return;
    }
    pid_ = pid;
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    char c;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // A non-blocking read keeps the 15-second deadline in force even while Xvfb has written
    // nothing; a read with no data yet takes the sleep branch.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (std::chrono::steady_clock::now() < deadline) {
        ssize_t n = read(fds[0], &c, 1);
        if (n == 1) {
            if (c == '\n') break;
            number += c;
        } else if (n == 0) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    close(fds[0]);
    // If Xvfb wrote "99\n", the name becomes ":99"; if nothing came in time, the name stays empty.
    if (!number.empty()) name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay()
{
    // SIGTERM first; waitFor gives Xvfb 5 seconds before it sends SIGKILL.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        bool killed = false;
        waitFor(pid_, 5, killed);
    }
}

// Only a whole log line that is equal to `l` counts.
bool ZibRun::has(const std::string& l) const
{
    for (const auto& x : log)
        if (x == l) return true;
    return false;
}

std::string ZibRun::line(const std::string& prefix) const
{
    for (const auto& x : log)
        if (x.rfind(prefix, 0) == 0) return x;
    return {};
}

std::vector<std::string> ZibRun::lines(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const auto& x : log)
        if (x.rfind(prefix, 0) == 0) out.push_back(x);
    return out;
}

// Each output line is reported at most once, whatever the number of marks it holds, because of the
// break.
std::vector<std::string> ZibRun::toolkitComplaints() const
{
    // GLib writes "(program:pid): DOMAIN-LEVEL **: time: text"; an error of
    // any domain counts, and so does a warning of the toolkit's own domains
    // (not one of dconf, say, which warns of a missing D-Bus session).
    static const char* const kMarks[] = {"-ERROR **",           "-CRITICAL **",     "Gtk-WARNING **",
                                         "Gdk-WARNING **",      "GLib-WARNING **",  "GLib-GObject-WARNING **",
                                         "GLib-GIO-WARNING **", "Pango-WARNING **", "GdkPixbuf-WARNING **",
                                         "invalid cast",        "*** BUG ***"};
    std::vector<std::string> found;
    for (const std::string& text : linesOf(output))
        for (const char* mark : kMarks)
            if (text.find(mark) != std::string::npos) {
                found.push_back(text);
                break;
            }
    return found;
}

void ZibRun::takeStatus(int waitStatus)
{
    // A child that did not exit normally gets exit code -1, and one not ended by a signal gets
    // signal 0.
    exitCode = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
}

std::string ZibRun::ending() const
{
    // Checked before the signal, because a child killed at its limit also ended by SIGKILL.
    if (killed) return "killed at its time limit";
    if (signal != 0) {
        // sigabbrev_np gives the name without "SIG", so signal 11 reads "signal SIGSEGV
        // (Segmentation fault)".
        const char* abbreviation = sigabbrev_np(signal);
        return "signal " + (abbreviation ? "SIG" + std::string(abbreviation) : std::to_string(signal)) +
               " (" + strsignal(signal) + ")";
    }
    // A negative exit code with no signal and no kill is read as a run that never started.
    if (exitCode < 0) return "never started";
    return "exit status " + std::to_string(exitCode);
}

std::string LastLines(const std::vector<std::string>& lines, size_t count)
{
    std::string text;
    // Keeps the last `count` lines, each cut to 300 characters and indented: 30 lines with count
    // 25 start at index 5.
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        text += "  " + lines[i].substr(0, 300) + "\n";
    return text;
}

ZibSession::ZibSession(ScreenSize screen) : display_(screen)
{
    if (!display_.ok()) reportMissingInCi("Xvfb (package xvfb)");
}

void ZibSession::seedAuthor(int language) const
{
    FileProfile p = settings();
    p.setString("Settings", "Author", "Tester");
    p.setInt("Settings", "AppLanguage", language);
}

ZibRun ZibSession::runChecked(const std::string& script, int seconds,
                              const std::vector<std::string>& arguments, int exitStatus)
{
    ZibRun r = run(script, seconds, arguments);
    expectEndedWell(r, exitStatus);
    return r;
}

void ZibSession::expectEndedWell(const ZibRun& r, int exitStatus)
{
    // An abort, a failed assert or a crash leaves nothing else behind in a
    // build without the sanitizers: how the program ended is checked first.
    if (r.killed || r.signal != 0 || r.exitCode != exitStatus)
        ADD_FAILURE() << "the program ended with " << r.ending() << " where exit status " << exitStatus
                      << " was expected\nlast lines of its log:\n"
                      << LastLines(r.log, 25) << "last lines of its output:\n"
                      << LastLines(linesOf(r.output), 40);
    // A whole log line "TIMEOUT" means the driver's own timeout ran out; start sets that timeout 5
    // seconds below the kill limit so that the driver reports it first.
    EXPECT_FALSE(r.has("TIMEOUT")) << r.output;
    // The driver's lines of a step that did not happen (see CTestDriver.h)
    static const char* const kStepsNotDone[] = {
        "dialog-unanswered",     "dialog-answer-unfit",  "dialog-answers-unused", "dialog-unended",
        "dialog-action-skipped", "dialog-action-failed", "step-failed",           "script-unrun",
        "await-failed",          "unknown command"};
    // Each prefix is checked on its own, so a failure shows the lines of that kind of step with
    // the end of the log.
    for (const char* prefix : kStepsNotDone) {
        const std::vector<std::string> lines = r.lines(prefix);
        EXPECT_TRUE(lines.empty()) << "a step of the script did not happen:\n"
                                   << LastLines(lines, 10) << "last lines of the log:\n"
                                   << LastLines(r.log, 30);
    }
    // start sends stderr into the same file as stdout, so sanitizer reports are found in `output`.
    EXPECT_EQ(r.output.find("AddressSanitizer"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("runtime error:"), std::string::npos) << r.output;
    EXPECT_EQ(r.toolkitComplaints(), std::vector<std::string>{});
}

std::vector<std::string> ZibSession::midiHeard(const std::string& port) const
{
    std::vector<std::string> lines;
    std::ifstream in(midiLog());
    for (std::string line; std::getline(in, line);) {
        // A line counts when the text after its first space starts with the port and a colon; the
        // colon keeps port "a" from matching "ab:". The part after the space is returned.
        const size_t at = line.find(' ');
        if (at != std::string::npos && line.compare(at + 1, port.size() + 1, port + ":") == 0)
            lines.push_back(line.substr(at + 1));
    }
    return lines;
}

void ZibSession::setEnv(const std::string& name, const std::string& value)
{
    // A later call for the same name replaces the earlier value, so each name is held once.
    std::erase_if(env_, [&name](const auto& v) { return v.first == name; });
    env_.emplace_back(name, value);
}

void ZibSession::playWithoutAudioOutput(const std::filesystem::path& audioDir)
{
    for (const auto& [name, value] : NoAudioEnvironment(audioDir))
        setEnv(name, value);
    // Wins over start's "fake" backend, because start applies env_ after its own defaults.
    setEnv("ZIB_MIDI_BACKEND", "synth+fake");
    FileProfile(settingsFile()).setBinary("Settings", "UserMidiOutPorts", std::vector<uint8_t>{0, 1});
}

std::vector<std::string> ZibSession::onSmallFileSystem(const std::filesystem::path& folder,
                                                       const std::filesystem::path& seeds, int pages,
                                                       const std::filesystem::path& keptAfter)
{
    // The copies keep the seeds' times: a test can tell a file the program rewrote with the same bytes.
    const std::string mount =
        "mount -t tmpfs -o size=\"$1\" tmpfs \"$2\" && cp --preserve=timestamps \"$3\"/* \"$2\"/";
    // The shell mounts a tmpfs of pages times 4 KiB (25 pages give "100k"), copies the seeds in,
    // drops its three parameters and execs the words that follow this prefix. As root only a mount
    // namespace is made; otherwise -Urm makes a user namespace with root mapped in, so that mount
    // is allowed.
    if (keptAfter.empty())
        return {"unshare",
                TestsRunAsRoot() ? "-m" : "-Urm",
                "sh",
                "-c",
                mount + " && shift 3 && exec \"$@\"",
                "sh",
                std::to_string(pages * 4) + "k",
                folder.string(),
                seeds.string()};
    // The shell waits for the program to copy what the file system holds
    // then, and ends as the program did.
    return {"unshare",
            TestsRunAsRoot() ? "-m" : "-Urm",
            "sh",
            "-c",
            mount + " || exit 125; folder=\"$2\" kept=\"$4\"; shift 4; \"$@\"; status=$?; "
                    "cp -a \"$folder\"/. \"$kept\"/ || exit 126; exit $status",
            "sh",
            std::to_string(pages * 4) + "k",
            folder.string(),
            seeds.string(),
            keptAfter.string()};
}

std::filesystem::path ZibSession::settingsFile() const
{
    // Under the XDG_CONFIG_HOME that start gives the program, so the program reads this file.
    return dir_.path() / "config" / "zib" / "zib.conf";
}

ZibRun ZibSession::run(const std::string& script, int seconds)
{
    return run(script, seconds, {}, {});
}

ZibRun ZibSession::run(const std::string& script, int seconds, const std::vector<std::string>& args,
                       const std::filesystem::path& folder)
{
    ZibLaunch launch = start(script, seconds, args, folder);
    return finish(launch);
}

ZibRun ZibSession::finish(ZibLaunch& launch)
{
    ZibRun result;
    // No process was started: the result is a default ZibRun.
    if (launch.pid <= 0) return result;
    result.takeStatus(waitFor(launch.pid, launch.seconds, result.killed));
    // Cleared so that a second finish of the same launch returns an empty run and does not wait on
    // a reaped pid.
    launch.pid = -1;
    // Read only after the child has ended, so every line it wrote is there.
    result.log = ReadLines(launch.log);
    result.output = readText(launch.output);
    return result;
}

ZibLaunch ZibSession::start(const std::string& script, int seconds, const std::vector<std::string>& args,
                            const std::filesystem::path& folder)
{
    // Each run gets its own files: the second run writes script2, log2 and out2.
    const std::string tag = std::to_string(++runs_);
    ZibLaunch launch;
    // The limit is never below kRunCeilingSeconds; a smaller `seconds` is raised to it.
    launch.seconds = std::max(seconds, kRunCeilingSeconds);
    launch.script = dir_.path() / ("script" + tag);
    launch.log = dir_.path() / ("log" + tag);
    launch.output = dir_.path() / ("out" + tag);
    const auto& scriptPath = launch.script;
    const auto& logPath = launch.log;
    const auto& outPath = launch.output;
    // The temporary stream is flushed and closed at the end of this statement, before the program
    // is spawned.
    std::ofstream(scriptPath) << script;

    const auto shots = BinaryDir() / "tests" / "app" / "gui" / "shots";
    std::filesystem::create_directories(shots);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // Inherited values that would send the program to another display, the user's own folders
        // or another run's files are dropped; "ZIB_TEST_" has no "=", so every variable with that
        // prefix goes.
        for (const char* drop : {"DISPLAY=", "XDG_CONFIG_HOME=", "XDG_STATE_HOME=", "XDG_DATA_HOME=",
                                 "ZIB_TEST_", "ASAN_OPTIONS=", "WAYLAND_DISPLAY=", "ZIB_MIDI_BACKEND=",
                                 "ZIB_FAKE_MIDI_LOG=", "ZIB_FAKE_MIDI_INPUTS="})
            if (v.rfind(drop, 0) == 0) v.clear();
        if (!v.empty()) env.push_back(v);
    }
    env.push_back("DISPLAY=" + display_.name());
    env.push_back("GDK_BACKEND=x11");
    env.push_back("NO_AT_BRIDGE=1");
    env.push_back("XDG_CONFIG_HOME=" + (dir_.path() / "config").string());
    env.push_back("XDG_STATE_HOME=" + stateHome().string());
    env.push_back("XDG_DATA_HOME=" + (dir_.path() / "data").string());
    env.push_back("ZIB_TEST_SCRIPT=" + scriptPath.string());
    env.push_back("ZIB_TEST_LOG=" + logPath.string());
    env.push_back("ZIB_TEST_SHOTS=" + shots.string());
    // 5 seconds below the kill limit, so the driver can give up and log TIMEOUT before waitFor
    // kills the program.
    env.push_back("ZIB_TEST_TIMEOUT=" + std::to_string(launch.seconds - 5));
    // No real MIDI device is touched: fake ports, logging what they hear
    env.push_back("ZIB_MIDI_BACKEND=fake");
    env.push_back("ZIB_FAKE_MIDI_LOG=" + midiLog().string());
    // GTK keeps allocations until the process ends; those are not the program's leaks.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::string program = program_;
    if (ordinaryUser_) {
        // HOME is replaced by the session folder.
        std::erase_if(env, [](const std::string& v) { return v.rfind("HOME=", 0) == 0; });
        env.push_back("HOME=" + dir_.path().string());
        if (TestsRunAsRoot()) {
            // The copy is made once per session and used again by later runs.
            if (!ordinaryUsersCopy_) {
                ordinaryUsersCopy_ = std::make_unique<ProgramCopy>(program_);
                if (!ordinaryUsersCopy_->ok())
                    ADD_FAILURE() << "the program's copy for the ordinary user: "
                                  << ordinaryUsersCopy_->failure();
            }
            program = ordinaryUsersCopy_->program().string();
            const std::string variable = "LD_LIBRARY_PATH=";
            std::string libraries = variable + ordinaryUsersCopy_->libraries().string();
            const auto given = std::find_if(env.begin(), env.end(),
                                            [&](const std::string& v) { return v.rfind(variable, 0) == 0; });
            if (given != env.end()) {
                // The copy's library folder comes first, so its libraries are found before any
                // inherited ones.
                libraries += ":" + given->substr(variable.size());
                env.erase(given);
            }
            env.push_back(libraries);
        }
    }
    // Applied last, so values given with setEnv override everything above, start's own variables
    // included.
    for (const auto& variable : env_) {
        const std::string prefix = variable.first + "=";
        std::erase_if(env, [&prefix](const std::string& v) { return v.rfind(prefix, 0) == 0; });
        env.push_back(prefix + variable.second);
    }
    std::vector<char*> envp;
    // envp points into the strings of env, which stays unchanged until the spawn.
    for (auto& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdout is opened on the output file first and then duplicated onto stderr, so both streams
    // go to one file in the order they were written.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Only with command-line files does the program start in `folder`, or else in the session
    // folder, so that relative names resolve there.
    if (!args.empty()) {
        const std::filesystem::path start = folder.empty() ? dir_.path() : folder;
        posix_spawn_file_actions_addchdir_np(&actions, start.c_str());
    }
    // Any launcher words come before the program, which then runs as their final arguments.
    std::vector<std::string> words = launcher_;
    if (ordinaryUser_) {
        GiveToOrdinaryUser(dir_.path());
        for (std::string& word : OrdinaryUserLauncher())
            words.push_back(std::move(word));
    }
    words.push_back(program);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // On failure launch.pid is not set here, and finish then gives an empty run if it is not
    // positive.
    if (rc == 0) launch.pid = pid;
    return launch;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    // A missing file gives no lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace zib::test
