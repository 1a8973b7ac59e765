// The program build step of tools/dev test on a small tree laid out as the
// real one (the program in app/, test, benchmark and fuzz programs in tests/,
// bench/ and fuzz/): the build tools/dev run makes, taken from tools/dev as it
// stands, builds the program alone and its log says so
// (tools/check-program-build); the same build without its target builds
// every program, and the step fails naming the others; a log that links
// nothing passes only while the program there is up to date.
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ShellRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using zib::test::quoted;
using zib::test::runShell;
using Ran = zib::test::ShellRun;

// A tree of one C program per folder: the program, a test, a benchmark and a
// fuzz program, with the checker where tools/dev calls it. Each folder finds
// its sources as the tree's areas do, by a glob that the build checks again.
void writeTree(const fs::path& root)
{
    std::ofstream(root / "CMakeLists.txt") << "cmake_minimum_required(VERSION 3.16)\nproject(tiny C)\n"
                                              "foreach(dir app tests/midi bench/midi fuzz/midi)\n"
                                              "  add_subdirectory(${dir})\nendforeach()\n";
    const std::pair<const char*, const char*> programs[] = {
        {"app", "zib"}, {"tests/midi", "midi_tests"}, {"bench/midi", "midi_bench"}, {"fuzz/midi", "midi_fuzz"}};
    for (const auto& [dir, name] : programs) {
        fs::create_directories(root / dir);
        std::ofstream(root / dir / "main.c") << "int main(void) { return 0; }\n";
        std::ofstream(root / dir / "CMakeLists.txt")
            << "file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.c)\n"
            << "add_executable(" << name << " ${sources})\n";
    }
    fs::create_directories(root / "tools");
    fs::create_symlink(zib::test::SourceDir() / "tools/check-program-build", root / "tools/check-program-build");
}

// The program build step, its functions and settings read from `dev` (a
// copy of tools/dev), run in `root`.
Ran programBuildStep(const fs::path& dev, const fs::path& root)
{
    return runShell("cd " + quoted(root) + " && bash -c 'set -o pipefail; jobs=2; launcher=(); " +
                    "eval \"$(grep -E \"^(release_dir|release_args)=\" \"$0\")\"; " +
                    "eval \"$(sed -n -E \"/^(configure|build_program|program_build_step)\\(\\) /,/^}/p\" \"$0\")\"; " +
                    "program_build_step' " + quoted(dev));
}

TEST(ProgramBuildCheck, TheBuildOfToolsDevRunBuildsTheProgramAlone)
{
    const fs::path dev = zib::test::SourceDir() / "tools/dev";
    zib::test::TempDir tree;
    writeTree(tree.path());
    const Ran built = programBuildStep(dev, tree.path());
    EXPECT_EQ(built.status, 0) << built.output;
    EXPECT_NE(built.output.find("built the program and no test, benchmark or fuzz program"), std::string::npos)
        << built.output;
    EXPECT_TRUE(fs::exists(tree / "build/release/app/zib"));
    EXPECT_FALSE(fs::exists(tree / "build/release/tests/midi/midi_tests"));
    // Built again, nothing is linked: the program is found up to date.
    const Ran again = programBuildStep(dev, tree.path());
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("no work to do"), std::string::npos) << again.output;

    // The same log, which links nothing, once the program's source has
    // changed: the program there is out of date, so the log shows no build of it.
    const fs::path log = tree / "build/release/program-build.log";
    std::ofstream(tree / "app/main.c") << "int main(void) { return 1; }\n";
    const auto later = fs::last_write_time(tree / "build/release/app/zib") + std::chrono::seconds(10);
    fs::last_write_time(tree / "app/main.c", later);
    const Ran stale = runShell(quoted(tree / "tools/check-program-build") + " " +
                               quoted(tree / "build/release") + " " + quoted(log));
    EXPECT_EQ(stale.status, 1) << stale.output;
    EXPECT_NE(stale.output.find("did not build the program"), std::string::npos) << stale.output;
}

TEST(ProgramBuildCheck, ABuildOfEverythingFailsTheStepNamingTheOtherPrograms)
{
    // tools/dev with the program's target dropped from its build
    zib::test::TempDir tree;
    writeTree(tree.path());
    const fs::path dev = tree / "dev";
    const Ran copied = runShell("sed 's/ --target zib//' " + quoted(zib::test::SourceDir() / "tools/dev") + " > " +
                                quoted(dev) + " && ! grep -q -- '--target zib' " + quoted(dev));
    ASSERT_EQ(copied.status, 0) << copied.output;
    const Ran built = programBuildStep(dev, tree.path());
    EXPECT_EQ(built.status, 1) << built.output;
    for (const char* other : {"  tests/midi/midi_tests\n", "  bench/midi/midi_bench\n", "  fuzz/midi/midi_fuzz\n"})
        EXPECT_NE(built.output.find(other), std::string::npos) << other << built.output;
}

TEST(ProgramBuildCheck, ALogThatShowsNoProgramCannotPass)
{
    zib::test::TempDir dir;
    const fs::path check = zib::test::SourceDir() / "tools/check-program-build";
    // No log: what was built cannot be told.
    const Ran none = runShell(quoted(check) + " " + quoted(dir.path()) + " " + quoted(dir / "missing.log"));
    EXPECT_EQ(none.status, 2) << none.output;
    // A log of a build that linked a library only, in a folder without the program.
    std::ofstream(dir / "library.log") << "[1/2] Building C object ulvarf/CMakeFiles/ulvarf.dir/a.c.o\n"
                                          "[2/2] Linking C shared library ulvarf/libulvarf.so\n";
    const Ran library = runShell(quoted(check) + " " + quoted(dir.path()) + " " + quoted(dir / "library.log"));
    EXPECT_EQ(library.status, 1) << library.output;
    EXPECT_NE(library.output.find("did not build the program"), std::string::npos) << library.output;
}

} // namespace
