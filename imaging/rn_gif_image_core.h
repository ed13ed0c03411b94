// What the GIF picture class does apart from the platform: the shared GIF
// data, the current frame, animation through the process-wide timer pool,
// and the stored bytes in and out. The toolkit's graphic class wraps one of
// these, passing its change notification in and its streams through the
// read and write functions below.
#pragma once

#include "imaging/rn_gif_data.h"
#include "imaging/rn_timer.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kv {

class TGIFImageCore {
public:
    // Reads exactly `count` bytes or raises the stream read error.
    using TReadExact = std::function<void(uint8_t* buffer, size_t count)>;
    using TWrite = std::function<void(const uint8_t* buffer, size_t count)>;

    // `onChange` is the graphic's change notification.
    explicit TGIFImageCore(std::function<void()> onChange);
    TGIFImageCore(const TGIFImageCore&) = delete;
    TGIFImageCore& operator=(const TGIFImageCore&) = delete;
    ~TGIFImageCore();

    bool Empty() const;
    // The logical screen size, 0 before any data were read.
    int Width() const { return FData->Width(); }
    int Height() const { return FData->Height(); }
    // The picture keeps its size; the request is kept, lowered to the screen size.
    void SetWidth(int value);
    void SetHeight(int value);
    int RequestedWidth() const { return FRequestedWidth; }
    int RequestedHeight() const { return FRequestedHeight; }

    // `size` bytes of GIF data; frame 0 becomes current when there is one.
    void LoadData(size_t size, const TReadExact& read);
    // A 32-bit little-endian size, then that many bytes of GIF data.
    void ReadData(const TReadExact& read);
    void WriteData(const TWrite& write) const;
    // The stored bytes, unchanged since they were loaded; "No GIF data" without.
    void SaveToStream(const TWrite& write) const;

    // Shares the source's data and current frame; none clears.
    void Assign(const TGIFImageCore* source);
    void Clear();

    int FrameCount() const { return FData->FrameCount(); }
    int Frame() const { return FFrame; }
    void SetFrame(int index);
    void NextFrame();
    // The current frame's picture; none while there is no current frame.
    const TGIFBitmap* Bitmap() const;

    void SetAnimate(bool enabled);
    // Every frame's delay, in units of 10 ms, from the next frame change on.
    void SetDelay(int value);

    TGIFData& Data() const { return *FData; }
    int TriggerHandle() const { return FTriggerHandle; }

private:
    std::function<void()> FOnChange;
    TGIFData* FData;
    int FFrame = 0;
    int FRequestedWidth = 0;
    int FRequestedHeight = 0;
    int FTriggerHandle = -1;
};

// The timer pool of all GIF pictures: made by the first picture, freed with
// the last one's trigger; none in between.
TRnTimerPool* GIFImagePool();

} // namespace kv
