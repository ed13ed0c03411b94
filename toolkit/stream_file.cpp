// The memory stream's files, through the platform's whole-file functions
// (so this file goes with them into the platform layer).
#include "toolkit/file_io.h"
#include "toolkit/stream.h"

namespace kv {

void TMemoryStream::LoadFromFile(const std::string& path) {
    const std::string data = ReadWholeFile(path);
    bytes_.assign(data.begin(), data.end());
    position_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& path) const {
    ReplaceFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()));
}

} // namespace kv
