// The picture holder: at most one graphic, of the class registered for the
// extension of the file it was loaded from. Graphic classes register
// themselves with an extension and a description; bitmaps are "bmp".
#pragma once

#include "toolkit/graphic.h"

#include <functional>
#include <memory>
#include <string>

namespace kv {

class TBitmap;

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

struct TFileFormat {
    std::string extension; // lower case, without the dot
    std::string description;
    TGraphicFactory create;
};

// Registers a graphic class for an extension (without the dot, any case);
// registering an extension again replaces the earlier class.
void RegisterFileFormat(const std::string& extension, const std::string& description,
                        TGraphicFactory create);
// The class registered for the extension, compared without regard to case; null if none.
const TFileFormat* FindFileFormat(const std::string& extension);

// For a graphic class's own file: registers it when the program starts.
struct TFileFormatRegistration {
    TFileFormatRegistration(const std::string& extension, const std::string& description,
                            TGraphicFactory create) {
        RegisterFileFormat(extension, description, std::move(create));
    }
};

class TPicture {
public:
    TPicture() = default;
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* Graphic() const { return graphic_.get(); }
    // Null leaves the picture without a graphic.
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    // The graphic as a bitmap: any other graphic is replaced by an empty bitmap.
    TBitmap& Bitmap();

    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

    // Loads the file into a new graphic of the class registered for its
    // extension: "Unknown picture file extension (.%s)" (EInvalidGraphic)
    // when there is none. When loading fails the old graphic stays.
    void LoadFromFile(const std::string& path);
    // EInvalidGraphicOperation without a graphic.
    void SaveToFile(const std::string& path);

    // Raised when the graphic is replaced and on every change of it.
    std::function<void(TPicture&)> OnChange;

private:
    void Changed();

    std::unique_ptr<TGraphic> graphic_;
};

} // namespace kv
