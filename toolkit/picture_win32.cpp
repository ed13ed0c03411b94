/*
 * Keeps a registry that maps lower-case file extensions to graphic factories, with bitmaps
 * registered from the start, and a TPicture that owns one graphic. Loading picks the factory from
 * the path's extension, loads into a new graphic and swaps it in only after loading succeeds. The
 * picture hooks the graphic's OnChange while it holds it, so edits to the graphic raise the
 * picture's OnChange.
 */
#include "toolkit/picture.h"

#include "toolkit/bitmap.h"
#include "toolkit/errors.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kv {

namespace {

// Lower-cases each byte through unsigned char, so bytes above 127 are valid input to tolower.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Bitmaps are known from the start; other classes add themselves.
std::vector<TFileFormat>& Formats() {
    // The registry is a function-local static, so it exists before the first registration, even
    // when that registration runs from a static object in another file.
    static std::vector<TFileFormat> formats{
        {"bmp", "Bitmaps", [] { return std::unique_ptr<TGraphic>(std::make_unique<TBitmap>()); }}};
    return formats;
}

// The extension of the file name's last part, without the dot; empty if none.
std::string ExtensionOf(const std::string& path) {
    // The last separator is '\\', '/' or ':'. A dot before it lies in a directory name, so
    // "C:\\a.b\\file" has no extension, while "pic.BMP" gives "BMP".
    const size_t name = path.find_last_of("\\/:");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (name != std::string::npos && dot < name))
        return {};
    return path.substr(dot + 1);
}

} // namespace

void RegisterFileFormat(const std::string& extension, const std::string& description,
                        TGraphicFactory create) {
    std::vector<TFileFormat>& formats = Formats();
    const std::string ext = Lower(extension);
    auto it = std::find_if(formats.begin(), formats.end(),
                           [&](const TFileFormat& f) { return f.extension == ext; });
    // An extension that is already registered has its entry overwritten in place, so the earlier
    // class is no longer found.
    if (it != formats.end())
        *it = {ext, description, std::move(create)};
    else
        formats.push_back({ext, description, std::move(create)});
}

const TFileFormat* FindFileFormat(const std::string& extension) {
    const std::string ext = Lower(extension);
    for (const TFileFormat& f : Formats())
        if (f.extension == ext)
            return &f;
    return nullptr;
}

TPicture::~TPicture() {
    // The graphic's callback captures this, so it is cleared before the graphic is destroyed along
    // with the picture.
    if (graphic_)
        graphic_->OnChange = nullptr;
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    // Unhooks the old graphic before releasing it, since its callback captures this.
    if (graphic_)
        graphic_->OnChange = nullptr;
    graphic_ = std::move(graphic);
    if (graphic_)
        graphic_->OnChange = [this](TGraphic&) { Changed(); };
    // Fires on every replacement, including one with null.
    Changed();
}

TBitmap& TPicture::Bitmap() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get()))
        return *bitmap;
    // Replacing the graphic fires OnChange through SetGraphic.
    SetGraphic(std::make_unique<TBitmap>());
    return static_cast<TBitmap&>(*graphic_);
}

void TPicture::LoadFromFile(const std::string& path) {
    const std::string ext = ExtensionOf(path);
    const TFileFormat* format = FindFileFormat(ext);
    if (!format)
        throw EInvalidGraphic(Format("Unknown picture file extension (.%s)", ext.c_str()));
    std::unique_ptr<TGraphic> graphic = format->create();
    // Loading happens before SetGraphic, so if it throws, the old graphic and its hook stay as
    // they were.
    graphic->LoadFromFile(path);
    SetGraphic(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& path) {
    // There is nothing to save without a graphic, so this throws instead.
    if (!graphic_)
        throw EInvalidGraphicOperation("Picture has no graphic");
    graphic_->SaveToFile(path);
}

void TPicture::Changed() {
    if (OnChange)
        OnChange(*this);
}

} // namespace kv
