// A program under test, started in its own scratch folder.
#pragma once

#include "tests/support/wait_for.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include <windows.h>

namespace kv::e2e {

using test::WaitFor;

// A file (or an empty folder) put beside the program before it starts.
struct FixtureFile {
    std::string name;
    std::string bytes;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    bool folder = false;
};

// A copy of kavora.exe (or of another program) in a fresh folder with the
// given files, started; terminated if still running when the object dies, and
// its folder removed.
class Program {
public:
    explicit Program(const std::vector<FixtureFile>& files = {},
                     const std::string& program = KAVORA_EXE);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::string& Folder() const { return folder_; }
    DWORD ProcessId() const { return info_.dwProcessId; }
    // The program's top-level window of this class, or null.
    HWND FindWindowOfClass(const char* className) const;
    // The most memory the program has held so far (its peak working set), in bytes.
    std::size_t PeakMemory() const;
    // Waits for the process to end; true when it ended before the deadline.
    bool WaitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // The exit code of a program that has ended.
    DWORD ExitCode() const;

private:
    std::string folder_;
    PROCESS_INFORMATION info_ = {};
};

} // namespace kv::e2e
