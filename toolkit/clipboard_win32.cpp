#include "toolkit/clipboard.h"

#include <cstring>
#include <memory>
#include <string>

namespace kv {

namespace {

struct GlobalFreer {
    void operator()(void* memory) const { GlobalFree(memory); }
};
// Global memory until SetClipboardData takes it over.
using OwnedGlobal = std::unique_ptr<void, GlobalFreer>;

OwnedGlobal GlobalCopy(const void* bytes, size_t size) {
    OwnedGlobal memory(GlobalAlloc(GMEM_MOVEABLE, size));
    if (!memory)
        return memory;
    void* target = GlobalLock(memory.get());
    if (!target)
        return nullptr;
    std::memcpy(target, bytes, size);
    GlobalUnlock(memory.get());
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
    OwnedGlobal memory = GlobalCopy(bytes, size);
    if (!memory || !SetClipboardData(format, memory.get()))
        return false;
    memory.release(); // the clipboard owns it now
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
