#include "platform/FileIo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace zib;

TEST(FileIo, WriteThenReadBack)
{
    test::TempDir dir;
    const std::vector<uint8_t> bytes = {0, 1, 2, 0xFF};
    ASSERT_EQ(writeFileAtomically(dir / "a.bin", bytes), FileIoError::None);
    std::vector<uint8_t> back;
    ASSERT_EQ(readWholeFile(dir / "a.bin", back), FileIoError::None);
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(readWholeFile(dir / "a.bin", back, 3), FileIoError::TooLarge);
    EXPECT_EQ(readWholeFile(dir / "missing.bin", back), FileIoError::OpenFailed);
}

TEST(FileIo, FailedWriteLeavesTargetAndNoTemporary)
{
    test::TempDir dir;
    ASSERT_EQ(writeFileAtomically(dir / "keep.txt", std::string_view("old")), FileIoError::None);
    // A target inside a missing folder cannot be created: nothing is left behind.
    EXPECT_EQ(writeFileAtomically(dir / "nope" / "x.txt", std::string_view("new")), FileIoError::OpenFailed);
    // A folder is no file to write: refused, and said so.
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_directory(dir / "folder" / "inner");
    FileIoFailure failure;
    EXPECT_EQ(writeFileAtomically(dir / "folder", std::string_view("new"), failure), FileIoError::OpenFailed);
    EXPECT_EQ(fileFailureReason(failure), "It is a folder");
    size_t entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2u);
    std::vector<uint8_t> back;
    readWholeFile(dir / "keep.txt", back);
    EXPECT_EQ(std::string(back.begin(), back.end()), "old");
}

// A save onto a pipe or a socket, named or through a link, would put a file
// in its place: refused with the reason, the node left as it was. A read of
// a pipe no one writes fails at once, rather than wait for a writer.
TEST(FileIo, WhatIsNoRegularFileIsNeitherReplacedNorWaitedFor)
{
    namespace fs = std::filesystem;
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.mid").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "socket.STY").string();
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    fs::create_symlink("pipe.mid", dir / "link.mid");
    for (const char* name : {"pipe.mid", "socket.STY", "link.mid"}) {
        SCOPED_TRACE(name);
        FileIoFailure failure;
        EXPECT_EQ(writeFileAtomically(dir / name, std::string_view("new"), failure), FileIoError::OpenFailed);
        EXPECT_EQ(fileFailureReason(failure), "It is not a regular file");
        EXPECT_EQ(failure.file, dir / name);
        std::vector<uint8_t> back;
        EXPECT_EQ(readWholeFile(dir / name, back), FileIoError::OpenFailed);
    }
    ::close(sock);
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.mid"));
    EXPECT_TRUE(fs::is_socket(dir / "socket.STY"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.mid"));
    size_t entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 3u);
}

TEST(FileIo, SameFileThroughAnySpelling)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "songs");
    ASSERT_EQ(writeFileAtomically(dir / "songs" / "a.mid", std::string_view("a")), FileIoError::None);
    ASSERT_EQ(writeFileAtomically(dir / "songs" / "b.mid", std::string_view("b")), FileIoError::None);
    std::filesystem::create_symlink(dir / "songs", dir / "link");
    struct Case {
        std::filesystem::path other;
        bool same;
    };
    const Case cases[] = {
        {dir / "songs" / "a.mid", true},        {dir / "songs" / "." / ".." / "songs" / "a.mid", true},
        {dir / "link" / "a.mid", true},         {dir / "songs" / "b.mid", false},
        {dir / "songs" / "A.mid", false},       // another name (file names keep their case)
        {dir / "songs" / "missing.mid", false}, // a file not there is not the one there
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameFile(dir / "songs" / "a.mid", c.other), c.same) << c.other;
    // Neither there: the same path once made normal
    EXPECT_TRUE(sameFile(dir / "new" / "x.mid", dir / "new" / "." / "x.mid"));
    EXPECT_FALSE(sameFile(dir / "new" / "x.mid", dir / "new" / "y.mid"));
}
