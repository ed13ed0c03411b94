/*
 * POSIX versions of whole-file reading and of the replace-by-rename file. A temporary file is
 * created beside the target with O_EXCL, written in full, then flushed with fsync, closed and
 * renamed over the target. The destructor closes the file and, unless the rename succeeded,
 * unlinks the temporary, so Commit must be the last call.
 */
#include "toolkit/file_io.h"

#include "toolkit/errors.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kv {

namespace {

// Owns one descriptor and closes it on scope exit, including when ReadWholeFile throws.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }

    int Get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        // Set to -1 before closing, so a second Close or the destructor does nothing.
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Shared by every replacement in the process; being atomic, it never hands two threads the same
// number.
std::atomic<unsigned> g_temporaryCount{0};

} // namespace

std::string ReadWholeFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    // open succeeds on a folder, so fstat's file type turns a folder away here.
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || S_ISDIR(info.st_mode))
        throw EFOpenError::CannotOpen(path);
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        // A read interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EReadError();
        // A read of 0 bytes means end of file.
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

TFileReplacement::TFileReplacement(std::string target) : target_(std::move(target)), file_(-1) {
    // Named after the target, the process and a counter; an existing name is
    // skipped, never overwritten.
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // For example, "game.lot.1234-0.tmp" for process 1234 and counter 0.
        path_ = target_ + "." + std::to_string(::getpid()) + "-" +
                std::to_string(g_temporaryCount++) + ".tmp";
        // O_EXCL fails with EEXIST when the name already exists; the 0666 mode is still narrowed
        // by the umask.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file_ = fd;
            // A replaced file keeps its permissions.
            struct stat old;
            // Permissions are copied only when the target exists, and a failing fchmod is ignored.
            if (::stat(target_.c_str(), &old) == 0)
                (void)::fchmod(fd, old.st_mode & 07777);
            return;
        }
        // Any error other than an existing name, such as a missing folder or no permission, stops
        // the attempts.
        if (errno != EEXIST)
            break;
    }
    throw EFCreateError::CannotCreate(target_);
}

TFileReplacement::~TFileReplacement() {
    CloseFile();
    if (!committed_)
        ::unlink(path_.c_str());
}

bool TFileReplacement::CloseFile() {
    const int fd = static_cast<int>(std::exchange(file_, -1));
    return fd < 0 || ::close(fd) == 0;
}

void TFileReplacement::Write(std::string_view bytes) {
    const int fd = static_cast<int>(file_);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as a failure, so the loop cannot spin forever.
        if (n <= 0)
            throw EWriteError();
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void TFileReplacement::Commit() {
    // The fsync result is kept, so that the descriptor is closed before either failure is thrown.
    const bool flushed = ::fsync(static_cast<int>(file_)) == 0;
    if (!CloseFile() || !flushed)
        throw EWriteError();
    // The temporary lies in the target's folder, so rename replaces the target in one step and
    // readers see either the old file or the new one.
    committed_ = ::rename(path_.c_str(), target_.c_str()) == 0;
    if (!committed_)
        throw EFCreateError::CannotCreate(target_);
}

} // namespace kv
