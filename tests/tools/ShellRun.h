#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace zib::test {

// A shell command run to its end: its exit status (-1 when it did not exit)
// and what it wrote, standard error included.
struct ShellRun {
    int status = -1;
    std::string output;
};

inline ShellRun runShell(const std::string& command)
{
    ShellRun ran;
    FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
    if (!pipe) return ran;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), int(buffer.size()), pipe))
        ran.output += buffer.data();
    const int status = pclose(pipe);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// A path as one word of a shell command
inline std::string quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

} // namespace zib::test
