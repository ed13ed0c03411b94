/*
 * Loads and saves graphics in their file formats through a memory stream that holds the whole
 * file. Changed marks the picture modified and raises OnChange.
 */
#include "toolkit/graphic.h"

#include "toolkit/file_io.h"

namespace kv {

void TGraphic::Changed() {
    modified_ = true;
    if (OnChange)
        OnChange(*this);
}

void TGraphic::LoadFromFile(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    TMemoryStream stream(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& path) {
    TMemoryStream stream;
    SaveToStream(stream);
    const std::vector<std::uint8_t>& bytes = stream.Bytes();
    // The whole picture is serialized before the file is touched, so a failing SaveToStream leaves
    // the file unchanged.
    ReplaceFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace kv
