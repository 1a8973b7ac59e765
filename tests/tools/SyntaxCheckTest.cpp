// tools/syntax-check --each-source on a small CMake project that compiles
// its sources in batches, as the tree does: a source that builds only in its
// batch (it uses what a source before it included) fails the check, which
// names it; with its include, the check passes. Without --each-source the
// check looks at the batches only, which build.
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

} // namespace
