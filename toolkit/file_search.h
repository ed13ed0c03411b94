// The files of a folder that match a wildcard pattern, as the file system
// lists them.
#pragma once

#include <string>
#include <vector>

namespace kv {

// The names (without folder) of the files matching `pattern` (a path whose
// last part may hold * and ?), in the order the file system returns them,
// letter case ignored as the file system does. Folders, hidden files and
// system files are left out. Empty when nothing matches or the folder cannot
// be read.
std::vector<std::string> FindFiles(const std::string& pattern);

} // namespace kv
