// Helpers for Windows paths ("\" separated byte strings in the system's code
// page) of the program's folder and its play data files.
#pragma once

#include <string>

namespace kv {

// A path of 4 or more characters loses one trailing "\"; a shorter one (a
// drive root such as C:\) is returned unchanged.
std::string TrimFolder(const std::string& path);

// The name inside the folder; a folder given with or without its trailing "\"
// gives the same result.
std::string FolderFile(const std::string& folder, const std::string& name);

// The file name without its folder and its last extension: C:\a\x.b.lot gives
// x.b; a name without an extension is returned whole.
std::string BareFileName(const std::string& path);

} // namespace kv
