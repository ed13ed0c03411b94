#include "toolkit/file_io.h"

#include "toolkit/errors.h"

#include <algorithm>
#include <atomic>

#include <windows.h>

namespace kv {

namespace {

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
        handle_ = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

// The temporary file of a replacement: closed, then deleted unless it was
// moved over the target (Windows cannot delete a file that is still open).
class TemporaryFile {
public:
    TemporaryFile(std::string path, HANDLE handle) : path_(std::move(path)), handle_(handle) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        handle_.Close();
        if (!moved_)
            DeleteFileA(path_.c_str());
    }

    HANDLE Handle() const { return handle_.Get(); }
    bool Close() { return handle_.Close(); }
    bool MoveTo(const std::string& target) {
        moved_ = MoveFileExA(path_.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        return moved_;
    }

private:
    std::string path_;
    FileHandle handle_;
    bool moved_ = false;
};

std::atomic<unsigned> g_temporaryCount{0};

// A new file beside `target`, named after it, the process and a counter.
TemporaryFile CreateTemporaryFile(const std::string& target) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string path = target + "." + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(g_temporaryCount++) + ".tmp";
        const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return TemporaryFile(std::move(path), handle);
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    throw EFCreateError::CannotCreate(target);
}

void WriteAll(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0)
            throw EWriteError();
        bytes.remove_prefix(written);
    }
}

} // namespace

std::string ReadWholeFile(const std::string& path) {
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
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
    }
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    TemporaryFile temporary = CreateTemporaryFile(path);
    WriteAll(temporary.Handle(), bytes);
    if (!FlushFileBuffers(temporary.Handle()) || !temporary.Close())
        throw EWriteError();
    if (!temporary.MoveTo(path))
        throw EFCreateError::CannotCreate(path);
}

} // namespace kv
