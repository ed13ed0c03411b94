#include "web/httpget.h"

#include <limits>
#include <optional>

#include <windows.h>
#include <wininet.h>

#include "toolkit/class_registry.h"
#include "toolkit/file_io.h"
#include "toolkit/form_description.h"
#include "toolkit/form_loader.h"
#include "toolkit/win_handle.h"
#include "web/http_transfer.h"

namespace kv {

namespace {

struct TInternetClose {
    void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using TInternetHandle = TWinHandle<HINTERNET, TInternetClose>;

// Not 1024: the chunk size is part of what OnProgress reports.
constexpr DWORD kChunkSize = 1025;
const char kFormHeader[] = "Content-Type: application/x-www-form-urlencoded";

[[maybe_unused]] const bool kRegistered = (RegisterHTTPGet(), true);

} // namespace

void RegisterHTTPGet() {
    RegisterComponentClass<THTTPGet>("THTTPGet");
}

THTTPGet::THTTPGet(TComponent* owner) : TComponent(owner) {}

THTTPGet::~THTTPGet() {
    if (FThread) {
        FThread->Stop();
        FThread->Detach();
    }
}

bool THTTPGet::ReadProperty(const FormProperty& p, TFormReader& reader) {
    if (p.name == "AcceptTypes")
        FSettings.AcceptTypes = p.AsString();
    else if (p.name == "Agent")
        FSettings.Agent = p.AsString();
    else if (p.name == "BinaryData")
        FSettings.BinaryData = p.AsBool();
    else if (p.name == "URL")
        FSettings.URL = p.AsString();
    else if (p.name == "UseCache")
        FSettings.UseCache = p.AsBool();
    else if (p.name == "FileName")
        FSettings.FileName = p.AsString();
    else if (p.name == "UserName")
        FSettings.UserName = p.AsString();
    else if (p.name == "Password")
        FSettings.Password = p.AsString();
    else if (p.name == "PostQuery")
        FSettings.PostQuery = p.AsString();
    else if (p.name == "Referer")
        FSettings.Referer = p.AsString();
    else if (p.name == "WaitThread")
        FWaitThread = p.AsBool();
    else if (p.name == "OnProgress")
        OnProgress = reader.Handler<TOnProgressEvent>(p);
    else if (p.name == "OnDoneFile")
        OnDoneFile = reader.Handler<TOnDoneFileEvent>(p);
    else if (p.name == "OnError")
        OnError = reader.Handler<TNotifyEvent>(p);
    else
        return TComponent::ReadProperty(p, reader);
    return true;
}

void THTTPGet::GetFile() {
    if (FThread)
        return;
    FThread = new THTTPGetThread(FSettings, OnProgress);
    // The worker reads its end notification only in this thread, through a
    // synchronised call, so setting it after the start is in time.
    FThread->OnTerminate = [this](TThread*) { ThreadDone(); };
    if (FWaitThread)
        PumpUntilDone();
}

void THTTPGet::Abort() {
    if (FThread)
        FThread->Stop();
}

void THTTPGet::ThreadDone() {
    const auto alive = Life();
    THTTPGetThread* const worker = FThread;
    // Busy until the events have run, so a GetFile from inside them is
    // dropped; idle afterwards on every path, unless a handler freed us.
    struct Idle {
        THTTPGet* self;
        const std::weak_ptr<const void>& alive;
        ~Idle() {
            if (!alive.expired())
                self->FThread = nullptr;
        }
    } idle{this, alive};
    // The outcome tells what happened to the file: replaced is done, also
    // when an Abort came after that; untouched is an error.
    if (worker->Succeeded()) {
        if (auto handler = OnDoneFile)
            handler(this, worker->FileName(), worker->FileSize());
    } else if (auto handler = OnError) {
        handler(this);
    }
}

void THTTPGet::PumpUntilDone() {
    // Waiting for the next message rather than spinning: the worker's
    // synchronised calls arrive as messages.
    const auto alive = Life();
    std::optional<WPARAM> quit;
    while (!alive.expired() && FThread) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = msg.wParam; // handed back to the main loop afterwards
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!alive.expired() && FThread)
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    if (quit)
        PostQuitMessage(static_cast<int>(*quit));
}

THTTPGetThread::THTTPGetThread(const THTTPGetSettings& settings, TOnProgressEvent onProgress)
    : FSettings(settings), FOnProgress(std::move(onProgress)),
      FHasProgress(static_cast<bool>(FOnProgress)) {
    SetFreeOnTerminate(true);
    Start();
}

// The three handles of a transfer, with the session shared with Stop. When
// Stop has closed the session, its children were closed with it, and none of
// the three is closed again (a handle's value may by then be another's).
class THTTPGetThread::TCancellableSession {
public:
    explicit TCancellableSession(THTTPGetThread& worker) : FWorker(worker) {}
    ~TCancellableSession() {
        std::lock_guard<std::mutex> lock(FWorker.FSessionLock);
        FWorker.FSession = nullptr;
        if (FWorker.FSessionClosed) {
            Request.Release();
            Connection.Release();
            Session.Release();
        }
    }
    TCancellableSession(const TCancellableSession&) = delete;
    TCancellableSession& operator=(const TCancellableSession&) = delete;

