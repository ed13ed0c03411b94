// Wine starts its desktop process (explorer.exe /desktop) from the first
// program that needs it, handing it that program's standard output, and ends
// it a second after the last program leaves. Under a test runner that means
// the first test's output pipe stays open as long as the desktop lives, and a
// test may start just as the desktop closes. This program, started detached
// before the tests, is the desktop's first and lasting user: it creates a
// hidden window, creates READYFILE, and waits until its wineserver ends it.
#include <cstdio>

#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: holddesktop READYFILE\n");
        return 2;
    }
    // A hidden top-level window: its thread is a user of the desktop.
    HWND wnd = CreateWindowExA(0, "STATIC", "holddesktop", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    if (!wnd) {
        std::fprintf(stderr, "holddesktop: no window (error %lu)\n", GetLastError());
        return 1;
    }
    HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (ready == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "holddesktop: cannot create %s\n", argv[1]);
        return 1;
    }
    CloseHandle(ready);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}
