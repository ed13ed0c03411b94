/*
 * Implements the toolkit graphic for GIF pictures on Win32 as a thin layer over TGIFImageCore:
 * stream calls become the core's read and write functions, and the current frame is turned into a
 * TBitmap on demand and cached. Every call that can replace the data drops the cached bitmap
 * first, so Bitmap rebuilds it on its next call. Static objects in this unit register the "gif"
 * format and install the GDI text renderer at start-up.
 */
#include "imaging/rn_gif_image.h"

#include "imaging/rn_gif_image_frame_win32.h"
#include "imaging/rn_gif_text_win32.h"
#include "toolkit/bitmap.h"
#include "toolkit/canvas.h"
#include "toolkit/errors.h"
#include "toolkit/picture.h"

namespace kv {

namespace {

// Frames read anywhere in the program draw their plain-text extensions with
// GDI once this unit is part of it.
struct TTextRendererInstallation {
    // The renderer is a member of this static object, so the pointer handed over stays valid until
    // the destructor withdraws it.
    TTextRendererInstallation() { SetGIFTextRenderer(&renderer); }
    ~TTextRendererInstallation() { SetGIFTextRenderer(nullptr); }
    TGDITextRenderer renderer;
};
const TTextRendererInstallation kTextRenderer;

// The static initialiser registers the format before main, without any call from the program.
[[maybe_unused]] const bool kRegistered = (RegisterGIFImage(), true);

TGIFImageCore::TReadExact ReaderOf(TStream& stream) {
    // The lambda keeps only a reference to the stream, so each reader is used within the call that
    // made it.
    return [&stream](uint8_t* buffer, size_t count) { stream.ReadBuffer(buffer, count); };
}

TGIFImageCore::TWrite WriterOf(TStream& stream) {
    return [&stream](const uint8_t* buffer, size_t count) { stream.WriteBuffer(buffer, count); };
}

} // namespace

void RegisterGIFImage() {
    RegisterFileFormat("gif", "Graphics Interchange Format",
                       [] { return std::make_unique<TGIFImage>(); });
}

// The core calls Changed through this lambda, so changes made inside the core raise the graphic's
// change notification.
TGIFImage::TGIFImage() : FCore([this] { Changed(); }) {}

TGIFImage::~TGIFImage() = default;

bool TGIFImage::Empty() const {
    return FCore.Empty();
}

int TGIFImage::Width() const {
    return FCore.Width();
}

int TGIFImage::Height() const {
    return FCore.Height();
}

void TGIFImage::SetWidth(int width) {
    FCore.SetWidth(width);
}

void TGIFImage::SetHeight(int height) {
    FCore.SetHeight(height);
}

// Nothing is drawn while there is no current frame; otherwise the frame is stretched to fill r.
void TGIFImage::Draw(TCanvas& canvas, const RECT& r) {
    if (TBitmap* frame = Bitmap())
        canvas.StretchDraw(r, *frame);
}

void TGIFImage::LoadFromStream(TStream& stream) {
    // Everything from the position to the end is read; a position past the end gives a size of 0
    // instead of a negative value cast to size_t.
    const std::int64_t rest = stream.Size() - stream.Position();
    LoadData(static_cast<size_t>(rest > 0 ? rest : 0), stream);
}

void TGIFImage::SaveToStream(TStream& stream) {
    FCore.SaveToStream(WriterOf(stream));
}

void TGIFImage::ReadData(TStream& stream) {
    // The cache is matched by the frame's address, and new data could put a new frame at the old
    // address, so the cache is dropped before the core replaces anything.
    FFrameBitmap.reset();
    FFrameSource = nullptr;
    FCore.ReadData(ReaderOf(stream));
}

void TGIFImage::WriteData(TStream& stream) {
    FCore.WriteData(WriterOf(stream));
}

void TGIFImage::Assign(const TGraphic* source) {
    // A null source clears the image; any other graphic that is not a TGIFImage is refused before
    // anything changes.
    const auto* image = dynamic_cast<const TGIFImage*>(source);
    if (source && !image)
        throw EInvalidGraphicOperation("Cannot assign to TGIFImage");
    FFrameBitmap.reset();
    FFrameSource = nullptr;
    FCore.Assign(image ? &image->FCore : nullptr);
}

void TGIFImage::SetFrame(int index) {
    FCore.SetFrame(index);
}

void TGIFImage::NextFrame() {
    FCore.NextFrame();
}

TBitmap* TGIFImage::Bitmap() {
    const TGIFBitmap* frame = FCore.Bitmap();
    // Example: after SetFrame(1) the core returns another frame, so one new DIB is built; later
    // calls for the same frame reuse it.
    if (frame != FFrameSource) {
        // A frame without an image gives null, and that null is cached too.
        FFrameBitmap = frame ? MakeFrameBitmap(*frame) : nullptr;
        FFrameSource = frame;
    }
    return FFrameBitmap.get();
}

void TGIFImage::Clear() {
    FFrameBitmap.reset();
    FFrameSource = nullptr;
    FCore.Clear();
}

void TGIFImage::LoadData(size_t size, TStream& stream) {
    FFrameBitmap.reset();
    FFrameSource = nullptr;
    FCore.LoadData(size, ReaderOf(stream));
}

void TGIFImage::SetAnimate(bool enabled) {
    FCore.SetAnimate(enabled);
}

void TGIFImage::SetDelay(int value) {
    FCore.SetDelay(value);
}

} // namespace kv
