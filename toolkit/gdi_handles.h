// Scoped owners of GDI handles: each frees its handle, or undoes its
// selection, when it goes out of scope, on every path. They move, never copy.
#pragma once

#include "toolkit/win_handle.h"

#include <utility>

#include <windows.h>

namespace kv::gdi {

// Pens, brushes, fonts, bitmaps, palettes and regions: DeleteObject.
struct DeleteGdiObject {
    void operator()(HGDIOBJ handle) const { DeleteObject(handle); }
};
template <class H> using Object = TWinHandle<H, DeleteGdiObject>;

using Pen = Object<HPEN>;
using Brush = Object<HBRUSH>;
using Font = Object<HFONT>;
using Bitmap = Object<HBITMAP>;
using Palette = Object<HPALETTE>;
using Region = Object<HRGN>;

// A memory device context (CreateCompatibleDC): DeleteDC.
class MemoryDC {
public:
    MemoryDC() = default;
    explicit MemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDC() {
        if (dc_)
            DeleteDC(dc_);
    }
    MemoryDC(MemoryDC&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
    MemoryDC& operator=(MemoryDC&& other) noexcept {
        std::swap(dc_, other.dc_);
        return *this;
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_ = nullptr;
};

// A window's device context (GetDC; null window: the screen): ReleaseDC.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// An object selected into a device context; the previous one comes back.
class Select {
public:
    Select() = default;
    Select(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Select() { Restore(); }
    Select(Select&& other) noexcept
        : dc_(std::exchange(other.dc_, nullptr)),
          previous_(std::exchange(other.previous_, nullptr)) {}
    Select& operator=(Select&& other) noexcept {
        if (this != &other) {
            Restore();
            dc_ = std::exchange(other.dc_, nullptr);
            previous_ = std::exchange(other.previous_, nullptr);
        }
        return *this;
    }
    Select(const Select&) = delete;
    Select& operator=(const Select&) = delete;

    bool Active() const { return dc_ != nullptr; }
    void Restore() {
        if (dc_ && previous_ && previous_ != HGDI_ERROR)
            SelectObject(dc_, previous_);
        dc_ = nullptr;
        previous_ = nullptr;
    }

private:
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// A palette selected into a device context (in the background, so that it
// never takes over the system palette); the previous one comes back.
class SelectPalette {
public:
    SelectPalette() = default;
    SelectPalette(HDC dc, HPALETTE palette, bool realize)
        : dc_(dc), previous_(::SelectPalette(dc, palette, TRUE)) {
        if (realize)
            RealizePalette(dc);
    }
    ~SelectPalette() { Restore(); }
    SelectPalette(SelectPalette&& other) noexcept
        : dc_(std::exchange(other.dc_, nullptr)),
          previous_(std::exchange(other.previous_, nullptr)) {}
    SelectPalette& operator=(SelectPalette&& other) noexcept {
        if (this != &other) {
            Restore();
            dc_ = std::exchange(other.dc_, nullptr);
            previous_ = std::exchange(other.previous_, nullptr);
        }
        return *this;
    }
    SelectPalette(const SelectPalette&) = delete;
    SelectPalette& operator=(const SelectPalette&) = delete;

    bool Active() const { return dc_ != nullptr; }
    void Restore() {
        if (dc_ && previous_)
            ::SelectPalette(dc_, previous_, TRUE);
        dc_ = nullptr;
        previous_ = nullptr;
    }

private:
    HDC dc_ = nullptr;
    HPALETTE previous_ = nullptr;
};

// The whole state of a device context (SaveDC), restored on leaving.
class SavedState {
public:
    explicit SavedState(HDC dc) : dc_(dc), state_(SaveDC(dc)) {}
    ~SavedState() {
        if (state_ != 0)
            RestoreDC(dc_, state_);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    HDC dc_;
    int state_;
};

} // namespace kv::gdi
