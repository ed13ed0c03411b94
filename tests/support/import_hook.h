// Puts a test's own function in place of one that this executable imports
// from a system DLL, for the hook's lifetime. It lets a test hold Wine to a
// rule of Windows that Wine does not enforce, or count the calls the code
// under test makes. Only calls made through the executable's import table are
// seen: all of the program's code is linked into the test executable.
#pragma once

#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace kv::test {

class TImportHook {
public:
    TImportHook(const char* dll, const char* function, void* replacement)
        : slot_(FindSlot(dll, function)), original_(*slot_) {
        Write(replacement);
    }
    ~TImportHook() { Write(original_); }
    TImportHook(const TImportHook&) = delete;
    TImportHook& operator=(const TImportHook&) = delete;

    template <class F> F Original() const { return reinterpret_cast<F>(original_); }

private:
    static void** FindSlot(const char* dll, const char* function) {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* d =
                 reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             d->Name != 0; ++d) {
            if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0)
                continue;
            const auto* names =
                reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
            for (; names->u1.AddressOfData != 0; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                    continue;
                const auto* byName =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                    return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
        throw std::runtime_error(std::string("not imported: ") + dll + "!" + function);
    }

    void Write(void* address) {
        DWORD protection = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
        *slot_ = address;
        VirtualProtect(slot_, sizeof *slot_, protection, &protection);
    }

    void** slot_;
    void* original_;
};

} // namespace kv::test
