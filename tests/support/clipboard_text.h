// The clipboard as another program reads it: its plain text and which
// formats it holds.
#pragma once

#include <string>

#include <windows.h>

namespace kv::test {

inline std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr))
        return "(clipboard not opened)";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

inline bool ClipboardHasFormat(const char* name) {
    return IsClipboardFormatAvailable(RegisterClipboardFormatA(name)) != FALSE;
}

} // namespace kv::test
