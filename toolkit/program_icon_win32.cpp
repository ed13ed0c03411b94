/*
 * Loads the executable's "MAINICON" icon resource at the system's large or small icon size and
 * puts both sizes on a window.
 */
#include "toolkit/program_icon.h"

namespace kv {

HICON ProgramIcon(bool small) {
    // LR_SHARED makes the system own the icon, so callers never destroy the handle; a failed load
    // returns null.
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON,
                                         GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON),
                                         GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON),
                                         LR_SHARED));
}

void ShowProgramIcon(HWND wnd) {
    // A size whose load failed is skipped, and the window keeps its current icon for that size.
    if (HICON big = ProgramIcon(false))
        SendMessageA(wnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (HICON small = ProgramIcon(true))
        SendMessageA(wnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

} // namespace kv
