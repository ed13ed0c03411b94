/*
 * Win32 versions of whole-file reading and of the replace-by-move file. A temporary file is
 * created beside the target with CREATE_NEW, written in chunks, then flushed, closed and moved
 * over the target with MoveFileExA. The destructor closes the file and, unless the move succeeded,
 * deletes the temporary, so Commit must be the last call.
 */
#include "toolkit/file_io.h"

#include "toolkit/errors.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include <windows.h>

namespace kv {

namespace {

// Owns one file handle and closes it on scope exit, including when ReadWholeFile throws.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }

    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Close() {
        const HANDLE handle = handle_;
        // Cleared before closing, so a second Close or the destructor does nothing.
        handle_ = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

// Shared by every replacement in the process; being atomic, it never hands two threads the same
// number.
std::atomic<unsigned> g_temporaryCount{0};

// file_ holds the HANDLE as an integer; this casts it back.
HANDLE AsHandle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

} // namespace

std::string ReadWholeFile(const std::string& path) {
    // FILE_SHARE_READ lets other readers open the file too, but no writer while it is read.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        throw EFOpenError::CannotOpen(path);
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr))
            throw EReadError();
        // A successful read of 0 bytes means end of file.
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
    }
}

TFileReplacement::TFileReplacement(std::string target)
    : target_(std::move(target)), file_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
    // Named after the target, the process and a counter; an existing name is
    // skipped, never overwritten.
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        path_ = target_ + "." + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(g_temporaryCount++) + ".tmp";
        // CREATE_NEW fails when the name exists, and a share mode of 0 keeps other opens out while
        // the file is held.
        const HANDLE handle = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file_ = reinterpret_cast<std::intptr_t>(handle);
            return;
        }
        const DWORD error = GetLastError();
        // Any other error, such as a missing folder or no access, stops the attempts.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    throw EFCreateError::CannotCreate(target_);
}

TFileReplacement::~TFileReplacement() {
    // Closed first: Windows cannot delete a file that is still open.
    CloseFile();
    if (!committed_)
        DeleteFileA(path_.c_str());
}

bool TFileReplacement::CloseFile() {
    const HANDLE handle =
        AsHandle(std::exchange(file_, reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)));
    return handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != 0;
}

void TFileReplacement::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        // The count passed to WriteFile is a DWORD, so the bytes go in pieces of at most 1 MiB:
        // 3.5 MiB goes as 1, 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        DWORD written = 0;
        // Zero bytes written counts as a failure, so the loop cannot spin forever.
        if (!WriteFile(AsHandle(file_), bytes.data(), chunk, &written, nullptr) || written == 0)
            throw EWriteError();
        bytes.remove_prefix(written);
    }
}

void TFileReplacement::Commit() {
    // The flush result is kept, so that the handle is closed before either failure is thrown.
    const bool flushed = FlushFileBuffers(AsHandle(file_)) != 0;
    if (!CloseFile() || !flushed)
        throw EWriteError();
    // REPLACE_EXISTING lets the move overwrite the target, and WRITE_THROUGH makes the call return
    // only once the move has reached the disk.
    committed_ = MoveFileExA(path_.c_str(), target_.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!committed_)
        throw EFCreateError::CannotCreate(target_);
}

} // namespace kv
