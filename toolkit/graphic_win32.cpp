#include "toolkit/graphic.h"

namespace kv {

void TGraphic::Changed() {
    modified_ = true;
    if (OnChange)
        OnChange(*this);
}

void TGraphic::LoadFromFile(const std::string& path) {
    TMemoryStream stream;
    stream.LoadFromFile(path);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& path) {
    TMemoryStream stream;
    SaveToStream(stream);
    stream.SaveToFile(path);
}

} // namespace kv
