#include "toolkit/clipboard.h"

#include "toolkit/win_handle.h"

#include <cstring>
#include <string>

namespace kv {

namespace {

// Global memory holding the bytes, until SetClipboardData takes it over.
TGlobalMemory GlobalCopy(const void* bytes, size_t size) {
    TGlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, size));
    if (!memory)
        return memory;
    TGlobalLock lock(memory.Get());
    if (!lock)
        return {};
    std::memcpy(lock.Data(), bytes, size);
    return memory;
}

// The clipboard, open for as long as the object lives.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (open_)
            CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_;
};

bool Put(UINT format, const void* bytes, size_t size) {
    if (!format)
        return false;
    TGlobalMemory memory = GlobalCopy(bytes, size);
    if (!memory || !SetClipboardData(format, memory.Get()))
        return false;
    memory.Release(); // the clipboard owns it now
    return true;
}

// Windows' conventions for content that must not be recorded: the first
// keeps monitors away, the other two say "no" (a DWORD 0) to history and
// cloud synchronisation.
bool PutSecretMarks() {
    const DWORD no = 0;
    return Put(RegisterClipboardFormatA("ExcludeClipboardContentFromMonitorProcessing"), &no,
               sizeof no) &&
           Put(RegisterClipboardFormatA("CanIncludeInClipboardHistory"), &no, sizeof no) &&
           Put(RegisterClipboardFormatA("CanUploadToCloudClipboard"), &no, sizeof no);
}

} // namespace

DWORD PutClipboardText(HWND owner, std::string_view text, bool secret) {
    text = text.substr(0, text.find('\0'));
    {
        OpenedClipboard clipboard(owner);
        if (!clipboard || !EmptyClipboard())
            return 0;
        std::string zeroEnded(text);
        if (!Put(CF_TEXT, zeroEnded.c_str(), zeroEnded.size() + 1))
            return 0;
        if (secret && !PutSecretMarks()) {
            // Better no password on the clipboard than one that is recorded.
            EmptyClipboard();
            return 0;
        }
    }
    return GetClipboardSequenceNumber();
}

void ClearClipboardIfUnchanged(HWND owner, DWORD sequence) {
    if (!sequence || GetClipboardSequenceNumber() != sequence)
        return;
    OpenedClipboard clipboard(owner);
    if (clipboard)
        EmptyClipboard();
}

} // namespace kv
