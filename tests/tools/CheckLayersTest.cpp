// tools/check-layers on small source trees: a tree whose includes all run
// down the layers passes, and each kind of include against them fails and is
// named by file and line.
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ShellRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A tree that keeps every rule: each layer includes only itself and below.
const Files kGoodTree = {
    {"platform/Bytes.h", "#pragma once\n"},
    {"platform/WxText.h", "#pragma once\n#include <wx/string.h>\n"},
    {"midi/Song.h", "#include \"platform/Bytes.h\"\n"},
    {"ui/core/Settings.h", "#include \"midi/Song.h\"\n#include <string>\n"},
    {"ui/Dialog.h", "#include \"ui/core/Settings.h\"\n#include <wx/dialog.h>\n"},
    {"devices/core/Player.h", "#include \"ui/core/Settings.h\"\n"},
    {"mididoc/core/Doc.h", "#include \"devices/core/Player.h\"\n"},
    {"mididoc/View.h", "#include \"mididoc/core/Doc.h\"\n#include \"ui/Dialog.h\"\n"},
    {"docs/style/Sty.h", "#include \"mididoc/View.h\"\n"},
    {"docs/program/Prg.h", "#include \"docs/style/Sty.h\"\n"},
    {"app/Frame.cpp", "#include \"docs/program/Prg.h\"\n#include \"ui/Dialog.h\"\n"},
    {"tests/support/Builder.h", "#include \"midi/Song.h\"\n"},
    {"tests/mididoc/DocTest.cpp",
     "#include \"mididoc/View.h\"\n#include \"tests/support/Builder.h\"\n#include \"tests/mididoc/Helpers.h\"\n"},
    {"tests/mididoc/Helpers.h", "#pragma once\n"},
    {"tests/ulvarf/CrossTest.cpp", "#include \"midi/Song.h\"\n"},
};

using CheckRun = zib::test::ShellRun;

// Writes each file of `files` under `root`, making its folders first, then runs tools/check-layers
// with python3 on that root. The result holds the exit status and the output with standard error
// folded in, so a failed expectation can print what the script said.
CheckRun checkLayers(const zib::test::TempDir& root, const Files& files)
{
    for (const auto& [name, text] : files) {
        std::filesystem::create_directories((root / name).parent_path());
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before the script reads the tree.
        std::ofstream(root / name) << text;
    }
    return zib::test::runShell("python3 " + zib::test::quoted(zib::test::SourceDir() / "tools/check-layers") +
                               " --root " + zib::test::quoted(root.path()));
}

// Every failing case below starts from this same tree, so this pass shows that each of their
// failures comes from what they add.
TEST(CheckLayers, PassesATreeWhoseIncludesRunDown)
{
    zib::test::TempDir root;
    const CheckRun run = checkLayers(root, kGoodTree);
    EXPECT_EQ(run.status, 0) << run.output;
}

// `what` labels the case in the trace. `file` and `text` are added to the good tree, and `named`
// is looked for at the start of a line of the report.
struct BadInclude {
    const char* what;
    const char* file;
    const char* text;
    const char* named; // the fault line starts with this
};

TEST(CheckLayers, FailsOnEachIncludeAgainstTheLayers)
{
    const BadInclude cases[] = {
        {"an area includes one above it", "devices/Bar.cpp", "#include \"mididoc/View.h\"\n", "devices/Bar.cpp:1:"},
        {"the kit includes an area", "ui/Frame.cpp", "#include <map>\n#include \"devices/core/Player.h\"\n",
         "ui/Frame.cpp:2:"},
        {"a library includes one beside it", "midi/Reader.cpp", "#include \"ulvarf/Dasf.h\"\n", "midi/Reader.cpp:1:"},
        {"a GUI-free part includes wxWidgets", "mididoc/core/Edit.cpp", "#include <wx/string.h>\n",
         "mididoc/core/Edit.cpp:1:"},
        {"a GUI-free part includes a header that brings in wxWidgets", "mididoc/core/Text.cpp",
         "#include \"platform/WxText.h\"\n", "mididoc/core/Text.cpp:1:"},
        {"a GUI-free part includes its area's windows", "mididoc/core/Undo.cpp", "#include \"mididoc/View.h\"\n",
         "mididoc/core/Undo.cpp:1:"},
        {"a test includes an area above its own", "tests/devices/PortTest.cpp", "#include \"mididoc/View.h\"\n",
         "tests/devices/PortTest.cpp:1:"},
        {"a test includes the shell", "tests/mididoc/gui/WindowTest.cpp", "#include \"app/Frame.cpp\"\n",
         "tests/mididoc/gui/WindowTest.cpp:1:"},
        {"a test includes another area's tests", "tests/devices/PortTest.cpp",
         "#include \"tests/mididoc/Helpers.h\"\n", "tests/devices/PortTest.cpp:1:"},
        {"the product includes a test", "app/Main.cpp", "#include \"tests/support/Builder.h\"\n", "app/Main.cpp:1:"},
    };
    // Each case gets a fresh folder, so no bad file from an earlier case stays in the tree of a
    // later one.
    for (const BadInclude& c : cases) {
        SCOPED_TRACE(c.what);
        zib::test::TempDir root;
        Files files = kGoodTree;
        // ulvarf/Dasf.h joins every case's tree; it is the header that the case of a library
        // including one beside it asks for.
        files.emplace_back("ulvarf/Dasf.h", "#pragma once\n");
        files.emplace_back(c.file, c.text);
        const CheckRun run = checkLayers(root, files);
        // Exit status 1 is the failure for a broken rule, set apart from the 0 of the passing
        // tree.
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(("\n" + run.output).find(std::string("\n") + c.named), std::string::npos) << run.output;
    }
}

} // namespace
