#include "toolkit/file_io.h"

#include "toolkit/errors.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }

    int Get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// The temporary file of a replacement: removed unless it was moved over the
// target.
class TemporaryFile {
public:
    TemporaryFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        fd_.Close();
        if (!moved_)
            ::unlink(path_.c_str());
    }

    int Fd() const { return fd_.Get(); }
    bool Close() { return fd_.Close(); }
    bool MoveTo(const std::string& target) {
        moved_ = ::rename(path_.c_str(), target.c_str()) == 0;
        return moved_;
    }

private:
    std::string path_;
    FileDescriptor fd_;
    bool moved_ = false;
};

std::atomic<unsigned> g_temporaryCount{0};

// A new file beside `target`, named after it, the process and a counter.
TemporaryFile CreateTemporaryFile(const std::string& target) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string path = target + "." + std::to_string(::getpid()) + "-" +
                           std::to_string(g_temporaryCount++) + ".tmp";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return TemporaryFile(std::move(path), fd);
        if (errno != EEXIST)
            break;
    }
    throw EFCreateError::CannotCreate(target);
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EWriteError();
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

std::string ReadWholeFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || S_ISDIR(info.st_mode))
        throw EFOpenError::CannotOpen(path);
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EReadError();
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    TemporaryFile temporary = CreateTemporaryFile(path);
    // A replaced file keeps its permissions.
    struct stat old;
    if (::stat(path.c_str(), &old) == 0)
        (void)::fchmod(temporary.Fd(), old.st_mode & 07777);
    WriteAll(temporary.Fd(), bytes);
    if (::fsync(temporary.Fd()) != 0 || !temporary.Close())
        throw EWriteError();
    if (!temporary.MoveTo(path))
        throw EFCreateError::CannotCreate(path);
}

} // namespace kv
