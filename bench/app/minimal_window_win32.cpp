// The start-up benchmark's yardstick: a bare Win32 program that binds the
// same system DLLs at load time as a plain build of Kavora would and opens
// one window.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <wininet.h>

namespace {

// One function of each DLL, kept so that the linker keeps every import.
const void* volatile g_imports[] = {
    reinterpret_cast<const void*>(&GetOpenFileNameA), reinterpret_cast<const void*>(&InitCommonControlsEx),
    reinterpret_cast<const void*>(&ShellExecuteA),    reinterpret_cast<const void*>(&OleInitialize),
    reinterpret_cast<const void*>(&SysAllocString),   reinterpret_cast<const void*>(&InternetOpenA),
    reinterpret_cast<const void*>(&GetStockObject),   reinterpret_cast<const void*>(&PathFileExistsA),
};

LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    (void)g_imports[0];
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "MinimalWindow";
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(0, wc.lpszClassName, "Minimal", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, 400, 200, nullptr, nullptr, instance, nullptr);
    ShowWindow(wnd, show);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
