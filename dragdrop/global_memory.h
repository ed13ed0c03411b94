// Global memory for data handed to other programs: freed unless released to
// its new owner, and locked only for as long as a scope needs it.
#pragma once

#include <windows.h>

namespace kv {

class TGlobalMemory {
public:
    explicit TGlobalMemory(HGLOBAL handle) : FHandle(handle) {}
    ~TGlobalMemory() {
        if (FHandle)
            GlobalFree(FHandle);
    }
    TGlobalMemory(const TGlobalMemory&) = delete;
    TGlobalMemory& operator=(const TGlobalMemory&) = delete;

    HGLOBAL Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != nullptr; }
    // Gives the memory to its new owner (a storage medium).
    HGLOBAL Release() {
        const HGLOBAL handle = FHandle;
        FHandle = nullptr;
        return handle;
    }

private:
    HGLOBAL FHandle;
};

class TGlobalLock {
public:
    explicit TGlobalLock(HGLOBAL handle) : FHandle(handle), FData(GlobalLock(handle)) {}
    ~TGlobalLock() {
        if (FData)
            GlobalUnlock(FHandle);
    }
    TGlobalLock(const TGlobalLock&) = delete;
    TGlobalLock& operator=(const TGlobalLock&) = delete;

    void* Data() const { return FData; }
    explicit operator bool() const { return FData != nullptr; }

private:
    HGLOBAL FHandle;
    void* FData;
};

} // namespace kv
