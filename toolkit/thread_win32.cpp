#include "toolkit/thread.h"

#include <exception>
#include <mutex>
#include <vector>

#include <process.h>
#include <windows.h>

#include "toolkit/errors.h"

namespace kv {

namespace {

// One synchronised call on its way to the user-interface thread; it lives on
// the worker's stack while the worker waits in SendMessage.
struct SyncRequest {
    const std::function<void()>* fn;
    std::exception_ptr error;
    bool ran = false;
};

const UINT kSyncMessage = WM_APP;
const char kSyncWindowClass[] = "KavoraThreadSync";

// The hidden window of the user-interface thread that runs synchronised calls.
class SyncWindow {
public:
    SyncWindow() : threadId_(GetCurrentThreadId()) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kSyncWindowClass;
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, kSyncWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
    }
    ~SyncWindow() {
        if (window_)
            DestroyWindow(window_);
        UnregisterClassA(kSyncWindowClass, GetModuleHandleA(nullptr));
    }
    SyncWindow(const SyncWindow&) = delete;
    SyncWindow& operator=(const SyncWindow&) = delete;

    HWND Window() const { return window_; }
    bool IsOwnThread() const { return GetCurrentThreadId() == threadId_; }

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg != kSyncMessage)
            return DefWindowProcA(wnd, msg, wp, lp);
        auto* request = reinterpret_cast<SyncRequest*>(lp);
        try {
            (*request->fn)();
        } catch (...) {
            request->error = std::current_exception();
        }
        request->ran = true;
        return 0;
    }

    DWORD threadId_;
    HWND window_;
};

SyncWindow& UiSyncWindow() {
    static SyncWindow window;
    return window;
}

// Handles of the threads that free themselves, duplicated, so that they stay
// valid once the objects are gone. Ended ones are dropped as new ones start.
std::mutex g_selfFreeingLock;
std::vector<HANDLE> g_selfFreeing;

void RememberSelfFreeing(HANDLE thread) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, SYNCHRONIZE,
                         FALSE, 0))
        return;
    std::lock_guard<std::mutex> lock(g_selfFreeingLock);
    std::erase_if(g_selfFreeing, [](HANDLE h) {
        const bool ended = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
        if (ended)
            CloseHandle(h);
        return ended;
    });
    g_selfFreeing.push_back(copy);
}

// Waits for a thread, taking the synchronised calls it may send meanwhile in
// the user-interface thread; false if the time ran out.
bool WaitForThread(HANDLE thread, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    if (!UiSyncWindow().IsOwnThread())
        return WaitForSingleObject(thread, timeoutMs) == WAIT_OBJECT_0;
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        const DWORD left = timeoutMs == INFINITE ? INFINITE
                           : spent >= timeoutMs  ? 0
                                                 : timeoutMs - spent;
        const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0)
            return true;
        if (woke != WAIT_OBJECT_0 + 1)
            return false;
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace

void TThread::HandleCloser::operator()(void* handle) const {
    CloseHandle(handle);
}

TThread::TThread() {
    // The first thread object is made in the user-interface thread.
    UiSyncWindow();
}

TThread::~TThread() {
    if (handle_ && GetCurrentThreadId() != threadId_) {
        Terminate();
        WaitFor();
    }
}

void TThread::Start() {
    // Suspended until the handle is stored: a thread that frees itself must
    // not find its object half set.
    unsigned id = 0;
    const auto handle = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, &TThread::Entry, this, CREATE_SUSPENDED, &id));
    if (!handle)
        throw Exception("Thread creation error");
    handle_.reset(handle);
    threadId_ = id;
    if (freeOnTerminate_)
        RememberSelfFreeing(handle);
    ResumeThread(handle);
}

void TThread::WaitFor() {
    // The worker may be waiting for a synchronised call of ours: sent
    // messages are taken while waiting, and nothing else.
    if (HANDLE handle = handle_.get())
        WaitForThread(handle, INFINITE);
}

void TThread::WaitForThreadsThatFreeThemselves(unsigned long timeoutMs) {
    std::vector<HANDLE> threads;
    {
        std::lock_guard<std::mutex> lock(g_selfFreeingLock);
        threads.swap(g_selfFreeing);
    }
    const DWORD start = GetTickCount();
    for (HANDLE thread : threads) {
        const DWORD spent = GetTickCount() - start;
        WaitForThread(thread, spent >= timeoutMs ? 0 : timeoutMs - spent);
        CloseHandle(thread);
    }
}

void TThread::Synchronize(const std::function<void()>& fn) {
    SyncWindow& window = UiSyncWindow();
    if (window.IsOwnThread()) {
        fn();
        return;
    }
    SyncRequest request{&fn, nullptr};
    SendMessageA(window.Window(), kSyncMessage, 0, reinterpret_cast<LPARAM>(&request));
    if (!request.ran)
        throw EAbort();
    if (request.error)
        std::rethrow_exception(request.error);
}

unsigned __stdcall TThread::Entry(void* self) {
    static_cast<TThread*>(self)->Run();
    return 0;
}

void TThread::Run() {
    // Nothing may leave a thread's entry: a failure of the body or of the end
    // notification ends the thread like a normal end.
    try {
        Execute();
    } catch (...) {
    }
    try {
        Synchronize([this] {
            // A copy: the handler may destroy whoever cleared OnTerminate.
            if (auto handler = OnTerminate)
                handler(this);
        });
    } catch (...) {
    }
    if (freeOnTerminate_)
        delete this;
}

} // namespace kv
