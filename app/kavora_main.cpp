// Start-up of Kavora: the application's title and help file, the main window
// always on top in the top-right corner of the screen, and the message loop.
#include <windows.h>

#include "toolkit/application.h"

namespace {

const char kMainClass[] = "TfJatek";
const int kOuterHeight = 130;

LRESULT CALLBACK MainWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(wnd, msg, wp, lp);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    kv::TApplication app;
    app.SetTitle("Pelmora");
    app.SetHelpFile("kavora.hlp");

    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kMainClass;
    if (!RegisterClassA(&wc))
        return 1;

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;
    RECT r = {0, 0, 481, 285};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const int width = r.right - r.left;
    HWND main = CreateWindowExA(exStyle, kMainClass, "Kavora", style, 0, 0, width, kOuterHeight,
                                nullptr, nullptr, instance, nullptr);
    if (!main)
        return 1;
    SetWindowPos(main, HWND_TOPMOST, GetSystemMetrics(SM_CXSCREEN) - width, 0, width, kOuterHeight,
                 SWP_NOACTIVATE);
    ShowWindow(main, show);

    return app.Run();
}
