// A window that drags text with TDropTextSource, for the end-to-end drag tests.
//
//   dragsource DRAGTYPES TEXT LOG
//
// Shows the window "Kavora drag source" at (50, 100), 300 x 200. A left-button
// press followed by a move of at least 10 pixels starts one drag of TEXT with
// Dragtypes DRAGTYPES ("copy", "move", "link", comma-separated). It appends
// "started" to LOG when the drag starts and "outcome=<n>" (the DragOutcome's
// number) when it ends, then the program ends.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

#include "dragdrop/drop_source.h"

namespace {

kv::TDropTextSource* g_source = nullptr;
std::string g_log;
POINT g_press = {};
bool g_pressed = false;

void Log(const std::string& line) {
    if (FILE* f = std::fopen(g_log.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

kv::TDragTypes ParseDragTypes(const std::string& list) {
    kv::TDragTypes types;
    if (list.find("copy") != std::string::npos)
        types.Include(kv::dtCopy);
    if (list.find("move") != std::string::npos)
        types.Include(kv::dtMove);
    if (list.find("link") != std::string::npos)
        types.Include(kv::dtLink);
    return types;
}

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        g_press = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        g_pressed = true;
        SetCapture(wnd);
        return 0;
    case WM_MOUSEMOVE: {
        const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
        if (!g_pressed || wp != MK_LBUTTON ||
            (std::abs(x - g_press.x) < 10 && std::abs(y - g_press.y) < 10))
            return 0;
        g_pressed = false;
        ReleaseCapture();
        Log("started");
        const kv::DragOutcome outcome = g_source->RunDrag();
        Log("outcome=" + std::to_string(outcome));
        DestroyWindow(wnd);
        return 0;
    }
    case WM_LBUTTONUP:
        g_pressed = false;
        ReleaseCapture();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(wnd, msg, wp, lp);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: dragsource DRAGTYPES TEXT LOG\n");
        return 2;
    }
    kv::TDropTextSource source(nullptr);
    source.SetDragtypes(ParseDragTypes(argv[1]));
    source.SetText(argv[2]);
    g_source = &source;
    g_log = argv[3];

    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "KavoraDragSource";
    RegisterClassA(&wc);
    if (!CreateWindowExA(0, wc.lpszClassName, "Kavora drag source",
                         WS_POPUP | WS_BORDER | WS_VISIBLE, 50, 100, 300, 200, nullptr, nullptr,
                         wc.hInstance, nullptr))
        return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
