#include "toolkit/thread.h"

#include <exception>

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
    ResumeThread(handle);
}

void TThread::WaitFor() {
    HANDLE handle = handle_.get();
    if (!handle)
        return;
    if (!UiSyncWindow().IsOwnThread()) {
        WaitForSingleObject(handle, INFINITE);
        return;
    }
    // The worker may be waiting for a synchronised call of ours: take sent
    // messages while waiting, and nothing else.
    while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE) !=
           WAIT_OBJECT_0) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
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
