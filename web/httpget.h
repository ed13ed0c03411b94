// HTTPGet: a non-visual component that fetches one HTTP resource into a local
// file in a worker thread (over WinInet) and reports the outcome through
// events in the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "toolkit/component.h"
#include "toolkit/control_types.h"
#include "toolkit/thread.h"

namespace kv {

class THTTPGetThread;

// The sender of OnProgress is the worker (a THTTPGetThread), not the component.
using TOnProgressEvent =
    std::function<void(TObject* Sender, std::int32_t TotalSize, std::int32_t Readed)>;
using TOnDoneFileEvent =
    std::function<void(TObject* Sender, const std::string& FileName, std::int32_t FileSize)>;

// The settings a transfer works on, copied when it starts.
struct THTTPGetSettings {
    std::string AcceptTypes = "*/*";
    std::string Agent = "Tessaron HTTPGet";
    std::string URL;
    std::string FileName;
    std::string UserName;
    std::string Password;
    std::string PostQuery;
    std::string Referer;
    bool BinaryData = false;
    bool UseCache = false;
};

class THTTPGet : public TComponent {
public:
    explicit THTTPGet(TComponent* owner);
    // Stops a running transfer; its end notification is dropped.
    ~THTTPGet() override;

    const std::string& AcceptTypes() const { return FSettings.AcceptTypes; }
    void SetAcceptTypes(const std::string& value) { FSettings.AcceptTypes = value; }
    const std::string& Agent() const { return FSettings.Agent; }
    void SetAgent(const std::string& value) { FSettings.Agent = value; }
    bool BinaryData() const { return FSettings.BinaryData; }
    void SetBinaryData(bool value) { FSettings.BinaryData = value; }
    const std::string& URL() const { return FSettings.URL; }
    void SetURL(const std::string& value) { FSettings.URL = value; }
    bool UseCache() const { return FSettings.UseCache; }
    void SetUseCache(bool value) { FSettings.UseCache = value; }
    const std::string& FileName() const { return FSettings.FileName; }
    void SetFileName(const std::string& value) { FSettings.FileName = value; }
    const std::string& UserName() const { return FSettings.UserName; }
    void SetUserName(const std::string& value) { FSettings.UserName = value; }
    const std::string& Password() const { return FSettings.Password; }
    void SetPassword(const std::string& value) { FSettings.Password = value; }
    const std::string& PostQuery() const { return FSettings.PostQuery; }
    void SetPostQuery(const std::string& value) { FSettings.PostQuery = value; }
    const std::string& Referer() const { return FSettings.Referer; }
    void SetReferer(const std::string& value) { FSettings.Referer = value; }
    bool WaitThread() const { return FWaitThread; }
    void SetWaitThread(bool value) { FWaitThread = value; }

    TOnProgressEvent OnProgress;
    TOnDoneFileEvent OnDoneFile;
    TNotifyEvent OnError;

    // Starts a transfer of URL into FileName; ignored while one runs. With
    // WaitThread it returns when the transfer has ended and its event has run.
    void GetFile();
    // Makes a running transfer stop at its next checkpoint and fail; one
    // whose body has already replaced the file ends in OnDoneFile.
    void Abort();
    bool Busy() const { return FThread != nullptr; }

    bool ReadProperty(const FormProperty& property, TFormReader& reader) override;

private:
    void ThreadDone();
    void PumpUntilDone();

    THTTPGetSettings FSettings;
    bool FWaitThread = false;
    THTTPGetThread* FThread = nullptr; // the running worker; it frees itself
};

// The worker of one transfer. It starts at once, works on its own copies of
// the settings and frees itself after its end notification.
class THTTPGetThread final : public TThread {
public:
    THTTPGetThread(const THTTPGetSettings& settings, TOnProgressEvent onProgress);

    const std::string& FileName() const { return FSettings.FileName; }
    // The size reported to OnDoneFile.
    std::int32_t FileSize() const { return FFileSize; }
    // Whether the body replaced the file.
    bool Succeeded() const { return FResult; }
    // Abort: stop at the next checkpoint, and fail unless the body has
    // already replaced the file. A call that waits on the network (for a
    // connection, an answer, the next bytes) is cut short where WinInet
    // allows it: Windows does, Wine 8 lets the call finish.
    void Stop();
    // Called by a component that goes away: its progress and end
    // notifications are no longer delivered (user-interface thread only).
    void Detach();

protected:
    void Execute() override;

private:
    class TCancellableSession;

    bool Transfer();
    void Progress();

    const THTTPGetSettings FSettings;
    // Read and cleared only in the user-interface thread.
    TOnProgressEvent FOnProgress;
    const bool FHasProgress;
    std::atomic<bool> FResult{false};
    std::int32_t FTotalSize = 0;
    std::int32_t FReaded = 0;
    std::int32_t FFileSize = 0;
    // The running transfer's WinInet session, which Stop closes from the
    // user-interface thread: WinInet's way to end a blocking call.
    std::mutex FSessionLock;
    void* FSession = nullptr;
    bool FSessionClosed = false;
};

// Makes THTTPGet known to form descriptions. Runs when the program starts; a
// program that names it only in a description calls it itself.
void RegisterHTTPGet();

} // namespace kv
