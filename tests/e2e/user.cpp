/*
 * Acts on the program from outside as a user would, and reads back what a user could see. Pointer
 * moves use SetCursorPos, clicks use SendInput, and typing sends Unicode keystrokes. Each move
 * waits until the cursor is reported at the target, so the next press or release lands there.
 * Reads return window texts, clipboard contents and screen pixels. Screen reads share one capture
 * routine that returns top-down 32-bit pixels.
 */
#include "tests/e2e/user.h"

#include "tests/support/clipboard_text.h"
#include "tests/support/process_window.h"
#include "tests/support/wait_for.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kv::e2e {

using test::WaitFor;

namespace {

int ScreenPixelsPerInch() {
    HDC screen = GetDC(nullptr);
    const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return ppi;
}

void SendMouse(DWORD flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

void SendKey(WORD vk, WORD scan, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// The pointer is where it was sent: the input has reached the window system.
bool PointerAt(POINT p) {
    return WaitFor([&] {
        POINT now;
        return GetCursorPos(&now) && now.x == p.x && now.y == p.y;
    });
}

} // namespace

POINT DesignPoint(HWND window, int x, int y) {
    const int ppi = ScreenPixelsPerInch();
    // MulDiv scales with rounding. At 96 ppi the design point (150, 60) becomes client pixel (120,
    // 48); at 144 ppi it becomes (180, 72). The point is then converted to screen coordinates.
    POINT p = {MulDiv(x, ppi, 120), MulDiv(y, ppi, 120)};
    ClientToScreen(window, &p);
    return p;
}

POINT CentreOf(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void MoveTo(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    PointerAt(screen);
}

void ClickAt(POINT screen) {
    MoveTo(screen);
    // The button events carry no coordinates and no move flag, so they act where MoveTo has just
    // put the pointer.
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
}

bool DragTo(POINT from, POINT to, const std::function<bool()>& overTarget) {
    MoveTo(from);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    // Small steps: the source sees the pointer leave the press position and
    // starts its drag loop, which then follows the pointer to the target.
    // Past the middle each step waits briefly for the target to see the drag,
    // as a hand slows down over the place it drops on.
    constexpr int kSteps = 40;
    bool arrived = false;
    for (int i = 1; i <= kSteps; ++i) {
        // Steps use integer division. With from.x 100 and to.x 500, step 1 is at 110, step 20 at
        // 300 and step 40 exactly at 500.
        const POINT p = {from.x + (to.x - from.x) * i / kSteps,
                         from.y + (to.y - from.y) * i / kSteps};
        MoveTo(p);
        // Once overTarget has held it is not asked again, but the remaining steps still carry the
        // pointer to `to`.
        if (i > kSteps / 2 && !arrived)
            arrived = WaitFor(overTarget, std::chrono::milliseconds(100));
    }
    // If no step saw the target, this waits for WaitFor's default deadline. The button is released
    // either way.
    if (!arrived)
        arrived = WaitFor(overTarget);
    SendMouse(MOUSEEVENTF_LEFTUP);
    return arrived;
}

void TypeText(const std::string& text) {
    // Each CP1250 byte gives one UTF-16 unit, so the byte count is enough room. The string is then
    // cut to the converted length; a failed conversion returns 0, and nothing is typed.
    std::wstring wide(text.size(), L'\0');
    wide.resize(
        static_cast<size_t>(MultiByteToWideChar(1250, 0, text.data(), static_cast<int>(text.size()),
                                                wide.data(), static_cast<int>(wide.size()))));
    for (const wchar_t c : wide) {
        // KEYEVENTF_UNICODE with no virtual key sends the character itself, whatever the keyboard
        // layout.
        SendKey(0, static_cast<WORD>(c), KEYEVENTF_UNICODE);
        SendKey(0, static_cast<WORD>(c), KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
    }
}

void PressKey(WORD virtualKey) {
    SendKey(virtualKey, 0, 0);
    SendKey(virtualKey, 0, KEYEVENTF_KEYUP);
}

std::string WindowText(HWND window) {
    char text[1024] = {};
    // Through the window's own message, as a program of another process
    // reads an edit control.
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 5000, nullptr);
    // A hung window or the 5 s timeout leaves the zeroed buffer, which gives an empty string.
    // Longer texts are cut to 1023 characters.
    return text;
}

namespace {

struct ChildSearch {
    const char* className;
    std::vector<HWND> found;
};

// Called for every descendant, not only direct children. Class names are compared without regard
// to case, and returning TRUE keeps the enumeration going.
BOOL CALLBACK MatchChild(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<ChildSearch*>(lp);
    char cls[64] = {};
    GetClassNameA(wnd, cls, sizeof cls);
    if (lstrcmpiA(cls, s->className) == 0)
        s->found.push_back(wnd);
    return TRUE;
}

} // namespace

HWND FindTopWindow(DWORD processId, const char* className, const char* caption) {
    return test::FindProcessWindow(processId, className, true, caption);
}

std::vector<HWND> ChildWindows(HWND parent, const char* className) {
    ChildSearch search = {className, {}};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
    // The sort is stable, so windows with the same top edge keep their enumeration order.
    std::stable_sort(search.found.begin(), search.found.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top < rb.top;
    });
    return search.found;
}

std::string DialogTexts(HWND box) {
    std::string texts;
    for (HWND s : ChildWindows(box, "Static")) {
        const std::string text = WindowText(s);
        if (!text.empty())
            texts += text + "\n";
    }
    return texts;
}

std::string ClipboardText() {
    return test::ClipboardText();
}

bool ClipboardHasText() {
    return IsClipboardFormatAvailable(CF_TEXT) != FALSE;
}

bool ClipboardHasFormat(const char* name) {
    return test::ClipboardHasFormat(name);
}

void PutClipboardText(const std::string& text) {
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    // The copy includes the terminating null that CF_TEXT needs. Once SetClipboardData accepts the
    // memory, the clipboard owns it, so it is freed here only on failure.
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_TEXT, memory))
            GlobalFree(memory);
    }
    CloseClipboard();
}

