// Whole-file reading and writing. Paths are byte strings in the system's code
// page, handed to the platform as they are.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// The file's bytes. Raises EFOpenError if it cannot be opened, EReadError if
// reading fails.
std::string ReadWholeFile(const std::string& path);

// Creates the file or replaces it whole. The bytes go to a temporary file
// beside the target, which is flushed to disk and then moved over the target,
// so a failed or interrupted save never leaves a truncated file: the old file
// stays whole and the temporary file is removed. Raises EFCreateError if the
// temporary file cannot be created or cannot replace the target, EWriteError
// if writing or flushing fails.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

} // namespace kv
