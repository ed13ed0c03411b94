// The loader that the delay-load stubs of mingw-w64 builds call
// (scripts/delay-import-lib.sh): the DLL from the system folder, by its full
// name, the function by name, and the function's address stored in the
// stub's slot, so that later calls go straight to it.
#include <cstdio>

#include <windows.h>

namespace {

HMODULE LoadFromSystemFolder(const char* dll) {
    // Windows 7 without update KB2533623 refuses the flag: the full name then.
    if (HMODULE module = LoadLibraryExA(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return module;
    char path[MAX_PATH];
    const UINT n = GetSystemDirectoryA(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH ||
        std::snprintf(path + n, MAX_PATH - n, "\\%s", dll) >= static_cast<int>(MAX_PATH - n))
        return nullptr;
    return LoadLibraryA(path);
}

} // namespace

// Two threads resolving the same function at once store the same address.
extern "C" void* kv_DelayLoad(const char* dll, const char* function, void** slot) {
    HMODULE module = LoadFromSystemFolder(dll);
    void* address = module ? reinterpret_cast<void*>(GetProcAddress(module, function)) : nullptr;
    if (!address) {
        // The program cannot go on without a function of the system.
        char message[256];
        std::snprintf(message, sizeof message, "Cannot load %s from %s", function, dll);
        FatalAppExitA(0, message);
    }
    InterlockedExchangePointer(slot, address);
    return address;
}
