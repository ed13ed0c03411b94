/*
 * Lists the matching file names through FindFirstFileA and FindNextFileA; a unique_ptr with a
 * FindClose deleter closes the search handle on every return path.
 */
#include "toolkit/file_search.h"

#include <memory>

#include <windows.h>

namespace kv {

namespace {
struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
};
using FindHandle = std::unique_ptr<void, FindCloser>;
} // namespace

std::vector<std::string> FindFiles(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE first = FindFirstFileA(pattern.c_str(), &found);
    if (first == INVALID_HANDLE_VALUE)
        return names;
    // Wrapped only after the check, so FindClose never receives INVALID_HANDLE_VALUE.
    const FindHandle search(first);
    constexpr DWORD kSkipped =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
        // Any one of the three attributes drops an entry; "." and ".." are folders, so they drop
        // as well.
        if (!(found.dwFileAttributes & kSkipped))
            names.emplace_back(found.cFileName);
    } while (FindNextFileA(search.get(), &found));
    return names;
}

} // namespace kv