namespace {

// The screen rectangle as 32-bit top-down pixels.
std::vector<DWORD> Capture(const RECT& r, BITMAPINFOHEADER& header) {
    header = {};
    header.biSize = sizeof header;
    header.biWidth = r.right - r.left;
    // A negative height makes GetDIBits return rows from top to bottom. The rectangle
    // (10,20)-(110,70) gives width 100, height -50 and 5000 pixels.
    header.biHeight = -(r.bottom - r.top);
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(header.biWidth) * (r.bottom - r.top));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, header.biWidth, r.bottom - r.top);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, header.biWidth, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
    // The bitmap is taken out of the memory DC first, because GetDIBits must not read a bitmap
    // that is selected into a DC.
    SelectObject(memory, old);
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(r.bottom - r.top), pixels.data(),
              reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

} // namespace

std::vector<COLORREF> ScreenPixels(const RECT& screen) {
    BITMAPINFOHEADER header;
    // A captured pixel 0x00112233 comes out as COLORREF 0x00332211.
    std::vector<COLORREF> colours;
    // A DIB pixel is 0x00RRGGBB, a COLORREF 0x00BBGGRR.
    for (const DWORD pixel : Capture(screen, header))
        colours.push_back(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
    return colours;
}

int CountPixels(const RECT& screen, const std::function<bool(COLORREF)>& match) {
    int count = 0;
    for (const COLORREF c : ScreenPixels(screen))
        count += match(c) ? 1 : 0;
    return count;
}

void Screenshot(const std::string& name) {
    CreateDirectoryA(KAVORA_SCREENSHOT_DIR, nullptr);
    const RECT all = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    BITMAPINFOHEADER header;
    // The screen as the user sees it once the programs have painted: two
    // captures in a row alike.
    std::vector<DWORD> pixels = Capture(all, header);
    WaitFor(
        [&] {
            std::vector<DWORD> again = Capture(all, header);
            // Each pass keeps the newer capture, so the loop ends at the first two identical
            // frames. After 5 s the last capture is saved anyway.
            const bool still = again == pixels;
            pixels = std::move(again);
            return still;
        },
        std::chrono::seconds(5));
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    // The pixels follow both headers, 14 + 40 = 54 bytes in. A 1920 x 1080 screen gives bfSize 54
    // + 8,294,400.
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size() * 4);
    const std::string path = std::string(KAVORA_SCREENSHOT_DIR) + "/" + name + ".bmp";
    // If the file cannot be opened, nothing is written or reported. The header keeps its negative
    // height, so the file is top-down.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&file, sizeof file, 1, f);
        std::fwrite(&header, sizeof header, 1, f);
        std::fwrite(pixels.data(), 4, pixels.size(), f);
        std::fclose(f);
    }
}

} // namespace kv::e2e
