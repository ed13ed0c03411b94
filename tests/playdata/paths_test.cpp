/*
 * Tests the path helpers on backslash paths: trimming a folder's trailing separator, joining a
 * folder and a file name, and taking a file's bare name.
 */
#include "playdata/paths.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// A single trailing backslash is dropped only when the path has more than three characters, so
// "C:\" and "ab\" keep it; a doubled one loses just one.
TEST(Paths, TrimFolder) {
    struct Case {
        const char* path;
        const char* trimmed;
    } const cases[] = {
        {"", ""},
        {"C:\\", "C:\\"},
        {"ab\\", "ab\\"},
        {"abc\\", "abc"},
        {"C:\\a\\", "C:\\a"},
        {"C:\\a", "C:\\a"},
        {"C:\\a\\\\", "C:\\a\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimFolder(c.path), c.trimmed) << c.path;
}

// The separator is added unless the folder is empty, already ends in a backslash, or is a bare
// drive such as "C:".
TEST(Paths, FolderFile) {
    struct Case {
        const char* folder;
        const char* file;
    } const cases[] = {
        {"C:\\", "C:\\x.lot"},
        {"C:", "C:x.lot"},
        {"C:\\Kavora", "C:\\Kavora\\x.lot"},
        {"C:\\Kavora\\", "C:\\Kavora\\x.lot"},
        {"\\\\srv\\share\\", "\\\\srv\\share\\x.lot"},
        {"ab", "ab\\x.lot"},
        {"ab\\", "ab\\x.lot"},
        {"", "x.lot"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderFile(c.folder, "x.lot"), c.file) << c.folder;
}

// The folder part and only the last extension are removed: dots inside folder names stay, and
// other bytes pass through unchanged.
TEST(Paths, BareFileName) {
    struct Case {
        const char* path;
        const char* bare;
    } const cases[] = {
        {"", ""},
        {"C:\\Kavora\\Weekend.lot", "Weekend"},
        {"C:\\a.b.lot", "a.b"},
        {"C:\\x.html", "x"},
        {"C:\\dir.d\\noext", "noext"},
        {"noext", "noext"},
        {"C:x.lot", "x"},
        {"C:\\Kavora\\", ""},
        {"\xd6t\xf6s.lot", "\xd6t\xf6s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BareFileName(c.path), c.bare) << c.path;
}

} // namespace
} // namespace kv
