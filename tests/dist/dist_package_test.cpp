// The package unpacked as a user would (unpack_and_test.cmake names the
// folder in KAVORA_UNPACKED): the files it holds, the read-me's code page and
// line ends, the program's version information read back with the system's
// version API, its icon, and the program started from that folder. (Under
// Wine another process cannot read a window's icon: the title bars' icons
// are tested with the toolkit.)
#include <gtest/gtest.h>

#include "tests/support/process_window.h"
#include "tests/support/wait_for.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <windows.h>

namespace kv::test {
namespace {

// Returns an empty string when the variable is unset; every path below is built by appending a
// backslash and a name to it.
std::string Folder() {
    const char* folder = std::getenv("KAVORA_UNPACKED");
    return folder ? folder : "";
}

std::string Program() {
    return Folder() + "\\kavora.exe";
}

// Lists only entries that are not folders, which drops "." and ".." as well. The names are sorted
// in byte order so they can be compared with kPacked. The list is empty when the folder cannot be
// searched.
std::vector<std::string> FilesInFolder() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((Folder() + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// Sorted in byte order, uppercase letters come before lowercase: 'K' (0x4B) < 'O' (0x4F) < 'k'
// (0x6B).
const std::vector<std::string> kPacked = {"Kavora.html", "OLVASSEL.txt", "kavora.exe"};

TEST(Package, HoldsTheProgramTheHelpPageAndTheReadMe) {
    // Stops the test at once, so an unset variable does not get reported as a wrong file list.
    ASSERT_FALSE(Folder().empty()) << "run through unpack_and_test.cmake";
    EXPECT_EQ(FilesInFolder(), kPacked);
}

TEST(Package, ReadMeIsInCodePage1250WithCrLf) {
    // Binary mode keeps the CR bytes that the loop below checks for.
    std::ifstream in(Folder() + "\\OLVASSEL.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty());
    // Every LF must directly follow a CR; an LF at byte 0 fails as well, because the check
    // requires i > 0.
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare LF at byte " << i;
    // This file is compiled to code page 1250 bytes, as the read-me must be.
    EXPECT_NE(text.find("NEM titkosítás"), std::string::npos);
    EXPECT_NE(text.find("törölje a mappáját"), std::string::npos);
}

TEST(Package, VersionInformationReadsBackThroughTheVersionApi) {
    DWORD ignored = 0;
    // A size of 0 means the program has no version resource.
    const DWORD size = GetFileVersionInfoSizeA(Program().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(Program().c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The path "\\" returns the root VS_FIXEDFILEINFO block.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG(2, 1) puts 1 in the high word and 2 in the low word, that is version 1.2, which
    // matches the "1.2" strings below; an LS value of 0 means the last two parts are 0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(2, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(2, 1));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // Four bytes hold exactly one pair of WORDs: a language and a code page.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x040E); // Hungarian
    EXPECT_EQ(translation[1], 1250);

    const struct {
        const char* name;
        const char* value;
    } strings[] = {
        {"ProductName", "Kavora"},
        {"ProductVersion", "1.2"},
        {"FileVersion", "1.2"},
        {"FileDescription", "Kavora – segéd a webes lottójátékhoz"},
        {"OriginalFilename", "kavora.exe"},
    };
    for (const auto& s : strings) {
        char* value = nullptr;
        // The block name is the language followed by the code page in hex; 0x04E2 is 1250, so it
        // names the same pair as the translation.
        const std::string path = std::string("\\StringFileInfo\\040E04E2\\") + s.name;
        ASSERT_TRUE(
            VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            << s.name;
        // The values are compared byte for byte, in this file's code page.
        EXPECT_STREQ(value, s.value) << s.name;
    }
}

// The icon resource's directory: one entry an image.
#pragma pack(push, 2)
struct IconDirectoryEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Is the mask of the icon set (transparent) at the point?
bool Transparent(HICON icon, int x, int y) {
    // GetIconInfo returns new copies of the mask and colour bitmaps, which this function must
    // delete; if the call fails, the point counts as not transparent.
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info.hbmMask);
    // A white pixel in the AND mask leaves the screen showing through.
    const bool transparent = GetPixel(dc, x, y) == RGB(255, 255, 255);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return transparent;
}

TEST(Package, IconIsTheTicketAt16_32And48PixelsOnTransparency) {
    HMODULE exe = LoadLibraryExA(Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr);
    HRSRC group = FindResourceA(exe, "MAINICON", RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    // The group directory starts with three WORDs, and the third is the entry count; the entries
    // begin directly after them, at directory + 3.
    const auto* directory = static_cast<const WORD*>(LockResource(LoadResource(exe, group)));
    ASSERT_NE(directory, nullptr);
    const auto* entries = reinterpret_cast<const IconDirectoryEntry*>(directory + 3);
    std::vector<int> sizes;
    for (WORD i = 0; i < directory[2]; ++i) {
        EXPECT_EQ(entries[i].width, entries[i].height);
        EXPECT_EQ(entries[i].bitCount, 32);
        sizes.push_back(entries[i].width);
    }
    // The sizes are listed in the order the resource stores them.
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48}));

    for (const int size : sizes) {
        SCOPED_TRACE(size);
        // Asking for an exact size loads the matching image. Its corner must be see-through, and
        // its centre must be opaque.
        HICON icon = static_cast<HICON>(LoadImageA(exe, "MAINICON", IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(Transparent(icon, 0, 0));
        EXPECT_FALSE(Transparent(icon, size / 2, size / 2));
        DestroyIcon(icon);
    }
    FreeLibrary(exe);
}

TEST(Package, ProgramRunsFromItsFolderAndLeavesNothingThere) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // The quotes keep a path with spaces as one argument; the command line goes in a writable
    // buffer because CreateProcessA takes a non-const string.
    std::string command = "\"" + Program() + "\"";
    ASSERT_TRUE(CreateProcessA(Program().c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, Folder().c_str(), &startup, &process));
    HWND main = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        main = test::FindProcessWindow(process.dwProcessId, "TfJatek", true);
        return main != nullptr;
    })) << "no main window";
    if (main) {
        // Waiting for input idle lets the message loop run before WM_CLOSE is posted; both waits
        // give up after 20 seconds.
        WaitForInputIdle(process.hProcess, 20000);
        PostMessageA(main, WM_CLOSE, 0, 0);
    }
    // A program that has not exited is killed with exit code 1, which fails the exit-code check.
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    // Starting from 1 means a failed GetExitCodeProcess also fails the check.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(FilesInFolder(), kPacked);
}

} // namespace
} // namespace kv::test
