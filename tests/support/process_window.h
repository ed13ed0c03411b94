// A top-level window of another process, found by its class: how the tests
// and benchmarks that start a program see its windows.
#pragma once

#include <cstring>

#include <windows.h>

namespace kv::test {

namespace detail {

struct TProcessWindowSearch {
    DWORD pid;
    const char* className;
    bool visibleOnly;
    const char* caption;
    HWND found;
};

inline BOOL CALLBACK MatchProcessWindow(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<TProcessWindowSearch*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(wnd, &owner);
    char name[64] = {};
    if (owner != s->pid || (s->visibleOnly && !IsWindowVisible(wnd)) ||
        !GetClassNameA(wnd, name, sizeof name) || std::strcmp(name, s->className) != 0)
        return TRUE;
    char text[256] = {};
    if (s->caption && (GetWindowTextA(wnd, text, sizeof text), std::strcmp(text, s->caption) != 0))
        return TRUE;
    s->found = wnd;
    return FALSE;
}

} // namespace detail

// The first top-level window of process `pid` whose class is `className`,
// visible if `visibleOnly`, with the caption `caption` unless that is null;
// null when there is none.
inline HWND FindProcessWindow(DWORD pid, const char* className, bool visibleOnly,
                              const char* caption = nullptr) {
    detail::TProcessWindowSearch search = {pid, className, visibleOnly, caption, nullptr};
    EnumWindows(detail::MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace kv::test