    // False when Stop came first: the session is then closed at once.
    bool Share() {
        std::lock_guard<std::mutex> lock(FWorker.FSessionLock);
        if (FWorker.Terminated())
            return false;
        FWorker.FSession = Session.Get();
        return true;
    }

    // Declared in the order request after connection after session, they
    // close request first.
    TInternetHandle Session;
    TInternetHandle Connection;
    TInternetHandle Request;

private:
    THTTPGetThread& FWorker;
};

void THTTPGetThread::Stop() {
    Terminate();
    std::lock_guard<std::mutex> lock(FSessionLock);
    if (FSession && !FSessionClosed) {
        InternetCloseHandle(FSession);
        FSessionClosed = true;
    }
}

void THTTPGetThread::Detach() {
    FOnProgress = nullptr;
    OnTerminate = nullptr;
}

void THTTPGetThread::Execute() {
    // Any failure inside (a Content-Length that is no number, a file that
    // cannot be created or written, a failing progress handler) fails the
    // transfer; the file and the handles are closed on the way out.
    bool ok = false;
    try {
        ok = Transfer();
    } catch (...) {
    }
    FResult = ok;
}

bool THTTPGetThread::Transfer() {
    const THTTPAddress address = SplitURL(FSettings.URL);
    if (Terminated())
        return false;

    const char* agent = FSettings.Agent.empty() ? nullptr : FSettings.Agent.c_str();
    TCancellableSession handles(*this);
    handles.Session.Reset(InternetOpenA(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!handles.Session || !handles.Share())
        return false;
    handles.Connection.Reset(InternetConnectA(
        handles.Session.Get(), address.Host.c_str(), INTERNET_DEFAULT_HTTP_PORT,
        FSettings.UserName.c_str(), FSettings.Password.c_str(), INTERNET_SERVICE_HTTP, 0, 0));
    if (!handles.Connection)
        return false;
    const bool post = !FSettings.PostQuery.empty();
    const char* acceptTypes[] = {FSettings.AcceptTypes.c_str(), nullptr};
    handles.Request.Reset(HttpOpenRequestA(
        handles.Connection.Get(), post ? "POST" : "GET", address.Path.c_str(), "HTTP/1.0",
        FSettings.Referer.c_str(), acceptTypes, FSettings.UseCache ? 0 : INTERNET_FLAG_RELOAD, 0));
    if (!handles.Request)
        return false;
    HINTERNET request = handles.Request.Get();

    // A request that reached no server, or whose sending failed, brings no
    // resource: a failure, not an empty success.
    const BOOL sent = post ? HttpSendRequestA(request, kFormHeader, sizeof kFormHeader - 1,
                                              const_cast<char*>(FSettings.PostQuery.data()),
                                              static_cast<DWORD>(FSettings.PostQuery.size()))
                           : HttpSendRequestA(request, nullptr, 0, nullptr, 0);
    if (!sent || Terminated())
        return false;

    // Only a 2xx response carries the resource; an error page is not it.
    DWORD status = 0;
    DWORD statusSize = sizeof status;
    if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                        &statusSize, nullptr) ||
        !IsSuccessStatus(status))
        return false;

    char header[1024];
    DWORD headerSize = sizeof header;
    DWORD index = 0;
    std::optional<std::int32_t> announced;
    if (HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, header, &headerSize, &index))
        announced = ParseContentLength(std::string(header, headerSize));
    if (Terminated() || !ReadsBody(announced, FSettings.BinaryData))
        return false;
    FTotalSize = announced.value_or(0);

    // The body goes to a temporary file that replaces FileName only when the
    // transfer succeeded: a failure keeps the previous file.
    FReaded = 0;
    TFileReplacement file(FSettings.FileName);
    char chunk[kChunkSize];
    bool readToEnd = false;
    for (;;) {
        if (Terminated())
            return false;
        DWORD got = 0;
        if (!InternetReadFile(request, chunk, kChunkSize, &got))
            break;
        if (got == 0) {
            readToEnd = true;
            break;
        }
        if (got > static_cast<DWORD>(std::numeric_limits<std::int32_t>::max() - FReaded))
            return false; // past what Readed can count
        file.Write(std::string_view(chunk, got));
        FReaded += static_cast<std::int32_t>(got);
        if (FHasProgress)
            Progress();
    }
    const TBodyOutcome outcome = JudgeBody(announced, FReaded, readToEnd);
    if (!outcome.Success || Terminated())
        return false;
    file.Commit();
    FFileSize = outcome.FileSize;
    return true;
}

void THTTPGetThread::Progress() {
    Synchronize([this] {
        // Dropped once the component is gone (Detach cleared the handler).
        if (auto handler = FOnProgress)
            handler(this, FTotalSize, FReaded);
    });
}

} // namespace kv
