/*
 * Writes a download into a uniquely named temporary file beside the target. On Commit it flushes
 * and closes that file and moves it over the target. The destructor deletes the temporary file
 * whenever no commit succeeded. The expected order is construction, then any Write calls, then one
 * Commit, which leaves the handle invalid.
 */
#include "web/download_file_win32.h"

#include <atomic>

#include <windows.h>

#include "toolkit/errors.h"

namespace kv {

namespace {

// Shared by all instances in the process. It is atomic so that threads creating downloads at the
// same time never draw the same number.
std::atomic<unsigned> g_downloadCount{0};

} // namespace

TDownloadFile::TDownloadFile(std::string target)
    : target_(std::move(target)), handle_(INVALID_HANDLE_VALUE) {
    // Named after the target, the process and a counter; an existing name is
    // skipped, never overwritten.
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Example: target "a.zip", process 4242 and counter 7 give "a.zip.4242-7.tmp". Each
        // attempt draws a fresh counter value.
        path_ = target_ + "." + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(g_downloadCount++) + ".tmp";
        handle_ = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ != INVALID_HANDLE_VALUE)
            return;
        const DWORD error = GetLastError();
        // Only a name clash is retried. Any other error, such as a missing folder or denied
        // access, stops at once and raises.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    throw EFCreateError::CannotCreate(target_);
}

TDownloadFile::~TDownloadFile() {
    Close();
    if (!committed_)
        DeleteFileA(path_.c_str());
}

void TDownloadFile::Close() {
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

void TDownloadFile::Write(const void* data, std::size_t size) {
    DWORD written = 0;
    // A short write counts as a failure, the same as a failed call.
    if (!WriteFile(handle_, data, static_cast<DWORD>(size), &written, nullptr) || written != size)
        throw EWriteError();
}

void TDownloadFile::Commit() {
    // Both the flush and the close run before either result is checked, so the handle is closed
    // even when the flush fails. The move needs the file closed.
    const bool flushed = FlushFileBuffers(handle_) != 0;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    if (!flushed || !closed)
        throw EWriteError();
    // REPLACE_EXISTING lets the move overwrite the old target, and WRITE_THROUGH returns only once
    // the move is on disk. A false result leaves the temporary file for the destructor to delete.
    committed_ = MoveFileExA(path_.c_str(), target_.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!committed_)
        throw EFCreateError::CannotCreate(target_);
}

} // namespace kv
