/*
 * Checks that two folders made in one parent get distinct paths directly under it and are
 * directories with mode 700, and that leaving the scope removes each folder with every file and
 * subfolder in it, so the parent is empty again; a parent that does not exist gives no folder and
 * an empty path.
 */
#include "platform/PrivateTempFolder.h"

#include "platform/FileIo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zib {
namespace {

TEST(PrivateTempFolder, FreshPrivateAndGoneWithItsFiles)
{
    test::TempDir dir;
    std::filesystem::path first;
    {
        PrivateTempFolder a(dir.path());
        PrivateTempFolder b(dir.path());
        ASSERT_TRUE(a.ok());
        ASSERT_TRUE(b.ok());
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(a.path().parent_path(), dir.path());
        struct stat st {};
        ASSERT_EQ(::stat(a.path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask drops the file type bits, so only the permission bits are compared with 0700.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_EQ(writeFileAtomically(a.path() / "x_tmp_V11.mid", std::string_view("x")), FileIoError::None);
        std::filesystem::create_directory(a.path() / "sub");
        ASSERT_EQ(writeFileAtomically(a.path() / "sub" / "y", std::string_view("y")), FileIoError::None);
        // The path is copied out because `a` is destroyed at the closing brace, and the check
        // needs to run after that.
        first = a.path();
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    // An empty parent shows that `b`'s folder went too, not only `a`'s.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // A parent that does not exist: no folder, and nothing to remove.
    PrivateTempFolder missing(dir / "missing");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.path().empty());
}

} // namespace
} // namespace zib
