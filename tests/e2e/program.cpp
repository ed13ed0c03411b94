/*
 * Creates a fresh folder under the temp directory, copies the program and its fixture files into
 * it, and starts the copy with that folder as its working directory. The constructor does all of
 * the setup and throws std::runtime_error when a step fails. The query methods then read the
 * process handles kept in info_. The destructor ends a process that is still running, closes its
 * handles and deletes the folder.
 */
#include "tests/e2e/program.h"

#include "tests/support/process_window.h"

#include <stdexcept>

#include <psapi.h>

namespace kv::e2e {

namespace {

// Names are the process id plus a counter, so tests in parallel processes get different folders. A
// name that already exists is skipped by counting on, and any other error throws.
std::string MakeScratchFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    static int counter = 0;
    for (;;) {
        std::string folder = std::string(temp) + "kavora-e2e-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++counter);
        if (CreateDirectoryA(folder.c_str(), nullptr))
            return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot create " + folder);
    }
}

// Deletes depth-first, because RemoveDirectoryA removes only empty folders; failures are ignored.
void RemoveFolder(const std::string& folder) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = data.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}

void WriteFixture(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + path);
    DWORD written = 0;
    const BOOL ok =
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size())
        throw std::runtime_error("cannot write " + path);
}

} // namespace

Program::Program(const std::vector<FixtureFile>& files, const std::string& program)
    : folder_(MakeScratchFolder()) {
    // Keeps the name after the last slash or backslash, so build\bin/kavora.exe gives kavora.exe.
    // With no separator, npos + 1 wraps to 0 and the whole string is kept.
    const std::string exe = folder_ + "\\" + program.substr(program.find_last_of("\\/") + 1);
    if (!CopyFileA(program.c_str(), exe.c_str(), FALSE))
        throw std::runtime_error("cannot copy " + program);
    for (const FixtureFile& file : files) {
        const std::string path = folder_ + "\\" + file.name;
        if (file.folder)
            CreateDirectoryA(path.c_str(), nullptr);
        else
            WriteFixture(path, file.bytes);
        // Attributes are set after the contents are written, so a read-only fixture can still be
        // filled.
        SetFileAttributesA(path.c_str(),
                           file.attributes | (file.folder ? FILE_ATTRIBUTE_DIRECTORY : 0));
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // The quotes keep a temp path with spaces as one argument. CreateProcessA may write to its
    // command-line buffer, so the string passed must be writable.
    std::string command = "\"" + exe + "\"";
    if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder_.c_str(), &startup, &info_))
        throw std::runtime_error("cannot start " + exe);
    // Waits up to 20 s for the program to wait for input before the tests look for its windows.
    WaitForInputIdle(info_.hProcess, 20000);
}

std::size_t Program::PeakMemory() const {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(info_.hProcess, &counters, sizeof counters))
        throw std::runtime_error("cannot read the program's memory use");
    return counters.PeakWorkingSetSize;
}

Program::~Program() {
    if (info_.hProcess) {
        // A zero timeout only tests whether the process has ended. A running process is killed
        // with exit code 1 and given 5 s to go, so its executable is no longer in use when the
        // folder is deleted.
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 1);
            WaitForSingleObject(info_.hProcess, 5000);
        }
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    RemoveFolder(folder_);
}

HWND Program::FindWindowOfClass(const char* className) const {
    return test::FindProcessWindow(info_.dwProcessId, className, false);
}

bool Program::WaitForExit(std::chrono::milliseconds deadline) {
    return WaitFor([this] { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; },
                   deadline);
}

DWORD Program::ExitCode() const {
    // Stays STILL_ACTIVE when the process is still running or the call fails.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

} // namespace kv::e2e
