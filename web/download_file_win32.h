// The file that receives a download: a temporary file beside the target that
// replaces the target only when the whole transfer succeeded, so a failed or
// stopped transfer leaves the previous file as it was.
#pragma once

#include <cstddef>
#include <string>

namespace kv {

class TDownloadFile {
public:
    // Creates the temporary file beside `target`; EFCreateError if it cannot.
    explicit TDownloadFile(std::string target);
    // Closes and deletes the temporary file unless it replaced the target.
    ~TDownloadFile();
    TDownloadFile(const TDownloadFile&) = delete;
    TDownloadFile& operator=(const TDownloadFile&) = delete;

    // EWriteError when the bytes cannot be written.
    void Write(const void* data, std::size_t size);
    // Closes the temporary file and moves it over the target; EWriteError or
    // EFCreateError when that fails.
    void Commit();

private:
    void Close();

    std::string target_;
    std::string path_;
    void* handle_;
    bool committed_ = false;
};

} // namespace kv
