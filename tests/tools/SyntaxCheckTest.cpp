// tools/syntax-check --each-source on a small CMake project that compiles
// its sources in batches, as the tree does: a source that builds only in its
// batch (it uses what a source before it included) fails the check, which
// names it; with its include, the check passes. Without --each-source the
// check looks at the batches only, which build. With --since it compiles
// alone only what can have changed: a changed source, and a source that
// includes a changed file, found through its batch.
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ShellRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using zib::test::quoted;
using zib::test::runShell;

// The second source of the batch uses std::string; `included`: it includes <string> itself
void writeBatchedTree(const fs::path& root, bool included)
{
    std::ofstream(root / "CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.16)\nproject(tiny CXX)\n"
           "set(CMAKE_UNITY_BUILD ON)\nset(CMAKE_UNITY_BUILD_BATCH_SIZE 8)\n"
           "add_library(words STATIC first.cpp second.cpp)\n"
           "file(WRITE ${PROJECT_BINARY_DIR}/syntax-only-targets.txt \"\")\n";
    std::ofstream(root / "first.cpp") << "#include <string>\nstd::string first() { return \"first\"; }\n";
    std::ofstream(root / "second.cpp")
        << (included ? "#include <string>\n" : "") << "std::string second() { return \"second\"; }\n";
}

TEST(SyntaxCheck, ASourceThatBuildsOnlyInItsBatchFailsTheCheck)
{
    zib::test::TempDir tree;
    const fs::path check = zib::test::SourceDir() / "tools/syntax-check";
    const fs::path build = tree / "build";
    writeBatchedTree(tree.path(), false);
    const auto built = runShell("cmake -S " + quoted(tree.path()) + " -B " + quoted(build) +
                                " -G Ninja && cmake --build " + quoted(build));
    ASSERT_EQ(built.status, 0) << "the batch builds: " << built.output;

    const auto hidden = runShell(quoted(check) + " --each-source " + quoted(build) + " 2");
    EXPECT_NE(hidden.status, 0) << hidden.output;
    EXPECT_NE(hidden.output.find("FAILED"), std::string::npos) << hidden.output;
    EXPECT_NE(hidden.output.find("second.cpp"), std::string::npos) << hidden.output;
    const auto batchesOnly = runShell(quoted(check) + " " + quoted(build) + " 2");
    EXPECT_EQ(batchesOnly.status, 0) << batchesOnly.output;

    writeBatchedTree(tree.path(), true);
    const auto whole = runShell(quoted(check) + " --each-source " + quoted(build) + " 2");
    EXPECT_EQ(whole.status, 0) << whole.output;
}

// A tree under git whose batch is first.cpp, second.cpp, third.cpp: second
// uses std::string through words.h, third includes nothing of the tree.
struct CommittedTree {
    zib::test::TempDir tree;
    fs::path build = tree / "build";

    CommittedTree()
    {
        std::ofstream(tree / "CMakeLists.txt")
            << "cmake_minimum_required(VERSION 3.16)\nproject(tiny CXX)\n"
               "set(CMAKE_UNITY_BUILD ON)\nset(CMAKE_UNITY_BUILD_BATCH_SIZE 8)\n"
               "add_library(words STATIC first.cpp second.cpp third.cpp)\n"
               "file(WRITE ${PROJECT_BINARY_DIR}/syntax-only-targets.txt \"\")\n";
        std::ofstream(tree / ".gitignore") << "build/\n";
        std::ofstream(tree / "first.cpp") << "#include <string>\nstd::string first() { return \"first\"; }\n";
        std::ofstream(tree / "second.cpp")
            << "#include \"words.h\"\nstd::string second() { return \"second\"; }\n";
        std::ofstream(tree / "third.cpp") << "int third() { return 3; }\n";
        writeWords(true);
        const auto committed =
            runShell("cd " + quoted(tree.path()) +
                     " && git init -q && git add -A && git -c user.name=zib -c user.email=zib@localhost "
                     "commit -q -m tree && cmake -S . -B build -G Ninja >/dev/null && cmake --build build");
        EXPECT_EQ(committed.status, 0) << committed.output;
    }

    // words.h; `withString`: it includes <string> for what second.cpp uses
    void writeWords(bool withString)
    {
        std::ofstream(tree / "words.h") << (withString ? "#include <string>\n" : "") << "int word();\n";
    }

    zib::test::ShellRun check(const std::string& since)
    {
        const auto built = runShell("cmake --build " + quoted(build));
        EXPECT_EQ(built.status, 0) << "the batch builds: " << built.output;
        return runShell(quoted(zib::test::SourceDir() / "tools/syntax-check") + " --each-source --since " +
                        since + " " + quoted(build) + " 2");
    }
};

TEST(SyntaxCheck, SinceARevisionItCompilesAloneWhatCanHaveChanged)
{
    CommittedTree unchanged;
    const auto nothing = unchanged.check("HEAD");
    EXPECT_EQ(nothing.status, 0) << nothing.output;
    EXPECT_NE(nothing.output.find("none of the 2 sources that batches hide changed since HEAD"), std::string::npos)
        << nothing.output;

    // The header second.cpp includes drops <string>: the batch still builds
    // (first.cpp includes it before), second.cpp alone does not, third.cpp
    // includes no changed file.
    const struct {
        const char* since;
        bool cmakeChanged;
        const char* says;
    } rows[] = {
        {"HEAD", false, "on its own 1 of the 2 sources that batches hide (those that changed since HEAD"},
        {"nonesuch", false, "nonesuch: no commit shared with HEAD; every hidden source is checked."},
        {"HEAD", true, "The build's own files changed since HEAD: every hidden source is checked."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.since) + (row.cmakeChanged ? ", CMakeLists.txt changed" : ""));
        CommittedTree tree;
        tree.writeWords(false);
        if (row.cmakeChanged) std::ofstream(tree.tree / "CMakeLists.txt", std::ios::app) << "# batches of 8\n";
        const auto checked = tree.check(row.since);
        EXPECT_NE(checked.status, 0) << checked.output;
        EXPECT_NE(checked.output.find("FAILED"), std::string::npos) << checked.output;
        EXPECT_NE(checked.output.find("second.cpp"), std::string::npos) << checked.output;
        EXPECT_NE(checked.output.find(row.says), std::string::npos) << checked.output;
    }

    // A changed source is compiled alone even when no file it includes changed.
    CommittedTree edited;
    std::ofstream(edited.tree / "third.cpp", std::ios::app) << "int unused;\n";
    const auto third = edited.check("HEAD");
    EXPECT_EQ(third.status, 0) << third.output;
    EXPECT_NE(third.output.find("on its own 1 of the 2"), std::string::npos) << third.output;
}

} // namespace
