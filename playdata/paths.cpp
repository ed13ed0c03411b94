#include "playdata/paths.h"

namespace kv {

std::string TrimFolder(const std::string& path) {
    if (path.size() >= 4 && path.back() == '\\')
        return path.substr(0, path.size() - 1);
    return path;
}

// A drive root (C:\ or the drive-relative C:) takes the name directly; any
// other folder gets a "\" before it, also a short one: "ab" and "x" give
// ab\x, never abx.
std::string FolderFile(const std::string& folder, const std::string& name) {
    const std::string trimmed = TrimFolder(folder);
    if (trimmed.empty() || trimmed.back() == '\\' || trimmed.back() == ':')
        return trimmed + name;
    return trimmed + "\\" + name;
}

std::string BareFileName(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/:");
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    return name.substr(0, name.rfind('.'));
}

} // namespace kv
