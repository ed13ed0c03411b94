// The GIF picture: a graphic that shows one frame of its GIF data at a time,
// stretched over the target rectangle, and animates through a trigger of the
// process-wide image pool. Every change of the current frame raises the
// graphic's change notification, on which a viewer repaints. Registered with
// the picture holder for "gif" as "Graphics Interchange Format".
#pragma once

#include "imaging/rn_gif_image_core.h"
#include "toolkit/graphic.h"

#include <cstddef>
#include <memory>

namespace kv {

class TBitmap;
class TGIFBitmap;

class TGIFImage : public TGraphic {
public:
    TGIFImage();
    ~TGIFImage() override;

    // True before any data were loaded, after Clear and for data of 0 bytes.
    bool Empty() const override;
    // The logical screen size of the data, 0 before any were read.
    int Width() const override;
    int Height() const override;
    // The picture keeps its size; the request is only remembered.
    void SetWidth(int width) override;
    void SetHeight(int height) override;

    // The current frame stretched over `r`; nothing without a frame.
    void Draw(TCanvas& canvas, const RECT& r) override;
    // The rest of the stream is the GIF data.
    void LoadFromStream(TStream& stream) override;
    // The stored bytes, unchanged since they were loaded; "No GIF data"
    // (EInvalidGraphicOperation) without any.
    void SaveToStream(TStream& stream) override;
    // As a stored property: a 32-bit little-endian size, then the GIF data.
    void ReadData(TStream& stream) override;
    void WriteData(TStream& stream) override;
    // Another GIF picture's data (shared, not copied) and current frame; null
    // clears. Any other graphic raises "Cannot assign to TGIFImage".
    void Assign(const TGraphic* source) override;

    int FrameCount() const { return FCore.FrameCount(); }
    int Frame() const { return FCore.Frame(); }
    // Clamped to the frames there are; the current frame again changes nothing.
    void SetFrame(int index);
    // The next frame, after the last one frame 0.
    void NextFrame();
    // The current frame as an 8-bit bitmap; null while there is no current
    // frame or it has no image. It lives until the frame or the data change.
    TBitmap* Bitmap();

    // No data and no current frame; no change notification by itself.
    void Clear();
    // `size` bytes of GIF data from the stream; frame 0 becomes current.
    void LoadData(size_t size, TStream& stream);

    // Starts or stops the animation (stopped at first).
    void SetAnimate(bool enabled);
    // Every frame's delay in units of 10 ms, from the next frame change on.
    void SetDelay(int value);

    const TGIFImageCore& Core() const { return FCore; }

private:
    TGIFImageCore FCore;
    // The current frame's picture as a DIB section, made when first drawn.
    std::unique_ptr<TBitmap> FFrameBitmap;
    const TGIFBitmap* FFrameSource = nullptr; // the frame FFrameBitmap shows
};

// Makes the gif extension known to pictures. Runs when the program starts; a
// program that loads GIF files only by name calls it itself.
void RegisterGIFImage();

} // namespace kv
