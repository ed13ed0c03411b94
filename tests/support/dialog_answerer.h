// Answers a dialog box of this process from a thread of its own, as a user
// would while the program's thread runs the box's modal loop.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <windows.h>

namespace kv::test {

// What a user does in a box: press a button, or type a file name and press OK.
inline std::function<void(HWND)> Press(int id) {
    return [id](HWND box) {
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
    };
}
inline std::function<void(HWND)> ChooseFile(std::string path) {
    return [path](HWND box) {
        // The file name box of the explorer-style dialog: a combo box, or an
        // edit in older layouts.
        HWND name = GetDlgItem(box, 1148);
        if (!name)
            name = GetDlgItem(box, 1152);
        SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        Press(IDOK)(box);
    };
}

class DialogAnswerer {
public:
    // Waits (20 s at most) for a visible dialog box of this process
    // captioned `caption`, notes its texts and answers it.
    DialogAnswerer(std::string caption, std::function<void(HWND)> answer)
        : caption_(std::move(caption)), answer_(std::move(answer)), thread_([this] { Run(); }) {}
    ~DialogAnswerer() {
        stop_ = true;
        thread_.join();
    }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // Whether the box came; its static texts, one per line. Read them after
    // the call that showed the box has returned.
    bool Answered() const { return answered_; }
    const std::string& Texts() const { return texts_; }

private:
    struct Search {
        const std::string* caption;
        HWND found;
    };
    static BOOL CALLBACK Match(HWND wnd, LPARAM lp) {
        auto* s = reinterpret_cast<Search*>(lp);
        DWORD pid = 0;
        GetWindowThreadProcessId(wnd, &pid);
        char cls[16] = {}, text[256] = {};
        GetClassNameA(wnd, cls, sizeof cls);
        // Read without a message: the window's thread may be waiting for
        // this one to end.
        wchar_t wide[256] = {};
        InternalGetWindowText(wnd, wide, 256);
        WideCharToMultiByte(1250, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        if (pid == GetCurrentProcessId() && IsWindowVisible(wnd) &&
            lstrcmpA(cls, "#32770") == 0 && *s->caption == text) {
            s->found = wnd;
            return FALSE;
        }
        return TRUE;
    }
    static BOOL CALLBACK CollectText(HWND wnd, LPARAM lp) {
        char cls[16] = {}, text[512] = {};
        GetClassNameA(wnd, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") == 0 && GetWindowTextA(wnd, text, sizeof text) > 0)
            *reinterpret_cast<std::string*>(lp) += std::string(text) + "\n";
        return TRUE;
    }
    void Run() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            Search s = {&caption_, nullptr};
            EnumWindows(Match, reinterpret_cast<LPARAM>(&s));
            if (s.found) {
                EnumChildWindows(s.found, CollectText, reinterpret_cast<LPARAM>(&texts_));
                answer_(s.found);
                answered_ = true;
                return;
            }
            Sleep(10); // polling interval while the box is awaited
        }
    }

    std::string caption_;
    std::function<void(HWND)> answer_;
    std::string texts_;
    std::atomic<bool> answered_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace kv::test
