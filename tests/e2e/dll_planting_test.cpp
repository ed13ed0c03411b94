// DLLs planted beside the program under the names of system DLLs, with the
// native-first load order that Windows gives DLLs which are not known system
// DLLs (CMakeLists.txt runs this test with wininet and comctl32 native
// first): a plain program bound to WinInet loads the stranger; Kavora never
// does, and works.
#include <gtest/gtest.h>

#include "tests/e2e/program.h"

#include <fstream>
#include <iterator>

#include <tlhelp32.h>

namespace kv::e2e {
namespace {

std::string FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* const kPlanted[] = {"wininet.dll", "comctl32.dll"};

std::vector<FixtureFile> PlantedDlls() {
    const std::string dll = FileBytes(PLANTED_DLL);
    std::vector<FixtureFile> files;
    for (const char* name : kPlanted)
        files.push_back({name, dll});
    return files;
}

// The names of the planted DLLs that something loaded (each leaves a marker).
std::vector<std::string> LoadedPlants(const Program& program) {
    std::vector<std::string> loaded;
    for (const char* name : kPlanted)
        if (GetFileAttributesA((program.Folder() + "\\" + name + ".loaded").c_str()) !=
            INVALID_FILE_ATTRIBUTES)
            loaded.push_back(name);
    return loaded;
}

std::string Lower(std::string text) {
    CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The full name of a module of the process, lower-cased; empty if not loaded.
std::string ModulePath(DWORD pid, const std::string& name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snapshot == INVALID_HANDLE_VALUE)
        return {};
    std::string found;
    MODULEENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32First(snapshot, &entry); more && found.empty();
         more = Module32Next(snapshot, &entry))
        if (Lower(entry.szModule) == name)
            found = Lower(entry.szExePath);
    CloseHandle(snapshot);
    return found;
}

std::string SystemFolderFile(const std::string& name) {
    char folder[MAX_PATH] = {};
    GetSystemDirectoryA(folder, MAX_PATH);
    return Lower(std::string(folder) + "\\" + name);
}

TEST(DllPlanting, APlainProgramLoadsTheStrangerBesideIt) {
    Program plain(PlantedDlls(), WININET_BOUND_EXE);
    ASSERT_TRUE(plain.WaitForExit());
    EXPECT_EQ(LoadedPlants(plain), std::vector<std::string>{"wininet.dll"})
        << "the test's set-up does not plant as Windows would";
}

TEST(DllPlanting, KavoraShowsItsWindowAndEndsWithoutLoadingAStranger) {
    Program kavora(PlantedDlls());
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        main = kavora.FindWindowOfClass("TfJatek");
        return main && IsWindowVisible(main);
    }));
    // WinInet is not loaded before the first download. The window's hints
    // need the common controls once the pointer is over it: the system's.
    EXPECT_EQ(ModulePath(kavora.ProcessId(), "wininet.dll"), "");
    RECT r;
    GetWindowRect(main, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(WaitFor([&] { return !ModulePath(kavora.ProcessId(), "comctl32.dll").empty(); }));
    EXPECT_EQ(ModulePath(kavora.ProcessId(), "comctl32.dll"), SystemFolderFile("comctl32.dll"));
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(kavora.WaitForExit());
    EXPECT_EQ(kavora.ExitCode(), 0u);
    EXPECT_EQ(LoadedPlants(kavora), std::vector<std::string>{});
}

TEST(DllPlanting, DelayLoadedWinInetComesFromTheSystemFolder) {
    Program delayed(PlantedDlls(), WININET_DELAYED_EXE);
    ASSERT_TRUE(delayed.WaitForExit());
    EXPECT_EQ(delayed.ExitCode(), 0u) << "1: no WinInet session; 2: not the system's wininet.dll";
    EXPECT_EQ(LoadedPlants(delayed), std::vector<std::string>{});
}

} // namespace
} // namespace kv::e2e
