// How every Win32 test waits: for a condition, with a deadline, running this
// thread's messages meanwhile; never for a fixed time.
#pragma once

#include <chrono>
#include <functional>

#include <windows.h>

namespace kv::test {

// True once `condition` holds; false if the deadline passed first.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Sleeps only until a message or input arrives, at most one poll period.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

} // namespace kv::test
