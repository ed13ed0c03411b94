#include "toolkit/program_icon.h"

namespace kv {

namespace {

// Shared: the system keeps one copy a size and frees it with the program.
HICON LoadProgramIcon(int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON,
                                         GetSystemMetrics(widthMetric),
                                         GetSystemMetrics(heightMetric), LR_SHARED));
}

} // namespace

void ShowProgramIcon(HWND wnd) {
    if (HICON big = LoadProgramIcon(SM_CXICON, SM_CYICON))
        SendMessageA(wnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (HICON small = LoadProgramIcon(SM_CXSMICON, SM_CYSMICON))
        SendMessageA(wnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

} // namespace kv
