#include "toolkit/dll_search.h"

#include <windows.h>

namespace kv {

void RestrictDllSearchToSystemFolder() {
    // The current folder leaves the search in any case.
    SetDllDirectoryA("");
    // Windows 7 has this only with update KB2533623.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    if (auto set = reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories"))))
        set(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

} // namespace kv
