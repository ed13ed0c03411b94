/*
 * Connects the JPEG picture to Windows drawing. It registers the jpg and jpeg extensions when the
 * program starts, takes the default pixel format from the screen, and decodes the stored bytes on
 * demand through DecodeJPEG into a TBitmap. Bitmap is the one way into decoding, used by Width,
 * Height and Draw. Each change of data or settings bumps FGeneration and drops the bitmap, so a
 * decoding overtaken by a change discards its result.
 */
#include "imaging/jpeg_image.h"

#include "toolkit/canvas.h"
#include "toolkit/errors.h"
#include "toolkit/picture.h"

#include <cstring>

namespace kv {
namespace {

// Pictures made on a palette display decode to 8 bits, quantised to their
// own colours, instead of leaving the reduction to GDI.
TJPEGPixelFormat ScreenPixelFormat() {
    const gdi::WindowDC screen(nullptr);
    // Depth is bits per pixel times planes, so 8 × 1 = 8 or less picks jf8Bit, and 16 or 32 picks
    // jf24Bit.
    const int bits = GetDeviceCaps(screen.Get(), BITSPIXEL) * GetDeviceCaps(screen.Get(), PLANES);
    return bits <= 8 ? jf8Bit : jf24Bit;
}

// Measured once, when the program starts.
const TJPEGPixelFormat kDefaultPixelFormat = ScreenPixelFormat();

std::unique_ptr<TBitmap> ToBitmap(const TJPEGPixels& pixels) {
    auto bitmap = std::make_unique<TBitmap>(pixels.Width, pixels.Height,
                                            pixels.BitsPerPixel == 8 ? pf8bit : pf24bit);
    if (pixels.BitsPerPixel == 8) {
        std::vector<RGBQUAD> table;
        // RGBQUAD lists blue first, so each palette entry is reordered.
        for (const TPaletteEntry& e : pixels.Palette)
            table.push_back({e.Blue, e.Green, e.Red, 0});
        bitmap->SetColorTable(table);
    }
    // Rows are copied one at a time through ScanLine, because TJPEGPixels rows have no padding.
    for (int y = 0; y < pixels.Height; ++y) {
        const uint8_t* from = pixels.Row(y);
        uint8_t* to = bitmap->ScanLine(y);
        if (pixels.BitsPerPixel == 8) {
            std::memcpy(to, from, pixels.RowBytes());
            continue;
        }
        for (int x = 0; x < pixels.Width; ++x, from += 3, to += 3) { // RGB to the DIB's BGR
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return bitmap;
}

// Calling RegisterJPEGImage in this initialiser makes it run when the program starts; the value is
// not used.
[[maybe_unused]] const bool kRegistered = (RegisterJPEGImage(), true);

} // namespace

void RegisterJPEGImage() {
    RegisterFileFormat("jpg", "JPEG Image File", [] { return std::make_unique<TJPEGImage>(); });
    RegisterFileFormat("jpeg", "JPEG Image File", [] { return std::make_unique<TJPEGImage>(); });
}

TJPEGImage::TJPEGImage() {
    FSettings.PixelFormat = kDefaultPixelFormat;
}

TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const {
    const TBitmap* bitmap = Bitmap();
    return bitmap ? bitmap->Width() : 0;
}

int TJPEGImage::Height() const {
    const TBitmap* bitmap = Bitmap();
    return bitmap ? bitmap->Height() : 0;
}

TBitmap* TJPEGImage::Bitmap() const {
    // While a decoding is under way, for example inside a progressive scan's change notification,
    // this returns the partial bitmap, or null before the first scan, instead of starting a second
    // decoding.
    if (!FBitmap && !FDecoding && !Empty())
        Decode();
    return FBitmap.get();
}

void TJPEGImage::Decode() const {
    // These copies are taken before decoding because a change handler may reload the picture
    // meanwhile. The shared pointer keeps these bytes alive, and the generation tells whether the
    // result still belongs to the picture.
    const std::shared_ptr<const std::vector<uint8_t>> data = FData;
    const TJPEGDecodeSettings settings = FSettings;
    const unsigned generation = FGeneration;
    FDecoding = true;
    TJPEGPixels pixels;
    try {
        // Each scan shown becomes the picture for the change notification,
        // during which drawing and measuring use it as it is.
        pixels = DecodeJPEG(data->data(), data->size(), settings, [&](const TJPEGPixels& scan) {
            if (FGeneration != generation)
                return;
            FBitmap.reset(); // not two pictures' bitmaps at once
            FBitmap = ToBitmap(scan);
            // Decode is const because Bitmap calls it when measuring, but the notification needs
            // the non-const Changed.
            const_cast<TJPEGImage*>(this)->Changed();
        });
    } catch (...) {
        FDecoding = false;
        // A failure clears a partial scan's bitmap only if no change has replaced it, and then the
        // error propagates.
        if (FGeneration == generation)
            FBitmap.reset();
        throw;
    }
    FDecoding = false;
    if (FGeneration == generation) {
        FBitmap.reset();
        FBitmap = ToBitmap(pixels);
    }
}

void TJPEGImage::Draw(TCanvas& canvas, const RECT& r) {
    if (TBitmap* bitmap = Bitmap())
        canvas.StretchDraw(r, *bitmap);
}

void TJPEGImage::LoadFromStream(TStream& stream) {
    const std::int64_t rest = stream.Size() - stream.Position();
    // Only the bytes from the current position to the end are kept; a position at or past the end
    // gives empty data.
    auto data = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(rest > 0 ? rest : 0));
    stream.ReadBuffer(data->data(), data->size());
    FData = std::move(data);
    // The bitmap is dropped before the notification, so handlers that draw or measure decode the
    // new bytes.
    DropDecoded();
    Changed();
}

void TJPEGImage::SaveToStream(TStream& stream) {
    if (!Empty())
        stream.WriteBuffer(FData->data(), FData->size());
}

void TJPEGImage::Assign(const TGraphic* source) {
    if (source == this)
        return;
    if (!source) {
        FData.reset();
    } else if (const auto* other = dynamic_cast<const TJPEGImage*>(source)) {
        // The bytes are shared, not copied; they are const and only ever replaced, so one picture
        // never alters the other's.
        FData = other->FData;
        FSettings = other->FSettings;
    } else {
        throw EInvalidGraphicOperation("Cannot assign this graphic to a TJPEGImage");
    }
    DropDecoded();
    Changed();
}

template <class T> void TJPEGImage::SetSetting(T& field, T value) {
    // An equal value keeps the decoded bitmap. A change raises no notification; the next drawing
    // or measuring decodes again.
    if (field == value)
        return;
    field = value;
    DropDecoded();
}

void TJPEGImage::DropDecoded() {
    ++FGeneration;
    FBitmap.reset();
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat value) {
    SetSetting(FSettings.PixelFormat, value);
}
void TJPEGImage::SetScale(TJPEGScale value) {
    SetSetting(FSettings.Scale, value);
}
void TJPEGImage::SetGrayscale(bool value) {
    SetSetting(FSettings.Grayscale, value);
}
void TJPEGImage::SetPerformance(TJPEGPerformance value) {
    SetSetting(FSettings.Performance, value);
}
void TJPEGImage::SetProgressiveDisplay(bool value) {
    SetSetting(FSettings.ProgressiveDisplay, value);
}
void TJPEGImage::SetSmoothing(bool value) {
    SetSetting(FSettings.Smoothing, value);
}

} // namespace kv
