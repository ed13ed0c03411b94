// The program's icon: the icon resource MAINICON of the executable.
#pragma once

#include <windows.h>

namespace kv {

// Gives the window the program's icon at the system's large and small icon
// sizes (its title bar and taskbar button; a window with a dialog frame
// shows one only when given it). Nothing when the program has no icon.
void ShowProgramIcon(HWND wnd);

} // namespace kv
