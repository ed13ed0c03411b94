// The owner of one Win32 handle that a function frees (GDI objects, global
// memory, WinInet handles): freed when the owner goes unless released to a
// new owner first. It moves, never copies.
#pragma once

#include <utility>

#include <windows.h>

namespace kv {

// `Free` is a function object type that frees a handle.
template <class H, class Free> class TWinHandle {
public:
    TWinHandle() = default;
    explicit TWinHandle(H handle) : handle_(handle) {}
    ~TWinHandle() { Reset(); }
    TWinHandle(TWinHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    TWinHandle& operator=(TWinHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    TWinHandle(const TWinHandle&) = delete;
    TWinHandle& operator=(const TWinHandle&) = delete;

    H Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset(H handle = nullptr) {
        if (handle_)
            Free{}(handle_);
        handle_ = handle;
    }
    // Gives the handle to its new owner.
    H Release() { return std::exchange(handle_, nullptr); }

private:
    H handle_ = nullptr;
};

// Global memory (GlobalAlloc), for data handed to other programs or to COM,
// and its lock for as long as a scope needs it.
struct TGlobalFree {
    void operator()(HGLOBAL handle) const { GlobalFree(handle); }
};
using TGlobalMemory = TWinHandle<HGLOBAL, TGlobalFree>;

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
