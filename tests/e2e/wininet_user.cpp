// Opens and closes a WinInet session and exits with 0 when the wininet.dll
// it used is the system folder's. Built twice: wininet_bound is bound to
// WinInet at load time like any plain program; wininet_delayed is linked as
// Kavora is and, as Kavora does, first restricts the DLL search.
#include <string>

#include <windows.h>
#include <wininet.h>

#include "toolkit/dll_search.h"

int main() {
#if defined(KAVORA_DELAY_LOADED)
    kv::RestrictDllSearchToSystemFolder();
#endif
    HINTERNET session = InternetOpenA("probe", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!session)
        return 1;
    InternetCloseHandle(session);
    char used[MAX_PATH] = {}, system[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA("wininet.dll"), used, MAX_PATH);
    GetSystemDirectoryA(system, MAX_PATH);
    const std::string expected = std::string(system) + "\\wininet.dll";
    return lstrcmpiA(used, expected.c_str()) == 0 ? 0 : 2;
}
