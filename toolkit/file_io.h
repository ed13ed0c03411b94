// Whole-file reading and writing. Paths are byte strings in the system's code
// page, handed to the platform as they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The file's bytes. Raises EFOpenError if it cannot be opened, EReadError if
// reading fails.
std::string ReadWholeFile(const std::string& path);

// A file that replaces `target` whole, once committed. The bytes go to a
// temporary file beside the target, which Commit flushes to disk and moves
// over the target, so a failed or interrupted save never leaves a truncated
// file: until the move the old file stays whole, and the temporary file is
// removed when the object goes without a commit.
class TFileReplacement {
public:
    // Creates the temporary file; EFCreateError if it cannot.
    explicit TFileReplacement(std::string target);
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // EWriteError when the bytes cannot be written.
    void Write(std::string_view bytes);
    // EWriteError if flushing fails, EFCreateError if the temporary file
    // cannot replace the target.
    void Commit();

private:
    bool CloseFile();

    std::string target_;
    std::string path_;
    std::intptr_t file_; // the platform's handle or descriptor
    bool committed_ = false;
};

// Creates the file or replaces it whole, through a TFileReplacement.
inline void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    TFileReplacement file(path);
    file.Write(bytes);
    file.Commit();
}

} // namespace kv
