#include "toolkit/file_io.h"

#include "tests/toolkit/temp_folder.h"
#include "toolkit/errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace kv {
namespace {

using namespace std::string_literals;
using Names = std::set<std::string>;

TEST(FileIo, ReplaceCreatesOrReplacesWhole) {
    test::TempFolder folder;
    const std::string path = folder.File("a.lot");
    ReplaceFileAtomically(path, "first, a longer text\r\n");
    ReplaceFileAtomically(path, "\0\xff\r\n"s);
    EXPECT_EQ(test::ReadBytes(path), "\0\xff\r\n"s);
    EXPECT_EQ(ReadWholeFile(path), "\0\xff\r\n"s);
    EXPECT_EQ(folder.Names(), Names{"a.lot"});
    ReplaceFileAtomically(path, "");
    EXPECT_EQ(ReadWholeFile(path), "");
}

TEST(FileIo, ReadingMissingFileOrFolderRaisesOpenError) {
    test::TempFolder folder;
    EXPECT_THROW(ReadWholeFile(folder.File("missing")), EFOpenError);
    EXPECT_THROW(ReadWholeFile(folder.Path()), EFOpenError);
}

// Every failed save raises EFCreateError, leaves what was at the target as it
// was, and leaves no temporary file behind.
TEST(FileIo, FailedReplaceLeavesTargetAndNoTemporaryFile) {
    test::TempFolder folder;
    // A target that is a folder: the temporary file is written but cannot
    // replace it.
    std::filesystem::create_directory(folder.File("dir.lot"));
    test::WriteBytes(folder.File("dir.lot") + "/inside", "x");
    // A target whose "folder" is a file: nothing can be created there.
    test::WriteBytes(folder.File("file"), "old");
    // A target whose temporary file (its name and a suffix) is too long to be
    // created. Windows limits the whole path to 259 characters, POSIX one name
    // to 255 bytes.
#ifdef _WIN32
    const std::size_t longLength = 255 - folder.File("").size();
#else
    const std::size_t longLength = 250;
#endif
    const std::string longName = std::string(longLength - 4, 'n') + ".lot";
    test::WriteBytes(folder.File(longName), "old file\r\n");
    const Names before = folder.Names();

    for (const std::string& target :
         {folder.File("dir.lot"), folder.File("file") + "/x.lot", folder.File(longName)}) {
        EXPECT_THROW(ReplaceFileAtomically(target, "new\r\n"), EFCreateError) << target;
        EXPECT_EQ(folder.Names(), before);
    }
    EXPECT_EQ(test::ReadBytes(folder.File("dir.lot") + "/inside"), "x");
    EXPECT_EQ(test::ReadBytes(folder.File("file")), "old");
    EXPECT_EQ(test::ReadBytes(folder.File(longName)), "old file\r\n");
}

#ifndef _WIN32
// A write that fails halfway (here: the file size limit is reached) must not
// have touched the old file.
TEST(FileIo, WriteFailingHalfwayLeavesOldFileWhole) {
    test::TempFolder folder;
    const std::string path = folder.File("a.lot");
    test::WriteBytes(path, "old file\r\n");

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1000;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(ReplaceFileAtomically(path, std::string(5000, 'x')), EWriteError);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(test::ReadBytes(path), "old file\r\n");
    EXPECT_EQ(folder.Names(), Names{"a.lot"});
}
#endif

} // namespace
} // namespace kv
