/*
 * Waits for a visible top-level window of the given class, first starting PROGRAM when one is
 * named, and then makes that window paint and creates an empty READYFILE as a signal. It exits
 * with 0 when the window showed, 1 when the program could not start or the time ran out, and 2 on
 * wrong usage.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

namespace {

bool StartProgram(const char* path) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // The quoted path becomes the whole command line, so a path with spaces stays one argument;
    // data() gives CreateProcessA the writable buffer it needs.
    std::string command = std::string("\"") + path + "\"";
    if (!CreateProcessA(path, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return false;
    // Both handles are closed at once: winwait never waits on the child, which keeps running.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: winwait READYFILE CLASS SECONDS [PROGRAM]\n");
        return 2;
    }
    if (argc > 4 && !StartProgram(argv[4])) {
        std::fprintf(stderr, "winwait: cannot start %s\n", argv[4]);
        return 1;
    }
    // Seconds to milliseconds: "5" gives 5000. Text that is no number gives 0, so the loop never
    // runs and the wait fails.
    const DWORD limit = static_cast<DWORD>(std::atoi(argv[3])) * 1000;
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
    while (GetTickCount() - start < limit) {
        HWND wnd = FindWindowA(argv[2], nullptr);
        if (wnd && IsWindowVisible(wnd)) {
            // Let the window finish painting before anyone looks at it.
            RedrawWindow(wnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            GdiFlush();
            HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (ready != INVALID_HANDLE_VALUE)
                CloseHandle(ready);
            return 0;
        }
        Sleep(50);
    }
    std::fprintf(stderr, "winwait: no window of class %s\n", argv[2]);
    return 1;
}
