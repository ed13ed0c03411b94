// The program's icon: the icon resource MAINICON of the executable.
#pragma once

#include <windows.h>

namespace kv {

// The program's icon at the system's large or small icon size, for a window
// class (title bars and taskbar buttons show it). Shared: the system keeps
// one copy a size and frees it with the program. Null when the program has
// no icon.
HICON ProgramIcon(bool small);

// Gives the window the program's icon at both sizes: a window with a dialog
// frame shows no class icon in its title bar, only one it was given.
void ShowProgramIcon(HWND wnd);

} // namespace kv
